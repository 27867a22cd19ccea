#pragma once
// The statements of the goods shipped detail ("货品出货明细表") and of a
// customer's goods sales history ("货品销售历史"): one row per stock-out line
// with its profit and profit rate, their filters, the customer box's look-up,
// the history's title sort, the built-in print layouts and the rows sales
// delivers for them (the shared grid layout). No window: TfrmOutListReport,
// TfrmOutListReportHistory, the tests and the benchmark call these. Every
// typed value is bound; a "%" or "_" typed into a box matches itself.
// Amounts are computed exactly on both engines (whole 1/10,000 units on
// SQLite) and rounded half away from zero, as Money rounds.

#include "FormStyle.h"
#include "ListQuery.h"
#include "Money.h"
#include "PriceKinds.h"
#include "ReportTemplate.h"
#include "Schema.h"
#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace OutListReportData {

inline const QString DetailCaption = QStringLiteral("货品出货明细表");
inline const QString HistoryCaption = QStringLiteral("货品销售历史");
// The function both windows take their rights from; the history has none of its own.
inline const QString Function = QStringLiteral("OutReportList");
// The keyed opening of the history (keys: goods code, customer name).
inline const QString HistoryWindow = QStringLiteral("OutListReportHistory");
// The grid layout both windows share.
inline const QString LayoutId = QStringLiteral("frmOutListReport");
// The dataset the print layouts read.
inline const QString PrintDataset = QStringLiteral("qrydata");

// ---- one line's profit, as the lists compute it

// Total less the cost total (none counts as 0).
Money LineProfit(const Money& total, const Money& costTotal);
// The profit in per cent of the total, rounded to 2 decimals; 0 for a total of 0.
Money LineProfitRate(const Money& total, const Money& costTotal);

// ---- the goods shipped detail

// The discount operators of the bar, in its order ("=" first).
const QStringList& DiscountOperators();
// True when the discount box is empty or holds a number; else told
// (DiscountRefusal) and false.
bool DiscountAccepted(const QString& text);
inline const QString DiscountRefusal = QStringLiteral("折扣率必须是数字!");

struct DetailFilter {
    bool ByFillDate = true;   // "填单日期"
    QDate FillFrom, FillTo;
    bool ByConfirmDate = false; // "入帐日期"
    QDate ConfirmFrom, ConfirmTo;
    QString Locate;           // a warehouse name: that warehouse and its subtree
    QString Code;             // goods code or barcode from its start, mnemonic anywhere
    QString Discount;         // a number (else no condition; DiscountAccepted refuses it first)
    QString DiscountOperator = QStringLiteral("=");
};
// Wholesale stock-out lines (no POS, supply or not-sale bills) of the
// warehouses the user may see, ordered by customer, bill and line.
ListSqlParts DetailParts(const DetailFilter& filter);
// What its columns tell about prices: the line's own, the returned and the
// sold amounts (InPrice, BackPrice) made from its price, and the margin.
PriceKinds DetailFieldKinds();

// ---- a customer's goods sales history

struct HistoryFilter {
    QDate From, To;   // fill dates, always applied
    QString Customer; // the exact name of a customer; another text lists every customer
    QString Code;     // goods code or barcode from its start
};
// Stock-out lines but supply bills (POS and not-sale bills included) of the
// warehouses the user may see, ordered by bill, goods code and colour.
ListSqlParts HistoryParts(const HistoryFilter& filter);
// What its columns tell about prices: the line's price and discount, its
// cost price and the margin; its amounts follow rights of their own.
PriceKinds HistoryFieldKinds();

// The name of the customer whose code, name or member card number is typed;
// empty when none is.
QString ResolveCustomer(const QString& typed);

// The title sort of the history: the marker a click moves to (none to
// down, down to up, up to down) and the ORDER BY of a sortable column
// (SeriesNM by the goods category's name); empty for other columns.
enum class SortMark { None, Down, Up };
SortMark NextSortMark(SortMark mark);
QString HistorySortTail(const QString& field, SortMark mark);

// The price rights of the history: the columns each right shows; "单价"
// shows the line's price (Price) as well as RetailPrice.
const QList<PriceRight>& HistoryPriceRights();

// ---- print

// The built-in layout of a window: its caption over the memos MEMOBeginDate,
// MEMOEndDate and MEMOLocate, then the bands of gridBody (the list's grid as
// BuildGridTemplate lays it out).
RptTemplate PrintTemplate(const QString& caption, const RptTemplate& gridBody);

// The layout "frmOutListReport" delivered by sales: its fields, and as rows.
QList<LayoutField> DeliveredLayout();
QList<DeliveredRow> DeliveredRows();

} // namespace OutListReportData
