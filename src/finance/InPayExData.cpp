/*
 * Builds a provider's statement and its print from stock-in bills, payments and the previous
 * month's PayMonth row. Build reads the opening balances, collects the movements of the range,
 * sorts them by date and hands the list to Accumulate, which fills the running balances and
 * appends the closing line. Columns are addressed by number: the Field enum, Fields and FieldValue
 * must agree, and LinesRows relies on that to fill the print dataset. BuiltInTemplate refers to
 * the same columns by name in its expressions.
 */
#include "InPayExData.h"

#include "AccountingPeriod.h"
#include "DbSession.h"
#include "Dialect.h"
#include "FormStyle.h"
#include "GeneralRoutines.h"
#include "PayRows.h"
#include "ReportTables.h"
#include "Schema.h"
#include "SqlServices.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace InPayExData {

namespace {

// Positions in Fields(); a column added, removed or moved here has to change there too, or
// FieldValue returns the value of a neighbouring column.
enum Field {
    fFillDate,
    fMatIOID,
    fSummary,
    fQty,
    fPrice,
    fTotal,
    fPrePayTotal,
    fEndPrePayTotal,
    fPayTotal,
    fLeftTotal,
    fMustPayLeft,
    fDes,
    fListDes,
    fEditDate,
};

QString moneySum(const QString& expr)
{
    const Dialect& d = RequireSession().dialect();
    return d.moneyValue(d.moneySum(expr));
}

Money moneyOf(const QVariant& v)
{
    return Money::fromVariant(v);
}

// A date-time as either engine hands it over (SQLite: text).
QDateTime dateTimeOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    QString text = v.toString().trimmed();
    // A text such as 2024-03-05 08:30:00 has a blank at index 10, which becomes the T of the ISO
    // form. A plain date of ten characters is left as it is and reads as the start of its day.
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    // Text that is no ISO date gets a second try through ParseDateText, taken at the start of the
    // day.
    if (!t.isValid())
        t = ParseDateText(text).startOfDay();
    return t;
}

// Sum / quantity to cents, rounded half away from zero once.
Money averagePrice(Money total, Money qty)
{
    // A bill whose quantities are zero or cancel out gets price zero, as there is nothing to
    // divide by.
    if (qty.isZero())
        return Money();
    // Both amounts carry the same scale, so it cancels and the factor 100 leaves the quotient in
    // cents. The 128-bit type keeps the multiplications by 100 and 2 from overflowing 64 bits.
    __int128 num = (__int128)total.units() * 100;
    __int128 den = qty.units();
    // The sign moves to the numerator, and then out of it, because integer division truncates
    // towards zero and adding half the divisor rounds correctly just for values that are not
    // negative.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negative = num < 0;
    if (negative)
        num = -num;
    // Adding den before dividing by 2 * den rounds a half up: 0.25 for a quantity of 10 is 2.5
    // cents, which gives 3, and -0.25 gives -3 once the sign is back.
    __int128 cents = (num * 2 + den) / (den * 2);
    if (negative)
        cents = -cents;
    // A cent is 100 units, so 333 cents become 33300 units, or 3.33.
    return Money::fromUnits(int64_t(cents * 100));
}

// The whole days from..to as a half-open range of bound values.
SqlParams dayRange(const QDate& from, const QDate& toInclusive)
{
    // The upper bound is the day after, compared with <, so that rows with a time on the last day
    // count: up to 31 March means before 1 April 00:00.
    return {from, toInclusive.addDays(1)};
}

} // namespace

const QStringList& Fields()
{
    static const QStringList fields{
        QStringLiteral("FillDate"),    QStringLiteral("MatIOID"),        QStringLiteral("Summary"),
        QStringLiteral("Qty"),         QStringLiteral("Price"),          QStringLiteral("Total"),
        QStringLiteral("PrePayTotal"), QStringLiteral("EndPrePayTotal"), QStringLiteral("PayTotal"),
        QStringLiteral("LeftTotal"),   QStringLiteral("MustPayLeft"),    QStringLiteral("Des"),
        QStringLiteral("ListDes"),     QStringLiteral("EditDate"),
    };
    return fields;
}

