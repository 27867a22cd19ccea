/*
 * Builds accounting vouchers as INSERT ... SELECT statements, so most amounts are taken or summed
 * by the database from the bill's own rows. Each writer describes a header, its lines and one
 * source, and the header and each line are then selected from that same source. Expressions carry
 * their bound values with them, which keeps placeholders and values in step. Vouchers for a single
 * document are numbered after it, with a letter where it has several, and DeleteBillVouchers finds
 * them by that number; period vouchers take a month serial. No writer opens a transaction, so a
 * caller needing all or nothing must hold one.
 */
#include "Vouchers.h"

#include "BillNumbering.h"
#include "DbSession.h"
#include "Globals.h"
#include "Money.h"
#include "SqlServices.h"
#include "StockLookups.h"

#include <QList>
#include <QStringList>

namespace {

// A select-list expression with the values bound to it, in order.
struct Expr {
    // Holds as many placeholders as params has values; insertSelect relies on that when it joins
    // several expressions.
    QString sql;
    SqlParams params;
};

Expr text(const QString& value)
{
    // The cast gives the placeholder a definite type, which a bare one in a select list does not
    // have.
    return {QStringLiteral("CAST(? AS TEXT)"), {value}};
}

// The text enters the statement as SQL, so it is meant for column names and expressions built in
// this code; outside values go through text, amount or date.
Expr column(const QString& sql)
{
    return {sql, {}};
}

Expr amount(const Money& value)
{
    // Four decimals are kept here; rounding to cents is left to the expressions that ask for it.
    return {QStringLiteral("CAST(? AS NUMERIC(19,4))"), {QVariant::fromValue(value)}};
}

Expr date(const QDate& value)
{
    // The type name comes from the session's dialect, so a session must exist when the expression
    // is built.
    return {QStringLiteral("CAST(? AS %1)").arg(RequireSession().dialect().dateTimeType()), {value}};
}

// Fills the side of a line that carries no amount, so that both amount columns get a value.
const Expr kZero{QStringLiteral("0"), {}};
// A line on a fixed subject names no detail subject.
const QString kNoDetail = QStringLiteral(" ");

// Sums over the source rows, exact on both engines.
Expr sumOf(const QString& col)
{
    // Keeps the unrounded sum, unlike roundedSumOf. It serves the header totals and the cost lines
    // of the period voucher.
    const Dialect& d = RequireSession().dialect();
    return column(d.moneyValue(d.moneySum(col)));
}

// Stays in the dialect's working form, without moneyValue, so that roundedDifference can subtract
// two of these before converting the result.
QString roundedWorking(const QString& col)
{
    const Dialect& d = RequireSession().dialect();
    return d.moneyRound(d.moneySum(col), 2);
}

Expr roundedSumOf(const QString& col)
{
    return column(RequireSession().dialect().moneyValue(roundedWorking(col)));
}

// The rounded sum of minuend less the rounded sum of subtrahend.
Expr roundedDifference(const QString& minuend, const QString& subtrahend)
{
    // Each sum is rounded before subtracting so that the voucher balances. With sums 113.006 and
    // 100.004 the lines are 113.01, 100.00 and 13.01; rounding the plain difference 13.002 would
    // give 13.00 and leave a cent open.
    return column(RequireSession().dialect().moneyValue(
        QStringLiteral("%1 - %2").arg(roundedWorking(minuend), roundedWorking(subtrahend))));
}

// Where the voucher's rows are selected from: "FROM ... WHERE ..." and its values.
struct Source {
    // The values belong to the WHERE part and are bound after those of the select list.
    QString from;
    SqlParams params;
};

// Its expressions must yield one row from the source. Over a single row plain columns will do;
// over joined bill lines each must be an aggregate or a constant, or the insert would write
// several headers.
struct Header {
    // The number without its prefix; voucherIdOf turns it into the key that ties the lines to the
    // header.
    QString id;
    QString summary;
    Expr tabDate;
    Expr total;
    Expr tabNm;
    // The ledger of the settlement subject, cut to four characters, not the full subject code.
    Expr subject;
    QString des;
};

// One side of an entry. The ledger is the four-digit account, subject its detail, and other names
// the account on the opposite side; one of debit and credit is zero.
struct Line {
    QString summary;
    Expr ledger;
    Expr subject;
    Expr other;
    Expr debit;
    Expr credit;
};

// Writing and deleting both go through this prefix, so a change here would leave vouchers already
// stored out of reach of DeleteBillVouchers.
QString voucherIdOf(const QString& id)
{
    return QStringLiteral("记") + id;
}

QString drawKeyId()
{
    return GetNextCode(QStringLiteral("Voucher"), QStringLiteral("KeyID"), QString(), 8);
}

// Values match the columns named in into by position alone, so both lists have to change together.
// Plain columns over an empty source insert nothing, while aggregates still produce one row.
void insertSelect(const QString& into, const QList<Expr>& values, const Source& source)
{
    QStringList select;
    SqlParams params;
    // Collects SQL and values in the same order, because the placeholders are positional.
    for (const Expr& e : values) {
        select << e.sql;
        params << e.params;
    }
    // The source's values come last since its text follows the select list. One arg call fills all
    // three parts, so percent signs in a caller's condition stay as they are.
    ExecuteSQL(QStringLiteral("INSERT INTO %1 SELECT %2 %3").arg(into, select.join(QStringLiteral(", ")), source.from),
               params + source.params);
}

// Header, lines in order, then (when asked) the lines with neither amount.
void writeVoucher(const QString& keyId, const Header& h, const QList<Line>& lines, const Source& source,
                  bool removeEmptyLines)
{
    // The lines are linked by this number and not by KeyID, so it has to be the same string in the
    // header and in each line.
    const QString voucherId = voucherIdOf(h.id);
    const QString automatic = QStringLiteral("自动");
    insertSelect(QStringLiteral("Voucher (KeyID, ID, VoucherID, VoucherTypeID, Summary, Des, TabDate, Total, TabNM, "
                                "State, SubjectID, CheckNM, AutoType)"),
                 {text(keyId), text(h.id), text(voucherId), text(QStringLiteral("记")), text(h.summary), text(h.des),
                  h.tabDate, h.total, h.tabNm, text(gSettings.OptAutoConfirmVoucher), h.subject, text(QString()),
                  text(automatic)},
                 source);
    // Each line is an insert of its own over the same source, so a line with plain columns needs a
    // source of exactly one row.
    for (const Line& l : lines)
        insertSelect(QStringLiteral("VoucherList (VoucherID, Summary, LedgerID, SubjectID, SubjectIDOther, "
                                    "DebitTotal, LenderTotal, AutoType)"),
                     {text(voucherId), text(l.summary), l.ledger, l.subject, l.other, l.debit, l.credit,
                      text(automatic)},
                     source);
    // The amounts are computed inside the inserts, so empty lines can only be found afterwards. A
    // bill with total 100 and net 100 loses its tax line of 0 this way.
    if (removeEmptyLines)
        ExecuteSQL(QStringLiteral("DELETE FROM VoucherList WHERE VoucherID = ? AND COALESCE(DebitTotal, 0) = 0 "
                                  "AND COALESCE(LenderTotal, 0) = 0"),
                   {voucherId});
}

// The Name of the partner whose code the source row carries; empty when none.
QString partnerName(const QString& partnerTable, const QString& partnerKey, const QString& sourceTable,
                    const QString& sourceKey, const QString& number)
{
    // A join: an IN over a subquery builds a temporary table at every call.
    return SQLFirstValue(QStringLiteral("SELECT p.Name FROM %3 s JOIN %1 p ON p.%2 = s.%2 WHERE s.%4 = ?")
                             .arg(partnerTable, partnerKey, sourceTable, sourceKey),
                         {number});
}

QString providerOfPay(const QString& payId)
{
    return partnerName(QStringLiteral("Provider"), QStringLiteral("ProviderID"), QStringLiteral("Pay"),
                       QStringLiteral("PayID"), payId);
}

// The source table must have a CustomerID column, since the join uses that name on both sides.
QString customerOf(const QString& sourceTable, const QString& sourceKey, const QString& number)
{
    return partnerName(QStringLiteral("Customer"), QStringLiteral("CustomerID"), sourceTable, sourceKey, number);
}

// Reads the amount into the program because its sign decides how many lines a voucher gets, and
// the list of lines is built before any SQL runs.
Money sourceAmount(const QString& table, const QString& key, const QString& col, const QString& number)
{
    return Money::fromString(
        SQLFirstValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(col, table, key), {number}));
}

