/*
 * Posts receipt bills into stock, takes them out again, and books the received quantities on the
 * purchase and sales order lines. ReadCheckedGroups gathers the bill's lines into m_groups, one
 * group per stock key, and decides in m_direct how the purchase orders are matched. GroupLoss,
 * ShortageMessages and ChangeGroup then work group by group, and ClosingSteps finishes the order
 * lines, so the read has to come before them. Both order routes end in ApplyToOrderLines, which
 * spreads an amount over the matching lines with ShareOut. CheckBeforePostCopy fills the same
 * m_groups from a stock-out bill, to settle the consent for a receipt copied from it.
 */
#include "UInBill.h"

#include "AccountingPeriod.h"
#include "BillStates.h"
#include "PayablesMonth.h"

#include "DbSession.h"
#include "DbTrans.h"
#include "Globals.h"
#include "Schema.h"
#include "SqlError.h"
#include "RowStatement.h"
#include "SqlServices.h"
#include "StockLookups.h"

#include <QDateTime>
#include <QSqlQuery>
#include <algorithm>

namespace {

// Goes behind the ORDER BY of the read in ApplyToOrderLines, whose values are worked on in memory
// and written back afterwards.
QString lockClause()
{
    return RequireSession().dialect().rowLockClause();
}

// A stored date or date-time, whichever form the engine hands over.
QDateTime dateTimeOf(const QVariant& v)
{
    // Null gives an invalid QDateTime; the caller tests isValid() instead of catching an error.
    if (v.isNull() || !v.isValid())
        return QDateTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString text = v.toString().trimmed();
    // The stored forms "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" read at once;
    // anything else goes through the parsers below.
    auto digits = [&](int from, int count) {
        // Yields -1 at the first character that is no digit. As a month, day, hour, minute or
        // second that makes the QDate or QTime invalid, and the text goes on to the parsers.
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    // Lengths 11 to 18 are kept out because the indexes below reach 18. A text of 10 characters
    // never gets to at(10): a valid date has returned by then, and an invalid one ends the next
    // condition first.
    if ((text.size() == 10 || text.size() >= 19) && text.at(4) == u'-' && text.at(7) == u'-') {
        const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
        if (date.isValid() && text.size() == 10)
            return date.startOfDay();
        // Fractions of a second are dropped here, as by left(19) below. "2024-03-05T10:20:30"
        // fails on the T and is read by the ISO parser.
        if (date.isValid() && text.at(10) == u' ' && text.at(13) == u':' && text.at(16) == u':') {
            const QTime time(digits(11, 2), digits(14, 2), digits(17, 2));
            if (time.isValid())
                return QDateTime(date, time);
        }
    }
    QDateTime t = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime::fromString(text.left(19), Qt::ISODate);
    // Last try: the date alone, at the start of its day. If that fails too, the result stays
    // invalid.
    if (!t.isValid())
        t = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")).startOfDay();
    return t;
}

// An order line's quantity family: what was ordered and what has come of it.
struct Family {
    // Column names in POList or SOList; they go into the SQL text as they stand.
    QString ordered, received;
    bool clampOnReturn; // taking back never leaves it below 0
};

// The order is fixed: 0 is the quantity, 1 the packs, and from 2 on the sizes. ApplyToOrderLines
// picks the amount by this position, so a family added elsewhere would be booked with another
// one's amount.
QList<Family> familiesOf(bool purchase, int sizes)
{
    QList<Family> f;
    if (purchase) {
        f << Family{QStringLiteral("Qty"), QStringLiteral("DgQty"), false}
          << Family{QStringLiteral("PackQty"), QStringLiteral("DgPackQty"), true};
        for (int i = 1; i <= sizes; ++i)
            f << Family{QStringLiteral("Size%1").arg(i), QStringLiteral("DgSize%1").arg(i), true};
    } else {
        f << Family{QStringLiteral("POQty"), QStringLiteral("INQty"), false}
          << Family{QStringLiteral("POPackQty"), QStringLiteral("INPackQty"), false};
        for (int i = 1; i <= sizes; ++i)
            f << Family{QStringLiteral("POSize%1").arg(i), QStringLiteral("INSize%1").arg(i), true};
    }
    return f;
}

// The families of every order line a posting touches, built once.
const QList<Family>& families(bool purchase, int sizes)
{
    // The caller gets a reference into this hash. A later call with a new key may move the
    // entries, so the reference must not be kept across calls.
    thread_local QHash<int, QList<Family>> built;
    // Purchase and sales never share a key: with 10 sizes purchase has 21 and sales has 20.
    const int key = sizes * 2 + (purchase ? 1 : 0);
    auto it = built.find(key);
    if (it == built.end())
        it = built.insert(key, familiesOf(purchase, sizes));
    return *it;
}

} // namespace

TUInBill::TUInBill(PostingPrompt* prompt)
    : TReversiblePostingBill(QStringLiteral("MatIN"), QStringLiteral("MatINList"), QStringLiteral("MatIOID"),
                             QStringLiteral("IN"), prompt)
{
}

QList<TUInBill::Group> TUInBill::ReadGroups(const QString& MatIOID) const
{
    // The dereference relies on ReadGroupLines delivering a list whenever no LineCheck is passed.
    return *readGroups(MatIOID, nullptr, nullptr);
}

// With copyLocate the lines come from a stock-out instead of a receipt. Both forms fill the same
// positions of the query, so one loop builds the groups for both; std::nullopt from ReadGroupLines
// is handed on.
std::optional<QList<TUInBill::Group>> TUInBill::readGroups(const QString& MatIOID, const QString* copyLocate,
                                                           LineCheck* check) const
{
    // A copy's groups come from the stock-out's lines, all in the copy's
    // warehouse, with what the copy leaves empty (order, source, bin) empty
    // and the sending warehouse as provider.
    const bool copy = copyLocate != nullptr;
    // Stands in for a column a copy leaves empty, so that the columns behind it keep their
    // positions.
    const QString none = QStringLiteral("''");
    LineQuery query;
    query.from = copy ? QStringLiteral(" FROM MatOutList l JOIN MatOut h ON h.MatIOID = l.MatIOID")
                      : QStringLiteral(" FROM MatINList l JOIN MatIN h ON h.MatIOID = l.MatIOID");
    // The LEFT JOIN keeps lines whose goods have no row in MMF; their CostPrice is then null.
    query.from += QStringLiteral(" LEFT JOIN MMF m ON m.MatID = l.MatID WHERE l.MatIOID = ?");
    // The loop below reads these by position, 4 to 9 for the order number and the header's values.
    // A new column belongs at the end, or the indexes there must move with it.
    query.texts = QStringList{QStringLiteral("l.Model"),
                              copy ? none : QStringLiteral("l.LocateID"),
                              QStringLiteral("COALESCE(l.Model3, '')"),
                              QStringLiteral("COALESCE(l.SOID, '')"),
                              copy ? none : QStringLiteral("COALESCE(l.POID, '')"),
                              QStringLiteral("h.RedBill"),
                              QStringLiteral("h.FillDate"),
                              copy ? none : QStringLiteral("h.SourID"),
                              QStringLiteral("h.TabNM"),
                              copy ? QStringLiteral("h.LocateID") : QStringLiteral("h.ProviderID")};
    query.values = QStringList{QStringLiteral("l.Price"), QStringLiteral("m.CostPrice"),
                               copy ? none : QStringLiteral("l.Locate1")};
    // The second key is taken to be the warehouse, which a copy removes below. Two stock-out lines
    // from different warehouses with otherwise equal keys then fall into one group.
    query.keys = LineStockKeyList();
    // The copy's lines share one warehouse: the stock-out's warehouses split nothing.
    if (copy)
        query.keys.removeAt(1);
    query.amounts = LineAmounts({QStringLiteral("l.Qty"), QStringLiteral("l.PackQty"), QStringLiteral("l.Total")});
    const std::optional<QList<GroupLine>> lines = ReadGroupLines(query, {MatIOID}, check);
    if (!lines)
        return std::nullopt;

    QList<Group> groups;
    // These belong to the group opened last and are reset with each new one, so the lines of a
    // group have to follow one another.
    bool priced = false, costed = false;
    for (const GroupLine& line : *lines) {
        const QStringList& t = line.texts;
        // The bin as stored, untrimmed.
        const QString locate1 = VariantText(line.values.at(2));
        Group& g = AddStockLine(groups, line, Group());
        if (line.opens) {
            // The header's values are the same in every line.
            if (copy)
                g.LocateID = copyLocate->trimmed();
            g.POID = t.at(4);
            g.RedBill = t.at(5);
            g.FillDate = t.at(6);
            g.SourID = t.at(7);
            g.TabNM = t.at(8);
            g.ProviderID = t.at(9);
            g.Locate1 = locate1;
            priced = costed = false;
        } else {
            // A group has room for one order number and one bin, though its lines may name
            // several; KeepLarger settles which stays.
            KeepLarger(g.POID, t.at(4));
            KeepLarger(g.Locate1, locate1);
        }
        KeepLarger(g.Price, priced, line.values.at(0));
        KeepLarger(g.MMFPrice, costed, line.values.at(1));
    }
    return groups;
}

// Settles the consent for posting the receipt that copies stock-out MatIOID into warehouse
// LocateID, before that receipt is written. Stock-out "1001" is asked about as "IN1001". An empty
// result means there is no consent or the stock-out has no lines.
std::optional<PostingConsent> TUInBill::CheckBeforePostCopy(const QString& MatIOID, const QString& LocateID)
{
    const QString copyNo = QStringLiteral("IN") + MatIOID;
    // Being called inside a transaction is a mistake of the calling code, so it raises an error
    // instead of showing a refusal.
    if (InDbTrans())
        throw SqlError(KindName() + QStringLiteral(": 入帐前的检查不能在事务中进行"), QString());
    // A copy posted already is refused when the unit writes it again.
    m_groups = *readGroups(MatIOID, &LocateID, nullptr);
    if (m_groups.isEmpty())
        return std::nullopt;
    std::optional<PostingConsent> consent;
    // The lambda can only report a bool, so the consent itself comes out through the captured
    // variable, which stays empty unless ConsentOverGroups returned one.
    RefusingOverflow([&] {
        consent = ConsentOverGroups(copyNo, PostingAction::Post);
        return consent.has_value();
    });
    return consent;
}

// Fills the entries in order, each up to its room, and puts what is left over on the last, so the
// results always add up to amount. Rooms 5 and 3 with amount 10 give 5 and 5; rooms 3 and 6 with
// amount -4 give -3 and -1. A negative room counts as 0. Without entries the list is empty and the
// amount goes nowhere.
QList<Money> TUInBill::ShareOut(const QList<Money>& room, const Money& amount)
{
    QList<Money> out(room.size());
    if (room.isEmpty())
        return out;
    const bool in = amount > Money();
    Money left = in ? amount : -amount;
    for (int i = 0; i < room.size(); ++i) {
        const Money take = std::min(std::max(room.at(i), Money()), left);
        out[i] = take;
        left -= take;
    }
    out.last() += left;
    if (!in)
        for (Money& change : out)
            change = -change;
    return out;
}

std::optional<TPostingBill::StockLoss> TUInBill::GroupLoss(int group, PostingAction action) const
{
    // Posting a negative quantity (a red bill) and unposting a positive one
    // take stock away, whatever the bill says it is.
    const Group& g = m_groups.at(group);
    // Posting a quantity of -4 takes 4 away; unposting the same group gives -4, which brings stock
    // back and needs no shortage test.
    const Money away = action == PostingAction::Post ? -g.Qty : g.Qty;
    if (IsShortageExempt(g.Code) || !(away > Money()))
        return std::nullopt;
    return StockLoss{g.MatID, g.Model, g.Model3, g.LocateID, g.SOID, away};
}

TPostingBill::ShortageTexts TUInBill::ShortageMessages(int group, PostingAction action, const Money& stock,
                                                       bool) const
{
    const Group& g = m_groups.at(group);
    const bool posting = action == PostingAction::Post;
    const QString goods = QStringLiteral("货号:%1,规格:%2").arg(g.Code, g.Model);
    // While posting, only a negative quantity can be short, so the sign is turned and -4 is shown
    // as 4.
    const QString away = Num(posting ? -g.Qty : g.Qty);
    const QString held = QStringLiteral(",库存数为") + Num(stock);
    ShortageTexts t;
    if (posting) {
        const QString values = goods + QStringLiteral(" 入库红单数为") + away + held;
        t.refusal = values + QStringLiteral(",库存不足入库红单不能入帐!");
        t.question = QStringLiteral("重要提示!!!\r\r") + values + QStringLiteral(",库存不足,是否负库存入帐!");
    } else {
        t.refusal = goods + QStringLiteral(" 入库单数为") + away + held + QStringLiteral(",库存不足入库单不能撤消入帐!");
        t.question = QStringLiteral("重要提示!!!\r\r") + goods + QStringLiteral(" 入库数为") + away + held +
                     QStringLiteral(",库存不足,是否负库存撤消入帐!");
    }
    t.question += QStringLiteral("\r\r负库存操作将写入操作日志备查");
    return t;
}

// Describes the stock row's change for one group. The total is signed with the action: a group
// worth 200 adds 200 to the row's value when posted and takes 200 out when unposted, while the
// price is handed over unsigned.
StockChange TUInBill::GroupChange(const Group& g, bool posting) const
{
    const int sign = posting ? 1 : -1;
    StockChange c = GroupStockChange(g, sign);
    // With this setting the row's cost is set to the goods' own cost price in both directions, and
    // what the bill paid does not enter it.
    if (gSettings.OptCostType.trimmed() == QStringLiteral("档案成本"))
        c.Cost = {CostRule::Set, g.MMFPrice, {}, g.MMFPrice};
    else
        c.Cost = {CostRule::WeightedAverage, {}, g.Total * Money::fromInt(sign), g.Price};
    // The bin goes with the goods received, as stored: an empty one clears the row's.
    if (posting)
        c.Extra.insert(QStringLiteral("Locate1"), g.Locate1);
    return c;
}

// One approved order line of the provider is enough. For unposting it must also have something
// received, since otherwise nothing could be taken back.
bool TUInBill::ProviderHasOrders(const QString& ProviderID, bool posting) const
{
    QString sql = QStringLiteral("SELECT POList.MatID FROM PO JOIN POList ON PO.POID = POList.POID "
                                 "WHERE PO.ProviderID = ? AND COALESCE(PO.State, '') = ?");
    if (!posting)
        sql += QStringLiteral(" AND COALESCE(POList.DgQty, 0) > 0");
    return OpenPassedOn(sql, {ProviderID, BillState::Audited}).next();
}

// Spreads the amounts over the order lines that where selects, in three steps: read the lines,
// share out each family in memory, write back the changed columns. The ORDER BY inside where
// decides which line is filled first. A sign of -1 takes a receipt back, and an empty fillDate
// leaves the receipt date alone.
void TUInBill::ApplyToOrderLines(OrderKind kind, const QString& where, const SqlParams& params,
                                 const Amounts& amounts, int sign, const QString& fillDate)
{
    const bool purchase = kind == OrderKind::Purchase;
    const TableDef& table = DescribedTable(purchase ? QStringLiteral("POList") : QStringLiteral("SOList"));
    const QList<Family>& fams = families(purchase, amounts.Sizes.size());
    // Only the families with an amount are read and written back; what was
    // ordered is read only where an amount is received.
    struct Active {
        const Family* fam;
        Money amount;
        int received, ordered; // their columns in the read, ordered -1 when not read
    };
    QList<Active> active;
    // Column 0 is the ID, and each index below is taken just before its column is appended. With
    // amounts in Qty and Size1 only, a purchase receipt reads ID, DgQty, Qty, DgSize1, Size1:
    // received 1 and 3, ordered 2 and 4.
    QStringList columns{QStringLiteral("ID")};
    for (int f = 0; f < fams.size(); ++f) {
        const Money amount =
            (f == 0 ? amounts.Qty : f == 1 ? amounts.PackQty : amounts.Sizes.at(f - 2)) * Money::fromInt(sign);
        if (amount.isZero())
            continue;
        Active a{&fams.at(f), amount, int(columns.size()), -1};
        columns << fams.at(f).received;
        // The ordered quantity limits only what comes in; taking back is limited by what was
        // received.
        if (amount > Money()) {
            a.ordered = int(columns.size());
            columns << fams.at(f).ordered;
        }
        active << a;
    }
    const bool datesReceipt = purchase && !fillDate.isEmpty();
    const int inDate = datesReceipt ? int(columns.size()) : -1;
    if (datesReceipt)
        columns << QStringLiteral("INDate");
    // A purchase receipt with no amounts still goes on, because its date may have to be recorded.
    if (active.isEmpty() && !datesReceipt)
        return;

    struct Line {
        QVariant id;
        // The places of the ID and of INDate exist but are not filled, so that the column indexes
        // fit without conversion.
        QList<Money> values;  // by column of the read
        QVariant inDate;
        QList<bool> changed;  // by active family
    };
    QList<Line> lines;
    {
        QSqlQuery& q = Run(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table.name) +
                               where + lockClause(),
                           params);
        while (q.next()) {
            Line l;
            l.id = q.value(0);
            l.values.resize(columns.size());
            for (int c = 1; c < columns.size(); ++c)
                if (c != inDate)
                    l.values[c] = Money::fromVariant(q.value(c));
            if (inDate >= 0)
                l.inDate = q.value(inDate);
            l.changed.resize(active.size());
            lines << std::move(l);
        }
        // The rows are copied out and the statement is finished before the updates below run
        // statements through Run again.
        q.finish();
    }
    // No matching order line is no error: the receipt simply counts towards no order here.
    if (lines.isEmpty())
        return;

