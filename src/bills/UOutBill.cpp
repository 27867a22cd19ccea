/*
 * Posts and unposts outgoing goods bills (MatOut, MatOutList) and keeps stock, sales orders, the
 * receipt on delivery, the tax invoice and the vouchers in step with them. ReadCheckedGroups
 * merges the bill's lines into m_groups, which the checks, ChangeGroup and ClosingSteps all work
 * from, so it has to run before them. ChangeGroup moves the stock of one group and the delivered
 * quantity of the order it names; ClosingSteps then does once what concerns the whole bill.
 * CreateSupplyStockIn stands apart: it copies a bill into a stock-in bill in a transaction of its
 * own.
 */
#include "UOutBill.h"

#include "BillStates.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "dtmUser.h"
#include "Globals.h"
#include "RowStatement.h"
#include "Schema.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "Vouchers.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// Marks the receipt that posting itself writes: WriteReceipt stores it in Des and KindRefuses
// compares against it. If the text changes, receipts already stored under the old one count as
// separate payments and hold their bills.
const QString kOnDelivery = QStringLiteral("出货即收");

Money moneyAt(const DataRow& row, const QString& column)
{
    return Money::fromVariant(RowValue(row, column));
}

} // namespace

// The three voucher functions are kept in the member Vouchers and called through it in
// ClosingSteps. They are filled in by position, as Sales, Receipt and Delete, so their order here
// matters.
TUOutBill::TUOutBill(PostingPrompt* prompt)
    : TReversiblePostingBill(QStringLiteral("MatOut"), QStringLiteral("MatOutList"), QStringLiteral("MatIOID"),
                             QStringLiteral("Out"), prompt),
      Vouchers{MakeSalesVoucher, MakeOutBillReceiptVoucher, DeleteBillVouchers}
{
}

// Reads without a line check and dereferences the result at once, so it relies on ReadGroupLines
// giving nullopt only when it was handed a check.
QList<TUOutBill::Group> TUOutBill::ReadGroups(const QString& MatIOID, bool posting) const
{
    return *ReadLines(MatIOID, posting, nullptr);
}