// A subject of blanks counts as none. The callers then write no voucher and still report success.
bool hasNoSettlementSubject(const QString& table, const QString& key, const QString& number)
{
    return LookupFieldValue(table, key, number, QStringLiteral("SubjectIDOther")).trimmed().isEmpty();
}

// The settlement subject S of the source rows aliased s, and its ledger S4.
Expr settlement(const QString& alias = QStringLiteral("s"))
{
    return column(alias + QStringLiteral(".SubjectIDOther"));
}

Expr settlementLedger(const QString& alias = QStringLiteral("s"))
{
    // The first four characters of a subject code are its ledger: 100201 belongs to 1002.
    return column(QStringLiteral("SUBSTR(%1.SubjectIDOther, 1, 4)").arg(alias));
}

// The header of a voucher on one Pay or Receive row s.
Header rowHeader(const QString& id, const QString& summary, const QString& totalColumn = QStringLiteral("s.Total"))
{
    // Its columns are written with the alias s, so the source passed along must name the Pay or
    // Receive row s. The write-offs replace the total column to book the advance part instead of
    // the full amount.
    return {id, summary, column(QStringLiteral("s.PayDate")), column(totalColumn), column(QStringLiteral("s.TabNM")),
            settlementLedger(), QString()};
}

Source payRow(const QString& payId)
{
    return {QStringLiteral("FROM Pay s WHERE s.PayID = ?"), {payId}};
}

