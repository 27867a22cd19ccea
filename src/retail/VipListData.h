#pragma once
// The member list without a window: its statement and orders, the points
// columns from grouped reads (never a sub-select per member), the automatic
// card-type upgrade, the mark toggle and the mnemonic codes.

#include "ListQuery.h"
#include "Money.h"
#include "StockLookups.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace VipListData {

inline const QString kLayout = QStringLiteral("frmVIP");

// "组合排序": 编号, 城市+编号, 类型+编号.
enum class Order { Number, CityThenNumber, TypeThenNumber };
QString OrderTail(Order order);

// The list statement: the members with their names of codes and the date of
// their last POS sale; the points columns are read as NULL and filled from
// Points(). Ordered by order.
ListSqlParts ListStatement(Order order = Order::Number);
// The result fields whose values Points() gives.
const QStringList& PointsFields();

// A member's points as the list shows them.
struct MemberPoints {
    Money Sale;                  // SaleConsumeTotal: from posted POS sales
    Money All;                   // AllConsumeTotal: opening points + Sale
    std::optional<Money> Used;   // UsedConsumeTotal: spent on gifts; none without redemptions
    Money Left;                  // LeftConsumeTotal: All - Used
    // The text of one of PointsFields() (empty for an absent Used).
    QString text(const QString& field) const;
};
// Every member's points, keyed by trimmed member number: three grouped reads.
// sales: the period of the points from sales (unset: every day). Passed on.
QHash<QString, MemberPoints> Points(const PointsPeriod& sales = {});

// Sets VipType of every member with AutoUpdate 1 to the card type with the
// highest threshold its earned points (opening + sales, redemptions not
// subtracted) reach, NULL below every type, in one transaction. False (told,
// nothing changed) on failure.
bool AutoUpgrade();

// The rows the format command adds to the layout when they are missing:
// AllConsumeTotal "消费积分" (5); ValidDate "有效期" (6) with Des "说明" (8);
// VIpGrade "级别" (6), which renames State "当前状态". One transaction;
// false (told, nothing changed) on failure.
bool AddFormatRows();

// Stores a member's mark ("√" or empty). False (told) on failure.
bool SetMark(const QString& customerId, bool marked);

// Sets each member's mnemonic to the pinyin initials (at most 30) of the
// name given with it (number, name pairs; empty numbers skipped), in one
// transaction. False (told, nothing changed) when a statement fails.
bool RegeneratePinyin(const QList<QPair<QString, QString>>& rows);

} // namespace VipListData