// Gives the bill's lines merged by stock key, each group also carrying the header's values. A bill
// without a header row yields an empty list, whereas nullopt means that reading the lines was
// refused; callers have to keep the two apart.
std::optional<QList<TUOutBill::Group>> TUOutBill::ReadLines(const QString& MatIOID, bool posting,
                                                            LineCheck* check) const
{
    // The header's values, read once and shared by every group.
    Group header;
    bool found = false;
    // The columns are fetched by position below, so a column added or moved here shifts the
    // indexes in the callback.
    ReadPrepared(QStringLiteral("SELECT RedBill, FillDate, SourID, TaxBillNo, TaxRate, TabNM, DeliverNM, CustomerID, "
                                "PayTypeID, SubjectIDOther, ReceiveTotal, IsPos FROM MatOut WHERE MatIOID = ?"),
                 {MatIOID}, [&](QSqlQuery& q) {
                     if (!q.next())
                         return;
                     found = true;
                     header.RedBill = TrimmedAt(q, 0);
                     header.FillDate = TrimmedAt(q, 1);
                     header.SourID = TrimmedAt(q, 2);
                     header.TaxBillNo = TrimmedAt(q, 3);
                     header.TaxRate = Money::fromVariant(q.value(4));
                     header.TabNM = TrimmedAt(q, 5);
                     header.DeliverNM = TrimmedAt(q, 6);
                     header.CustomerID = TrimmedAt(q, 7);
                     header.PayTypeID = TrimmedAt(q, 8);
                     header.SubjectIDOther = TrimmedAt(q, 9);
                     header.ReceiveTotal = Money::fromVariant(q.value(10));
                     header.IsPos = TrimmedAt(q, 11);
                 });
    if (!found)
        return QList<Group>();

    // Each group's values come from its lines, read once in the order of
    // their keys; a posting then takes the groups by their last line.
    LineQuery query;
    // The left join keeps a line whose goods have no MMF row, so its quantity still counts.
    query.from = QStringLiteral(" FROM MatOutList l LEFT JOIN MMF m ON m.MatID = l.MatID WHERE l.MatIOID = ?");
    query.texts = QStringList{QStringLiteral("l.Model"), QStringLiteral("l.LocateID"),
                              QStringLiteral("COALESCE(l.Model3, '')"), QStringLiteral("COALESCE(l.SOID, '')")};
    // Read back by position in the loop below: value 0 is the line's ID, value 1 its cost price.
    query.values = QStringList{QStringLiteral("l.ID"), QStringLiteral("l.CostPrice")};
    query.keys = LineStockKeyList();
    query.amounts = LineAmounts({QStringLiteral("l.Qty"), QStringLiteral("l.PackQty"), QStringLiteral("l.Total")});
    const std::optional<QList<GroupLine>> lines = ReadGroupLines(query, {MatIOID}, check);
    if (!lines)
        return std::nullopt;

    // lastIds runs parallel to groups: entry i is the highest line ID merged into group i.
    QList<Group> groups;
    QList<qint64> lastIds;
    bool costed = false;
    for (const GroupLine& line : *lines) {
        Group& g = AddStockLine(groups, line, header);
        const qint64 id = line.values.at(0).toLongLong();
        // The first line of a group starts a new entry and resets costed, so that the cost price
        // of the previous group does not carry over into this one.
        if (line.opens) {
            lastIds << id;
            costed = false;
        }
        lastIds.last() = std::max(lastIds.last(), id);
        KeepLarger(g.CostPrice, costed, line.values.at(1));
    }
    for (qsizetype i = 0; i < groups.size(); ++i)
        groups[i].ID = QString::number(lastIds.at(i));
    // Posting takes the groups by that ID, 7 before 9 in the example, while unposting keeps the
    // order of the stock keys. The IDs are compared as numbers, since as text "10" would come
    // before "9".
    if (posting)
        std::sort(groups.begin(), groups.end(),
                  [](const Group& a, const Group& b) { return a.ID.toLongLong() < b.ID.toLongLong(); });
    // The bill's total over all its lines.
    Money total;
    for (const Group& g : groups)
        total += g.Total;
    // Every group gets the whole bill's total, so the receipt and the invoice can take it from the
    // first group alone.
    for (Group& g : groups)
        g.OutTotal = total;
    return groups;
}

// Whether the warehouse's IsOutByStock flag frees it from the stock test when posting. The flag
// counts as set when it reads TRUE in any case or as a number other than 0; empty or other text
// leaves the test on. The answer is kept per warehouse until ReadCheckedGroups clears it.
bool TUOutBill::WarehouseExempt(const QString& LocateID) const
{
    auto it = m_warehouseExempt.constFind(LocateID);
    if (it != m_warehouseExempt.cend())
        return it.value();
    const QString flag =
        LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), LocateID, QStringLiteral("IsOutByStock"))
            .trimmed()
            .toUpper();
    const bool exempt = flag == QLatin1String("TRUE") || flag.toInt() != 0;
    m_warehouseExempt.insert(LocateID, exempt);
    return exempt;
}

// Returns what the group would take out of stock, or nullopt when there is nothing to test. For a
// quantity of -3, posting gives out = -3 and no loss, while unposting gives out = 3 and is tested.
// The warehouse's exemption counts only when posting, and standing last it is looked up only when
// the other conditions have not settled the matter.
std::optional<TPostingBill::StockLoss> TUOutBill::GroupLoss(int group, PostingAction action) const
{
    // Posting a positive quantity and unposting a negative one (a customer
    // return) take stock away, whatever the bill says it is.
    const Group& g = m_groups.at(group);
    const Money out = action == PostingAction::Post ? g.Qty : -g.Qty;
    if (gSettings.OptOutWithoutStock || IsShortageExempt(g.Code) || !(out > Money()) ||
        (action == PostingAction::Post && WarehouseExempt(g.LocateID)))
        return std::nullopt;
    return StockLoss{g.MatID, g.Model, g.Model3, g.LocateID, g.SOID, out};
}

