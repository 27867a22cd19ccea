/*
 * Posts a stocktaking bill to the stock in one of two ways. The ordinary way runs through the
 * base's Perform: ReadCheckedGroups makes a signed difference of each line whose sizes differ, and
 * ChangeGroup adds it to the stock row or inserts one. PostBillOverwrite instead replaces the
 * stock in the count's scope with the counted lines, in one transaction, and records in ChkStock
 * what differed. Unposting takes the differences back, and ClosingSteps restores recorded rows
 * that no line covers. MonthRefuses needs the month read by ReadCheckedGroups and sets the period
 * end that ChangeGroup writes.
 */
#include "UCheckBill.h"

#include "AccountingPeriod.h"
#include "BillStates.h"
#include "DbSession.h"
#include "dtmUser.h"
#include "EventLog.h"
#include "Globals.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "TreeTable.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

Money moneyAt(const DataRow& row, const QString& column)
{
    return Money::fromVariant(RowValue(row, column));
}

void setMoney(DataRow& row, const QString& column, const Money& value)
{
    row.insert(column, QVariant::fromValue(value));
}

// "line l stands for stock row <stock>": goods, warehouse and colour, with
// the pack code and the order where the options key the stock by them.
QString lineCovers(const QString& stock)
{
    return TPostingBill::StockKeyMatch(QStringLiteral("l"), stock, true);
}

// An amount column in the dialect's working form (exact sums and rounding).
QString working(const QString& expr)
{
    // On SQLite an amount becomes a whole number of ten-thousandths, 12.5 turning into 125000, so
    // that differences carry no binary fraction error. Null counts as 0 in both forms.
    return RequireSession().dialect().type() == DbType::SQLite
               ? QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 10000) AS INTEGER)").arg(expr)
               : QStringLiteral("COALESCE(%1, 0)").arg(expr);
}

// Both sides are converted before the subtraction: 12.5 counted against 10 in the book is 125000 -
// 100000 = 25000 on SQLite, which moneyValue brings back to an amount.
QString exactDiff(const QString& counted, const QString& book)
{
    return RequireSession().dialect().moneyValue(QStringLiteral("(%1 - %2)").arg(working(counted), working(book)));
}

} // namespace

TUCheckBill::TUCheckBill(PostingPrompt* prompt)
    : TPostingBill(QStringLiteral("CheckBill"), QStringLiteral("CheckBillList"), QStringLiteral("CheckID"),
                   QStringLiteral("CheckBill"), prompt)
{
}

Money TUCheckBill::WeightedCost(const Money& cost, const Money& qty, const Money& lineCost, const Money& diff)
{
    const Money newQty = qty + diff;
    // Each product is rounded to 4 decimals, exact for whole quantities.
    const Money value = cost * qty + lineCost * diff;
    // A count that brings the row to 0 would divide by zero, and a total value of 0 would wipe out
    // the cost, so the old cost stays in both cases.
    if (newQty.isZero() || value.isZero())
        return cost.rounded(4);
    return value / newQty;
}

bool TUCheckBill::PostBill(const QString& CheckID)
{
    return Perform(CheckID, PostingAction::Post, true);
}

bool TUCheckBill::UnpostBill(const QString& CheckID)
{
    return Perform(CheckID, PostingAction::Unpost, true);
}

QVariantMap TUCheckBill::HeaderColumns(PostingAction action) const
{
    // Unposting hands over a null string, so the bill does not keep the date of a posting that was
    // taken back.
    return {{QStringLiteral("ConfirmDate"), action == PostingAction::Post ? Today() : QString()}};
}

QStringList TUCheckBill::LineAmountColumns() const
{
    QStringList columns{QStringLiteral("OldQty"), QStringLiteral("ChkQty"), QStringLiteral("OldPackQty"),
                        QStringLiteral("ChkPackQty")};
    // Bounded by SizeWidth like the size loops of the reading and of ChangeGroup, so that they
    // agree on the sizes in use.
    for (int i = 1; i <= SizeWidth(); ++i)
        columns << QStringLiteral("OldSize%1").arg(i) << QStringLiteral("ChkSize%1").arg(i);
    return columns;
}

