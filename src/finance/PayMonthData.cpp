/*
 * Carries the payables ledger from month to month: opening balances are saved, posted and taken
 * back, and months are closed and reopened on top of them. The state lives in the database, in
 * Provider, PayMonth and the opening rows of MatIN and MatINList, and is read anew by statement.
 * Posting the opening writes the first TotalEnd; a close takes the TotalEnd of the month before,
 * adds stock-in and subtracts payments. Month keys are six digits, so comparing them as text
 * orders them by time. Posting, closing and their undoing open a transaction, take the hold,
 * check, then write; leaving before the commit drops the writes.
 */
#include "PayMonthData.h"

#include "AccountingPeriod.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "Dialect.h"
#include "Globals.h"
#include "Money.h"
#include "MsgBox.h"
#include "PayRows.h"
#include "RowStatement.h"
#include "Schema.h"
#include "SqlServices.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>

namespace PayMonthData {

namespace {

// Gives the first day of the month, or an invalid date that callers test with isValid(). The
// digits are checked one by one because toInt accepts a sign: "-20211" would otherwise pass as
// month 11 of year -202. "202402" gives 2024-02-01; "202413" fails in QDate itself.
QDate monthOf(const QString& key)
{
    if (key.size() != 6)
        return {};
    for (const QChar c : key)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return QDate(key.left(4).toInt(), key.mid(4).toInt(), 1);
}

QString keyOf(const QDate& month)
{
    return month.toString(QStringLiteral("yyyyMM"));
}

QVariant money(const Money& m)
{
    return QVariant::fromValue(m);
}

// Provider codes compare as the key columns do: trimmed, without case.
QString providerKey(const QString& providerId)
{
    return providerId.trimmed().toLower();
}

// Per provider, the amount of the second column of a grouped statement.
QHash<QString, Money> amountsByProvider(const QString& sql, const SqlParams& params)
{
    QHash<QString, Money> amounts;
    // Rows whose codes differ only in case or outer blanks are added together, as the engine may
    // group them apart: "A01" with 5 and "a01 " with 3 give 8 under "a01". Lookups must go through
    // providerKey too.
    QSqlQuery q = OpenPassedOn(sql, params);
    while (q.next())
        amounts[providerKey(q.value(0).toString())] += Money::fromVariant(q.value(1));
    return amounts;
}

// A money sum in a statement, exact on both engines.
QString moneySum(const QString& expr)
{
    const Dialect& d = RequireSession().dialect();
    return d.moneyValue(d.moneySum(expr));
}

int countOf(const QString& sql, const SqlParams& params)
{
    return SQLFirstValue(sql, params).toInt();
}

bool hasClosedMonths()
{
    return countOf(QStringLiteral("SELECT COUNT(*) FROM PayMonth WHERE TRIM(State) = ?"), {PayRows::MonthClosed}) > 0;
}

// Closed by a close, not by the opening balances.
bool closedByClose(const QString& key)
{
    return countOf(QStringLiteral("SELECT COUNT(*) FROM PayMonth WHERE YearMonth = ? AND TRIM(State) = ?"),
                   {key, PayRows::MonthClosed})
           > 0;
}

// Header and lines are found by the number prefix alone, so both deletes use the same pattern.
// Runs in the caller's transaction, which keeps the two tables in step.
void deleteOpeningRecords()
{
    const QString pattern = LikePrefixPattern(OpeningPrefix);
    ExecuteSQL(QStringLiteral("DELETE FROM MatIN WHERE ") + LikeSql(QStringLiteral("MatIOID")), {pattern});
    ExecuteSQL(QStringLiteral("DELETE FROM MatINList WHERE ") + LikeSql(QStringLiteral("MatIOID")), {pattern});
}

void insertRows(const QString& table, const QStringList& columns, const QList<DataRow>& rows)
{
    if (!rows.isEmpty())
        ExecRowStatement(InsertStatement(DescribedTable(table), 0, columns), rows);
}

// Returns false so that a check can tell its reason and leave in one statement.
bool refuse(const QString& message)
{
    ShowMsgBox(message);
    return false;
}

} // namespace

bool IsMonthKey(const QString& key)
{
    return monthOf(key).isValid();
}

QString PreviousMonthKey(const QString& key)
{
    const QDate m = monthOf(key);
    return m.isValid() ? keyOf(m.addMonths(-1)) : QString();
}

QString NextMonthKey(const QString& key)
{
    const QDate m = monthOf(key);
    return m.isValid() ? keyOf(m.addMonths(1)) : QString();
}

// ---- the opening balances

OpeningState ReadOpeningState()
{
    QStringList values{QString(), QString()};
    // The aggregate gives one row even when no provider is posted; its empty values then leave
    // posted false. A single posted provider is enough to make the whole opening count as posted.
    SQLFirstValues(QStringLiteral("SELECT MAX(State), MAX(BeginMonth) FROM Provider WHERE State = ?"),
                   {PayRows::Posted}, values);
    OpeningState s;
    s.posted = values[0].trimmed() == PayRows::Posted;
    if (s.posted)
        s.beginMonth = values[1].trimmed();
    return s;
}

QString OpeningListSql()
{
    return QStringLiteral("SELECT ProviderID, Name, EndTotal FROM Provider ORDER BY ProviderID");
}

SaveResult SaveOpeningBalances(const QString& yearMonth, const QList<OpeningBalance>& rows, int* badRow)
{
    try {
        if (ReadOpeningState().posted) {
            refuse(QStringLiteral("已经入帐的单据不能修改!"));
            return SaveResult::Posted;
        }
        if (!IsMonthKey(yearMonth)) {
            refuse(QStringLiteral("月份不能为空!"));
            return SaveResult::NoMonth;
        }
        // Every balance is a number before anything is written.
        QList<Money> balances;
        // A first pass only parses, so a bad number in the last row leaves the earlier ones
        // unwritten too: "100", "", "abc" stops with badRow 2. Rows without a provider are parsed
        // as well, which keeps balances[i] in line with rows[i].
        for (int i = 0; i < rows.size(); ++i) {
            const QString text = rows[i].balance.trimmed();
            const std::optional<Money> value = text.isEmpty() ? Money() : Money::parse(text);
            if (!value) {
                if (badRow)
                    *badRow = i;
                refuse(QStringLiteral("错误的数字，请重输!"));
                return SaveResult::BadNumber;
            }
            balances << *value;
        }
        // Only rows with a provider code are written. State is left alone: saving prepares the
        // balances, PostOpeningBalances makes them count.
        DbTransaction unit;
        for (int i = 0; i < rows.size(); ++i) {
            const QString provider = rows[i].providerId.trimmed();
            if (!provider.isEmpty())
                UpdateRow(QStringLiteral("Provider"), {QStringLiteral("ProviderID")}, {provider},
                          {{QStringLiteral("EndTotal"), money(balances[i])}, {QStringLiteral("BeginMonth"), yearMonth}});
        }
        return unit.commit() ? SaveResult::Saved : SaveResult::Failed;
    } catch (const SqlError&) {
        return SaveResult::Failed; // shown and logged by the SQL services
    }
}

bool PostOpeningBalances(const QString& yearMonth)
{
    if (!IsMonthKey(yearMonth))
        return refuse(QStringLiteral("月份不能为空!"));
    try {
        DbTransaction unit;
        // The hold comes before the checks, so that what they read still stands when the rows are
        // written. A refusal below returns with the unit uncommitted.
        PayablesMonth::HoldForClose();
        if (ReadOpeningState().posted)
            return refuse(QStringLiteral("应付帐款期初余额已经入帐，不能重复入帐"));
        // Posting replaces every PayMonth row: closed months are undone first, never lost unasked.
        if (hasClosedMonths())
            return refuse(QStringLiteral("已有月结数据,请先撤消月结后再进行初始化入帐!"));

        // Every provider gets the month, also those that were not among the saved rows, so
        // BeginMonth is the same throughout.
        ExecuteSQL(QStringLiteral("UPDATE Provider SET BeginMonth = ?"), {yearMonth});
        ExecuteSQL(QStringLiteral("DELETE FROM PayMonth"));
        // Opening records left from before would collide with the numbers built below, which
        // depend only on the provider code.
        deleteOpeningRecords();

        const QDate today = QDate::currentDate();
        const QString monthStart = monthOf(yearMonth).toString(QStringLiteral("yyyy-MM-dd"));
        // The records are dated on the last day of the opening month's period. The next month sums
        // from its own period's begin, so they stay out of its TotalIn; its TotalBegin already
        // carries the same balance from TotalEnd.
        const QDate recordDate = ParseDateText(GetPeriodEndStr(monthStart, 0));
        QList<DataRow> months, records, lines;
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT ProviderID, EndTotal FROM Provider ORDER BY ProviderID"));
        while (q.next()) {
            const QString provider = q.value(0).toString();
            const Money balance = Money::fromVariant(q.value(1));
            // Written for a zero balance too, so each provider has a row in the opening month. The
            // movements are 0 and only TotalEnd holds the balance, since that is the column the
            // next close carries forward.
            months << DataRow{{QStringLiteral("YearMonth"), yearMonth},
                              {QStringLiteral("ProviderID"), provider},
                              {QStringLiteral("TotalBegin"), money(Money())},
                              {QStringLiteral("TotalIn"), money(Money())},
                              {QStringLiteral("TotalPay"), money(Money())},
                              {QStringLiteral("TotalEnd"), money(balance)},
                              {QStringLiteral("State"), PayRows::MonthOpening},
                              {QStringLiteral("Operator"), gLogin.CurrentUserName},
                              {QStringLiteral("EditDate"), today}};
            // Without a balance there is nothing to write off against, so no stock-in record is
            // made. A negative balance is not zero and does get one.
            if (balance.isZero())
                continue;
            // A provider "G01" gets the number "初始化G01"; the prefix is what deleteOpeningRecords
            // finds it by.
            const QString number = OpeningPrefix + provider.trimmed();
            records << DataRow{{QStringLiteral("MatIOID"), number},
                               {QStringLiteral("ProviderID"), provider},
                               {QStringLiteral("FillDate"), recordDate},
                               {QStringLiteral("TabNM"), gLogin.CurrentUserName},
                               {QStringLiteral("State"), PayRows::Posted},
                               {QStringLiteral("Des"), QStringLiteral("应付帐款初始化生成记录")},
                               {QStringLiteral("InTotal"), money(balance)},
                               {QStringLiteral("LocateID"), QStringLiteral("1")},
                               {QStringLiteral("Operator"), gLogin.CurrentUserName},
                               {QStringLiteral("EditDate"), today.toString(QStringLiteral("yyyy-MM-dd"))}};
            lines << DataRow{{QStringLiteral("MatIOID"), number},
                             {QStringLiteral("MatID"), OpeningGoods},
                             {QStringLiteral("Total"), money(balance)},
                             {QStringLiteral("InTotal"), money(balance)}};
        }
        insertRows(QStringLiteral("PayMonth"),
                   {QStringLiteral("YearMonth"), QStringLiteral("ProviderID"), QStringLiteral("TotalBegin"),
                    QStringLiteral("TotalIn"), QStringLiteral("TotalPay"), QStringLiteral("TotalEnd"),
                    QStringLiteral("State"), QStringLiteral("Operator"), QStringLiteral("EditDate")},
                   months);
        // From here on ReadOpeningState reports the opening as posted, which blocks saving and a
        // second posting until it is taken back.
        ExecuteSQL(QStringLiteral("UPDATE Provider SET State = ?"), {PayRows::Posted});
        insertRows(QStringLiteral("MatIN"),
                   {QStringLiteral("MatIOID"), QStringLiteral("ProviderID"), QStringLiteral("FillDate"),
                    QStringLiteral("TabNM"), QStringLiteral("State"), QStringLiteral("Des"), QStringLiteral("InTotal"),
                    QStringLiteral("LocateID"), QStringLiteral("Operator"), QStringLiteral("EditDate")},
                   records);
        insertRows(QStringLiteral("MatINList"),
                   {QStringLiteral("MatIOID"), QStringLiteral("MatID"), QStringLiteral("Total"),
                    QStringLiteral("InTotal")},
                   lines);
        return unit.commit();
    } catch (const SqlError&) {
        return false; // shown and logged by the SQL services
    }
}

// Removes what the posting wrote and sets the providers back to unposted. EndTotal and BeginMonth
// stay, so the balances can be corrected and posted again.
bool UnpostOpeningBalances()
{
    try {
        DbTransaction unit;
        PayablesMonth::HoldForClose();
        const OpeningState state = ReadOpeningState();
        if (!state.posted)
            return refuse(QStringLiteral("应付帐款期初余额未入帐，不能撤消入帐"));
        // The latest month includes the opening month itself. Posted for 202401 with no close,
        // both are 202401 and the undo goes on; after closing 202402, "202401" < "202402" refuses
        // it.
        const QString latest = LastClosedPayMonth();
        if (!latest.isEmpty() && state.beginMonth < latest)
            return refuse(QStringLiteral("你已经作过月结，不能撤消初始化入帐操作!"));
        ExecuteSQL(QStringLiteral("DELETE FROM PayMonth"));
        deleteOpeningRecords();
        ExecuteSQL(QStringLiteral("UPDATE Provider SET State = ?"), {PayRows::Unposted});
        return unit.commit();
    } catch (const SqlError&) {
        return false;
    }
}

// ---- the month close

QString LastClosedPayMonth()
{
    return SQLFirstValue(QStringLiteral("SELECT MAX(YearMonth) FROM PayMonth WHERE TRIM(State) IN (?, ?)"),
                         {PayRows::MonthClosed, PayRows::MonthOpening})
        .trimmed();
}

// With no closed month the key is empty, and so is the result; ChooseMonth and CheckClose take
// that as no upper limit.
QString NextOpenPayMonth()
{
    return NextMonthKey(LastClosedPayMonth());
}

QString OpeningPayMonth()
{
    return SQLFirstValue(QStringLiteral("SELECT MAX(YearMonth) FROM PayMonth WHERE TRIM(State) = ?"),
                         {PayRows::MonthOpening})
        .trimmed();
}

bool IsPayMonthClosed(const QString& key)
{
    return PayMonthLocked(key);
}

// With 202403 the latest closed month, 202405 is too late, 202404 is open and 202403 is closed. An
// earlier month that has no closing rows also answers Open.
MonthChoice ChooseMonth(const QString& key)
try {
    const QString next = NextOpenPayMonth();
    if (!next.isEmpty() && key > next) {
        ShowMsgBox(QStringLiteral("月结月份不能大于") + next + QStringLiteral("!"));
        return MonthChoice::TooLate;
    }
    return IsPayMonthClosed(key) ? MonthChoice::Closed : MonthChoice::Open;
} catch (const SqlError&) {
    return MonthChoice::TooLate; // shown and logged; nothing may be done on the month
}

// The key's form is tested first because the later tests compare keys as text, which is only an
// order by time for six digits. The upper and lower limits apply only when a closed month or an
// opening month exists.
bool CheckClose(const QString& key)
try {
    if (!IsMonthKey(key))
        return refuse(QStringLiteral("月份不能为空!"));
    if (IsPayMonthClosed(key))
        return refuse(QStringLiteral("已作月结，不能重复月结!"));
    const QString next = NextOpenPayMonth();
    if (!next.isEmpty() && key > next)
        return refuse(QStringLiteral("月结月份不能大于") + next + QStringLiteral("!"));
    const QString opening = OpeningPayMonth();
    if (!opening.isEmpty() && key < opening)
        return refuse(QStringLiteral("月结月份不能小于初始化月份!"));
    return true;
} catch (const SqlError&) {
    return false;
}

bool WriteMonthRows(const QString& key, const QString& state)
{
    // Sums over the month's accounting period; the whole last day counts.
    const QString monthStart = monthOf(key).toString(QStringLiteral("yyyy-MM-dd"));
    const QDate begin = ParseDateText(GetPeriodBeginStr(monthStart, 0));
    const QDate end = ParseDateText(GetPeriodEndStr(monthStart, 0));
    if (!begin.isValid() || !end.isValid())
        return false;
    // An exclusive upper bound keeps rows with a time of day: for a period ending 2024-01-31, a
    // payment at 15:00 that day is still below 2024-02-01.
    const QDate after = end.addDays(1);

    // A provider without a row in the previous calendar month is absent here and starts from 0.
    // For 202401 the rows of 202312 are read.
    const QHash<QString, Money> carried = amountsByProvider(
        QStringLiteral("SELECT ProviderID, TotalEnd FROM PayMonth WHERE YearMonth = ?"), {PreviousMonthKey(key)});
    const QHash<QString, Money> stockIn = amountsByProvider(
        QStringLiteral("SELECT MatIN.ProviderID, %1 FROM MatIN JOIN MatINList ON MatINList.MatIOID = MatIN.MatIOID "
                       "WHERE MatIN.FillDate >= ? AND MatIN.FillDate < ? AND MatIN.State = ? "
                       "AND COALESCE(MatIN.IsSupply, '') = '' GROUP BY MatIN.ProviderID")
            .arg(moneySum(QStringLiteral("COALESCE(MatINList.InTotal, 0)"))),
        {begin, after, PayRows::Posted});
    // Prepayments are not left out of the paid sum, so they count in the month of their own
    // PayDate. The rows that write them off are excluded, or the same money would be counted
    // again.
    const SqlCondition notCompanion = NotPrepayWriteOffSql(QStringLiteral("Des"));
    const QHash<QString, Money> paid = amountsByProvider(
        QStringLiteral("SELECT ProviderID, %1 FROM Pay WHERE PayDate >= ? AND PayDate < ? AND State = ? AND %2 "
                       "GROUP BY ProviderID")
            .arg(moneySum(QStringLiteral("COALESCE(Total, 0)")), notCompanion.sql),
        SqlParams{begin, after, PayRows::Posted} + notCompanion.params);
    // No date limit: this is the total of all posted prepayments at the time of the close, not the
    // month's. Closing the same month again later can therefore give another TotalPayPre.
    const QHash<QString, Money> prepaid = amountsByProvider(
        QStringLiteral("SELECT ProviderID, %1 FROM Pay WHERE ISPrePay = 1 AND State = ? GROUP BY ProviderID")
            .arg(moneySum(QStringLiteral("COALESCE(Total, 0)"))),
        {PayRows::Posted});

    QList<DataRow> rows;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT ProviderID FROM Provider ORDER BY ProviderID"));
    // Provider decides which rows exist: one without movements still gets a row, which keeps its
    // balance carried on, while sums under a code not in Provider are not used.
    while (q.next()) {
        const QString provider = q.value(0).toString();
        const QString k = providerKey(provider);
        const Money totalBegin = carried.value(k), totalIn = stockIn.value(k), totalPay = paid.value(k);
        // A begin of 1000, stock-in of 300 and payments of 450 give a TotalEnd of 850. TotalPayPre
        // is stored beside it and does not enter the balance.
        rows << DataRow{{QStringLiteral("YearMonth"), key},
                        {QStringLiteral("ProviderID"), provider},
                        {QStringLiteral("TotalBegin"), money(totalBegin)},
                        {QStringLiteral("TotalIn"), money(totalIn)},
                        {QStringLiteral("TotalPay"), money(totalPay)},
                        {QStringLiteral("TotalPayPre"), money(prepaid.value(k))},
                        {QStringLiteral("TotalEnd"), money(totalBegin + totalIn - totalPay)},
                        {QStringLiteral("State"), state}};
    }
    insertRows(QStringLiteral("PayMonth"),
               {QStringLiteral("YearMonth"), QStringLiteral("ProviderID"), QStringLiteral("TotalBegin"),
                QStringLiteral("TotalIn"), QStringLiteral("TotalPay"), QStringLiteral("TotalPayPre"),
                QStringLiteral("TotalEnd"), QStringLiteral("State")},
               rows);
    return true;
}

bool CloseMonth(const QString& key)
{
    try {
        DbTransaction unit;
        PayablesMonth::HoldForClose();
        // Checked inside the unit and after the hold, since the months may have changed after an
        // earlier check by the caller.
        if (!CheckClose(key))
            return false;
        // Later months go as well, because their TotalBegin was carried from balances this close
        // replaces; they have to be closed again in order. If WriteMonthRows then answers false,
        // the uncommitted unit takes this delete back.
        ExecuteSQL(QStringLiteral("DELETE FROM PayMonth WHERE YearMonth >= ?"), {key});
        if (!WriteMonthRows(key, PayRows::MonthClosed))
            return false;
        return unit.commit();
    } catch (const SqlError&) {
        return false;
    }
}

bool CheckUndoClose(const QString& key)
try {
    // A malformed key, a month without rows and the opening month get the same refusal; the
    // opening month is taken back only by UnpostOpeningBalances.
    if (!IsMonthKey(key) || !closedByClose(key))
        return refuse(QStringLiteral("未作月结，不能进行撤消操作!"));
    const QString latest = LastClosedPayMonth();
    // A later month's TotalBegin rests on this month's TotalEnd, so closes are undone from the
    // newest backwards.
    if (key != latest)
        return refuse(QStringLiteral("最近月结时间为") + latest + QStringLiteral(",只能撤消最近一次所作的月结操作!"));
    return true;
} catch (const SqlError&) {
    return false;
}

bool UndoMonthClose(const QString& key)
{
    try {
        DbTransaction unit;
        PayablesMonth::HoldForClose();
        if (!CheckUndoClose(key))
            return false;
        // The month before becomes the latest closed one again if it has closing or opening rows,
        // which makes this month the next open one.
        ExecuteSQL(QStringLiteral("DELETE FROM PayMonth WHERE YearMonth = ?"), {key});
        return unit.commit();
    } catch (const SqlError&) {
        return false;
    }
}

} // namespace PayMonthData