QVariant FieldValue(const Line& line, int field)
{
    // An empty text and an amount not set become an invalid QVariant, which keeps a missing
    // movement apart from a zero one. Amounts leave as plain decimal text.
    auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    auto amount = [](const std::optional<Money>& m) { return m ? QVariant(m->toPlainString()) : QVariant(); };
    switch (field) {
    case fFillDate:
    // A line holds a single date, which serves both date columns without its time of day.
    case fEditDate: return line.FillDate.isValid() ? QVariant(line.FillDate.date()) : QVariant();
    case fMatIOID: return text(line.MatIOID);
    case fSummary: return text(line.Summary);
    case fQty: return amount(line.Qty);
    case fPrice: return amount(line.Price);
    case fTotal: return amount(line.Total);
    case fPrePayTotal: return amount(line.PrePayTotal);
    // The balances are plain Money and not optional, so they show a figure on each line, zero
    // included.
    case fEndPrePayTotal: return line.EndPrePayTotal.toPlainString();
    case fPayTotal: return amount(line.PayTotal);
    case fLeftTotal: return line.LeftTotal.toPlainString();
    case fMustPayLeft: return line.MustPayLeft.toPlainString();
    case fDes: return text(line.Des);
    case fListDes: return text(line.ListDes);
    default: return {};
    }
}