// Builds two texts from the same figures: the first refuses the bill, the second asks whether to
// go on into negative stock. The quantity is turned round as in GroupLoss, so both actions show it
// as a positive amount going out.
TPostingBill::ShortageTexts TUOutBill::ShortageMessages(int group, PostingAction action, const Money& stock,
                                                        bool) const
{
    const Group& g = m_groups.at(group);
    const bool posting = action == PostingAction::Post;
    const Money out = posting ? g.Qty : -g.Qty;
    const QString goods = QStringLiteral("货号:%1,规格:%2").arg(g.Code, g.Model);
    const QString values = goods + QStringLiteral(" 出货数为") + Num(out) + QStringLiteral(",库存数为") + Num(stock);
    const QString undo = posting ? QString() : QStringLiteral("撤消");
    return {values + QStringLiteral(",库存不足出货单不能") + undo + QStringLiteral("入帐!"),
            QStringLiteral("重要提示!!!\r\r") + values + QStringLiteral(",库存不足,是否负库存") + undo +
                QStringLiteral("入帐!\r\r负库存操作将写入操作日志备查")};
}

// A single stock row has to hold enough of every size taken; rows are not added together. For
// sizes 2, 0, 1 the query asks for Size1 >= 2 and Size3 >= 1 and leaves Size2 out. When no size is
// taken, any row of the goods at the warehouse will do.
bool TUOutBill::SizesCovered(const Group& g) const
{
    // Only the sizes the group takes are tested: a size it does not take
    // (NULL or negative in stock) refuses nothing.
    QString sql = QStringLiteral("SELECT ID FROM Stock WHERE MatID = ? AND LocateID = ?");
    SqlParams params{g.MatID, g.LocateID};
    if (gSettings.OptUsedModel) {
        sql += QStringLiteral(" AND COALESCE(Model, '') = ?");
        params << g.Model;
    }
    for (int i = 0; i < g.Sizes.size(); ++i) {
        if (!(g.Sizes.at(i) > Money()))
            continue;
        // Size columns count from 1 and the list from 0, hence i + 1. COALESCE makes an empty
        // stock size count as 0, so it fails the test for a size that is taken.
        sql += QStringLiteral(" AND COALESCE(Size%1, 0) >= CAST(? AS NUMERIC(19, 4))").arg(i + 1);
        params << QVariant::fromValue(g.Sizes.at(i));
    }
    return OpenPassedOn(sql, params).next();
}

// Posting multiplies the group by -1 and unposting by 1, so a return with a negative quantity adds
// stock when posted and takes it away again when unposted.
StockChange TUOutBill::GroupChange(const Group& g, bool posting) const
{
    StockChange c = GroupStockChange(g, posting ? -1 : 1);
    c.WriteSOID = true;
    c.Cost = {CostRule::Keep, {}, {}, g.CostPrice};
    return c;
}

// Adds the group to the delivered quantities (DgQty and its pack and size columns) of the order it
// names, with sign 1 for posting and -1 for unposting. The order is the line's own under
// OptStockSOID, otherwise the bill's SourID; without one nothing happens. The ordered quantity is
// not looked at, so DgQty may pass it.
void TUOutBill::UpdateOrderDirect(const Group& g, int sign) const
{
    const QString order = gSettings.OptStockSOID ? g.SOID : g.SourID;
    if (order.isEmpty())
        return;
    const Money k = Money::fromInt(sign);
    QString sql = QStringLiteral("UPDATE SOList SET DgQty = COALESCE(DgQty, 0) + ?, DgPackQty = COALESCE(DgPackQty, 0) + ?");
    SqlParams params{QVariant::fromValue(g.Qty * k),
                     QVariant::fromValue(gSettings.OptPackUnit ? g.PackQty * k : Money())};
    for (int i = 0; i < g.Sizes.size(); ++i) {
        // Tests for zero and not for positive, so the negative sizes of a return are written too.
        if (g.Sizes.at(i).isZero())
            continue;
        sql += QStringLiteral(", DgSize%1 = COALESCE(DgSize%1, 0) + ?").arg(i + 1);
        params << QVariant::fromValue(g.Sizes.at(i) * k);
    }
    sql += QStringLiteral(" WHERE MatID = ? AND COALESCE(LocateID, '') = ?");
    params << g.MatID << g.LocateID;
    // StockKeyModels appends its own parameters, so it has to be called after MatID and LocateID
    // are bound and before the order number is, to match the order of the placeholders.
    sql += StockKeyModels(g.Model, g.Model3, params);
    sql += QStringLiteral(" AND COALESCE(SOID, '') = ?");
    params << order;
    Run(sql, params);
}

