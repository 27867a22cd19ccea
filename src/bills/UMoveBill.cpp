/*
 * Posts a transfer as two opposite stock changes for each group of bill lines, one at the sending
 * and one at the receiving warehouse. ReadLines folds the sorted lines into groups, and
 * ReadCheckedGroups keeps them in m_groups. That read has to come first, because the shortage
 * test, its messages and the stock change address a group by its index there. ChangeGroup then
 * locks the rows, repeats the shortage test and lets MoveGroup write both sides.
 */
#include "UMoveBill.h"

#include "Globals.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "StockLookups.h"

#include <QSqlQuery>

TUMoveBill::TUMoveBill(PostingPrompt* prompt)
    : TPostingBill(QStringLiteral("MatMove"), QStringLiteral("MatMoveList"), QStringLiteral("MatIOID"),
                   QStringLiteral("Move"), prompt)
{
}

QList<TUMoveBill::Group> TUMoveBill::ReadGroups(const QString& MatIOID) const
{
    // No check is passed, so nothing can refuse the lines and the optional can be read directly.
    return *ReadLines(MatIOID, nullptr);
}

std::optional<QList<TUMoveBill::Group>> TUMoveBill::ReadLines(const QString& MatIOID, LineCheck* check) const
{
    LineQuery query;
    query.from = QStringLiteral(" FROM MatMoveList l JOIN MatMove h ON h.MatIOID = l.MatIOID "
                                "LEFT JOIN MMF m ON m.MatID = l.MatID WHERE l.MatIOID = ?");
    query.texts = QStringList{QStringLiteral("l.Model"),          QStringLiteral("COALESCE(l.Model3, '')"),
                              QStringLiteral("COALESCE(l.SOIDOut, '')"), QStringLiteral("COALESCE(l.SOIDIn, '')"),
                              QStringLiteral("h.LocateIDOut"),    QStringLiteral("h.LocateIDIN"),
                              QStringLiteral("h.FillDate")};
    query.values = QStringList{QStringLiteral("l.CostPrice")};
    query.keys = QStringList{QStringLiteral("l.MatID")};
    // An option that is off leaves its column out of the key. Lines that differ only in that
    // column then fall into one group, and the group keeps the largest value.
    if (gSettings.OptUseModel3)
        query.keys << QStringLiteral("COALESCE(l.Model3, '')");
    if (gSettings.OptStockSOID)
        query.keys << QStringLiteral("COALESCE(l.SOIDOut, '')") << QStringLiteral("COALESCE(l.SOIDIn, '')");
    query.amounts = LineAmounts({QStringLiteral("l.Qty"), QStringLiteral("l.PackQty")});

    const std::optional<QList<GroupLine>> lines = ReadGroupLines(query, {MatIOID}, check);
    if (!lines)
        return std::nullopt;
    QList<Group> groups;
    bool costed = false;
    for (const GroupLine& line : *lines) {
        const QStringList& t = line.texts;
        // A line that opens a group sets every text. The later lines of the group only add amounts
        // and raise the values that are no key. This relies on lines of one key arriving next to
        // each other.
        if (line.opens) {
            Group& g = groups.emplaceBack();
            g.MatID = line.MatID;
            g.Code = line.Code;
            g.Model = t.at(0);
            g.Model3 = t.at(1);
            g.SOIDOut = t.at(2);
            g.SOIDIn = t.at(3);
            g.LocateIDOut = t.at(4);
            g.LocateIDIN = t.at(5);
            g.FillDate = t.at(6);
            g.Sizes = QList<Money>(SizeWidth());
            // Reset with each group, so that the search for the largest cost price starts afresh
            // and takes nothing over from the group before.
            costed = false;
        } else {
            // What is no key is the largest the group's lines hold.
            Group& g = groups.last();
            KeepLarger(g.Code, line.Code);
            KeepLarger(g.Model, t.at(0));
            KeepLarger(g.Model3, t.at(1));
            KeepLarger(g.SOIDOut, t.at(2));
            KeepLarger(g.SOIDIn, t.at(3));
        }
        Group& g = groups.last();
        KeepLarger(g.CostPrice, costed, line.values.at(0));
        g.Qty += line.amounts.at(0);
        g.PackQty += line.amounts.at(1);
        // Amounts 0 and 1 are the quantity and the packs, so the sizes start at index 2.
        for (int i = 0; i < g.Sizes.size(); ++i)
            g.Sizes[i] += line.amounts.at(2 + i);
    }
    return groups;
}