std::optional<QList<Line>> Build(const QString& providerIdIn, const QDate& begin, const QDate& end)
{
    const QString provider = providerIdIn.trimmed();
    if (provider.isEmpty() || !begin.isValid() || !end.isValid())
        return std::nullopt;
    try {
        if (!KeyValueExists(QStringLiteral("Provider"), QStringLiteral("ProviderID"), provider))
            return std::nullopt;

        const PeriodRule rule = PeriodRule::current();
        const QDate periodStart = rule.periodBegin(begin);
        // The month before is found by stepping back from begin, not from periodStart, and mapping
        // that day to its period. Where periods are calendar months, 2024-03-15 leads to 202402.
        const QString previousMonth =
            rule.periodMonth(rule.periodBegin(begin.addMonths(-1))).toString(QStringLiteral("yyyyMM"));

        Line carried;
        carried.Summary = CarriedForward;
        ReadPrepared(QStringLiteral("SELECT TotalEnd, TotalPayPre FROM PayMonth WHERE YearMonth = ? AND ProviderID = ?"),
                     {previousMonth, provider}, [&](QSqlQuery& q) {
                         // Without a PayMonth row for that month the balances stay at zero, and
                         // the opening line carries just the movements since the period start.
                         if (!q.next())
                             return;
                         const Money totalEnd = moneyOf(q.value(0)), prepaid = moneyOf(q.value(1));
                         carried.EndPrePayTotal = prepaid;
                         // LeftTotal has to be the payable before prepayments, so they are added
                         // back: a TotalEnd of 700 with 300 prepaid gives 1000, and Accumulate
                         // comes back to 700 as MustPayLeft.
                         carried.LeftTotal = totalEnd + prepaid;
                     });

        // The movements from the period start to the day before the range.
        const SqlParams before{provider, periodStart, begin, PayRows::Posted};
        // Three sums in one row: prepayments, stock-in amounts and payments. Each subquery has the
        // same four placeholders in the same order, hence before is bound three times. The dates
        // stop short of begin, whose own day belongs to the range queries below.
        ReadPrepared(
            QStringLiteral(
                "SELECT (SELECT %1 FROM Pay WHERE ProviderID = ? AND PayDate >= ? AND PayDate < ? AND State = ? "
                "AND COALESCE(ISPrePay, 0) = 1), "
                "(SELECT %2 FROM MatIN JOIN MatINList ON MatINList.MatIOID = MatIN.MatIOID "
                "WHERE MatIN.ProviderID = ? AND MatIN.FillDate >= ? AND MatIN.FillDate < ? AND MatIN.State = ?), "
                "(SELECT %3 FROM Pay WHERE ProviderID = ? AND PayDate >= ? AND PayDate < ? AND State = ? "
                "AND COALESCE(ISPrePay, 0) <> 1)")
                .arg(moneySum(QStringLiteral("COALESCE(Total, 0)")),
                     moneySum(QStringLiteral("COALESCE(MatINList.Total, 0)")),
                     moneySum(QStringLiteral("COALESCE(Total, 0) + COALESCE(PrePay, 0)"))),
            before + before + before, [&](QSqlQuery& q) {
                if (!q.next())
                    return;
                carried.EndPrePayTotal += moneyOf(q.value(0));
                // Stock-in raises the payable and payments lower it; prepayments touch just the
                // prepayment balance.
                carried.LeftTotal += moneyOf(q.value(1)) - moneyOf(q.value(2));
            });

        QList<Line> lines{carried};
        // Movements are collected apart from the opening line, which has no valid date and must
        // stay first for Accumulate, so the sort cannot move it.
        QList<Line> movements;
        const SqlParams range = dayRange(begin, end);

        // One line per posted stock-in bill of the range; adjustment records
        // are counted in the payments.
        ReadPrepared(
            QStringLiteral("SELECT MatIN.MatIOID, MAX(MatIN.FillDate), MAX(MatIN.RedBill), MAX(MatIN.IsNotSale), %1, %2, "
                           "MAX(MatIN.Des) FROM MatIN JOIN MatINList ON MatINList.MatIOID = MatIN.MatIOID "
                           "WHERE MatIN.ProviderID = ? AND MatIN.State = ? AND MatIN.FillDate >= ? "
                           "AND MatIN.FillDate < ? AND %3 GROUP BY MatIN.MatIOID ORDER BY MatIN.MatIOID")
                .arg(moneySum(QStringLiteral("COALESCE(MatINList.Qty, 0)")),
                     moneySum(QStringLiteral("COALESCE(MatINList.Total, 0)")),
                     LikeSql(QStringLiteral("MatIN.MatIOID"), true)),
            SqlParams{provider, PayRows::Posted} + range + SqlParams{LikePrefixPattern(PayRows::PayAdjustmentPrefix)},
            [&](QSqlQuery& q) {
                while (q.next()) {
                    Line l;
                    l.MatIOID = FieldText(q, 0);
                    l.FillDate = dateTimeOf(q.value(1));
                    // The later tests win: a red bill starts as a return, the IsNotSale mark makes
                    // it a fee, and a freight remark overrides both. KeyedWindowOf depends on the
                    // outcome.
                    l.Summary = FieldText(q, 2).trimmed() == QStringLiteral("√") ? ReturnToProvider : StockIn;
                    if (FieldText(q, 3).trimmed() == QStringLiteral("√"))
                        l.Summary = FeeBill;
                    l.Des = FieldText(q, 6);
                    // A bill whose remark is the freight reads as its remark.
                    if (l.Des.trimmed() == Freight)
                        l.Summary = Freight;
                    l.Qty = moneyOf(q.value(4));
                    l.Total = moneyOf(q.value(5));
                    // Derived from the bill's sums, not from line prices: quantities 2 and 3 with
                    // amounts 10 and 20 give 30 / 5 = 6.00. Qty and Total must be set before they
                    // are dereferenced here.
                    l.Price = averagePrice(*l.Total, *l.Qty);
                    movements << l;
                }
            });

        // Posted prepayments and payments of the range; the write-off rows of
        // prepayments and rows of no amount are not listed.
        const SqlCondition notWriteOff = NotPrepayWriteOffSql(QStringLiteral("Des"));
        // The test on Total also drops rows where it is NULL, because that comparison is not true
        // in SQL.
        ReadPrepared(QStringLiteral("SELECT PayDate, PayID, Total, Des, AddDes, COALESCE(ISPrePay, 0) FROM Pay "
                                    "WHERE ProviderID = ? AND State = ? AND PayDate >= ? AND PayDate < ? "
                                    "AND Total <> 0 AND %1 ORDER BY PayID")
                         .arg(notWriteOff.sql),
                     SqlParams{provider, PayRows::Posted} + range + notWriteOff.params, [&](QSqlQuery& q) {
                         while (q.next()) {
                             Line l;
                             l.FillDate = dateTimeOf(q.value(0));
                             l.MatIOID = FieldText(q, 1);
                             l.Des = FieldText(q, 3);
                             // Just one of PrePayTotal and PayTotal is set; the other stays empty,
                             // which Accumulate counts as zero. A NULL ISPrePay reads as 0 and so
                             // as a payment.
                             if (FieldText(q, 5) == QStringLiteral("1")) {
                                 l.Summary = Prepayment;
                                 l.PrePayTotal = moneyOf(q.value(2));
                             } else {
                                 l.Summary = Payment;
                                 l.PayTotal = moneyOf(q.value(2));
                                 l.ListDes = FieldText(q, 4);
                             }
                             movements << l;
                         }
                     });

        // Date order; lines of one date keep the order they were read in.
        std::stable_sort(movements.begin(), movements.end(),
                         [](const Line& a, const Line& b) { return a.FillDate < b.FillDate; });
        lines << movements;
        // Each balance builds on the line before, so this has to follow the sort.
        Accumulate(lines);
        return lines;
    } catch (const SqlError&) {
        return std::nullopt; // shown and logged by the SQL services
    }
}