Source receiveRow(const QString& receiveId)
{
    return {QStringLiteral("FROM Receive s WHERE s.ReceiveID = ?"), {receiveId}};
}

// The settlement subject debited and the counter subject credited with Total.
QList<Line> settlementToCounter(const QString& summary, const QString& counter, const Expr& subjectLedger,
                                const Expr& subject)
{
    // Both lines use the same column, so they balance whatever its value. The counter line gets
    // the blank detail, and each line names the other one's ledger as its opposite.
    const Expr total = column(QStringLiteral("s.Total"));
    return {{summary, subjectLedger, subject, text(counter), total, kZero},
            {summary, text(counter), text(kNoDetail), subjectLedger, kZero, total}};
}

// A write-off: debit subject debited and credit subject credited with the row's column.
QList<Line> writeOff(const QString& summary, const QString& debit, const QString& credit, const QString& col)
{
    // Both subjects are fixed ones here, so no cash or bank account moves; the amount only shifts
    // between two partner accounts.
    const Expr value = column(col);
    return {{summary, text(debit), text(kNoDetail), text(credit), value, kZero},
            {summary, text(credit), text(kNoDetail), text(debit), kZero, value}};
}

// A period voucher over the header and line tables joined on MatIOID and
// narrowed by condition.
struct PeriodTables {
    QString header;
    QString lines;
};

const PeriodTables kStockIn{QStringLiteral("MatIN"), QStringLiteral("MatINList")};
const PeriodTables kStockOut{QStringLiteral("MatOut"), QStringLiteral("MatOutList")};

