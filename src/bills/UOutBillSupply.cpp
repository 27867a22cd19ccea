#include "UOutBillSupply.h"

#include "DbTrans.h"
#include "Globals.h"
#include "SqlError.h"
#include "SqlServices.h"

namespace {

// What an issue's consent names before the stock-out has a number.
QString issueKey(const QString& supplyId)
{
    return QStringLiteral("配货单:") + supplyId.trimmed();
}

} // namespace

TUOutBillSupply::TUOutBillSupply(PostingPrompt* prompt)
    : TSupplyPostingBill(QStringLiteral("MatOut"), QStringLiteral("MatOutList"), QStringLiteral("Out"),
                         QStringLiteral("CostPrice"), -1, prompt)
{
}

bool TUOutBillSupply::PostBill(const QString& MatIOID, bool OwnTransaction)
{
    return Perform(MatIOID, PostingAction::Post, OwnTransaction);
}

bool TUOutBillSupply::UnpostBill(const QString& MatIOID, bool OwnTransaction)
{
    return Perform(MatIOID, PostingAction::Unpost, OwnTransaction);
}

std::optional<PostingConsent> TUOutBillSupply::CheckBeforeIssue(const QString& supplyId, const QString& issueDate)
{
    if (InDbTrans())
        throw SqlError(KindName() + QStringLiteral(": 签发前的检查不能在事务中进行"), QString());
    // Grouped as ReadGroups groups the stock-out's lines: every line at the
    // out warehouse, without an order number.
    QString sql = QStringLiteral("SELECT l.MatID, MAX(m.Code), MAX(m.Model), MAX(h.LocateIDOut), "
                                 "MAX(COALESCE(l.Model3, '')), '', COALESCE(SUM(ABS(l.Qty)), 0), "
                                 "COALESCE(SUM(l.PackQty), 0), COALESCE(SUM(ABS(l.Total)), 0), MAX(l.Price), '', ''");
    sql += SizeColumns(QStringLiteral("COALESCE(SUM(l.Size%1), 0)"));
    sql += QStringLiteral(" FROM SupplyList l JOIN Supply h ON h.POID = l.POID JOIN MMF m ON m.MatID = l.MatID "
                          "WHERE l.POID = ?");
    QString keys = QStringLiteral("l.MatID");
    if (gSettings.OptUseModel3)
        keys += QStringLiteral(", COALESCE(l.Model3, '')");
    sql += QStringLiteral(" GROUP BY ") + keys + QStringLiteral(" ORDER BY ") + keys;

    std::optional<PostingConsent> consent;
    RefusingOverflow([&] {
        QList<Group> groups = GroupsOf(sql, {supplyId.trimmed()});
        if (groups.isEmpty())
            return false;
        // The stock-out is dated the issue date.
        for (Group& g : groups)
            g.FillDate = issueDate;
        UseGroups(std::move(groups));
        consent = ConsentOverGroups(issueKey(supplyId), PostingAction::Post);
        return consent.has_value();
    });
    return consent;
}

bool TUOutBillSupply::PostIssuedBill(const QString& MatIOID, const QString& supplyId, const PostingConsent& consent)
{
    if (consent.Kind() != KindName() || consent.BillNo() != issueKey(supplyId) ||
        consent.Action() != PostingAction::Post) {
        prompt().inform(QStringLiteral("入帐许可与此单不符,不能入帐!"));
        return false;
    }
    return PostBill(MatIOID, MakeConsent(MatIOID, PostingAction::Post, consent.AcceptedGroups()));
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
    if (action == PostingAction::Post) {
        const QString values = Goods(g) + QStringLiteral(",出货数为") + Num(g.Qty) + held;
        return {values + (insideTransaction ? QStringLiteral(",库存不足出货单不能入帐!")
                                            : QStringLiteral(",库存不足配货单不能签发!")),
                QStringLiteral("重要提示!!!\r\r") + values +
                    QStringLiteral(",库存不足!\r\r是否负库存入帐?负库存操作将写入操作日志备查")};
    }
    const QString values = Goods(g) + QStringLiteral(" 出货数为") + Num(-g.Qty) + held;
    return {values + QStringLiteral(",库存不足出货单不能撤消入帐!"),
            QStringLiteral("重要提示!!!\r\r") + values +
                QStringLiteral(",库存不足,是否负库存撤消入帐!\r\r负库存操作将写入操作日志备查")};
}
