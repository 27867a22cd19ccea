/*
 * Ties the stock-out's tables and shortage texts to the common posting of TSupplyPostingBill,
 * which does the work on the stock rows; the consent returned by CheckBeforeIssue is carried by
 * the caller to PostIssuedBill, where it stands in place of a question.
 */
#include "UOutBillSupply.h"

#include "Globals.h"
#include "SqlServices.h"

TUOutBillSupply::TUOutBillSupply(PostingPrompt* prompt)
    : TSupplyPostingBill(QStringLiteral("MatOut"), QStringLiteral("MatOutList"), QStringLiteral("Out"),
                         QStringLiteral("CostPrice"), -1, prompt)
{
}

std::optional<PostingConsent> TUOutBillSupply::CheckBeforeIssue(const QString& supplyId, const QString& issueDate)
{
    return CheckBeforeGenerated(supplyId, issueDate, QStringLiteral("LocateIDOut"), QStringLiteral("签发"));
}

bool TUOutBillSupply::PostIssuedBill(const QString& MatIOID, const QString& supplyId, const PostingConsent& consent)
{
    return PostGenerated(MatIOID, supplyId, consent);
}

QVariantMap TUOutBillSupply::HeaderColumns(PostingAction) const
{
    return ConfirmedBy(QStringLiteral("InManager"));
}

TPostingBill::ShortageTexts TUOutBillSupply::ShortageMessages(int group, PostingAction action, const Money& stock,
                                                              bool insideTransaction) const
{
    const Group& g = GroupAt(group);
    const QString held = QStringLiteral(",库存数为") + Num(stock);
    // insideTransaction tells two moments apart: before the unit the user is issuing a supply
    // bill, so the refusal speaks of the issue, while inside it the stock-out itself cannot be
    // posted.
    if (action == PostingAction::Post) {
        const QString values = Goods(g) + QStringLiteral(",出货数为") + Num(g.Qty) + held;
        return {values + (insideTransaction ? QStringLiteral(",库存不足出货单不能入帐!")
                                            : QStringLiteral(",库存不足配货单不能签发!")),
                QStringLiteral("重要提示!!!\r\r") + values +
                    QStringLiteral(",库存不足!\r\r是否负库存入帐?负库存操作将写入操作日志备查")};
    }
    // Unposting takes goods out where the group's quantity is negative, so the sign is turned for
    // the text: -5 reads as 5.
    const QString values = Goods(g) + QStringLiteral(" 出货数为") + Num(-g.Qty) + held;
    return {values + QStringLiteral(",库存不足出货单不能撤消入帐!"),
            QStringLiteral("重要提示!!!\r\r") + values +
                QStringLiteral(",库存不足,是否负库存撤消入帐!\r\r负库存操作将写入操作日志备查")};
}