// Decides whether the bill is spread over the customer's open orders by UpdateOrderQuantities. It
// is not when UpdateOrderDirect has already served the order, that is, under OptStockSOID or when
// SourID names a single order, because the delivery would be counted twice. An empty SourID, or
// one listing several orders with ";", passes on to the customer tests.
bool TUOutBill::AllocatesOrders(const Group& head, bool posting) const
{
    if (gSettings.OptStockSOID)
        return false;
    if (!head.SourID.isEmpty() && !head.SourID.contains(QLatin1Char(';')))
        return false;
    if (head.CustomerID.isEmpty() || head.CustomerID == QStringLiteral("000"))
        return false;
    QString sql = QStringLiteral("SELECT SOList.MatID FROM SO JOIN SOList ON SO.SOID = SOList.SOID "
                                 "WHERE SO.CustomerID = ? AND COALESCE(SO.State, '') = ?");
    // Taking back needs an order line that has received something; for a delivery any line of an
    // audited order is enough.
    if (!posting)
        sql += QStringLiteral(" AND COALESCE(SOList.DgQty, 0) > 0");
    QSqlQuery& q = Run(sql, {head.CustomerID, BillState::Audited});
    const bool found = q.next();
    q.finish();
    return found;
}

// Spreads the bill's quantities over the customer's audited order lines, one line after another
// until each need is used up. Direction 1 delivers; any other value takes back. What the order
// lines cannot absorb is booked on no order.
void TUOutBill::UpdateOrderQuantities(const QString& MatIOID, int Direction)
{
    const bool posting = Direction == 1;
    const int n = SizeWidth();
    struct Need {
        QString CustomerID, SOID, MatID, Model3;
        Money Qty, PackQty;
        QList<Money> Sizes;
    };
    // One need for each goods item, split further by the parts of the stock key in use. Columns
    // outside the GROUP BY have to be wrapped in MAX to be selectable; sizes start at column 6.
    QString sql = QStringLiteral("SELECT MAX(h.CustomerID), MAX(COALESCE(l.SOID, '')), l.MatID, "
                                 "MAX(COALESCE(l.Model3, '')), COALESCE(SUM(l.Qty), 0), COALESCE(SUM(l.PackQty), 0)");
    sql += SizeColumns(QStringLiteral("COALESCE(SUM(l.Size%1), 0)"));
    sql += QStringLiteral(" FROM MatOut h JOIN MatOutList l ON h.MatIOID = l.MatIOID WHERE h.MatIOID = ? "
                          "GROUP BY l.MatID");
    if (gSettings.OptUsedModel)
        sql += QStringLiteral(", COALESCE(l.Model, '')");
    if (gSettings.OptUseModel3)
        sql += QStringLiteral(", COALESCE(l.Model3, '')");
    if (gSettings.OptStockSOID)
        sql += QStringLiteral(", COALESCE(l.SOID, '')");
    sql += QStringLiteral(" ORDER BY l.MatID");
    QList<Need> needs;
    {
        QSqlQuery& q = Run(sql, {MatIOID});
        while (q.next()) {
            Need need{TrimmedAt(q, 0), TrimmedAt(q, 1), TrimmedAt(q, 2), TrimmedAt(q, 3),
                      Money::fromVariant(q.value(4)), Money::fromVariant(q.value(5)), SizesAt(q, 6)};
            needs << need;
        }
        q.finish();
    }

    // The rows are written back with the order list's own update statement, so each row read must
    // hold every column that statement binds, its key and the ordered quantities. Names that occur
    // twice are removed before the SELECT is built.
    const TableDef& table = DescribedTable(QStringLiteral("SOList"));
    const RowStatement& write = dtmUser().USOList().ModifySQL;
    QStringList columns = write.columns;
    columns << write.keyColumn << QStringLiteral("Qty") << QStringLiteral("PackQty");
    for (int i = 1; i <= n; ++i)
        columns << QStringLiteral("Size%1").arg(i);
    columns.removeDuplicates();
    const QString dg = QStringLiteral("DgSize%1");
    const QString size = QStringLiteral("Size%1");

    for (const Need& need : needs) {
        Money r = need.Qty, rp = need.PackQty;
        QList<Money> rs = need.Sizes;
        if (!(r > Money()))
            continue; // a red bill's group changes no order
        QString where = QStringLiteral(" WHERE SOID IN (SELECT SOID FROM SO WHERE CustomerID = ? "
                                       "AND COALESCE(State, '未审核') = ?) AND MatID = ?");
        SqlParams params{need.CustomerID, BillState::Audited, need.MatID};
        if (gSettings.OptUseModel3) {
            where += QStringLiteral(" AND COALESCE(Model3, '') = ?");
            params << need.Model3;
        }
        if (gSettings.OptStockSOID) {
            where += QStringLiteral(" AND COALESCE(SOID, '') = ?");
            params << need.SOID;
        }
        // Oldest order first when delivering; giving back takes among orders
        // of one date the higher number first.
        const QString orderDate = QStringLiteral("(SELECT FillDate FROM SO WHERE SO.SOID = SOList.SOID)");
        if (posting)
            where += QStringLiteral(" ORDER BY %1, SOID, ID").arg(orderDate);
        else
            where += QStringLiteral(" AND COALESCE(DgQty, 0) > 0 ORDER BY %1, SOID DESC, ID DESC").arg(orderDate);
        // All rows are read and locked before the first is changed, so the updates below do not
        // run while the cursor is open.
        QList<DataRow> rows;
        {
            QSqlQuery& q = Run(QStringLiteral("SELECT %1 FROM SOList").arg(columns.join(QStringLiteral(", "))) + where +
                                   RequireSession().dialect().rowLockClause(),
                               params);
            const DescribedRowReader reader(q, table);
            while (q.next())
                rows << reader.read(q);
            q.finish();
        }
        // Delivering 10 against lines with 6 and 8 still open fills the first, leaves r = 4 and
        // adds 4 to the second. Taking back 10 from lines that received 4 and 8 empties the first,
        // leaves r = 6 and brings the second down to 2.
        for (DataRow& row : rows) {
            if (!(r > Money()))
                break;
            const Money done = moneyAt(row, QStringLiteral("DgQty"));
            const Money donePacks = moneyAt(row, QStringLiteral("DgPackQty"));
            auto set = [&row](const QString& column, const Money& value) {
                row.insert(column, QVariant::fromValue(value));
            };
            if (posting) {
                const Money open = moneyAt(row, QStringLiteral("Qty")) - done;
                // A need exactly equal to what is open goes to the other branch, which fills the
                // line as well and sets r to zero, ending the loop.
                if (r > open) {
                    // Filled: the remainders go down by what was still open.
                    set(QStringLiteral("DgQty"), moneyAt(row, QStringLiteral("Qty")));
                    if (gSettings.OptPackUnit)
                        set(QStringLiteral("DgPackQty"), moneyAt(row, QStringLiteral("PackQty")));
                    r -= open;
                    rp -= moneyAt(row, QStringLiteral("PackQty")) - donePacks;
                    for (int i = 1; i <= n; ++i) {
                        const Money ordered = moneyAt(row, size.arg(i));
                        rs[i - 1] -= ordered - moneyAt(row, dg.arg(i));
                        set(dg.arg(i), ordered);
                    }
                } else {
                    set(QStringLiteral("DgQty"), done + r);
                    if (gSettings.OptPackUnit)
                        set(QStringLiteral("DgPackQty"), donePacks + rp);
                    for (int i = 1; i <= n; ++i)
                        set(dg.arg(i), moneyAt(row, dg.arg(i)) + rs.at(i - 1));
                    // Only r is cleared: it alone steers the loop, and the packs and sizes left
                    // were booked whole on this line.
                    r = Money();
                }
            } else if (done < r) {
                // Emptied: the remainders go down by what it had received.
                set(QStringLiteral("DgQty"), Money());
                if (gSettings.OptPackUnit)
                    set(QStringLiteral("DgPackQty"), Money());
                r -= done;
                rp -= donePacks;
                for (int i = 1; i <= n; ++i) {
                    rs[i - 1] -= moneyAt(row, dg.arg(i));
                    set(dg.arg(i), Money());
                }
            } else {
                set(QStringLiteral("DgQty"), done - r);
                if (gSettings.OptPackUnit)
                    set(QStringLiteral("DgPackQty"), donePacks - rp);
                for (int i = 1; i <= n; ++i)
                    set(dg.arg(i), moneyAt(row, dg.arg(i)) - rs.at(i - 1));
                r = Money();
            }
            // Writes the whole row through the update statement, so columns not touched here go
            // back with the values read under the lock.
            Run(write.sql, RowStatementValues(write, row));
        }
    }
}