QString TUCheckBill::GroupCode(int group) const
{
    // A group is a single line of the count here, so two lines of the same goods are two groups
    // with the same code.
    return m_lines.at(group).MatID;
}

bool TUCheckBill::MonthRefuses(PostingAction action)
{
    const bool posting = action == PostingAction::Post;
    // A bill without a month skips the look-up for a closed month and is left to the date test at
    // the end.
    if (!m_monthId.isEmpty() && KeyValueExists(QStringLiteral("StockMonth"), QStringLiteral("YearMonth"), m_monthId)) {
        prompt().inform(posting ? QStringLiteral("本月已作月结,单据不能入帐!\r\r如有必要,可以撤消月结!")
                                : QStringLiteral("本月已作月结,单据不能撤消入帐!\r\r如有必要,可以撤消月结!"));
        return true;
    }
    // The period's last day; a month that is not "yyyymm" has been told and posts nothing.
    const QString firstDay = m_monthId.size() == 6
                                 ? m_monthId.left(4) + QLatin1Char('-') + m_monthId.mid(4, 2) + QStringLiteral("-01")
                                 : m_monthId;
    // A month of 202403 arrives here as 2024-03-01; a text of any other length is passed on
    // unchanged. The result is kept because ChangeGroup stamps it on the stock rows, and an
    // invalid date refuses the bill.
    m_periodEnd = ParseDateText(GetPeriodEndStr(firstDay, 0));
    return !m_periodEnd.isValid();
}

bool TUCheckBill::ReadCheckedGroups(const QString& CheckID, PostingAction action)
{
    m_monthId =
        LookupFieldValue(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), CheckID, QStringLiteral("MonthID"))
            .trimmed();
    const int n = SizeWidth();
    // Unposting turns the differences round here, so ChangeGroup can add in both directions: book
    // 10 and counted 12 give +2 on posting and -2 on unposting.
    const Money sign = Money::fromInt(action == PostingAction::Post ? 1 : -1);
    // One read of the lines serves the line check and the posting; only
    // lines whose sizes differ are posted, whatever their quantities.
    LineQuery query;
    query.from = QStringLiteral(" FROM CheckBillList l LEFT JOIN MMF m ON m.MatID = l.MatID WHERE l.CheckID = ?");
    query.texts = QStringList{QStringLiteral("l.Model"), QStringLiteral("l.Model3"), QStringLiteral("l.LocateID"),
                              QStringLiteral("l.Locate1")};
    // Builds one comparison per size in use, joined by OR. Null counts as 0, so a blank size
    // against a 0 is no difference.
    QString differs;
    for (int i = 1; i <= n; ++i)
        differs += QStringLiteral("%1COALESCE(l.OldSize%2, 0) <> COALESCE(l.ChkSize%2, 0)")
                       .arg(i > 1 ? QStringLiteral(" OR ") : QString())
                       .arg(i);
    // The loop below reads these values by position: the flag at 0, the sizes from 7 on. A value
    // put in before the sizes moves that start.
    query.values = QStringList{QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(differs),
                               QStringLiteral("l.CostPrice"),
                               QStringLiteral("COALESCE(l.ChkQty, 0) - COALESCE(l.OldQty, 0)"),
                               QStringLiteral("COALESCE(l.ChkPackQty, 0) - COALESCE(l.OldPackQty, 0)"),
                               QStringLiteral("l.ChkPackModel"),
                               QStringLiteral("m.BatchPrice"),
                               QStringLiteral("m.RetailPrice")};
    for (int i = 1; i <= n; ++i)
        query.values << QStringLiteral("COALESCE(l.ChkSize%1, 0) - COALESCE(l.OldSize%1, 0)").arg(i);
    query.keys = QStringList{QStringLiteral("l.MatID")};
    LineCheck check(*this);
    // Emptied before the read, so that a refusal does not leave the lines of an earlier bill
    // behind.
    m_lines.clear();
    const std::optional<QList<GroupLine>> lines = ReadGroupLines(query, {CheckID}, &check);
    if (!lines)
        return false;
    for (const GroupLine& line : *lines) {
        const QList<QVariant>& v = line.values;
        // Lines without a size difference are dropped only now, because the line check had to see
        // them too.
        if (v.at(0).toInt() == 0)
            continue;
        Line& l = m_lines.emplaceBack();
        l.MatID = line.MatID;
        l.Model = line.texts.at(0);
        l.Model3 = line.texts.at(1);
        l.LocateID = line.texts.at(2);
        l.Locate1 = line.texts.at(3);
        // Rounded to two decimals before it is used, so 3.456 enters the weighting, or the cost
        // columns of a new row, as 3.46.
        l.Cost = Money::fromVariant(v.at(1)).rounded(2);
        l.Diff = Money::fromVariant(v.at(2)) * sign;
        l.PackDiff = Money::fromVariant(v.at(3)) * sign;
        // PackModel and the two prices are values to be stored, not differences, so they take no
        // sign.
        l.PackModel = Money::fromVariant(v.at(4));
        l.BatchPrice = Money::fromVariant(v.at(5));
        l.RetailPrice = Money::fromVariant(v.at(6));
        for (int i = 0; i < n; ++i)
            l.SizeDiffs << Money::fromVariant(v.at(7 + i)) * sign;
    }
    // A bill whose counts all agree still changes its state.
    return true;
}

