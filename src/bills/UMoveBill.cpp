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

TPostingBill::Shortage TUMoveBill::TestGroup(const Group& g, const Money& stock, bool insideTransaction,
                                             const QString& MatIOID)
{
    const QString values = QStringLiteral("货号:%1,规格:%2 调拨数为%3,库存数为%4")
                               .arg(g.Code, g.Model, Num(g.Qty), Num(stock));
    return TestShortage(stock < g.Qty, values + QStringLiteral(",库存不足调拨单不能入帐!"),
                        QStringLiteral("重要提示!!!\r\r") + values +
                            QStringLiteral(",库存不足,是否负库存入帐!\r\r负库存操作将写入操作日志备查"),
                        insideTransaction, MatIOID, g.Code);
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
        if (sign < 0)
            ChangeStockRow(c, sending);
        else
            ChangeStockRow(c);
    };
    change(g.LocateIDOut, g.SOIDOut, -1);
    change(g.LocateIDIN, g.SOIDIn, +1);
}

bool TUMoveBill::PostBill(const QString& MatIOID)
{
    ResetConsent();
    LogAttempt(QStringLiteral("调拨单"), QStringLiteral("入帐"), MatIOID);
    if (!StateAllowsPosting(MatIOID))
        return false;
    const QList<Group> groups = ReadGroups(MatIOID);
    if (groups.isEmpty())
        return false;
    QList<StockKey> sending;
    for (const Group& g : groups)
        sending << StockKey{g.MatID, g.Model, g.Model3, g.LocateIDOut, g.SOIDOut};
    const QList<Money> stock = GetStockQtys(sending);
    for (qsizetype i = 0; i < groups.size(); ++i)
        if (TestGroup(groups.at(i), stock.at(i), false, MatIOID) == Shortage::Refused)
            return false;
    // Every group carries the header's date.
    if (MonthClosed(groups.first().FillDate))
        return false;

    return RunInTransaction(true, [&] {
        ExecuteSQL(QStringLiteral("UPDATE MatMove SET ConfirmDate = ?, State = ? WHERE MatIOID = ?"),
                   {Today(), QStringLiteral("已入帐"), MatIOID});
        // Stock changes are the stock book's truth: every group is tested
        // again under the lock of its rows before anything of it is written.
        for (const Group& g : groups) {
            const StockRows sending = LockStockRows(g.MatID, g.Model, g.Model3, g.LocateIDOut, g.SOIDOut);
            if (TestGroup(g, sending.Sum, true, MatIOID) == Shortage::Refused)
                return false;
            MoveGroup(g, sending);
        }
        return true;
    });
}