// Replaces the receipt kept under the bill's own number. The deletes come before the test for
// zero, so a call with an empty Group only removes it, which is how unposting uses this method.
void TUOutBill::WriteReceipt(const QString& MatIOID, const Group& head) const
{
    Run(QStringLiteral("DELETE FROM Receive WHERE ReceiveID = ?"), {MatIOID});
    Run(QStringLiteral("DELETE FROM ReceiveList WHERE ReceiveID = ?"), {MatIOID});
    if (head.ReceiveTotal.isZero())
        return;
    // now() gives an SQL expression that is put into the statement text; it cannot be bound as a
    // value.
    const QString now = RequireSession().dialect().now();
    const QString user = gLogin.CurrentUserName;
    const QVariant fillDate = head.FillDate.isEmpty() ? QVariant() : QVariant(head.FillDate);
    Run(QStringLiteral("INSERT INTO Receive (ReceiveID, IsPreReceive, CustomerID, PayTypeID, Total, PreReceive, "
                       "PayDate, ReceiveNM, TabNM, Operator, EditDate, State, Des, SubjectIDOther) "
                       "VALUES (?, 0, ?, ?, ?, 0, ?, ?, ?, ?, %1, ?, ?, ?)")
            .arg(now),
        {MatIOID, head.CustomerID, head.PayTypeID, QVariant::fromValue(head.ReceiveTotal), fillDate, head.DeliverNM,
         head.TabNM, user, BillState::Posted, kOnDelivery, head.SubjectIDOther});
    Run(QStringLiteral("INSERT INTO ReceiveList (ReceiveID, MatIOID, OutTotal, Total, PayDate, FillDate, Operator, "
                       "EditDate, Des) VALUES (?, ?, ?, ?, ?, ?, ?, %1, ?)")
            .arg(now),
        {MatIOID, MatIOID, QVariant::fromValue(head.OutTotal), QVariant::fromValue(head.ReceiveTotal), fillDate,
         fillDate, user, kOnDelivery});
}

