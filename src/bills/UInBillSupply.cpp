#include "UInBillSupply.h"

#include "Globals.h"
#include "SqlServices.h"

namespace {

const QString kPosted = QStringLiteral("已入帐");

} // namespace

TUInBillSupply::TUInBillSupply(PostingPrompt* prompt)
    : TSupplyPostingBill(QStringLiteral("MatIN"), QStringLiteral("MatINList"), QStringLiteral("IN"),
                         QStringLiteral("Price"), prompt)
{
}

bool TUInBillSupply::PostBill(const QString& MatIOID, bool OwnTransaction)
{
    return Post(MatIOID, OwnTransaction, true);
}

bool TUInBillSupply::UnpostBill(const QString& MatIOID, bool OwnTransaction)
{
    return Post(MatIOID, OwnTransaction, false);
}

bool TUInBillSupply::RedShort(const Group& g, const Money& stock)
{
    // Signed, as the stock-in compares: what leaves must be held.
    const Money away = -g.Qty;
    if (IsShortageExempt(g.Code) || !(away > Money()) || !(away > stock))
        return false;
    prompt().inform(Goods(g) + QStringLiteral(" 进货红单数为") + Num(away) + QStringLiteral(",库存数为") + Num(stock) +
                    QStringLiteral(",库存不足进货红单不能入帐!"));
    return true;
}

TPostingBill::Shortage TUInBillSupply::TestUnposting(const Group& g, const Money& stock, bool insideTransaction,
                                                     const QString& MatIOID)
{
    const bool isShort = !IsShortageExempt(g.Code) && g.Qty > Money() && g.Qty > stock;
    const QString values = QStringLiteral("配货数为") + Num(g.Qty) + QStringLiteral(",库存数为") + Num(stock);
    const QString refusal = Goods(g) + (insideTransaction ? QStringLiteral(",") : QStringLiteral(" ")) + values +
                            QStringLiteral(",库存不足配货单不能签撤签收!");
    const QString question = QStringLiteral("重要提示!!!\r\r") + Goods(g) + QStringLiteral(",") + values +
                             QStringLiteral(",库存不足!\r\r,是否负库存撤消签收,负库存操作将写入操作日志备查");
    // The accepted shortage is logged, as the question promises.
    return TestShortage(isShort, refusal, question, insideTransaction, MatIOID, g.Code, true);
}

bool TUInBillSupply::Post(const QString& MatIOID, bool own, bool posting)
{
    ResetConsent();
    LogAttempt(QStringLiteral("配货入库单"), posting ? QStringLiteral("入帐") : QStringLiteral("撤消入帐"), MatIOID);
    if (posting) {
        if (!StateAllowsPosting(MatIOID))
            return false;
    } else if (!StateAllowsUnposting(MatIOID, QStringLiteral("此单尚未入帐,不能撤消入帐"))) {
        return false;
    }
    const QList<Group> groups = ReadGroups(MatIOID);
    if (groups.isEmpty())
        return false;
    const Group& head = groups.first();
    // Posting a red bill and unposting a receipt take stock away.
    const bool tested = posting == IsRed(head);
    if (tested) {
        const QList<Money> stock = StockSums(groups);
        for (qsizetype i = 0; i < groups.size(); ++i) {
            if (posting ? RedShort(groups.at(i), stock.at(i))
                        : TestUnposting(groups.at(i), stock.at(i), false, MatIOID) == Shortage::Refused)
                return false;
        }
    }
    if (MonthClosed(head.FillDate))
        return false;

    const int sign = posting ? 1 : -1;
    return RunInTransaction(own, [&] {
        const QString user = gLogin.CurrentUserName;
        Run(QStringLiteral("UPDATE MatIN SET Manager = ?, State = ?, ConfirmDate = ?, ConfirmNM = ? "
                           "WHERE MatIOID = ?"),
            {user, posting ? kPosted : QStringLiteral("未入帐"), Today(), user, MatIOID});
        for (const Group& g : groups) {
            const bool write = !gSettings.OptOutWithoutStock;
            if (!tested && !write)
                continue;
            const StockRows locked = LockRows(g);
            if (tested && (posting ? RedShort(g, locked.Sum)
                                   : TestUnposting(g, locked.Sum, true, MatIOID) == Shortage::Refused))
                return false;
            if (write) {
                // The weighted average only; a new row takes the largest line price.
                const Money k = Money::fromInt(sign);
                ChangeStock(g, sign, CostRule{CostRule::WeightedAverage, {}, g.Total * k, g.Price}, false, locked);
            }
        }
        return true;
    });
}