    for (int a = 0; a < active.size(); ++a) {
        const Active& act = active.at(a);
        QList<Money> room;
        for (const Line& l : lines) {
            const Money received = l.values.at(act.received);
            // A line with 10 ordered and 12 received has a room of -2, which ShareOut treats as
            // full.
            room << (act.amount > Money() ? l.values.at(act.ordered) - received : received);
        }
        const QList<Money> changes = ShareOut(room, act.amount);
        for (int i = 0; i < lines.size(); ++i) {
            if (changes.at(i).isZero())
                continue;
            Money value = lines.at(i).values.at(act.received) + changes.at(i);
            // Taking 5 back from a line with 2 received comes to -3. A clamped family is stored as
            // 0, while DgQty keeps the -3.
            if (act.fam->clampOnReturn && changes.at(i) < Money() && value < Money())
                value = Money();
            lines[i].values[act.received] = value;
            lines[i].changed[a] = true;
        }
    }
    // The latest receipt's date, on the one line a receipt is recorded against.
    bool redated = false;
    // With several lines the receipt cannot be pinned to one of them, so no date is written.
    if (datesReceipt && lines.size() == 1) {
        const QDateTime fill = dateTimeOf(fillDate);
        const QDateTime last = dateTimeOf(lines.first().inDate);
        // A stored date that is equal or later stays; one that is missing or unreadable is
        // replaced.
        redated = fill.isValid() && (!last.isValid() || fill > last);
    }

