#include "UOutBillSupply.h"

#include "Globals.h"
#include "SqlServices.h"

#include <algorithm>

namespace {

const QString kPosted = QStringLiteral("已入帐");

} // namespace

TUOutBillSupply::TUOutBillSupply(PostingPrompt* prompt)
    : TSupplyPostingBill(QStringLiteral("MatOut"), QStringLiteral("MatOutList"), QStringLiteral("Out"),
                         QStringLiteral("CostPrice"), prompt)
{
}

bool TUOutBillSupply::PostBill(const QString& MatIOID, bool OwnTransaction)
{
    return Post(MatIOID, OwnTransaction, true);
}

bool TUOutBillSupply::UnpostBill(const QString& MatIOID, bool OwnTransaction)
{
    return Post(MatIOID, OwnTransaction, false);
}

bool TUOutBillSupply::Tested(const Group& g, bool posting) const
{
    if (gSettings.OptOutWithoutStock || IsShortageExempt(g.Code))
        return false;
    // Unposting a red bill takes what it put back out again.
    return posting ? !IsRed(g) : IsRed(g) && g.Qty < Money();
}

TPostingBill::Shortage TUOutBillSupply::TestGroup(const Group& g, const Money& stock, bool posting,
                                                  bool insideTransaction, const QString& MatIOID)
{
    const QString held = QStringLiteral(",库存数为") + Num(stock);
    QString refusal, question;
    bool isShort;
    if (posting) {
        isShort = g.Qty > stock;
        const QString values = Goods(g) + QStringLiteral(",出货数为") + Num(g.Qty) + held;
        refusal = values + (insideTransaction ? QStringLiteral(",库存不足出货单不能入帐!")
                                              : QStringLiteral(",库存不足配货单不能签发!"));
        question = QStringLiteral("重要提示!!!\r\r") + values +
                   QStringLiteral(",库存不足!\r\r是否负库存入帐?负库存操作将写入操作日志备查");
    } else {
        const Money out = -g.Qty;
        isShort = stock < out;
        const QString values = Goods(g) + QStringLiteral(" 出货数为") + Num(out) + held;
        refusal = values + QStringLiteral(",库存不足出货单不能撤消入帐!");
        question = QStringLiteral("重要提示!!!\r\r") + values +
                   QStringLiteral(",库存不足,是否负库存撤消入帐!\r\r负库存操作将写入操作日志备查");
    }
    return TestShortage(isShort, refusal, question, insideTransaction, MatIOID, g.Code, !posting);
}

bool TUOutBillSupply::Post(const QString& MatIOID, bool own, bool posting)
{
    ResetConsent();
    LogAttempt(QStringLiteral("配货出库单"), posting ? QStringLiteral("入帐") : QStringLiteral("撤消入帐"), MatIOID);
    if (posting) {
        if (!StateAllowsPosting(MatIOID))
            return false;
    } else if (!StateAllowsUnposting(MatIOID, QStringLiteral("此单未入帐,不能撤消入帐"))) {
        return false;
    }
    const QList<Group> groups = ReadGroups(MatIOID);
    if (groups.isEmpty())
        return false;
    if (std::any_of(groups.cbegin(), groups.cend(), [&](const Group& g) { return Tested(g, posting); })) {
        const QList<Money> stock = StockSums(groups);
        for (qsizetype i = 0; i < groups.size(); ++i)
            if (Tested(groups.at(i), posting) &&
                TestGroup(groups.at(i), stock.at(i), posting, false, MatIOID) == Shortage::Refused)
                return false;
    }
    if (MonthClosed(groups.first().FillDate))
        return false;

    const int sign = posting ? -1 : 1;
    return RunInTransaction(own, [&] {
        const QString user = gLogin.CurrentUserName;
        Run(QStringLiteral("UPDATE MatOut SET InManager = ?, State = ?, ConfirmDate = ?, ConfirmNM = ? "
                           "WHERE MatIOID = ?"),
            {user, posting ? kPosted : QStringLiteral("未审核"), Today(), user, MatIOID});
        for (const Group& g : groups) {
            const bool write = !gSettings.OptOutWithoutStock;
            const bool tested = Tested(g, posting);
            if (!tested && !write)
                continue;
            const StockRows locked = LockRows(g);
            if (tested && TestGroup(g, locked.Sum, posting, true, MatIOID) == Shortage::Refused)
                return false;
            // The rows keep their cost; a new one takes the group's cost price.
            if (write)
                ChangeStock(g, sign, CostRule{CostRule::Keep, {}, {}, g.Price}, true, locked);
        }
        return true;
    });
}