// Expects a first line with LeftTotal and EndPrePayTotal set, and is to run once per list: a
// second run would take the closing line for a movement and append another. An empty list stays
// empty.
void Accumulate(QList<Line>& lines)
{
    if (lines.isEmpty())
        return;
    Line& first = lines.first();
    first.MustPayLeft = first.LeftTotal - first.EndPrePayTotal;
    for (int i = 1; i < lines.size(); ++i) {
        const Line& prev = lines[i - 1];
        Line& l = lines[i];
        l.EndPrePayTotal = l.PrePayTotal.value_or(Money()) + prev.EndPrePayTotal;
        // From 1000 payable with 300 prepaid, a stock-in of 500 gives 1500, a payment of 200 gives
        // 1300, and a prepayment of 100 leaves 1300 but raises the prepaid balance to 400, so
        // MustPayLeft ends at 900.
        l.LeftTotal = l.Total.value_or(Money()) + prev.LeftTotal - l.PayTotal.value_or(Money());
        l.MustPayLeft = l.LeftTotal - l.EndPrePayTotal;
    }
    Line closing;
    // The closing line repeats the last balances and has no amounts of its own, so it adds nothing
    // to the sums of the print.
    closing.Summary = Closing;
    closing.EndPrePayTotal = lines.last().EndPrePayTotal;
    closing.LeftTotal = lines.last().LeftTotal;
    closing.MustPayLeft = closing.LeftTotal - closing.EndPrePayTotal;
    lines << closing;
}

QString KeyedWindowOf(const Line& line)
{
    const QString kind = line.Summary.trimmed();
    // The kind is read from the Summary text Build chose, so a return whose remark is the freight
    // opens as a fee bill. Other returns, prepayments, payments and the opening and closing lines
    // fall through to the empty name.
    if (kind == FeeBill || kind == Freight)
        return QStringLiteral("InBillFee");
    if (kind == StockIn)
        return QStringLiteral("InBill");
    return {};
}

// ---- printing

SqlCondition HeadStatement(const QString& providerId, const QDate& begin, const QDate& end)
{
    // Constant texts are cast so that a server can type the bound values of a select list.
    return SqlCondition(QStringLiteral("SELECT CAST(? AS TEXT) AS \"开始日期\", CAST(? AS TEXT) AS \"结束日期\", "
                                       "Provider.* FROM Provider WHERE ProviderID = ?"),
                        {begin.toString(Formats::Date), end.toString(Formats::Date), providerId.trimmed()});
}

RptDatasetPtr HeadRows(const QString& providerId, const QDate& begin, const QDate& end)
{
    return RptStatementRows(HeadStatement(providerId, begin, end), {{PriceKind::Price, {QStringLiteral("DisCount")}}});
}

RptDatasetPtr LinesRows(const QList<Line>& lines, const QStringList& withheld)
{
    auto rows = std::make_shared<RptTableDataset>(Fields());
    rows->setPriceKinds({{PriceKind::Price, {QStringLiteral("Price"), QStringLiteral("Total")}}});
    for (const Line& l : lines) {
        QVariantList row;
        // Values are appended in the order of Fields(), the names the dataset was created with.
        for (int f = 0; f < Fields().size(); ++f)
            row << FieldValue(l, f);
        rows->appendRow(row);
    }
    return WithheldFields(rows, withheld);
}