bool TUCheckBill::ChangeGroup(int group, PostingAction action)
{
    const int n = SizeWidth();
    // The first group takes the locks for the lines of the whole bill at once; later groups rely
    // on them. The order by ID makes two postings that share rows lock them in the same sequence,
    // so that neither holds a row the other needs first.
    if (group == 0) {
        // The values written are absolute: the rows the lines may change are
        // locked before they are read (where the engine locks rows).
        const QString lock = RequireSession().dialect().rowLockClause();
        if (!lock.isEmpty())
            Run(QStringLiteral("SELECT ID FROM Stock WHERE EXISTS (SELECT 1 FROM CheckBillList l WHERE l.CheckID = ? "
                               "AND TRIM(l.MatID) = Stock.MatID AND TRIM(l.LocateID) = Stock.LocateID) ORDER BY ID") +
                    lock,
                {CurrentBill()})
                .finish();
    }
    const Line& l = m_lines.at(group);
    const TdtmUser::UpdateSQL& statements = dtmUser().UStock();
    DataRow row;
    const bool found = dtmUser().FindStockRow(l.MatID, l.Model, l.Model3, QString(), l.LocateID, false);
    if (found) {
        // Starting from a copy of the found row gives the update the old values for columns that
        // are not set below.
        row = dtmUser().qryStock.first();
        const Money qty = moneyAt(row, QStringLiteral("Qty"));
        // Weighted with the quantity from before the change. Unposting reverses the average when
        // nothing else moved: 12 at 5.50 less 2 at 8.00 is 50 / 10 = 5.00.
        setMoney(row, QStringLiteral("CostPrice"),
                 WeightedCost(moneyAt(row, QStringLiteral("CostPrice")), qty, l.Cost, l.Diff));
        setMoney(row, QStringLiteral("Qty"), qty + l.Diff);
        setMoney(row, QStringLiteral("PackQty"), moneyAt(row, QStringLiteral("PackQty")) + l.PackDiff);
        for (int i = 1; i <= n; ++i) {
            const QString column = QStringLiteral("Size%1").arg(i);
            setMoney(row, column, moneyAt(row, column) + l.SizeDiffs.at(i - 1));
        }
    } else {
        // Without a stock row there is no old cost to weigh, so the line's cost fills the three
        // cost columns directly.
        row.insert(QStringLiteral("MatID"), l.MatID);
        row.insert(QStringLiteral("Model"), l.Model);
        row.insert(QStringLiteral("LocateID"), l.LocateID);
        for (const char* column : {"Cost", "Price", "CostPrice"})
            setMoney(row, QString::fromLatin1(column), l.Cost);
        setMoney(row, QStringLiteral("Price1"), l.BatchPrice);
        setMoney(row, QStringLiteral("Price2"), l.RetailPrice);
        // A missing row counts as 0, so the difference itself becomes the stock. It is negative
        // when the count was below the book, or when a gain is unposted.
        setMoney(row, QStringLiteral("Qty"), l.Diff);
        setMoney(row, QStringLiteral("PackQty"), l.PackDiff);
        for (int i = 1; i <= n; ++i)
            setMoney(row, QStringLiteral("Size%1").arg(i), l.SizeDiffs.at(i - 1));
        row.insert(QStringLiteral("Begindate"), m_periodEnd);
    }
    // Unposting leaves InDate and Locate1 of a found row as they are; a row it has to insert got
    // its Begindate above.
    if (action == PostingAction::Post) {
        row.insert(QStringLiteral("Begindate"), m_periodEnd);
        row.insert(QStringLiteral("InDate"), m_periodEnd);
        row.insert(QStringLiteral("Locate1"), l.Locate1);
    }
    row.insert(QStringLiteral("LastINDate"), m_periodEnd);
    row.insert(QStringLiteral("Operator"), gLogin.CurrentUserName);
    row.insert(QStringLiteral("Editdate"), NowMinute());
    row.insert(QStringLiteral("Model3"), l.Model3);
    setMoney(row, QStringLiteral("PackModel"), l.PackModel);
    const RowStatement& write = found ? statements.ModifySQL : statements.InsertSQL;
    Run(write.sql, RowStatementValues(write, row));
    return true;
}