// Fills in the header's id and subject itself, so callers leave them empty. Returns false without
// writing when no line matches; the test is needed because the aggregates would otherwise produce
// a row even from nothing.
bool writePeriodVoucher(const PeriodTables& tables, const SqlCondition& condition, Header h,
                        const QList<Line>& lines, bool removeEmptyLines, const QDate& today)
{
    // The tables keep their full names, without aliases, because the callers' conditions and
    // amount expressions refer to them as MatIN.MatIOID or MatOutList.Total.
    Source source{QStringLiteral("FROM %1, %2 WHERE %1.MatIOID = %2.MatIOID").arg(tables.header, tables.lines), {}};
    // An empty condition takes in all bills of the table that have lines.
    if (!condition.isEmpty()) {
        // The parentheses keep an OR inside the condition from getting round the join of header
        // and lines.
        source.from += QStringLiteral(" AND (%1)").arg(condition.sql);
        source.params = condition.params;
    }
    // An empty run would leave a voucher without amounts.
    if (SQLFirstValue(QStringLiteral("SELECT 1 ") + source.from + RequireSession().dialect().limit(1),
                      source.params)
            .isEmpty())
        return false;
    // Numbers are drawn only once a matching row is known, so an empty run uses up none.
    const QString keyId = drawKeyId();
    // The serial follows the month of today, which may differ from the voucher's own date in
    // tabDate.
    h.id = GetNewMonthSerial(QStringLiteral("Voucher"), QStringLiteral("ID"), QString(), today);
    // The bills may have different settlement subjects but the header holds one ledger, so the
    // greatest code decides: 100201 and 1131 give 1131.
    h.subject = column(QStringLiteral("SUBSTR(MAX(%1.SubjectIDOther), 1, 4)").arg(tables.header));
    writeVoucher(keyId, h, lines, source, removeEmptyLines);
    return true;
}

// An adjustment voucher on one Pay or Receive row s: summary and remark from
// the row, no AutoType; the two lines as given.
void writeAdjustVoucher(const QString& id, const QString& desSql, bool withCheckNm, const QList<Line>& lines,
                        const Source& source)
{
    const QString voucherId = voucherIdOf(id);
    // The row's two remarks are joined with the blanks at the seam removed: "A " and " B" become
    // "AB". The summary argument of the lines is therefore not seen in this header.
    QList<Expr> values{text(drawKeyId()),
                       text(id),
                       text(voucherId),
                       text(QStringLiteral("记")),
                       column(QStringLiteral("RTRIM(COALESCE(s.Des, '')) || LTRIM(COALESCE(s.AddDes, ''))")),
                       column(desSql),
                       column(QStringLiteral("s.PayDate")),
                       column(QStringLiteral("s.Total")),
                       column(QStringLiteral("s.TabNM")),
                       text(gSettings.OptAutoConfirmVoucher),
                       settlementLedger()};
    QString columns = QStringLiteral("KeyID, ID, VoucherID, VoucherTypeID, Summary, Des, TabDate, Total, TabNM, State, "
                                     "SubjectID");
    // Column and value are added in the same branch, since a name without its value would make the
    // insert fail.
    if (withCheckNm) {
        columns += QStringLiteral(", CheckNM");
        values << text(QString());
    }
    insertSelect(QStringLiteral("Voucher (%1)").arg(columns), values, source);
    // These lines are written without the automatic mark, and none is removed when its amount is
    // zero.
    for (const Line& l : lines)
        insertSelect(QStringLiteral("VoucherList (VoucherID, Summary, LedgerID, SubjectID, SubjectIDOther, "
                                    "DebitTotal, LenderTotal)"),
                     {text(voucherId), text(l.summary), l.ledger, l.subject, l.other, l.debit, l.credit}, source);
}

} // namespace

// Debits payables and credits the settlement subject with the row's total. The source is a single
// row, so plain columns are enough.
bool MakePayAdjustVoucher(const QString& PayID)
{
    const QString summary = QStringLiteral("调整应付款") + providerOfPay(PayID);
    const Expr total = column(QStringLiteral("s.Total"));
    writeAdjustVoucher(PayID, QStringLiteral("s.AddDes"), true,
                       {{summary, text(VoucherSubject::Payables), text(kNoDetail), settlementLedger(), total, kZero},
                        {summary, settlementLedger(), settlement(), text(VoucherSubject::Payables), kZero, total}},
                       payRow(PayID));
    return true;
}

// Mirrors the payables adjustment: the settlement subject is debited and receivables credited. The
// remark is trimmed on the left and the insert leaves CheckNM out.
bool MakeReceiveAdjustVoucher(const QString& ReceiveID)
{
    const QString summary = QStringLiteral("应收帐款调整 ") +
                            customerOf(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), ReceiveID);
    const Expr total = column(QStringLiteral("s.Total"));
    writeAdjustVoucher(ReceiveID, QStringLiteral("LTRIM(s.AddDes)"), false,
                       {{summary, settlementLedger(), settlement(), text(VoucherSubject::Receivables), total, kZero},
                        {summary, text(VoucherSubject::Receivables), text(kNoDetail), settlementLedger(), kZero, total}},
                       receiveRow(ReceiveID));
    return true;
}

