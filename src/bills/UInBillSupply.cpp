/*
 * Fills in what the shared supply posting leaves open for goods arriving at a shop: the tables and
 * the sign +1, the header column, the shortage texts and the cost rule.
 */
#include "UInBillSupply.h"

#include "Globals.h"
#include "SqlServices.h"

TUInBillSupply::TUInBillSupply(PostingPrompt* prompt)
    : TSupplyPostingBill(QStringLiteral("MatIN"), QStringLiteral("MatINList"), QStringLiteral("IN"),
                         QStringLiteral("Price"), +1, prompt)
{
}

QVariantMap TUInBillSupply::HeaderColumns(PostingAction) const
{
    return ConfirmedBy(QStringLiteral("Manager"));
}

TPostingBill::ShortageTexts TUInBillSupply::ShortageMessages(int group, PostingAction action, const Money& stock,
                                                             bool insideTransaction) const
{
    const Group& g = GroupAt(group);
    if (action == PostingAction::Post) {
        // What the shop sends back must be held, whatever negative stock allows.
        ShortageTexts t;
        // The group's quantity is negative here, so it is shown with its sign turned: -5 against a
        // stock of 3 reads as 5 and 3.
        t.refusal = Goods(g) + QStringLiteral(" 进货红单数为") + Num(-g.Qty) + QStringLiteral(",库存数为") + Num(stock) +
                    QStringLiteral(",库存不足进货红单不能入帐!");
        t.mayAccept = false;
        return t;
    }
    const QString values = QStringLiteral("配货数为") + Num(g.Qty) + QStringLiteral(",库存数为") + Num(stock);
    return {Goods(g) + (insideTransaction ? QStringLiteral(",") : QStringLiteral(" ")) + values +
                QStringLiteral(",库存不足配货单不能签撤签收!"),
            QStringLiteral("重要提示!!!\r\r") + Goods(g) + QStringLiteral(",") + values +
                QStringLiteral(",库存不足!\r\r,是否负库存撤消签收,负库存操作将写入操作日志备查")};
}

// The line total takes the given sign, so that value and quantity move the same way: a total of
// 200 enters the average as -200 with sign -1.
CostRule TUInBillSupply::GroupCost(const Group& g, int sign) const
{
    // The weighted average only; a new row takes the largest line price.
    return CostRule{CostRule::WeightedAverage, {}, g.Total * Money::fromInt(sign), g.Price};
}
