/*
 * Posts and unposts payment bills and moves their header and lines between the windows' texts and
 * the typed columns of Pay and PayList. Both postings run as one transaction step: lock the row,
 * hold the month, test the month locks, change the state, then write or remove the stock-in record
 * and vouchers that depend on the bill's kind. A refusal is only noted inside that step and told
 * after it has ended. The writing methods open no transaction themselves, so a caller that needs
 * several writes kept together has to provide one.
 */
#include "UPayBill.h"

#include "DbSession.h"
#include "FinancePosting.h"
#include "Globals.h"
#include "PayRows.h"
#include "UnpaidInBills.h"
#include "RowStatement.h"
#include "Schema.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "Vouchers.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

const QString kPay = QStringLiteral("Pay");
const QString kPayList = QStringLiteral("PayList");
const QString kPayId = QStringLiteral("PayID");

const QString kPostLocked = QStringLiteral("本月已作月结或初始化,不能再入帐或撤消入帐!");
const QString kUnpostPayLocked = QStringLiteral("应收应付模块本月已作月结或初始化,不能再入帐或撤消入帐!");
const QString kUnpostLedgerLocked = QStringLiteral("财务总帐模块本月已作月结或初始化,不能再入帐或撤消入帐!");

const ColumnDef& describedColumn(const QString& table, const QString& column)
{
    // An unknown column is an error here, so the pointers collected by describedColumns are never
    // null and need no test later.
    const ColumnDef* c = DescribedTable(table).column(column);
    if (!c)
        throw SqlError(QStringLiteral("未知的列: %1.%2").arg(table, column), QString());
    return *c;
}

bool isTrueText(const QString& t)
{
    return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

bool isFalseText(const QString& t)
{
    return t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
}

// The described columns of fields, looked up once for every row written.
QList<const ColumnDef*> describedColumns(const QString& table, const QStringList& fields)
{
    QList<const ColumnDef*> columns;
    for (const QString& f : fields)
        columns << &describedColumn(table, f);
    return columns;
}

// A value as the window hands it over, in the kind of its column.
QVariant columnValue(const ColumnDef& c, const QString& value)
{
    const QString& column = c.name;
    const QString t = value.trimmed();
    // The flag words are tested before the column's kind: in an Int column "True" would otherwise
    // reach the number parser and be refused.
    if (isTrueText(t))
        return 1;
    if (isFalseText(t))
        return 0;
    // Text goes in as given, outer blanks included, and an empty text stays empty. In the other
    // kinds an empty value becomes NULL.
    if (c.type == ColType::Text)
        return value;
    if (t.isEmpty())
        return QVariant();
    // The declared return type lets this stand in the conditional expressions below, although it
    // only throws.
    auto refuse = [&]() -> QVariant {
        throw SqlError(QStringLiteral("%1 的值不正确: %2").arg(column, value), QString());
    };
    switch (c.type) {
    case ColType::Money: {
        // The strict parser is used so that bad text is refused instead of being stored as 0.
        const std::optional<Money> m = Money::parse(t);
        return m ? QVariant::fromValue(*m) : refuse();
    }
    case ColType::DateTime: {
        // "yyyy-MM-dd" by the fixed ISO reader: parsing a format costs more
        // than the insert of the line.
        const QDate d = t.size() == 10 ? QDate::fromString(t, Qt::ISODate) : QDate();
        if (d.isValid())
            return d;
        // For texts with a time, such as "2024-03-05T14:30:00", the form in which
        // PrePayBillData::Save passes the edit time.
        const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
        return dt.isValid() ? QVariant(dt) : refuse();
    }
    case ColType::Int:
    case ColType::BigInt: {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        return ok ? QVariant(n) : refuse();
    }
    default:
        return refuse();
    }
}

DataRow rowOf(const QList<const ColumnDef*>& columns, const QStringList& values)
{
    // Values are matched to columns by position alone, so a differing count would put texts into
    // the wrong columns.
    if (columns.size() != values.size())
        throw SqlError(QStringLiteral("字段与值的个数不同"), QString());
    DataRow row;
    for (int i = 0; i < columns.size(); ++i)
        row.insert(columns.at(i)->name, columnValue(*columns.at(i), values.at(i)));
    return row;
}

// A stored value as the windows read it.
QString headerText(const ColumnDef& c, const QString& stored)
{
    // Int columns are read as flags: an empty one gives "False" and a filled one "True" or
    // "False", never a number. Money loses decimals on the way out, so a stored 12.5000 reads
    // "12.50".
    if (stored.isEmpty())
        return c.type == ColType::Int ? QStringLiteral("False") : stored;
    switch (c.type) {
    case ColType::Int:
        return IsPayFlagSet(stored) ? QStringLiteral("True") : QStringLiteral("False");
    case ColType::Money:
        return Money::fromString(stored).toString(2);
    case ColType::DateTime: {
        const QDate d = QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : stored;
    }
    default:
        return stored;
    }
}

} // namespace