// Writes the tax invoice when the bill carries an invoice number; without one there is nothing to
// do and the posting goes on. A false result follows a message and makes ClosingSteps fail.
bool TUOutBill::WriteInvoice(const Group& head)
{
    if (head.TaxBillNo.isEmpty())
        return true;
    // Unposting deletes the invoice by BillNo alone, so a second row with the same number would be
    // lost along with this bill's own.
    if (KeyValueExists(QStringLiteral("TaxBill"), QStringLiteral("BillNo"), head.TaxBillNo)) {
        prompt().inform(QStringLiteral("发票号码重复,请重新输入"));
        return false;
    }
    // TaxRate is a percentage applied on the bill's total: 13 on 200 gives a tax of 26.
    const Money tax = head.TaxRate * head.OutTotal / Money::fromInt(100);
    Run(QStringLiteral("INSERT INTO TaxBill (FillDate, EditDate, CustomerID, BillNo, BillTotal, TaxRate, TaxTotal, "
                       "State, TabNM, Opeartor) VALUES (?, %1, ?, ?, ?, ?, ?, '', ?, ?)")
            .arg(RequireSession().dialect().now()),
        {head.FillDate.isEmpty() ? QVariant() : QVariant(head.FillDate), head.CustomerID, head.TaxBillNo,
         QVariant::fromValue(head.OutTotal), QVariant::fromValue(head.TaxRate), QVariant::fromValue(tax),
         head.TabNM, gLogin.CurrentUserName});
    return true;
}