    // Each line writes back only what changed on it.
    for (int i = 0; i < lines.size(); ++i) {
        const Line& l = lines.at(i);
        QStringList sets;
        SqlParams values;
        for (int a = 0; a < active.size(); ++a) {
            if (!l.changed.at(a))
                continue;
            sets << active.at(a).fam->received + QStringLiteral(" = ?");
            values << QVariant::fromValue(l.values.at(active.at(a).received));
        }
        if (redated) {
            sets << QStringLiteral("INDate = ?");
            values << fillDate;
        }
        if (sets.isEmpty())
            continue;
        // The ID is bound last because its placeholder follows those of the SET list.
        values << l.id;
        Run(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(table.name, sets.join(QStringLiteral(", "))), values);
    }
}

// Books the bill line by line, Direction 1 adding and any other value taking back. Each line reads
// the order lines afresh and so sees what the lines before it changed: with two order lines open
// for 5 each, two receipt lines of 5 fill one each. withPurchase is false when ChangeGroup has
// booked the purchase side already; booking it here as well would count the receipt twice.
void TUInBill::UpdateOrderLines(const QString& MatIOID, int Direction, bool withPurchase)
{
    struct Line {
        QString MatID, ListID, Model, Model3, SOID, FillDate, ProviderID;
        Amounts amounts;
    };
    QString sql = QStringLiteral("SELECT l.MatID, l.ListID, COALESCE(l.Model, ''), COALESCE(l.Model3, ''), "
                                 "COALESCE(l.SOID, ''), h.FillDate, h.ProviderID, l.Qty, l.PackQty");
    sql += SizeColumns(QStringLiteral("l.Size%1"));
    sql += QStringLiteral(" FROM MatINList l JOIN MatIN h ON h.MatIOID = l.MatIOID WHERE l.MatIOID = ? "
                          "ORDER BY l.ID");
    QList<Line> lines;
    {
        QSqlQuery& q = Run(sql, {MatIOID});
        while (q.next()) {
            Line l;
            l.MatID = TrimmedAt(q, 0);
            l.ListID = TrimmedAt(q, 1);
            l.Model = TrimmedAt(q, 2);
            l.Model3 = TrimmedAt(q, 3);
            l.SOID = TrimmedAt(q, 4);
            l.FillDate = TrimmedAt(q, 5);
            l.ProviderID = TrimmedAt(q, 6);
            l.amounts.Qty = Money::fromVariant(q.value(7));
            l.amounts.PackQty = Money::fromVariant(q.value(8));
            // The sizes start at column 9, right behind the nine fixed columns; a column added to
            // the SELECT moves this index.
            l.amounts.Sizes = SizesAt(q, 9);
            lines << std::move(l);
        }
        q.finish();
    }

    const int sign = Direction == 1 ? 1 : -1;
    for (const Line& l : lines) {
        // The sales order side needs the line's own order number, and is booked whether or not
        // withPurchase is set.
        if (!l.SOID.isEmpty()) {
            QString so = QStringLiteral(" WHERE MatID = ? AND SOID = ?");
            SqlParams params{l.MatID, l.SOID};
            if (gSettings.OptUsedModel) {
                so += QStringLiteral(" AND Model = ?");
                params << l.Model;
            }
            if (gSettings.OptUseModel3) {
                so += QStringLiteral(" AND Model3 = ?");
                params << l.Model3;
            }
            ApplyToOrderLines(OrderKind::Sales, so + QStringLiteral(" ORDER BY ID"), params, l.amounts, sign,
                              QString());
        }
        if (!withPurchase)
            continue;

        QString po;
        SqlParams params;
        // ListID is the ID of the purchase order line received against. The goods must match too,
        // and the options below narrow further, so a mismatch finds no line instead of booking on
        // a wrong one.
        if (!l.ListID.isEmpty()) {
            bool isNumber = false;
            const qlonglong id = l.ListID.toLongLong(&isNumber);
            if (!isNumber)
                continue; // names no order line
            po = QStringLiteral(" WHERE ID = ? AND MatID = ?");
            params << id << l.MatID;
        } else {
            // Without the line it came from, a receipt goes to the approved
            // orders of the bill's own provider.
            po = QStringLiteral(" WHERE MatID = ? AND POID IN "
                                "(SELECT POID FROM PO WHERE ProviderID = ? AND COALESCE(State, '') = ?)");
            params << l.MatID << l.ProviderID << BillState::Audited;
        }
        if (gSettings.OptUsedModel) {
            po += QStringLiteral(" AND Model = ?");
            params << l.Model;
        }
        if (gSettings.OptUseModel3) {
            po += QStringLiteral(" AND COALESCE(Model3, '') = ?");
            params << l.Model3;
        }
        if (gSettings.OptStockSOID) {
            po += QStringLiteral(" AND COALESCE(SOID, '') = ?");
            params << l.SOID;
        }
        // The oldest order is filled first, with POID and ID settling ties. A receipt of 8 against
        // 6 open in March and 10 open in April books 6 and 2.
        po += QStringLiteral(" ORDER BY (SELECT FillDate FROM PO WHERE PO.POID = POList.POID), POID, ID");
        ApplyToOrderLines(OrderKind::Purchase, po, params, l.amounts, sign, l.FillDate);
    }
}

