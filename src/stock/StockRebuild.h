#pragma once
// The administrator's repair of the stock book from the posted bills. For the
// warehouses of a subtree it sums every posted movement per goods and
// warehouse into the work rows of StockMonth (by bill date and by posting
// date), and then either replaces the subtree's Stock rows by the closing
// figures ("UPDATE") or records the differences between Stock and those
// figures as a posted stocktaking bill ("CHECK"). Set-based statements only;
// the whole run is one unit of work, so a failure leaves Stock, StockSize and
// the work rows as they were. One run at a time per account set. No window:
// TfrmStockList and the tests call it.

#include "SqlCondition.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace StockRebuild {

// The work keys of StockMonth: K holds the closing figures by bill date, C+K
// those by posting date, A+K and B+K one row per source of each.
inline const QString WorkKey = QStringLiteral("999999999");

// The key of the PostgreSQL advisory lock a run holds until it ends.
inline constexpr qint64 RunLock = 7113001;

inline const QString ModeUpdate = QStringLiteral("UPDATE");
inline const QString ModeCheck = QStringLiteral("CHECK");

inline const QString UpdateRefusal = QStringLiteral("对不起,只有系统管理员才能更新库存功能!");
inline const QString CheckRefusal = QStringLiteral("对不起,只有系统管理员才能更新库存到盘点表功能!");
inline const QString EmptyLocate = QStringLiteral("仓库不能为空!");
inline const QString Busy = QStringLiteral("其他工作站正在更新库存,请稍后再试!");
inline const QString CheckCreated = QStringLiteral("盘点表生成成功!单号为");

// Rebuilds the warehouse locateId with its subtree by the tree ("1": every
// warehouse). "UPDATE": the Stock rows of the subtree become one row per goods
// and warehouse with the closing figures, keeping the descriptive columns of
// a former row of the same goods and warehouse, StockSize follows, with the
// event row "更新库存" under caption. "CHECK": a posted stocktaking bill "盘点调整"
// of warehouse "1" with a line per goods and warehouse whose stock quantity
// differs from its closing figure, its number told and put in *checkId, with
// the event row "更新库存到盘点表". Any other mode only computes the work rows.
// Refused (told) for a user who is no administrator, an empty code and while
// another workstation runs a rebuild; a failed statement is told and rolls
// everything back. True when the run committed.
bool RebuildStock(const QString& locateId, const QString& mode, const QString& caption, QString* checkId = nullptr);

// The statements of mode "UPDATE" in their order, up to the size rows: the
// work rows, the snapshot and the replacement (for a benchmark's floor).
QList<SqlCondition> UpdateStatements(const QString& locateId);

} // namespace StockRebuild