QVariantMap TUOutBill::HeaderColumns(PostingAction) const
{
    return ConfirmedBy(QStringLiteral("InManager"));
}

// Posting is not held here, and the query runs only for unposting. Receipts that are not posted do
// not hold the bill either.
bool TUOutBill::KindRefuses(const QString& MatIOID, PostingAction action)
{
    // A receipt of its own other than the one written on delivery holds the bill.
    if (action == PostingAction::Post ||
        !OpenPassedOn(QStringLiteral("SELECT ReceiveList.MatIOID FROM Receive JOIN ReceiveList "
                                     "ON Receive.ReceiveID = ReceiveList.ReceiveID WHERE Receive.State = ? "
                                     "AND COALESCE(Receive.Des, '') <> ? AND ReceiveList.MatIOID = ?"),
                      {BillState::Posted, kOnDelivery, MatIOID})
             .next())
        return false;
    prompt().inform(QStringLiteral("此单已收款或部分收款,不能撤消"));
    return true;
}

bool TUOutBill::ReadCheckedGroups(const QString& MatIOID, PostingAction action)
{
    // Dropped for each reading, so a flag changed in Locate since the last posting with this
    // object is seen.
    m_warehouseExempt.clear();
    // One read of the lines serves the line check and the groups.
    LineCheck check(*this);
    return TakeGroups(m_groups, ReadLines(MatIOID, action == PostingAction::Post, &check));
}

// The additional test by size, made only when posting and only when the IsDetailSize option is on.
// It goes through GroupLoss first, so whatever is exempt from the ordinary stock test is exempt
// here too.
bool TUOutBill::GroupsRefused(const QString& MatIOID, PostingAction action)
{
    if (action != PostingAction::Post)
        return false;
    // The options window stores 1; "TRUE" is read as well.
    const QString detail = LookupFieldValue(QStringLiteral("SoftUserMsg"), QStringLiteral("SoftUserID"),
                                            QStringLiteral("000"), QStringLiteral("IsDetailSize"))
                               .trimmed()
                               .toUpper();
    if (detail != QLatin1String("1") && detail != QLatin1String("TRUE"))
        return false;
    for (int row = 0; row < m_groups.size(); ++row) {
        const Group& g = m_groups.at(row);
        if (GroupLoss(row, action) && !SizesCovered(g)) {
            // The state is tested again before the message: if the bill can no longer be posted,
            // it is refused without the text about sizes.
            if (!StateStillAllows(MatIOID, action))
                return true;
            prompt().inform(
                QStringLiteral("第%1行货号：%2、规格：%3货品库存不足,不允许保存!").arg(row + 1).arg(g.Code, g.Model));
            return true;
        }
    }
    return false;
}

// Stock goes first: when its change is refused the order stays untouched, and false is passed on
// to the caller.
bool TUOutBill::ChangeGroup(int group, PostingAction action)
{
    const Group& g = m_groups.at(group);
    const bool posting = action == PostingAction::Post;
    if (!ChangeGroupStock(group, action, GroupChange(g, posting)))
        return false;
    UpdateOrderDirect(g, posting ? 1 : -1);
    return true;
}