QVariantMap TUInBill::HeaderColumns(PostingAction) const
{
    return ConfirmedBy(QStringLiteral("Manager"));
}

// True means refused, with the message already shown.
bool TUInBill::KindRefuses(const QString& MatIOID, PostingAction action)
{
    // A fee bill is booked by its own posting, with its payment, never into
    // Stock: whoever hands one over here is refused.
    if (IsFeeBill(MatIOID)) {
        prompt().inform(QStringLiteral("费用单请在费用单中入帐或撤消入帐!"));
        return true;
    }
    // The payment test matters only for unposting: one posted payment that lists the bill, even
    // for part of it, keeps it posted.
    if (action == PostingAction::Post ||
        !OpenPassedOn(QStringLiteral("SELECT PayList.MatIOID FROM Pay JOIN PayList ON Pay.PayID = PayList.PayID "
                                     "WHERE Pay.State = ? AND PayList.MatIOID = ?"),
                      {BillState::Posted, MatIOID})
             .next())
        return false;
    prompt().inform(QStringLiteral("此单已付款或部分付款,不能撤消入帐"));
    return true;
}

// Two locks in turn: the base class's month test, then the payables month. The first refusal ends
// it, so the second message does not follow the first.
bool TUInBill::MonthRefuses(PostingAction action)
{
    if (TReversiblePostingBill::MonthRefuses(action))
        return true;
    if (!PayablesMonth::StockInLocked(CurrentBill(), BillDate()))
        return false;
    prompt().inform(PayablesMonth::PostRefusal);
    return true;
}