// ---- the overwrite posting

bool TUCheckBill::PostBillOverwrite(const QString& CheckID, bool WriteCards)
{
    const QString number = CheckID.trimmed();
    const QString variant = WriteCards ? QStringLiteral("盘点入帐(覆盖库存,写卡片)")
                                       : QStringLiteral("盘点入帐(覆盖库存)");
    // Written before the transaction starts, so a refusal or rollback inside it does not take the
    // log entry away.
    WriteSysEventLog(KindName(), variant, number, QString());
    return RunInTransaction(true, [&] {
        // The state changes first: a second workstation waits here and then
        // finds no row to change.
        const int changed = Run(QStringLiteral("UPDATE CheckBill SET State = ?, ConfirmDate = ? WHERE CheckID = ? "
                                               "AND COALESCE(State, '') <> ? AND COALESCE(State, '') <> ?"),
                                {BillState::Posted, Today(), number, BillState::Posted,
                                 BillState::Void})
                                .numRowsAffected();
        QStringList header(5);
        SQLFirstValues(QStringLiteral("SELECT CheckID, MonthID, FillDate, LocateID, SeriesID FROM CheckBill "
                                      "WHERE CheckID = ?"),
                       {number}, header);
        // The update also skips missing, void and posted bills without saying which it met. An
        // empty number in the header means there is no such bill; otherwise the state tells a void
        // bill from one already posted.
        if (changed != 1) {
            if (header.at(0).trimmed().isEmpty())
                prompt().inform(QStringLiteral("盘点表") + number +
                                QStringLiteral("不存在，可以被其它用户删除了\r\r请检查原因后再执行入帐操作!"));
            else if (LookupFieldValue(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), number,
                                      QStringLiteral("State"))
                         .trimmed() == BillState::Void)
                prompt().inform(QStringLiteral("此单已作废,不能入帐!"));
            else
                prompt().inform(QStringLiteral("盘点表") + number + QStringLiteral("已经入帐,不能重复入帐!"));
            return false;
        }
        const QString monthId = header.at(1).trimmed();
        const QString fillDate = header.at(2).left(10);

        // The rows the count replaces: those of the warehouse's and the
        // category's subtrees, and those of the lines' own stock keys.
        auto scope = [&](const QString& stock) {
            SqlCondition c = TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"),
                                                         header.at(3).trimmed(), stock + QStringLiteral(".LocateID"));
            // WriteCards decides more than the cards: with it the scope is the warehouse's subtree
            // alone, without it the scope is narrowed to the category's goods as well.
            if (!WriteCards) {
                const SqlCondition series = TreeTable::SubtreeCondition(
                    QStringLiteral("Series"), QStringLiteral("SeriesID"), header.at(4).trimmed(),
                    QStringLiteral("g.SeriesID"));
                if (!series.isEmpty())
                    c = c && SqlCondition(QStringLiteral("%1.MatID IN (SELECT g.MatID FROM MMF g WHERE %2)")
                                              .arg(stock, series.sql),
                                          series.params);
            }
            // The condition is pasted between brackets in the statements below, where an empty
            // text would not parse. With neither a warehouse nor a category condition, 1 = 1 takes
            // in the whole of Stock.
            return c.isEmpty() ? SqlCondition(QStringLiteral("1 = 1")) : c;
        };
        auto covered = [&](const QString& stock) {
            return SqlCondition(QStringLiteral("EXISTS (SELECT 1 FROM CheckBillList l WHERE l.CheckID = ? AND %1)")
                                    .arg(lineCovers(stock)),
                                {number});
        };
        // A line may lie outside the scope, for instance at a warehouse beyond the header's
        // subtree. Its own old row is then replaced as well, instead of staying beside the counted
        // one.
        const SqlCondition replaced = scope(QStringLiteral("Stock")) || covered(QStringLiteral("Stock"));
        // The lines' keys are held first: a posting creating one of them
        // meanwhile is replaced with the rest, or comes after and adds to the count.
        if (const QString keyLock = StockKeysLock(QStringLiteral("l"), QStringLiteral("FROM CheckBillList l "
                                                                                         "WHERE l.CheckID = ?"));
            !keyLock.isEmpty())
            Run(keyLock, {number}).finish();
        const QString lock = RequireSession().dialect().rowLockClause();
        if (!lock.isEmpty())
            Run(QStringLiteral("SELECT ID FROM Stock WHERE ") + replaced.sql + QStringLiteral(" ORDER BY ID") + lock,
                replaced.params)
                .finish();
        // The rows present now; the counted rows come in above them.
        QSqlQuery& top = Run(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM Stock"), {});
        const QVariant lastOld = top.next() ? top.value(0) : QVariant(0);
        top.finish();

        // Has to run while Stock still holds the old quantities, because the cards take their
        // opening quantity from there.
        if (WriteCards)
            WriteCheckStockCards(number);

        // Records left under this number from before would stand beside the new ones, and
        // ClosingSteps would bring their stock back twice.
        Run(QStringLiteral("DELETE FROM ChkStock WHERE MatIOID = ?"), {number});
        QString columns = QStringLiteral("MonthID, chkdate, matid, locateid, model, Model3, SOID, Locate1, qty, "
                                         "PackQty, chkqty, ChkPackQty, PackModel, differ, confirmqty, "
                                         "confirmDiffer, Price, MatIOID, state");
        // SizeColumns supplies its own leading comma, which the selects below count on too. Both
        // selects must give their values in the order of this list.
        columns += SizeColumns(QStringLiteral("Size%1")) + SizeColumns(QStringLiteral("ChkSize%1"));
        // The lines whose count differs from the book.
        const QString diff = exactDiff(QStringLiteral("ChkQty"), QStringLiteral("OldQty"));
        // Goes by the total quantity, not by the sizes as ReadCheckedGroups does: one size up by 1
        // and another down by 1 leave no record. The parameters follow the text: month and date,
        // number and state, then the number of the WHERE.
        Run(QStringLiteral("INSERT INTO ChkStock (%1) SELECT ?, ?, MatID, LocateID, Model, Model3, SOID, Locate1, "
                           "OldQty, OldPackQty, ChkQty, ChkPackQty, ChkPackModel, %2, ChkQty, %2, CostPrice, ?, ?%3%4 "
                           "FROM CheckBillList WHERE CheckID = ? AND COALESCE(ChkQty, 0) <> COALESCE(OldQty, 0)")
                .arg(columns, diff, SizeColumns(QStringLiteral("OldSize%1")),
                     SizeColumns(QStringLiteral("ChkSize%1"))),
            {monthId, fillDate, number, BillState::Posted, number});
        // The rows that go and that no line stands for: counted 0.
        const SqlCondition unlisted = scope(QStringLiteral("s"));
        // A row of 7 is recorded with qty 7, chkqty 0 and differ -7, its own sizes as the book and
        // zeros as the count. This must come before the delete, as it reads the rows about to go;
        // rows of quantity 0 are not recorded. The scope's parameters stand between the state and
        // the last number, as in the text.
        Run(QStringLiteral("INSERT INTO ChkStock (%1) SELECT ?, ?, s.MatID, s.LocateID, s.Model, s.Model3, s.SOID, "
                           "s.Locate1, s.Qty, s.PackQty, 0, 0, s.PackModel, -s.Qty, 0, -s.Qty, s.CostPrice, ?, ?%2%3 "
                           "FROM Stock s WHERE (%4) AND COALESCE(s.Qty, 0) <> 0 AND NOT EXISTS "
                           "(SELECT 1 FROM CheckBillList l WHERE l.CheckID = ? AND %5)")
                .arg(columns, SizeColumns(QStringLiteral("s.Size%1")), SizeColumns(QStringLiteral("0 * %1")),
                     unlisted.sql, lineCovers(QStringLiteral("s"))),
            SqlParams{monthId, fillDate, number, BillState::Posted} + unlisted.params + SqlParams{number});

        // One stock row per line, counted 0 included.
        const QString old = QStringLiteral("(SELECT o.%1 FROM Stock o WHERE o.ID = (SELECT MIN(p.ID) FROM Stock p "
                                           "WHERE p.MatID = l.MatID AND p.LocateID = l.LocateID AND p.ID <= ?))");
        const Dialect& d = RequireSession().dialect();
        // Price1, Price2 and InDate come from the lowest old ID of the same goods and warehouse,
        // whatever its colour, and are null when there is none. The three lastOld values limit
        // those look-ups to rows from before the insert. Only Cost is rounded to two decimals;
        // CostPrice is taken as the line has it.
        const int inserted = Run(QStringLiteral("INSERT INTO Stock (MatID, LocateID, Model, Model1, Model2, Model3, SOID, Qty, CostPrice, "
                           "Cost, PackModel, PackQty, Locate1, Price1, Price2, InDate%1) SELECT l.MatID, l.LocateID, "
                           "l.Model, l.Model1, l.Model2, l.Model3, l.SOID, COALESCE(l.ChkQty, 0), l.CostPrice, %2, "
                           "l.ChkPackModel, l.ChkPackQty, TRIM(l.Locate1), %3, %4, %5%6 FROM CheckBillList l "
                           "WHERE l.CheckID = ? ORDER BY l.ID")
                .arg(SizeColumns(QStringLiteral("Size%1")),
                     d.moneyValue(d.moneyRound(working(QStringLiteral("l.CostPrice")), 2)),
                     old.arg(QStringLiteral("Price1")), old.arg(QStringLiteral("Price2")),
                     old.arg(QStringLiteral("InDate")), SizeColumns(QStringLiteral("COALESCE(l.ChkSize%1, 0)"))),
            {lastOld, lastOld, lastOld, number}).numRowsAffected();
        // The old rows are told from the new by their keys: a key counter
        // behind the table's keys would delete the count itself.
        QSqlQuery& above = Run(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE ID > ?"), {lastOld});
        const int newRows = above.next() ? above.value(0).toInt() : 0;
        above.finish();
        // With lastOld 100 and five lines inserted, five keys above 100 must be found. A counter
        // at 40 would hand out 41 to 45, and the delete below would take those rows for old ones.
        // Leaving here relies on the transaction to take the insert back.
        if (newRows < inserted) {
            prompt().inform(QStringLiteral("库存表的自增编号落后于已有编号,盘点不能覆盖入帐!"));
            return false;
        }
        // The brackets are needed because the condition is an OR: without them the limit on ID
        // would bind to its first part only, and counted rows matching a line would be deleted
        // too.
        Run(QStringLiteral("DELETE FROM Stock WHERE ID <= ? AND (") + replaced.sql + QLatin1Char(')'),
            SqlParams{lastOld} + replaced.params);
        return true;
    });
}