TUPayBill::TUPayBill(PostingPrompt* prompt)
    : TPostingBill(kPay, kPayList, kPayId, QStringLiteral("Pay"), prompt)
{
}

std::optional<TUPayBill::Row> TUPayBill::LockRow(const QString& PayID) const
{
    // The order of these columns must match the members of Row, which is filled by position below.
    const auto v = FinancePosting::LockRow(kPay, kPayId, PayID,
                                           {QStringLiteral("PayDate"), QStringLiteral("Des"),
                                            QStringLiteral("ISPrePay"), QStringLiteral("PrePay")});
    if (!v)
        return std::nullopt;
    return Row{v->at(0), v->at(1), v->at(2), v->at(3)};
}

bool TUPayBill::ChangeState(const QString& PayID, const QString& from, const QString& to) const
{
    return FinancePosting::ChangeState(kPay, kPayId, PayID, from, to);
}

bool TUPayBill::PostBill(const QString& PayID, bool OwnTransaction)
{
    QString refusal;
    const bool posted = RunInTransaction(OwnTransaction, [&] {
        const std::optional<Row> row = LockRow(PayID);
        if (!row)
            return false;
        // The hold comes before the lock test. In the other order a month close could fall between
        // the answer and the posting.
        PayablesMonth::HoldAgainstClose();
        if (PayMonthLocked(PayRowMonth(row->PayDate))) {
            refusal = kPostLocked;
            return false;
        }
        // This is the gate against posting twice: when the change from unposted fails, no record
        // or voucher is written.
        if (!ChangeState(PayID, PayRows::Unposted, PayRows::Posted))
            return false;
        if (!IsPayAdjustmentRecord(PayID)) {
            // Written off against the rests as they are now, the stock-in rows locked.
            QList<QPair<QString, Money>> writeOffs;
            ReadPrepared(QStringLiteral("SELECT MatIOID, Total FROM PayList WHERE PayID = ? ORDER BY ID"), {PayID},
                         [&](QSqlQuery& q) {
                             while (q.next())
                                 writeOffs << qMakePair(FieldText(q, 0), Money::fromVariant(q.value(1)));
                         });
            if (const std::optional<QString> beyond = WriteOffBeyondRest(PayID, writeOffs)) {
                // The state was changed before the check, so a refusal has to set it back
                // explicitly.
                ChangeState(PayID, PayRows::Posted, PayRows::Unposted); // nothing written on a refusal
                refusal = *beyond;
                return false;
            }
        }
        const bool adjustment = IsPayAdjustmentRecord(PayID);
        const bool billMatched = IsPayBillMatchedAdjustment(row->Des);
        if (adjustment) {
            MakeAdjustInRecord(PayID);
            MakeAdjustVoucher(PayID);
        }
        // A "调付" row whose remark also marks a bill-matched adjustment has its voucher already.
        if (billMatched && !adjustment)
            MakeAdjustVoucher(PayID);
        // Ordinary bills get vouchers only when the option is on, unlike the two adjustment kinds
        // above. A prepayment gets one voucher. A payment gets its own and, if it also uses
        // prepaid money, a second: PrePay 200 gives two, PrePay 0 gives one.
        if (!adjustment && !billMatched && gSettings.OptAutoVoucher) {
            if (IsPayFlagSet(row->ISPrePay)) {
                MakePrepaymentVoucher(PayID);
            } else {
                MakePaymentVoucher(PayID);
                if (Money::fromVariant(row->PrePay) > Money())
                    MakePrepayWriteOffVoucher(PayID);
            }
        }
        return true;
    });
    // Told after RunInTransaction has returned, so that the message does not wait in the middle of
    // the step. Other failures return false without a message from here.
    if (!refusal.isEmpty())
        prompt().inform(refusal);
    return posted;
}