RptTemplate BuiltInTemplate()
{
    constexpr int kLeft = 0x0001, kRight = 0x0002, kHCenter = 0x0004, kVCenter = 0x0080;
    const RptPage page = RptA4Across();
    const double full = RptPrintWidth(page);

    RptBand title = RptTitleBand(ReportTitle, full, 20);
    title.objects << RptTextObject(QStringLiteral("MEMOProvider"),
                                   QStringLiteral("供应商：[%1.Name]").arg(HeadDataset), {0, 12, full / 2, 6})
                  << RptTextObject(QStringLiteral("MEMODate"),
                                   QStringLiteral("日期：[%1.开始日期] 到 [%1.结束日期]").arg(HeadDataset),
                                   {full / 2, 12, full / 2, 6}, 9, false, kRight | kVCenter);

    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), 7);
    RptBand rows = RptMakeBand(RptBandType::MasterData, QStringLiteral("Lines"), 6, LinesDataset);
    // The eleven fixed widths add up to 240, and the last column takes what is left of the print
    // width; a changed width has to change that 240 too.
    const QList<RptTableColumn> columns{
        {QStringLiteral("日期"), QStringLiteral("[FillDate]"), 20},
        {QStringLiteral("单号"), QStringLiteral("[MatIOID]"), 30},
        {QStringLiteral("摘要"), QStringLiteral("[Summary]"), 14},
        {QStringLiteral("数量"), QStringLiteral("[Qty]"), 16, true},
        {QStringLiteral("单价"), QStringLiteral("[Price|2]"), 16, true},
        {QStringLiteral("金额"), QStringLiteral("[Total|2]"), 22, true},
        {QStringLiteral("预付"), QStringLiteral("[PrePayTotal|2]"), 20, true},
        {QStringLiteral("结余"), QStringLiteral("[EndPrePayTotal|2]"), 22, true},
        {QStringLiteral("付款"), QStringLiteral("[PayTotal|2]"), 20, true},
        {QStringLiteral("结余"), QStringLiteral("[LeftTotal|2]"), 24, true},
        {QStringLiteral("备注"), QStringLiteral("[Des]"), 36},
        {QStringLiteral("附加信息"), QStringLiteral("[ListDes]"), full - 240},
    };
    RptAddTableColumns(header, rows, columns, QStringLiteral("Head"), QStringLiteral("Cell"));

    // The sums under their columns, the remaining payable after them.
    RptBand sum = RptMakeBand(RptBandType::Summary, QStringLiteral("Summary"), 14);
    double x = 0;
    // Left edge and width of each column, keyed by expression, since two columns share the title
    // "结余".
    QHash<QString, QPair<double, double>> at;
    for (const RptTableColumn& c : columns) {
        at.insert(c.expr, {x, c.width});
        x += c.width;
    }
    auto cell = [&](const QString& name, const QString& text, double left, double width, int align) {
        RptObject o = RptTextObject(name, text, {left, 0, width, 6}, 9, true, align | kVCenter);
        o.frames = FrameAll;
        return o;
    };
    // The caption fills the space before the quantity column: 20 + 30 + 14 = 64.
    sum.objects << cell(QStringLiteral("SumCaption"), QStringLiteral("合  计"), 0, at.value("[Qty]").first, kHCenter);
    // The first text must repeat the column's expression exactly, because at.value gives a zero
    // position and width for a key it does not find. Running balances and average prices are left
    // out, as adding them up has no meaning.
    const QList<QPair<QString, QString>> sums{{QStringLiteral("[Qty]"), QStringLiteral("[SUM(Qty)]")},
                                              {QStringLiteral("[Total|2]"), QStringLiteral("[SUM(Total)|2]")},
                                              {QStringLiteral("[PrePayTotal|2]"), QStringLiteral("[SUM(PrePayTotal)|2]")},
                                              {QStringLiteral("[PayTotal|2]"), QStringLiteral("[SUM(PayTotal)|2]")}};
    int n = 1;
    for (const auto& [column, expr] : sums) {
        const auto [left, width] = at.value(column);
        sum.objects << cell(QStringLiteral("Sum%1").arg(n++), expr, left, width, kRight);
    }
    // Starts at 7, below the cells that are 6 high, and ends at 13, inside the band's 14. It
    // prints a field and no sum, for MustPayLeft is already a running balance.
    sum.objects << RptTextObject(QStringLiteral("MEMOMustPayLeft"), QStringLiteral("应付净额：[MustPayLeft|2]"),
                                 {0, 7, full, 6}, 9, true, kLeft | kVCenter);

    return RptOnePageTemplate(ReportTitle, {title, header, rows, sum, RptPageNumberFooter()}, page);
}

// ---- delivered rows

QList<DeliveredRow> DeliveredRows()
{
    // The column names are those of Fields(), without EditDate, which repeats the date. The second
    // flag is set on the four amounts that the print sums too, and left off the price and the
    // balances.
    const QList<FormStyle::DeliveredColumn> columns{
        {"FillDate", "日期", false, false, 80},       {"MatIOID", "单号", false, false, 110},
        {"Summary", "摘要", false, false, 50},        {"Qty", "数量", true, true, 60},
        {"Price", "单价", true, false, 60},           {"Total", "金额", true, true, 80},
        {"PrePayTotal", "预付", true, true, 70},      {"EndPrePayTotal", "预付结余", true, false, 80},
        {"PayTotal", "付款", true, true, 70},         {"LeftTotal", "应付结余", true, false, 80},
        {"MustPayLeft", "应付净额", true, false, 80}, {"Des", "备注", false, false, 120},
        {"ListDes", "附加信息", false, false, 120},
    };
    return {FormStyle::Delivered(LayoutId, FormStyle::Fields(columns))};
}

} // namespace InPayExData