// Collects the differing lines first and closes the query, then writes one stock card for each.
// The inner join on MMF means a line whose goods is missing there gets no card.
void TUCheckBill::WriteCheckStockCards(const QString& CheckID)
{
    struct Card {
        QString MatID, MonthID, Model, LocateID, Unit;
        Money Diff, Cost;
        QDate FillDate;
    };
    QList<Card> cards;
    QSqlQuery q = OpenPassedOn(
        QStringLiteral("SELECT l.MatID, h.MonthID, COALESCE(l.Model, ''), l.LocateID, %1, l.CostPrice, m.Unit, "
                       "h.FillDate FROM CheckBill h JOIN CheckBillList l ON l.CheckID = h.CheckID "
                       "JOIN MMF m ON m.MatID = l.MatID WHERE h.CheckID = ? "
                       "AND COALESCE(l.ChkQty, 0) <> COALESCE(l.OldQty, 0) ORDER BY l.ID")
            .arg(exactDiff(QStringLiteral("l.ChkQty"), QStringLiteral("l.OldQty"))),
        {CheckID.trimmed()});
    while (q.next()) {
        Card& c = cards.emplaceBack();
        c.MatID = TrimmedAt(q, 0);
        c.MonthID = TrimmedAt(q, 1);
        c.Model = TrimmedAt(q, 2);
        c.LocateID = TrimmedAt(q, 3);
        c.Diff = Money::fromVariant(q.value(4));
        c.Cost = Money::fromVariant(q.value(5));
        c.Unit = TrimmedAt(q, 6);
        c.FillDate = ParseDateText(FieldText(q, 7));
    }
    q.finish();
    // Taken once, so that the cards of one posting carry the same edit time.
    const QDateTime now = QDateTime::currentDateTime();
    for (const Card& c : cards) {
        // The card opens with what the stock holds now and closes with the signed difference
        // added: a book of 10 and a difference of -3 give BeginQty 10, OutQty 3 and EndQty 7.
        const Money book = GetStockQtyByModel(c.MatID, c.Model, c.LocateID);
        const bool gain = c.Diff > Money();
        // The amount is kept positive; the direction lies in IOTag and in the choice between the
        // In and Out columns. A difference of 0 does not get here, as the query leaves out equal
        // counts.
        const Money moved = gain ? c.Diff : -c.Diff;
        const Money value = moved * c.Cost;
        DataRow row;
        row.insert(QStringLiteral("MatID"), c.MatID);
        row.insert(QStringLiteral("LocateID"), c.LocateID);
        row.insert(QStringLiteral("Unit"), c.Unit);
        setMoney(row, QStringLiteral("BeginQty"), book);
        setMoney(row, gain ? QStringLiteral("InQty") : QStringLiteral("OutQty"), moved);
        setMoney(row, QStringLiteral("EndQty"), book + c.Diff);
        row.insert(QStringLiteral("IOTag"), gain ? QStringLiteral("+") : QStringLiteral("-"));
        row.insert(QStringLiteral("BillTypeID"), gain ? QStringLiteral("盘盈") : QStringLiteral("盘亏"));
        row.insert(QStringLiteral("ProviderID"), c.MonthID + (gain ? QStringLiteral("月盘盈") : QStringLiteral("月盘亏")));
        setMoney(row, gain ? QStringLiteral("InTotal") : QStringLiteral("OutTotal"), value);
        setMoney(row, gain ? QStringLiteral("InCost") : QStringLiteral("OutCost"), value);
        row.insert(QStringLiteral("FillDate"), c.FillDate);
        row.insert(QStringLiteral("ConfirmDate"), QDate::currentDate());
        // The card's number is the month followed by the bill number, 202403 and A01 giving
        // 202403A01, so a search by the bill number alone does not match it.
        row.insert(QStringLiteral("MatIOID"), c.MonthID + CheckID.trimmed());
        row.insert(QStringLiteral("Model"), c.Model);
        row.insert(QStringLiteral("Operator"), gLogin.CurrentUserName);
        row.insert(QStringLiteral("EditDate"), now);
        dtmUser().InsertMatCard(row);
    }
}