bool TUMoveBill::PostBill(const QString& MatIOID)
{
    return Perform(MatIOID, PostingAction::Post, true);
}

QVariantMap TUMoveBill::HeaderColumns(PostingAction) const
{
    return {{QStringLiteral("ConfirmDate"), Today()}};
}

bool TUMoveBill::ReadCheckedGroups(const QString& MatIOID, PostingAction)
{
    // One read of the lines serves the line check and the groups.
    LineCheck check(*this);
    return TakeGroups(m_groups, ReadLines(MatIOID, &check));
}

std::optional<TPostingBill::StockLoss> TUMoveBill::GroupLoss(int group, PostingAction) const
{
    // No goods is exempt by its code.
    const Group& g = m_groups.at(group);
    // The quantity's sign decides which warehouse must hold the goods. A quantity of 5 tests 5 at
    // LocateIDOut; -5 tests 5 at LocateIDIN, with the order of that side. Zero loses nothing and
    // needs no test.
    if (g.Qty > Money())
        return StockLoss{g.MatID, g.Model, g.Model3, g.LocateIDOut, g.SOIDOut, g.Qty};
    if (g.Qty < Money())
        return StockLoss{g.MatID, g.Model, g.Model3, g.LocateIDIN, g.SOIDIn, -g.Qty};
    return std::nullopt;
}

TPostingBill::ShortageTexts TUMoveBill::ShortageMessages(int group, PostingAction, const Money& stock, bool) const
{
    const Group& g = m_groups.at(group);
    const QString values = QStringLiteral("货号:%1,规格:%2 调拨数为%3,库存数为%4")
                               .arg(g.Code, g.Model, Num(g.Qty), Num(stock));
    return {values + QStringLiteral(",库存不足调拨单不能入帐!"),
            QStringLiteral("重要提示!!!\r\r") + values +
                QStringLiteral(",库存不足,是否负库存入帐!\r\r负库存操作将写入操作日志备查")};
}

bool TUMoveBill::ChangeGroup(int group, PostingAction action)
{
    // Stock changes are the stock book's truth: the group is tested again
    // under the lock of its rows before anything of it is written.
    const Group& g = m_groups.at(group);
    // The sending rows are locked whatever the sign, as MoveGroup needs them for its first change.
    // The receiving rows are locked here only when a negative quantity makes them the losing side.
    const StockRows sending = LockStockRows(g.MatID, g.Model, g.Model3, g.LocateIDOut, g.SOIDOut);
    const Money losing =
        g.Qty < Money() ? LockStockRows(g.MatID, g.Model, g.Model3, g.LocateIDIN, g.SOIDIn).Sum : sending.Sum;
    if (!ShortageHolds(group, action, losing))
        return false;
    MoveGroup(g, sending);
    return true;
}

void TUMoveBill::MoveGroup(const Group& g, const StockRows& sending) const
{
    // Builds the change of one side. Every amount is multiplied by the sign, so a quantity of 4
    // gives -4 at the sender and +4 at the receiver, and a quantity of -4 gives the reverse.
    auto change = [&](const QString& locate, const QString& soid, int sign) {
        StockChange c;
        c.MatID = g.MatID;
        c.LocateID = locate;
        c.Model = g.Model;
        c.Model3 = g.Model3;
        c.SOID = soid;
        c.WriteSOID = true;
        const Money s = Money::fromInt(sign);
        c.Qty = g.Qty * s;
        c.PackQty = g.PackQty * s; // packs move whatever OptPackUnit says
        for (const Money& size : g.Sizes)
            c.Sizes << size * s;
        c.Cost.kind = CostRule::Keep; // a transfer never changes the cost of a row
        // Used when the receiving side has no row yet: a new row has no cost to keep, so it starts
        // with the bill's cost price.
        c.Cost.newRowCost = g.CostPrice;
        // The receiving rows are read after the sending change, which may be the same row.
        if (sign < 0)
            ChangeStockRow(c, sending);
        else
            ChangeStockRow(c);
    };
    change(g.LocateIDOut, g.SOIDOut, -1);
    change(g.LocateIDIN, g.SOIDIn, +1);
}
