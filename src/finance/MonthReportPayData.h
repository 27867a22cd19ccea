#pragma once
// The payables balance table, window-free: one PayMonth row per provider for
// a month, a month after the latest closed one rebuilt from the posted bills
// before it is shown, the month's state, and the conditions of its find
// dialog.

#include "ListQuery.h"
#include "SqlCondition.h"

#include <QString>

namespace MonthReportPayData {

// Columns of the table; 2 .. 7 are amounts.
enum Column { ProviderCol, NameCol, BeginCol, InCol, PaidCol, EndCol, PayableCol, PrepaidCol, BuyerCol, ColumnCount };

// The latest month of any PayMonth row; empty when the table is empty.
QString LatestMonth();
// The latest month of "初始化" or "月结成功" rows; empty when there is none.
QString LastClosedMonth();

enum class Rebuild { NotInitialised, Stored, Rebuilt, Failed };
// A month after the latest closed one is written anew in one unit: its rows
// deleted, one row per provider written without a state. Without a closed or
// opening month "请先进行应付款初始化,才能浏览月结报表" is shown and nothing
// is written. A failing statement is shown by the SQL services and rolls the
// unit back (Failed).
Rebuild RebuildMonth(const QString& monthKey);

// The state of the month's first row.
QString MonthState(const QString& monthKey);
// The state label's text, empty when the label is hidden.
QString StateLabel(const QString& state);

// The list statement for the month; the provider text narrows it to codes or
// names beginning with it, scoped to the providers of the user's warehouses.
ListSqlParts ListParts(const QString& monthKey, const QString& providerText, bool scoped);
// Providers only of the user's warehouses: not a super user and the option on.
bool Scoped();

// The find dialog's conditions, joined with AND.
struct FindFilter {
    bool namedOnly = false;    // 供应商名称不为空: the built-in provider left out
    QString provType;          // type name
    QString buyer;             // staff name
    QString deptId;            // department code, contained in the buyer's department
    bool hideZero = false;     // 发生额为零的供应商不显示
};
SqlCondition FindCondition(const FindFilter& f);

} // namespace MonthReportPayData
