#pragma once
// The statements payables and receivables posting share, each run in the
// caller's transaction and passing failures on as SqlError.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace FinancePosting {

// The columns of the row table.key = id, read under the row lock (on
// engines that have one); nothing when there is no such row.
std::optional<QVariantList> LockRow(const QString& table, const QString& key, const QString& id,
                                    const QStringList& columns);
// Sets State to "to" on the row only when it holds "from"; true when one row changed.
bool ChangeState(const QString& table, const QString& key, const QString& id, const QString& from,
                 const QString& to);

// The stock record of an adjustment: a header row "已入帐" (partner, the row's
// PayDate as FillDate, TabNM, the remark) and one line whose MatID is
// "已入帐", both selected from the source row.
struct RecordTables {
    QString header, lines, partner, source, sourceKey, remark;
};
const RecordTables& StockInRecord();
const RecordTables& StockOutRecord();
void WriteAdjustRecord(const RecordTables& tables, const QString& id);

} // namespace FinancePosting