// Splits a payment that exceeds the debt. A negative PrePay is the part moved to prepayments: with
// Total 100 and PrePay -20, payables are debited with 80, prepayments with 20, and the settlement
// subject is credited with 100.
bool MakePaymentVoucher(const QString& PayID)
{
    const QString name = providerOfPay(PayID);
    const Money prePay = sourceAmount(QStringLiteral("Pay"), QStringLiteral("PayID"), QStringLiteral("PrePay"), PayID);
    const QString summary = QStringLiteral("采购付款:") + name;
    // Zero or a positive PrePay adds no line here, and payables take the full total.
    const bool toPrepayment = prePay < Money();
    QList<Line> lines{{summary, text(VoucherSubject::Payables), text(kNoDetail), settlementLedger(),
                       column(toPrepayment ? QStringLiteral("s.Total + s.PrePay") : QStringLiteral("s.Total")),
                       kZero}};
    if (toPrepayment)
        lines << Line{QStringLiteral("采购付款转预付款:") + name, text(VoucherSubject::Prepayments), text(kNoDetail),
                      settlementLedger(), column(QStringLiteral("-s.PrePay")), kZero};
    // Added last in either case, so the credit follows all debits and always equals the full
    // amount paid.
    lines << Line{summary, settlementLedger(), settlement(), text(VoucherSubject::Payables), kZero,
                  column(QStringLiteral("s.Total"))};
    writeVoucher(drawKeyId(), rowHeader(PayID, summary), lines, payRow(PayID), false);
    return true;
}

// The whole amount goes to prepayments, so the sign of PrePay is not looked at. The voucher has
// the plain PayID as its number, as a payment voucher does, so one Pay row is meant for one of the
// two.
bool MakePrepaymentVoucher(const QString& PayID)
{
    const QString summary = QStringLiteral("预付款:") + providerOfPay(PayID);
    const Expr total = column(QStringLiteral("s.Total"));
    writeVoucher(drawKeyId(), rowHeader(PayID, summary),
                 {{summary, text(VoucherSubject::Prepayments), text(kNoDetail), settlementLedger(), total, kZero},
                  {summary, settlementLedger(), settlement(), text(VoucherSubject::Prepayments), kZero, total}},
                 payRow(PayID), false);
    return true;
}

bool MakePrepayWriteOffVoucher(const QString& PayID)
{
    const QString summary = QStringLiteral("预付款冲帐:") + providerOfPay(PayID);
    // The letter c keeps this voucher apart from the payment voucher of the same PayID. Header and
    // lines both take PrePay, so the header total agrees with what is booked.
    writeVoucher(drawKeyId(), rowHeader(PayID + QStringLiteral("c"), summary, QStringLiteral("s.PrePay")),
                 writeOff(summary, VoucherSubject::Payables, VoucherSubject::Prepayments, QStringLiteral("s.PrePay")),
                 payRow(PayID), false);
    return true;
}

// The counterpart of the payment voucher. With Total 100 and PreReceive -30 the settlement subject
// is debited with 100, receivables are credited with 70 and advance receipts with 30.
bool MakeReceiptVoucher(const QString& ReceiveID)
{
    const QString name = customerOf(QStringLiteral("Receive"), QStringLiteral("ReceiveID"), ReceiveID);
    const Money preReceive =
        sourceAmount(QStringLiteral("Receive"), QStringLiteral("ReceiveID"), QStringLiteral("PreReceive"), ReceiveID);
    const QString summary = QStringLiteral("销售收款:") + name;
    const bool toAdvance = preReceive < Money();
    QList<Line> lines{
        {summary, settlementLedger(), settlement(), text(VoucherSubject::Receivables), column(QStringLiteral("s.Total")),
         kZero},
        {QStringLiteral("销售收款冲帐:") + name, text(VoucherSubject::Receivables), text(kNoDetail), settlementLedger(),
         kZero, column(toAdvance ? QStringLiteral("s.Total + s.PreReceive") : QStringLiteral("s.Total"))}};
    // The minus sign turns the stored negative part into a positive credit; together with the
    // reduced receivables line it adds up to Total again.
    if (toAdvance)
        lines << Line{QStringLiteral("销售收款转预收款:") + name, text(VoucherSubject::AdvanceReceipts),
                      text(kNoDetail), settlementLedger(), kZero, column(QStringLiteral("-s.PreReceive"))};
    writeVoucher(drawKeyId(), rowHeader(ReceiveID, summary), lines, receiveRow(ReceiveID), false);
    return true;
}