// The mark is compared trimmed, and a null one counts as no fee bill.
bool TUInBill::IsFeeBill(const QString& MatIOID)
{
    return SQLFirstValue(QStringLiteral("SELECT COALESCE(IsNotSale, '') FROM MatIN WHERE MatIOID = ?"), {MatIOID.trimmed()})
               .trimmed() == QStringLiteral("√");
}

bool TUInBill::ReadCheckedGroups(const QString& MatIOID, PostingAction)
{
    // One read of the lines serves the line check and the groups.
    LineCheck check(*this);
    if (!TakeGroups(m_groups, readGroups(MatIOID, nullptr, &check)))
        return false;
    // first() relies on TakeGroups having returned false when there are no groups.
    const QString sour = m_groups.first().SourID.trimmed(); // every group carries the header's values
    // Direct means the bill names exactly one source order; "A;B" names two and does not qualify.
    // ChangeGroup then books the purchase lines per group. Its WHERE compares neither Model3 nor
    // the line's SOID, so with either option on the lines are matched in UpdateOrderLines instead.
    m_direct = !sour.isEmpty() && !sour.contains(QLatin1Char(';')) && !gSettings.OptUseModel3 &&
               !gSettings.OptStockSOID;
    return true;
}

bool TUInBill::ChangeGroup(int group, PostingAction action)
{
    const Group& g = m_groups.at(group);
    const bool posting = action == PostingAction::Post;
    // Stock goes first: when its change is refused, the group's order lines stay untouched.
    if (!ChangeGroupStock(group, action, GroupChange(g, posting)))
        return false;
    if (m_direct) {
        // The warehouse is compared here, which the route through UpdateOrderLines does not do.
        QString po = QStringLiteral(" WHERE COALESCE(POID, '') = ? AND MatID = ? AND COALESCE(LocateID, '') = ?");
        SqlParams params{g.SourID, g.MatID, g.LocateID};
        if (gSettings.OptUsedModel) {
            po += QStringLiteral(" AND COALESCE(Model, '') = ?");
            params << g.Model;
        }
        // Without the pack unit option the packs are passed as zero, and ApplyToOrderLines skips a
        // zero amount.
        const Amounts amounts{g.Qty, gSettings.OptPackUnit ? g.PackQty : Money(), g.Sizes};
        ApplyToOrderLines(OrderKind::Purchase, po + QStringLiteral(" ORDER BY ID"), params, amounts, posting ? 1 : -1,
                          QString());
    }
    return true;
}

// Runs on the groups and m_direct left by ReadCheckedGroups. A direct bill has only its sales
// order lines left to book; otherwise the purchase lines follow here too, provided the provider
// has approved orders.
bool TUInBill::ClosingSteps(const QString& MatIOID, PostingAction action)
{
    const bool posting = action == PostingAction::Post;
    const int direction = posting ? 1 : 0;
    if (m_direct)
        UpdateOrderLines(MatIOID, direction, false);
    else if (ProviderHasOrders(m_groups.first().ProviderID, posting))
        UpdateOrderLines(MatIOID, direction, true);
    return true;
}
