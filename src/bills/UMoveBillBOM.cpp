/*
 * Posts bills that split goods into the components of their recipe or assemble them from these,
 * and writes a stock card entry for each movement. ReadPostingGroups loads the lines and sets the
 * direction for the whole bill; LockedGroupsRefused tests the stock; ChangeGroup then handles one
 * line at a time. Splitting takes the goods out first, because their cost is the value shared
 * among the components. Assembling starts from the line's price and shares that value over the
 * components it uses up. Consume takes stock out oldest first, while FindRow, AddToRow and
 * InsertStock put it in.
 */
#include "UMoveBillBOM.h"

#include "DbSession.h"
#include "Schema.h"
#include "Globals.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "StockLookups.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

namespace {

QString costType() { return gSettings.OptCostType.trimmed(); }
// With these two cost types, rows of the same goods are kept apart by their cost. FindRow then
// matches the Cost column too, and the assembly test counts stock at one cost only.
bool byCostLayer()
{
    const QString t = costType();
    return t == QStringLiteral("进货价") || t == QStringLiteral("先进先出");
}
bool weightedAverage() { return costType() == QStringLiteral("加权平均价"); }

// The driver may deliver a date or a text. Of a text only the first ten characters count, which
// cuts off a time; a text in another form gives an invalid date.
QDate dateOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    return QDate::fromString(v.toString().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

QVariant mv(const Money& m) { return QVariant::fromValue(m); }

// An empty text compared as a value: a null QString would be bound as NULL.
QString nonNull(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

} // namespace

TUMoveBillBOM::TUMoveBillBOM(PostingPrompt* prompt)
    : TPostingBill(QStringLiteral("POS_MatMove"), QStringLiteral("POS_MatMoveList"), QStringLiteral("MatIOID"),
                   QStringLiteral("Part"), prompt)
{
}

// One entry per bill line, in ID order, which is also the posting order. The inner join to MMF
// leaves out a line whose goods have no row there.
QList<TUMoveBillBOM::Line> TUMoveBillBOM::ReadLines(const QString& MatIOID) const
{
    QSqlQuery q = OpenPassedOn(
        QStringLiteral("SELECT l.MatID, m.Code, m.Unit, l.ID, h.LocateIDOut, h.LocateIDIN, l.Price, l.Qty, "
                       "l.Model1, h.FillDate, h.AcceptNM FROM POS_MatMoveList l "
                       "JOIN POS_MatMove h ON h.MatIOID = l.MatIOID JOIN MMF m ON m.MatID = l.MatID "
                       "WHERE l.MatIOID = ? ORDER BY l.ID"),
        {MatIOID});
    QList<Line> lines;
    while (q.next()) {
        Line l;
        l.MatID = TrimmedAt(q, 0);
        l.Code = TrimmedAt(q, 1);
        l.Unit = TrimmedAt(q, 2);
        l.ID = q.value(3);
        l.LocateIDOut = TrimmedAt(q, 4);
        l.LocateIDIN = TrimmedAt(q, 5);
        l.Price = Money::fromVariant(q.value(6));
        l.Qty = Money::fromVariant(q.value(7));
        l.Model1 = TrimmedAt(q, 8);
        l.FillDate = q.value(9);
        l.AcceptNM = TrimmedAt(q, 10);
        lines << l;
    }
    return lines;
}

// Reads one level of the recipe: p is the row of the goods in Bom and c the rows directly below
// it. A component with a recipe of its own is not broken down further. The order by KeyID matters,
// since ShareValue gives the rounding remainder to the last component. Goods without a recipe give
// an empty list.
QList<TUMoveBillBOM::Component> TUMoveBillBOM::ReadComponents(const QString& MatID)
{
    QList<Component> components;
    // Read for every line: one prepared statement serves them all.
    ReadPrepared(QStringLiteral("SELECT c.MatID, m.Code, m.Model, c.UseQty, m.CostPrice, m.BatchPrice, m.RetailPrice "
                                "FROM Bom p JOIN Bom c ON c.Parent = p.KeyID JOIN MMF m ON m.MatID = c.MatID "
                                "WHERE p.MatID = ? ORDER BY c.KeyID"),
                 {MatID}, [&](QSqlQuery& q) {
                     while (q.next()) {
                         Component c;
                         c.MatID = TrimmedAt(q, 0);
                         c.Code = TrimmedAt(q, 1);
                         c.Model = TrimmedAt(q, 2);
                         c.UseQty = Money::fromVariant(q.value(3));
                         if (c.UseQty.isZero())
                             c.UseQty = Money::fromInt(1); // a recipe row without a quantity uses one piece
                         c.CostPrice = Money::fromVariant(q.value(4));
                         c.BatchPrice = Money::fromVariant(q.value(5));
                         c.RetailPrice = Money::fromVariant(q.value(6));
                         components << c;
                     }
                 });
    return components;
}

// Splits a value in proportion to cost price times quantity used, each share rounded to two
// decimals. With a Total of 100 and weights of 20 and 10, the first gets 66.67 and the last the
// remaining 33.33, so the shares add up to the Total exactly.
QList<Money> TUMoveBillBOM::ShareValue(const Money& Total, const QList<Component>& components)
{
    QList<Money> shares;
    if (components.isEmpty())
        return shares;
    QList<Money> weights;
    Money sum;
    for (const Component& c : components) {
        weights << c.CostPrice * c.UseQty;
        sum += weights.last();
    }
    // Without cost prices there is no proportion and the division by the sum would fail, so the
    // value is split evenly: 100 over three components gives 33.33, 33.33 and 33.34.
    const bool equal = sum.isZero();
    const Money count = Money::fromInt(components.size());
    Money given;
    for (int i = 0; i + 1 < components.size(); ++i) {
        const Money share = equal ? (Total / count).rounded(2) : (Total * weights.at(i) / sum).rounded(2);
        shares << share;
        given += share;
    }
    shares << Total - given; // the last takes what rounding left over
    return shares;
}

// Works out for each component the pieces moved (N), its part of the value and the resulting unit
// cost (k). For Q = 2, a use of 3 and a share of 60, N is 6 and k is 10. LockedGroupsRefused and
// AssembleLine pass the same arguments, so the test and the posting see the same figures.
QList<TUMoveBillBOM::Share> TUMoveBillBOM::Shares(const Money& Q, const Money& lineValue,
                                                  const QList<Component>& components)
{
    const QList<Money> values = ShareValue(lineValue, components);
    QList<Share> shares;
    for (int i = 0; i < components.size(); ++i) {
        Share s{components.at(i), Q * components.at(i).UseQty, values.at(i), Money()};
        // With no pieces moved there is nothing to divide by, and k stays zero.
        if (!s.N.isZero())
            s.k = s.value / s.N;
        shares << s;
    }
    return shares;
}

// Takes Qty out of the rows, oldest first, and returns the average unit cost of what was taken.
// With 3 pieces at 10 and then 5 at 12, taking 4 deletes the first row, leaves 4 in the second and
// returns (30 + 12) / 4 = 10.5. When the rows run out it shows a message and returns nothing; the
// rows used up by then are already deleted, so the caller must not carry on.
std::optional<Money> TUMoveBillBOM::Consume(const QString& MatID, const QString& Model, const QString& LocateID,
                                            const Money& Qty, const std::optional<Money>& reaverageAt)
{
    SqlParams params{MatID, LocateID};
    QString sql = QStringLiteral("SELECT ID, Qty, CostPrice FROM Stock WHERE MatID = ? AND LocateID = ?");
    // Without a model, or with the option off, rows of every model are taken.
    if (!Model.isEmpty() && gSettings.OptUsedModel) {
        sql += QStringLiteral(" AND COALESCE(Model1, '') = ?");
        params << Model;
    }
    // Rows without a date count as the oldest on every engine.
    sql += QStringLiteral(" ORDER BY CASE WHEN InDate IS NULL THEN 0 ELSE 1 END, InDate, "
                          "CASE WHEN Editdate IS NULL THEN 0 ELSE 1 END, Editdate, ID") +
           RequireSession().dialect().rowLockClause();
    struct Row {
        QVariant ID;
        Money Qty, CostPrice;
    };
    QList<Row> rows;
    QSqlQuery& q = Run(sql, params);
    while (q.next())
        rows << Row{q.value(0), Money::fromVariant(q.value(1)), Money::fromVariant(q.value(2))};
    // The rows are copied and the query is closed before the loop starts, since the loop updates
    // and deletes in the same table.
    q.finish();

    const QString ranOut = QStringLiteral("处理先进先出时异常!");
    Money left = Qty, taken;
    try {
        for (const Row& r : rows) {
            if (left <= Money())
                break;
            // Strictly greater: a row holding exactly what is left goes on to the delete below, so
            // no row of zero remains and the division by what the row keeps cannot meet a zero.
            if (r.Qty > left) {
                taken += r.CostPrice * left;
                const Money keeps = r.Qty - left;
                // Taking 4 at a given cost of 9 from a row of 10 at 8 leaves (80 - 36) / 6, about
                // 7.33, for each of the 6 pieces that stay. Without a given cost the row keeps its
                // cost price.
                if (reaverageAt) {
                    // What stays is valued as if the part taken had cost the given unit cost.
                    const Money cost = (r.CostPrice * r.Qty - left * *reaverageAt) / keeps;
                    Run(QStringLiteral("UPDATE Stock SET Qty = ?, CostPrice = ? WHERE ID = ?"),
                        {mv(keeps), mv(cost), r.ID});
                } else {
                    Run(QStringLiteral("UPDATE Stock SET Qty = ? WHERE ID = ?"), {mv(keeps), r.ID});
                }
                left = Money();
                break;
            }
            taken += r.CostPrice * r.Qty;
            left -= r.Qty;
            Run(QStringLiteral("DELETE FROM Stock WHERE ID = ?"), {r.ID});
        }
    } catch (...) {
        // A failed statement is passed on after the message, so the posting around it still fails
        // with the original error.
        if (left > Money())
            prompt().inform(ranOut);
        throw;
    }
    if (left > Money()) {
        prompt().inform(ranOut);
        return std::nullopt;
    }
    // Nothing asked for means nothing taken; zero is returned instead of dividing by it.
    return Qty.isZero() ? Money() : taken / Qty;
}

// Consume with a plain result, where -1 stands for stock that ran out. UnitCost is read only under
// the weighted average, where it revalues the pieces that stay in a partly used row.
Money TUMoveBillBOM::ConsumeStockFifo(const QString& MatID, const QString& Model, const QString& LocateID,
                                      const QString& BillNo, const QString& UnitCost, const Money& Qty)
{
    Q_UNUSED(BillNo);
    std::optional<Money> reaverageAt;
    if (weightedAverage())
        reaverageAt = Money::fromString(UnitCost);
    return Consume(MatID, Model, LocateID, Qty, reaverageAt).value_or(Money::fromInt(-1));
}

// Takes the stock out and records its average cost as the price of the bill line. When the stock
// runs out it returns -1 and leaves the line as it was; a zero quantity does not touch the line
// either.
Money TUMoveBillBOM::ConsumeStockPriceLine(const QString& MatID, const QString& Model, const QString& LocateID,
                                           const QVariant& LineID, const Money& Qty)
{
    const std::optional<Money> cost = Consume(MatID, Model, LocateID, Qty, std::nullopt);
    if (!cost)
        return Money::fromInt(-1);
    if (!Qty.isZero())
        SetLinePrice(LineID, *cost, Qty);
    return *cost;
}

// Looks up the line's quantity first, because the total has to be rewritten together with the
// price.
void TUMoveBillBOM::SetLinePrice(const QVariant& LineID, const QString& Price)
{
    const Money qty = Money::fromString(
        SQLFirstValue(QStringLiteral("SELECT Qty FROM POS_MatMoveList WHERE ID = ?"), {LineID}));
    SetLinePrice(LineID, Money::fromString(Price), qty);
}

void TUMoveBillBOM::SetLinePrice(const QVariant& LineID, const Money& price, const Money& qty)
{
    Run(QStringLiteral("UPDATE POS_MatMoveList SET Price = ?, Total = ? WHERE ID = ?"),
        {mv(price), mv(qty * price), LineID});
}

// Finds and locks the row that incoming goods are added to, the one with the lowest ID if several
// match. The cost counts only when rows are kept by cost, and callers pass it rounded to two
// decimals, as it is stored in the Cost column. A result that is not found tells the caller to
// insert a row.
TPostingBill::StockRows TUMoveBillBOM::FindRow(const QString& MatID, const QString& Model1, const QString& LocateID,
                                               const Money& cost) const
{
    SqlParams params{MatID, nonNull(Model1), LocateID};
    QString sql = QStringLiteral(
        "SELECT ID, Qty, CostPrice FROM Stock WHERE MatID = ? AND COALESCE(Model1, '') = ? AND LocateID = ?");
    if (byCostLayer()) {
        // The column itself, so that SQLite compares it as a number.
        sql += QStringLiteral(" AND Cost = ?");
        params << mv(cost);
    }
    sql += QStringLiteral(" ORDER BY ID") + RequireSession().dialect().rowLockClause();
    StockRows row;
    const auto find = [&] {
        QSqlQuery& q = Run(sql, params);
        if (q.next()) {
            row.ID = q.value(0);
            row.Qty = Money::fromVariant(q.value(1));
            row.CostPrice = Money::fromVariant(q.value(2));
            row.Sum = row.Qty;
        }
        q.finish();
    };
    find();
    // None: the key is held and looked for again, so that another posting
    // creating the row at the same time adds to it rather than beside it.
    if (const QString keyLock = StockKeyLock(); !row.found() && !keyLock.isEmpty()) {
        Run(keyLock, {StockKeyLockText(MatID, LocateID)}).finish();
        find();
    }
    return row;
}

// Adds a quantity and, under the weighted average, mixes its value into the cost. A row of 10 at 8
// that receives 5 worth 55 becomes 15 at (80 + 55) / 15 = 9. With the other cost types the row's
// cost stays as it is.
void TUMoveBillBOM::AddToRow(const StockRows& row, const Money& qty, const Money& value, const Line* received)
{
    const Money total = row.Qty + qty;
    QString sql = QStringLiteral("UPDATE Stock SET Qty = ?");
    SqlParams params{mv(total)};
    // A row of -5 that receives 5 ends at zero, where no average exists, so it keeps its old cost.
    if (weightedAverage() && !qty.isZero() && !total.isZero()) {
        const Money cost = (row.CostPrice * row.Qty + value) / total;
        sql += QStringLiteral(", CostPrice = ?, Cost = ?");
        params << mv(cost) << mv(cost.rounded(2));
    }
    // Given only when the receipt is to be marked on the row; without a line the dates and the
    // operator stay unchanged.
    if (received) {
        sql += QStringLiteral(", LastINDate = ?, Operator = ?, Editdate = ?");
        params << received->FillDate << gLogin.CurrentUserName << NowMinute();
    }
    Run(sql + QStringLiteral(" WHERE ID = ?"), params << row.ID);
}

// The columns that both directions fill alike. Costs and prices are left to the caller, since
// splitting and assembling derive them differently. InDate gets the day without a time; it is the
// date by which Consume later finds the oldest rows.
DataRow TUMoveBillBOM::NewStockRow(const QString& MatID, const QString& Model1, const QString& LocateID,
                                   const Money& qty, const Line& l)
{
    return {{QStringLiteral("MatID"), MatID},
            {QStringLiteral("Model1"), Model1},
            {QStringLiteral("LocateID"), LocateID},
            {QStringLiteral("Qty"), mv(qty)},
            {QStringLiteral("Begindate"), l.FillDate},
            {QStringLiteral("InDate"), dateOf(l.FillDate)},
            {QStringLiteral("Unit"), l.Unit},
            {QStringLiteral("LastINDate"), l.FillDate},
            {QStringLiteral("Operator"), gLogin.CurrentUserName},
            {QStringLiteral("Editdate"), NowMinute()}};
}

void TUMoveBillBOM::InsertStock(const DataRow& row)
{
    // Built from the schema's description, so every column name is checked.
    Run(InsertSql(QStringLiteral("Stock"), row.keys()), row.values());
}

// Writes one stock card entry; begin must be the stock read before the movement. With begin 10 and
// qty -4 the entry shows 4 going out, an end of 6 and the tag "-". Total and cost go to the side
// that moved, and the other side gets zeros.
void TUMoveBillBOM::CardRow(const QString& type, const QString& MatIOID, const QVariant& FillDate,
                            const QString& MatID, const QString& LocateID, const QString& Model,
                            const Money& unitCost, const Money& begin, const Money& qty, const Money& total,
                            const Money& cost, const QString& provider)
{
    // Positive quantities move in ("+"), negative ones out ("-").
    const bool in = qty >= Money();
    const Money n = in ? qty : -qty;
    // The unit cost is written as text into the Unit column.
    Run(QStringLiteral("INSERT INTO MatCard (LocateID, MatID, Unit, Model, BeginQty, InQty, OutQty, EndQty, IOTag, "
                       "BillTypeID, MatIOID, FillDate, ConfirmDate, ProviderID, InTotal, InCost, OutTotal, OutCost, "
                       "Operator, EditDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {LocateID, MatID, unitCost.toPlainString(), Model, mv(begin), mv(in ? n : Money()), mv(in ? Money() : n),
         mv(begin + qty), in ? QStringLiteral("+") : QStringLiteral("-"), type, MatIOID, FillDate,
         QDate::currentDate(), provider, mv(in ? total : Money()), mv(in ? cost : Money()),
         mv(in ? Money() : total), mv(in ? Money() : cost), gLogin.CurrentUserName, QDateTime::currentDateTime()});
}

// Looks each name up once per posting, as a bill's lines share their warehouses. ReadPostingGroups
// empties the store, so a name changed in between is read again.
const QString& TUMoveBillBOM::LocateName(const QString& LocateID)
{
    auto it = m_locateNames.find(LocateID);
    if (it == m_locateNames.end())
        it = m_locateNames.insert(LocateID, LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"),
                                                             LocateID, QStringLiteral("Name"))
                                                .trimmed());
    return *it;
}

bool TUMoveBillBOM::PostBill(const QString& MatIOID)
{
    return Perform(MatIOID, PostingAction::Post, true);
}

// Prepares the state the later steps work on. A bill without lines returns false before the
// direction is read from the first line.
bool TUMoveBillBOM::ReadPostingGroups(const QString& MatIOID, PostingAction)
{
    m_locateNames.clear();
    m_lines = ReadLines(MatIOID);
    if (m_lines.isEmpty())
        return false;
    // AcceptNM comes from the bill's header, so the first line speaks for the whole bill. Any
    // value other than this one means splitting.
    m_assembly = m_lines.first().AcceptNM == QStringLiteral("组装");
    return true;
}

// Locks the stock of the bill's goods and of their direct components in both warehouses. The order
// by ID lets two postings take shared rows in the same sequence, so that they wait for each other
// rather than deadlock. An engine without a row lock clause gets an empty text.
QString TUMoveBillBOM::StockLockSql() const
{
    const QString lock = RequireSession().dialect().rowLockClause();
    if (lock.isEmpty())
        return QString();
    return QStringLiteral("SELECT ID FROM Stock WHERE EXISTS (SELECT 1 FROM POS_MatMoveList l "
                          "JOIN POS_MatMove h ON h.MatIOID = l.MatIOID WHERE l.MatIOID = ? "
                          "AND Stock.LocateID IN (h.LocateIDOut, h.LocateIDIN) AND (l.MatID = Stock.MatID "
                          "OR EXISTS (SELECT 1 FROM Bom p JOIN Bom c ON c.Parent = p.KeyID "
                          "WHERE p.MatID = l.MatID AND c.MatID = Stock.MatID))) ORDER BY ID") +
           lock;
}

// Tests each line by itself, before anything is written. Two lines of 6 against a stock of 10 both
// pass here; the second then fails in Consume, which finds only 4 left.
bool TUMoveBillBOM::LockedGroupsRefused(const QString&, PostingAction)
{
    for (const Line& l : m_lines) {
        if (l.Qty.isZero())
            continue;
        // Splitting needs the goods themselves at LocateIDOut. Assembling needs the components,
        // and those lie at LocateIDIN.
        if (!m_assembly) {
            if (GetStockQtyByModel(l.MatID, l.Model1, l.LocateIDOut) < l.Qty) {
                prompt().inform(QStringLiteral("货品 ") + l.Code + QStringLiteral(" 库存不足,拆分单不能入帐!"));
                return true;
            }
            continue;
        }
        // The value is rounded just as AssembleLine does it, so that k, and with it the cost
        // looked up below, comes out the same.
        for (const Share& s : Shares(l.Qty, (l.Qty * l.Price).rounded(2), ReadComponents(l.MatID))) {
            const Money stock = byCostLayer()
                                    ? GetStockQtyByCost(s.c.MatID, s.c.Model, l.LocateIDIN, s.k.toString(2))
                                    : GetStockQtyByModel(s.c.MatID, s.c.Model, l.LocateIDIN);
            if (stock < s.N) {
                prompt().inform(QStringLiteral("货品 ") + l.Code + QStringLiteral(" 库存不足,组装单不能入帐!"));
                return true;
            }
        }
    }
    return false;
}

bool TUMoveBillBOM::ChangeGroup(int group, PostingAction)
{
    const Line& l = m_lines.at(group);
    if (l.Qty.isZero())
        return true; // moves nothing
    return m_assembly ? AssembleLine(l) : SplitLine(l);
}

// Takes the goods out at LocateIDOut and brings the components in at LocateIDIN with the same
// total value. Two pieces costing 50 each give 100. Components with cost 20 used once and cost 10
// used three times weigh 20 and 30, so they get 40 and 60: 2 pieces at 20 and 6 pieces at 10.
bool TUMoveBillBOM::SplitLine(const Line& l)
{
    const QString& MatIOID = CurrentBill();
    const bool standard = costType() == QStringLiteral("标准价");
    // Read before Consume changes the rows, as the card entry at the end needs the opening stock.
    const Money B = GetStockQtyByModel(l.MatID, l.Model1, l.LocateIDOut);
    const std::optional<Money> taken = Consume(l.MatID, l.Model1, l.LocateIDOut, l.Qty, std::nullopt);
    if (!taken)
        return false;
    const Money v = *taken; // the unit cost of the goods taken out is the line's price
    SetLinePrice(l.ID, v, l.Qty);
    const Money outValue = l.Qty * v;
    const QString from = LocateName(l.LocateIDOut);
    for (const Share& s : Shares(l.Qty, outValue.rounded(2), ReadComponents(l.MatID))) {
        // Read afresh for each component, so that one listed twice opens its second card entry
        // with the first addition included.
        const Money Bc = GetStockQtyByModel(s.c.MatID, s.c.Model, l.LocateIDIN);
        // Rounded for finding the row and for the Cost column; CostPrice keeps the unrounded unit
        // cost.
        const Money K = s.k.rounded(2);
        const StockRows row = FindRow(s.c.MatID, s.c.Model, l.LocateIDIN, K);
        if (row.found()) {
            AddToRow(row, s.N, s.value, &l); // each component re-averages with its own value
        } else {
            DataRow added = NewStockRow(s.c.MatID, s.c.Model, l.LocateIDIN, s.N, l);
            // Under the standard price a new row is inserted without cost and price columns.
            if (!standard) {
                added.insert(QStringLiteral("CostPrice"), mv(s.k));
                added.insert(QStringLiteral("Cost"), mv(K));
                added.insert(QStringLiteral("Price"), mv(s.k));
                added.insert(QStringLiteral("Price1"), mv(s.c.BatchPrice));
                added.insert(QStringLiteral("Price2"), mv(s.c.RetailPrice));
            }
            InsertStock(added);
        }
        // The total is the rounded share, while the cost is quantity times unit cost. The sending
        // warehouse is entered as the provider.
        CardRow(QStringLiteral("拆分入库"), MatIOID, l.FillDate, s.c.MatID, l.LocateIDIN, s.c.Model, s.k, Bc, s.N,
                s.value, s.N * s.k, from);
    }
    CardRow(QStringLiteral("拆分出库"), MatIOID, l.FillDate, l.MatID, l.LocateIDOut, l.Model1, v, B, -l.Qty,
            outValue.rounded(2), outValue, LocateName(l.LocateIDIN));
    return true;
}

// The finished goods go into LocateIDOut and the components leave LocateIDIN. The line's price
// sets the value here, whereas SplitLine overwrites that price with the cost found.
bool TUMoveBillBOM::AssembleLine(const Line& l)
{
    const QString& MatIOID = CurrentBill();
    const Money p = l.Price;
    const Money P = p.rounded(2);
    const Money B = GetStockQtyByModel(l.MatID, l.Model1, l.LocateIDOut);
    const StockRows row = FindRow(l.MatID, l.Model1, l.LocateIDOut, P);
    if (row.found()) {
        AddToRow(row, l.Qty, p * l.Qty);
    } else {
        DataRow added = NewStockRow(l.MatID, l.Model1, l.LocateIDOut, l.Qty, l);
        added.insert(QStringLiteral("CostPrice"), mv(p));
        added.insert(QStringLiteral("Cost"), mv(P));
        InsertStock(added);
    }
    const Money inValue = l.Qty * p;
    const QString to = LocateName(l.LocateIDOut);
    for (const Share& s : Shares(l.Qty, inValue.rounded(2), ReadComponents(l.MatID))) {
        const Money Bc = GetStockQtyByModel(s.c.MatID, s.c.Model, l.LocateIDIN);
        // Under the weighted average a component leaves at its share of the line's value, not at
        // its row's cost, and what stays in the row is revalued to match.
        std::optional<Money> reaverageAt;
        if (weightedAverage())
            reaverageAt = s.k.rounded(2);
        // By now the finished goods and perhaps earlier components are already written, so a false
        // result has to end the whole posting.
        if (!Consume(s.c.MatID, s.c.Model, l.LocateIDIN, s.N, reaverageAt))
            return false;
        CardRow(QStringLiteral("组装出库"), MatIOID, l.FillDate, s.c.MatID, l.LocateIDIN, s.c.Model, s.k, Bc, -s.N,
                s.value, s.N * s.k, to);
    }
    CardRow(QStringLiteral("组装入库"), MatIOID, l.FillDate, l.MatID, l.LocateIDOut, l.Model1, p, B, l.Qty,
            inValue.rounded(2), inValue, LocateName(l.LocateIDIN));
    return true;
}