bool MakeAdvanceReceiptVoucher(const QString& ReceiveID)
{
    const QString summary =
        QStringLiteral("预收款:") + customerOf(QStringLiteral("Receive"), QStringLiteral("ReceiveID"), ReceiveID);
    // Money received before a sale is held in advance receipts, so receivables are not touched
    // until the write-off.
    writeVoucher(drawKeyId(), rowHeader(ReceiveID, summary),
                 settlementToCounter(summary, VoucherSubject::AdvanceReceipts, settlementLedger(), settlement()),
                 receiveRow(ReceiveID), false);
    return true;
}

bool MakeAdvanceWriteOffVoucher(const QString& ReceiveID)
{
    const QString summary =
        QStringLiteral("预收款冲帐:") + customerOf(QStringLiteral("Receive"), QStringLiteral("ReceiveID"), ReceiveID);
    // Moves an earlier advance onto receivables: advance receipts are debited, receivables
    // credited. The letter c separates it from the receipt voucher of the same row.
    writeVoucher(drawKeyId(), rowHeader(ReceiveID + QStringLiteral("c"), summary, QStringLiteral("s.PreReceive")),
                 writeOff(summary, VoucherSubject::AdvanceReceipts, VoucherSubject::Receivables,
                          QStringLiteral("s.PreReceive")),
                 receiveRow(ReceiveID), false);
    return true;
}

bool MakeOrderAdvanceVoucher(const QString& SOID)
{
    const QString summary = QStringLiteral("预收款:") + customerOf(QStringLiteral("SO"), QStringLiteral("SOID"), SOID);
    // An order without a settlement subject gets no voucher, because the debit would have no
    // account; the result is still true.
    if (hasNoSettlementSubject(QStringLiteral("SO"), QStringLiteral("SOID"), SOID))
        return true;
    // The amounts come from the order's deposit row, the subject from the order.
    Header h = rowHeader(SOID, summary);
    // rowHeader reads the subject from the alias s, which here is the deposit row, so it is
    // replaced by the order's own. The date and the total still come from s.
    h.subject = settlementLedger(QStringLiteral("o"));
    // The deposit row carries the order's number as its ReceiveID. Without such a row the join is
    // empty and nothing is inserted, though the result is true.
    writeVoucher(drawKeyId(), h,
                 settlementToCounter(summary, VoucherSubject::AdvanceReceipts, settlementLedger(QStringLiteral("o")),
                                     settlement(QStringLiteral("o"))),
                 {QStringLiteral("FROM SO o JOIN Receive s ON s.ReceiveID = o.SOID WHERE o.SOID = ?"), {SOID}}, false);
    return true;
}