bool TUPayBill::UnpostBill(const QString& PayID, bool OwnTransaction)
{
    QString refusal;
    const bool unposted = RunInTransaction(OwnTransaction, [&] {
        const std::optional<Row> row = LockRow(PayID);
        if (!row)
            return false;
        const QString month = PayRowMonth(row->PayDate);
        PayablesMonth::HoldAgainstClose();
        // The ledger lock is asked first, so when both modules are locked the user is told about
        // the ledger only.
        if (SubjectBeginLocked(month))
            refusal = kUnpostLedgerLocked;
        else if (PayMonthLocked(month))
            refusal = kUnpostPayLocked;
        if (!refusal.isEmpty())
            return false;
        if (!ChangeState(PayID, PayRows::Posted, PayRows::Unposted))
            return false;
        const bool adjustment = IsPayAdjustmentRecord(PayID);
        if (adjustment) {
            // Undoes MakeAdjustInRecord: the stock-in record carries the payment's own number as
            // its MatIOID, in the header and in the lines.
            const auto& t = FinancePosting::StockInRecord();
            ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE MatIOID = ?").arg(t.header), {PayID});
            ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE MatIOID = ?").arg(t.lines), {PayID});
        }
        // An adjustment's voucher was written whatever the option; it goes with the posting.
        if (adjustment || IsPayBillMatchedAdjustment(row->Des) || gSettings.OptAutoVoucher)
            DeleteBillVouchers(PayID);
        return true;
    });
    if (!refusal.isEmpty())
        prompt().inform(refusal);
    return unposted;
}

bool TUPayBill::MakeAdjustInRecord(const QString& PayID)
{
    FinancePosting::WriteAdjustRecord(FinancePosting::StockInRecord(), PayID);
    return true;
}

bool TUPayBill::MakeAdjustVoucher(const QString& PayID)
{
    return MakePayAdjustVoucher(PayID);
}

bool TUPayBill::ReadHeader(const QString& PayID, const QStringList& fields, QStringList& values) const
{
    QStringList stored;
    if (!ReadRecordFields(kPay, kPayId, PayID, fields, stored))
        return false;
    // Cleared only once the row was found; after a false result the caller's list is as it was.
    values.clear();
    for (int i = 0; i < fields.size(); ++i)
        values << headerText(describedColumn(kPay, fields.at(i)), stored.at(i));
    return true;
}

bool TUPayBill::WriteHeader(const QString& PayID, bool isNew, const QStringList& fields,
                            const QStringList& values) const
{
    DataRow row = rowOf(describedColumns(kPay, fields), values);
    if (isNew) {
        // The key may already be among the fields, as in the prepayment record; it is added only
        // when the caller left it out.
        if (!row.contains(kPayId))
            row.insert(kPayId, PayID);
        InsertRow(kPay, row);
    } else {
        UpdateRow(kPay, {kPayId}, {PayID}, row);
    }
    return true;
}

bool TUPayBill::WriteDetail(const QString& PayID, const QStringList& fields, const QStringList& values) const
{
    return WriteDetails(PayID, fields, {values});
}

bool TUPayBill::WriteDetails(const QString& PayID, const QStringList& fields, const QList<QStringList>& rows) const
{
    QList<DataRow> lines;
    // The rows are converted before anything is sent, so a bad value in the last line throws while
    // no line has been inserted.
    const QList<const ColumnDef*> columns = describedColumns(kPayList, fields);
    for (const QStringList& values : rows) {
        DataRow row = rowOf(columns, values);
        if (!row.contains(kPayId))
            row.insert(kPayId, PayID);
        lines << row;
    }
    if (lines.isEmpty())
        return true;
    // One statement serves the whole list. The first line's columns stand for the others because
    // the lines share the same fields and the same rule for the key. An empty list has returned
    // before, as first() needs a line.
    ExecRowStatement(InsertStatement(DescribedTable(kPayList), SizeWidth(), lines.first().keys()), lines);
    return true;
}

bool TUPayBill::DeleteDetails(const QString& PayID) const
{
    return DeleteByKey(kPayList, kPayId, PayID);
}

QString TUPayBill::PrepayBalance(const QString& ProviderID) const
{
    // The sum keeps signs, so rows of 500 and -200 give "300.00". The state is not part of the
    // condition: unposted prepayments count as well.
    const Dialect& d = RequireSession().dialect();
    const QString sum =
        SQLFirstValue(QStringLiteral("SELECT %1 FROM Pay WHERE ISPrePay = 1 AND ProviderID = ?")
                          .arg(d.moneyValue(d.moneySum(QStringLiteral("Total")))),
                      {ProviderID});
    return Money::fromString(sum).toString(2);
}