bool TUCheckBill::ClosingSteps(const QString& CheckID, PostingAction action)
{
    // Posting has nothing to close here. On unposting, a bill without records in ChkStock passes
    // through with nothing restored.
    if (action != PostingAction::Unpost)
        return true;
    // The recorded rows of stock that an overwrite posting removed and no
    // line stands for come back as they were.
    QList<StockChange> restored;
    // Rows that a line covers are left out because ChangeGroup takes their difference back;
    // restoring them as well would count them twice.
    QSqlQuery& q = Run(QStringLiteral("SELECT s.matid, s.locateid, s.model, s.Model3, s.SOID, s.Locate1, s.qty, "
                                      "s.PackQty, s.PackModel, s.Price%1 FROM ChkStock s WHERE s.MatIOID = ? "
                                      "AND NOT EXISTS (SELECT 1 FROM CheckBillList l WHERE l.CheckID = ? AND %2) "
                                      "ORDER BY s.ID")
                           .arg(SizeColumns(QStringLiteral("s.Size%1")), lineCovers(QStringLiteral("s"))),
                       {CheckID, CheckID});
    while (q.next()) {
        StockChange& c = restored.emplaceBack();
        c.MatID = TrimmedAt(q, 0);
        c.LocateID = TrimmedAt(q, 1);
        c.Model = TrimmedAt(q, 2);
        c.Model3 = TrimmedAt(q, 3);
        c.SOID = TrimmedAt(q, 4);
        c.Extra.insert(QStringLiteral("Locate1"), TrimmedAt(q, 5));
        // This is the quantity before the count, not the difference: a removed row of 7, recorded
        // with differ -7, comes back as +7.
        c.Qty = Money::fromVariant(q.value(6));
        c.PackQty = Money::fromVariant(q.value(7));
        c.Extra.insert(QStringLiteral("PackModel"), QVariant::fromValue(Money::fromVariant(q.value(8))));
        c.Cost.newRowCost = Money::fromVariant(q.value(9));
        // The sizes follow the ten fixed columns of the select, 0 to 9, so a column added there
        // moves this start.
        c.Sizes = SizesAt(q, 10);
    }
    q.finish();
    // The changes are written only after the query is finished, so no statement runs while the
    // records are still being read.
    for (const StockChange& c : restored)
        ChangeStockRow(c);
    // Removed once they are restored, so that posting and unposting the bill again does not bring
    // the same stock back a second time.
    Run(QStringLiteral("DELETE FROM ChkStock WHERE MatIOID = ?"), {CheckID});
    return true;
}