// Writes two vouchers for one bill: a for revenue and output tax, d for the cost of the goods
// sold. They use different sources, since only the first sums over the lines.
bool MakeSalesVoucher(const QString& MatIOID)
{
    const QString name = customerOf(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), MatIOID);
    if (hasNoSettlementSubject(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), MatIOID))
        return true;

    const QString sales = QStringLiteral("商品销售:") + name;
    // The join repeats the bill's header once per line, so its columns go through MAX to fold the
    // rows into one.
    const Header a{MatIOID + QStringLiteral("a"),
                   sales,
                   column(QStringLiteral("MAX(h.FillDate)")),
                   sumOf(QStringLiteral("l.Total")),
                   column(QStringLiteral("MAX(h.TabNM)")),
                   column(QStringLiteral("SUBSTR(MAX(h.SubjectIDOther), 1, 4)")),
                   QString()};
    // Revenue is the net sum and tax the rest, so the two credits equal the debit. Empty lines are
    // removed here because a bill without tax gives a tax line of zero.
    writeVoucher(drawKeyId(), a,
                 {{sales, text(VoucherSubject::Receivables), text(kNoDetail), text(VoucherSubject::SalesRevenue),
                   roundedSumOf(QStringLiteral("l.Total")), kZero},
                  {sales, text(VoucherSubject::SalesRevenue), text(kNoDetail), text(VoucherSubject::Receivables), kZero,
                   roundedSumOf(QStringLiteral("l.TotalNotTax"))},
                  {QStringLiteral("销项税额:") + name, text(VoucherSubject::TaxesPayable), text(VoucherSubject::OutputVat),
                   text(VoucherSubject::Receivables), kZero,
                   roundedDifference(QStringLiteral("l.Total"), QStringLiteral("l.TotalNotTax"))}},
                 {QStringLiteral("FROM MatOut h JOIN MatOutList l ON l.MatIOID = h.MatIOID WHERE h.MatIOID = ?"),
                  {MatIOID}},
                 true);

    // The cost is worked out beforehand and bound as a value; a bill for which none is returned is
    // booked with zero.
    const Expr cost = amount(GetBillCostTotal(MatIOID).value_or(Money()));
    const QString summary = QStringLiteral("商品销售成本");
    const QString stockGoods = gSettings.StockGoodsSubject;
    const Header d{MatIOID + QStringLiteral("d"),
                   summary,
                   column(QStringLiteral("h.FillDate")),
                   cost,
                   column(QStringLiteral("h.TabNM")),
                   settlementLedger(QStringLiteral("h")),
                   QString()};
    // The source is the bill's header alone. The cost is a constant in the select list, so joining
    // the lines would insert each entry once per line. Empty lines are kept, which leaves both
    // entries in place at cost zero.
    writeVoucher(drawKeyId(), d,
                 {{summary, text(VoucherSubject::CostOfSales), text(kNoDetail), text(stockGoods), cost, kZero},
                  {summary, text(stockGoods), text(kNoDetail), text(VoucherSubject::CostOfSales), kZero, cost}},
                 {QStringLiteral("FROM MatOut h WHERE h.MatIOID = ?"), {MatIOID}}, false);
    return true;
}

bool MakeOutBillReceiptVoucher(const QString& MatIOID)
{
    const QString summary =
        QStringLiteral("销售收款:") + customerOf(QStringLiteral("Receive"), QStringLiteral("ReceiveID"), MatIOID);
    // The receipt belonging to a stock-out has the bill's number as its ReceiveID. The letter b
    // keeps the voucher apart from a and d. Without a receipt row nothing is inserted.
    writeVoucher(drawKeyId(), rowHeader(MatIOID + QStringLiteral("b"), summary),
                 settlementToCounter(summary, VoucherSubject::Receivables, settlementLedger(), settlement()),
                 receiveRow(MatIOID), false);
    return true;
}

// Debits the net cost and the input tax and credits the full amount. With CostTotal 100 and Total
// 117 the lines are 100, 17 and 117. The third argument, the description, is not stored.
bool MakePurchaseVoucher(const SqlCondition& Condition, const QString& PartnerName, const QString&,
                         const QString& DebitSubject, const QString& CreditSubject, const QDate& VoucherDate,
                         const QDate& today)
{
    const QString summary = QStringLiteral("采购入库:") + PartnerName;
    // The empty number and subject are placeholders for writePeriodVoucher. An empty expression
    // left in the subject would break the insert's select list.
    const Header h{QString(), summary, date(VoucherDate), sumOf(QStringLiteral("MatINList.Total")),
                   text(gLogin.CurrentUserName), Expr{}, QString()};
    // The subjects must be trimmed and start with their ledger, because left(4) is taken as the
    // ledger without a test.
    return writePeriodVoucher(
        kStockIn, Condition, h,
        {{summary, text(DebitSubject.left(4)), text(DebitSubject), text(CreditSubject),
          roundedSumOf(QStringLiteral("MatINList.CostTotal")), kZero},
         {QStringLiteral("进货税额:") + PartnerName, text(VoucherSubject::TaxesPayable), text(VoucherSubject::InputVat),
          text(CreditSubject), roundedDifference(QStringLiteral("MatINList.Total"), QStringLiteral("MatINList.CostTotal")),
          kZero},
         {summary, text(CreditSubject.left(4)), text(CreditSubject), text(DebitSubject), kZero,
          roundedSumOf(QStringLiteral("MatINList.Total"))}},
        true, today);
}