// Runs after the groups and works on the bill as a whole. The header's values are the same in
// every group, so the first one stands for the bill; there must be at least one. Any step that
// returns false stops those after it.
bool TUOutBill::ClosingSteps(const QString& MatIOID, PostingAction action)
{
    const bool posting = action == PostingAction::Post;
    const Group& head = m_groups.first();
    const bool pos = head.IsPos == QStringLiteral("√");
    if (posting) {
        if (pos && gSettings.OptAutoVoucherOut && !Vouchers.Sales(MatIOID))
            return false;
        // Tested here as well because WriteReceipt deletes before it looks at the total: posting a
        // bill without payment leaves rows stored under its number alone.
        if (!head.ReceiveTotal.isZero())
            WriteReceipt(MatIOID, head);
        if (pos && gSettings.OptAutoVoucherOut && !Vouchers.Receipt(MatIOID))
            return false;
        if (!WriteInvoice(head))
            return false;
    } else {
        // Unlike posting, this does not ask for IsPos, so vouchers are removed whichever way they
        // came about.
        if (gSettings.OptAutoVoucherOut && !Vouchers.Delete(MatIOID))
            return false;
        WriteReceipt(MatIOID, Group{}); // removes the receipt on delivery
        if (!head.TaxBillNo.isEmpty())
            Run(QStringLiteral("DELETE FROM TaxBill WHERE BillNo = ?"), {head.TaxBillNo});
    }
    if (AllocatesOrders(head, posting))
        UpdateOrderQuantities(MatIOID, posting ? 1 : 0);
    return true;
}

// Builds the stock-in bill "IN" + MatIOID for the receiving warehouse LocateID from a delivery,
// replacing an earlier one unless that is posted. The unnamed flag has no effect. False means that
// it was already posted, or that the transaction did not start or commit.
bool TUOutBill::CreateSupplyStockIn(const QString& MatIOID, const QString& LocateID, bool)
{
    const QString inId = QStringLiteral("IN") + MatIOID;
    if (LookupFieldValue(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), inId, QStringLiteral("State")).trimmed() ==
        BillState::Posted) {
        // Replacing it would leave its stock in the book.
        prompt().inform(QStringLiteral("入库单%1已入帐,不能重新生成!").arg(inId));
        return false;
    }
    QString type = LookupFieldValue(QStringLiteral("InType"), QStringLiteral("Name"), QStringLiteral("配货入库"),
                                    QStringLiteral("InTypeID"))
                       .trimmed();
    // Falls back to type 1 when InType has no entry of the name looked up.
    if (type.isEmpty())
        type = QStringLiteral("1");
    const QString now = NowMinute();
    QString sizes;
    for (int i = 1; i <= SizeWidth(); ++i)
        sizes += QStringLiteral(", Size%1").arg(i);

    // Deleting the old bill and writing the new one belong in one transaction, so a failure
    // between them does not leave a header without lines.
    DbTransaction transaction;
    if (!transaction.started())
        return false;
    ExecuteSQL(QStringLiteral("DELETE FROM MatINList WHERE MatIOID = ?"), {inId});
    ExecuteSQL(QStringLiteral("DELETE FROM MatIN WHERE MatIOID = ?"), {inId});
    // The sending warehouse, MatOut.LocateID, lands in ProviderID, while the parameter becomes the
    // new bill's LocateID. The bound values follow the placeholders in the SELECT list, with the
    // bill number last.
    ExecuteSQL(QStringLiteral("INSERT INTO MatIN (MatIOID, InTypeID, LocateID, FillDate, TabNM, ISSupply, ProviderID, "
                              "RedBill, EditDate) SELECT ?, ?, ?, FillDate, TabNM, ?, LocateID, RedBill, ? "
                              "FROM MatOut WHERE MatIOID = ?"),
               {inId, type, LocateID, QStringLiteral("√√"), now, MatIOID});
    // The size columns go in at both places marked %1, so the insert list and the select list stay
    // the same length. Each line gets the receiving warehouse in place of its own.
    ExecuteSQL(QStringLiteral("INSERT INTO MatINList (MatIOID, MatID, Model, Model1, Model2, Model3, SOID, Qty, Price, "
                              "Discount, Total, LocateID, PackModel, PackQty%1, QuotePrice, QuoteTotal, EditDate) "
                              "SELECT ?, MatID, Model, Model1, Model2, Model3, SOID, Qty, Price, Discount, Total, ?, "
                              "PackModel, PackQty%1, QuotePrice, QuoteTotal, ? FROM MatOutList WHERE MatIOID = ? "
                              "ORDER BY ID")
                   .arg(sizes),
               {inId, LocateID, now, MatIOID});
    return transaction.commit();
}
