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
    QString sql = QStringLiteral(
        "SELECT l.MatID, MAX(m.Code), MAX(l.Model), MAX(COALESCE(l.Model3, '')), MAX(COALESCE(l.SOIDOut, '')), "
        "MAX(COALESCE(l.SOIDIn, '')), MAX(h.LocateIDOut), MAX(h.LocateIDIN), MAX(h.FillDate), "
        "COALESCE(SUM(l.Qty), 0), COALESCE(SUM(l.PackQty), 0), MAX(l.CostPrice)");
    sql += SizeColumns(QStringLiteral("COALESCE(SUM(l.Size%1), 0)"));
    sql += QStringLiteral(" FROM MatMoveList l JOIN MatMove h ON h.MatIOID = l.MatIOID "
                          "JOIN MMF m ON m.MatID = l.MatID WHERE l.MatIOID = ? GROUP BY l.MatID");
    QString order = QStringLiteral(" ORDER BY l.MatID");
    if (gSettings.OptUseModel3) {
        sql += QStringLiteral(", COALESCE(l.Model3, '')");
        order += QStringLiteral(", COALESCE(l.Model3, '')");
    }
    if (gSettings.OptStockSOID) {
        sql += QStringLiteral(", COALESCE(l.SOIDOut, ''), COALESCE(l.SOIDIn, '')");
        order += QStringLiteral(", COALESCE(l.SOIDOut, ''), COALESCE(l.SOIDIn, '')");
    }
    QList<Group> groups;
    ReadPrepared(sql + order, {MatIOID}, [&](QSqlQuery& q) {
        while (q.next()) {
            Group& g = groups.emplaceBack();
            g.MatID = TrimmedAt(q, 0);
            g.Code = TrimmedAt(q, 1);
            g.Model = TrimmedAt(q, 2);
            g.Model3 = TrimmedAt(q, 3);
            g.SOIDOut = TrimmedAt(q, 4);
            g.SOIDIn = TrimmedAt(q, 5);
            g.LocateIDOut = TrimmedAt(q, 6);
            g.LocateIDIN = TrimmedAt(q, 7);
            g.FillDate = TrimmedAt(q, 8);
            g.Qty = Money::fromVariant(q.value(9));
            g.PackQty = Money::fromVariant(q.value(10));
            g.CostPrice = Money::fromVariant(q.value(11));
            g.Sizes = SizesAt(q, 12);
        }
    });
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

bool TUMoveBill::ReadPostingGroups(const QString& MatIOID, PostingAction)
{
    m_groups = ReadGroups(MatIOID);
    return !m_groups.isEmpty();
}

std::optional<TPostingBill::StockLoss> TUMoveBill::GroupLoss(int group, PostingAction) const
{
    // No goods is exempt by its code.
    const Group& g = m_groups.at(group);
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