// Unlike the purchase voucher it stores the description, in Des. With Total 117 and TotalNotTax
// 100 the customer side is debited with 117, revenue credited with 100 and output tax with 17.
bool MakePeriodSalesVoucher(const SqlCondition& Condition, const QString& PartnerName, const QString& Description,
                            const QString& DebitSubject, const QString& CreditSubject, const QDate& VoucherDate,
                            const QDate& today)
{
    const QString summary = QStringLiteral("商品销售:") + PartnerName;
    const Header h{QString(), summary, date(VoucherDate), sumOf(QStringLiteral("MatOutList.Total")),
                   text(gLogin.CurrentUserName), Expr{}, Description};
    return writePeriodVoucher(
        kStockOut, Condition, h,
        {{summary, text(DebitSubject.left(4)), text(DebitSubject), text(CreditSubject),
          roundedSumOf(QStringLiteral("MatOutList.Total")), kZero},
         {summary, text(CreditSubject.left(4)), text(CreditSubject), text(DebitSubject), kZero,
          roundedSumOf(QStringLiteral("MatOutList.TotalNotTax"))},
         {QStringLiteral("销项税额:") + PartnerName, text(VoucherSubject::TaxesPayable), text(VoucherSubject::OutputVat),
          text(DebitSubject), kZero,
          roundedDifference(QStringLiteral("MatOutList.Total"), QStringLiteral("MatOutList.TotalNotTax"))}},
        true, today);
}

// The partner name and the description are accepted but not used: the summary is the same fixed
// text for all groups.
bool MakePeriodCostVoucher(const SqlCondition& Condition, const QString&, const QString&,
                           const QString& DebitSubject, const QString& CreditSubject, const QDate& VoucherDate,
                           const QDate& today)
{
    const QString summary = QStringLiteral("商品销售成本");
    // One unrounded expression serves the header and both lines, so they agree to the last
    // decimal.
    const Expr cost = sumOf(QStringLiteral("MatOutList.CostTotal"));
    const Header h{QString(), summary, date(VoucherDate), cost, column(QStringLiteral("MAX(MatOut.TabNM)")), Expr{},
                   QString()};
    // Empty lines are kept, so bills whose cost adds up to zero still get a voucher with both
    // entries.
    return writePeriodVoucher(kStockOut, Condition, h,
                              {{summary, text(DebitSubject.left(4)), text(DebitSubject),
                                text(gSettings.StockGoodsSubject), cost, kZero},
                               {summary, text(CreditSubject.left(4)), text(CreditSubject), text(DebitSubject), kZero,
                                cost}},
                              false, today);
}

bool DeleteBillVouchers(const QString& BillID)
{
    SqlParams numbers;
    // Covers the plain number and the letters a to d that the writers above append. A writer with
    // a new suffix needs an entry here and one more placeholder in marks, or its voucher would
    // outlive the bill's unposting.
    for (const char* suffix : {"", "a", "b", "c", "d", "Pc"})
        numbers << voucherIdOf(BillID + QString::fromLatin1(suffix));
    const QString marks = QStringLiteral("?, ?, ?, ?, ?, ?");
    // Both tables are cleared by the same list of numbers, so the order of the two deletes does
    // not matter for finding the lines. Numbers without a voucher simply match nothing.
    ExecuteSQL(QStringLiteral("DELETE FROM Voucher WHERE VoucherID IN (%1)").arg(marks), numbers);
    ExecuteSQL(QStringLiteral("DELETE FROM VoucherList WHERE VoucherID IN (%1)").arg(marks), numbers);
    return true;
}
