#pragma once
// The provider statement, window-free: for one provider and a range of dates,
// the line carried forward ("承上": the previous accounting month's PayMonth
// row plus the posted movements from the period start to the day before the
// range), one line per posted stock-in bill, prepayment and payment of the
// range in date order with three running balances, and the closing line
// ("结余").
//
// The lines live in memory, one list per window: two workstations building
// statements at once never see each other's lines, and nothing is written to
// the database. Sums are read as exact money sums of the dialect.

#include "Money.h"
#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "SqlCondition.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct DeliveredRow;

namespace InPayExData {

inline const QString Function = QStringLiteral("RepInPayEx");
inline const QString Caption = QStringLiteral("供应商对帐单汇总");
inline const QString LayoutId = QStringLiteral("fInPayEx");
inline const QString ReportTitle = QStringLiteral("供应商对帐明细表");
// The report's datasets: the header query and the statement's lines.
inline const QString HeadDataset = QStringLiteral("qryHead");
inline const QString LinesDataset = QStringLiteral("qrydata");

// The kinds of line, as the Summary column shows them.
inline const QString CarriedForward = QStringLiteral("承上");
inline const QString StockIn = QStringLiteral("进货");
inline const QString ReturnToProvider = QStringLiteral("退厂");
inline const QString FeeBill = QStringLiteral("费用");
inline const QString Freight = QStringLiteral("运费");
inline const QString Prepayment = QStringLiteral("预付款");
inline const QString Payment = QStringLiteral("付款");
inline const QString Closing = QStringLiteral("结余");

// One line. Movements a line has not are empty; the three balances are set on
// every line once the statement is built.
struct Line {
    QDateTime FillDate;                 // invalid on the carried-forward and closing lines
    QString MatIOID;                    // stock-in bill number or payables number
    QString Summary;
    std::optional<Money> Qty;
    std::optional<Money> Price;         // the bill's average price, to cents
    std::optional<Money> Total;         // stock-in amount (negative for a return)
    std::optional<Money> PrePayTotal;
    Money EndPrePayTotal;               // prepayment balance after the line
    std::optional<Money> PayTotal;
    Money LeftTotal;                    // payable before prepayments after the line
    Money MustPayLeft;                  // LeftTotal - EndPrePayTotal
    QString Des;
    QString ListDes;                    // a payment's additional text
};

// The columns of a line, in the order the model and the print datasets hold them.
const QStringList& Fields();
// The value of a column: Money for amounts, QDate for the date, text
// otherwise; an invalid QVariant for an empty value.
QVariant FieldValue(const Line& line, int field);

// The statement for the provider (the code as typed, trimmed) from begin to
// end, both whole days. Nothing is built (nullopt) when the code names no
// provider or a statement failed (shown and logged by the SQL services).
std::optional<QList<Line>> Build(const QString& providerId, const QDate& begin, const QDate& end);

// The running balances over lines whose first line carries the opening
// balances, and the closing line appended.
void Accumulate(QList<Line>& lines);

// The window a double-click on the line opens by its number: "InBillFee" for
// a fee or freight line, "InBill" for a stock-in line, empty for the others.
QString KeyedWindowOf(const Line& line);

// The header query of the print: 开始日期, 结束日期 and the provider's columns.
SqlCondition HeadStatement(const QString& providerId, const QDate& begin, const QDate& end);
// Its rows; the provider's discount on the tag price gives the purchase price.
RptDatasetPtr HeadRows(const QString& providerId, const QDate& begin, const QDate& end);
// The lines as the print reads them, with the named fields withheld.
RptDatasetPtr LinesRows(const QList<Line>& lines, const QStringList& withheld = {});
// The built-in layout: the title, the provider and the date range from the
// header query, a row per line and the sums with the remaining payable.
RptTemplate BuiltInTemplate();

// The delivered grid layout "fInPayEx".
QList<DeliveredRow> DeliveredRows();

} // namespace InPayExData
