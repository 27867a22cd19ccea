#include "SupplyPostingBill.h"

#include "DbTrans.h"
#include "Globals.h"
#include "SqlError.h"
#include "SqlServices.h"

#include <QSqlQuery>

namespace {

// What a consent names before the generated bill has a number.
QString supplyKey(const QString& supplyId)
{
    return QStringLiteral("配货单:") + supplyId.trimmed();
}

} // namespace

TSupplyPostingBill::TSupplyPostingBill(QString headerTable, QString lineTable, QString billKind,
                                       QString priceColumn, int postingSign, PostingPrompt* prompt)
    : TPostingBill(std::move(headerTable), std::move(lineTable), QStringLiteral("MatIOID"), std::move(billKind),
                   prompt),
      m_priceColumn(std::move(priceColumn)), m_postingSign(postingSign)
{
}

bool TSupplyPostingBill::ReadPostingGroups(const QString& MatIOID, PostingAction)
{
    m_groups = ReadGroups(MatIOID);
    return !m_groups.isEmpty();
}

std::optional<TPostingBill::StockLoss> TSupplyPostingBill::GroupLoss(int group, PostingAction action) const
{
    // What the change takes away, whatever the sign of the lines.
    const Group& g = m_groups.at(group);
    const int sign = action == PostingAction::Post ? m_postingSign : -m_postingSign;
    const Money away = sign > 0 ? -g.Qty : g.Qty;
    if (!(away > Money()) || IsShortageExempt(g.Code) || !TestsLoss(g))
        return std::nullopt;
    return StockLoss{g.MatID, g.Model, g.Model3, g.LocateID, g.SOID, away};
}

bool TSupplyPostingBill::ChangeGroup(int group, PostingAction action)
{
    const Group& g = m_groups.at(group);
    const bool tested = GroupLoss(group, action).has_value();
    const bool write = !gSettings.OptOutWithoutStock;
    if (!tested && !write)
        return true;
    const StockRows locked = LockStockRows(g.MatID, g.Model, g.Model3, g.LocateID, g.SOID);
    if (tested && !ShortageHolds(group, action, locked.Sum))
        return false;
    if (write) {
        const int sign = action == PostingAction::Post ? m_postingSign : -m_postingSign;
        ChangeStock(g, sign, GroupCost(g, sign), WritesSOID(), locked);
    }
    return true;
}

QList<TSupplyPostingBill::Group> TSupplyPostingBill::ReadGroups(const QString& MatIOID) const
{
    // Table and column names are this class's own, never input.
    QString sql = QStringLiteral("SELECT l.MatID, MAX(m.Code), MAX(m.Model), MAX(l.LocateID), "
                                 "MAX(COALESCE(l.Model3, '')), MAX(COALESCE(l.SOID, '')), COALESCE(SUM(l.Qty), 0), "
                                 "COALESCE(SUM(l.PackQty), 0), COALESCE(SUM(l.Total), 0), MAX(l.%1), "
                                 "MAX(h.RedBill), MAX(h.FillDate)")
                      .arg(m_priceColumn);
    sql += SizeColumns(QStringLiteral("COALESCE(SUM(l.Size%1), 0)"));
    sql += QStringLiteral(" FROM %1 l JOIN %2 h ON h.MatIOID = l.MatIOID JOIN MMF m ON m.MatID = l.MatID "
                          "WHERE l.MatIOID = ?")
               .arg(LineTable(), HeaderTable());
    QString keys = QStringLiteral("l.MatID, l.LocateID");
    if (gSettings.OptUseModel3)
        keys += QStringLiteral(", COALESCE(l.Model3, '')");
    if (gSettings.OptStockSOID)
        keys += QStringLiteral(", COALESCE(l.SOID, '')");
    sql += QStringLiteral(" GROUP BY ") + keys + QStringLiteral(" ORDER BY ") + keys;

    return GroupsOf(sql, {MatIOID});
}

QList<TSupplyPostingBill::Group> TSupplyPostingBill::GroupsOf(const QString& sql, const SqlParams& params)
{
    // The same few statements run for every bill: prepared once per connection.
    QList<Group> groups;
    ReadPrepared(sql, params, [&](QSqlQuery& q) {
        while (q.next()) {
            Group g;
            g.MatID = TrimmedAt(q, 0);
            g.Code = TrimmedAt(q, 1);
            g.Model = TrimmedAt(q, 2);
            g.LocateID = TrimmedAt(q, 3);
            g.Model3 = TrimmedAt(q, 4);
            g.SOID = TrimmedAt(q, 5);
            g.Qty = Money::fromVariant(q.value(6));
            g.PackQty = Money::fromVariant(q.value(7));
            g.Total = Money::fromVariant(q.value(8));
            g.Price = Money::fromVariant(q.value(9));
            g.RedBill = TrimmedAt(q, 10);
            g.FillDate = TrimmedAt(q, 11);
            g.Sizes = SizesAt(q, 12);
            groups << std::move(g);
        }
    });
    return groups;
}

QString TSupplyPostingBill::Goods(const Group& g)
{
    return QStringLiteral("货号:%1,颜色:%2").arg(g.Code, g.Model);
}

void TSupplyPostingBill::ChangeStock(const Group& g, int sign, const CostRule& cost, bool writeSOID,
                                     const StockRows& locked) const
{
    const Money k = Money::fromInt(sign);
    StockChange c;
    c.MatID = g.MatID;
    c.LocateID = g.LocateID;
    c.Model = g.Model;
    c.Model3 = g.Model3;
    c.SOID = g.SOID;
    c.WriteSOID = writeSOID;
    c.Qty = g.Qty * k;
    c.PackQty = gSettings.OptPackUnit ? g.PackQty * k : Money();
    for (const Money& s : g.Sizes)
        c.Sizes << s * k;
    c.Cost = cost;
    ChangeStockRow(c, locked);
}

std::optional<PostingConsent> TSupplyPostingBill::CheckBeforeGenerated(const QString& supplyId, const QString& billDate,
                                                                       const QString& warehouseColumn,
                                                                       const QString& what)
{
    if (InDbTrans())
        throw SqlError(KindName() + QStringLiteral(": ") + what + QStringLiteral("前的检查不能在事务中进行"), QString());
    // Grouped as ReadGroups groups the generated lines: every line at one
    // warehouse of the supply bill (a column name of this class's callers,
    // never input), without an order number.
    QString sql = QStringLiteral("SELECT l.MatID, MAX(m.Code), MAX(m.Model), MAX(h.%1), "
                                 "MAX(COALESCE(l.Model3, '')), '', COALESCE(SUM(ABS(l.Qty)), 0), "
                                 "COALESCE(SUM(l.PackQty), 0), COALESCE(SUM(ABS(l.Total)), 0), MAX(l.Price), '', ''")
                      .arg(warehouseColumn);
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
        for (Group& g : groups)
            g.FillDate = billDate;
        UseGroups(std::move(groups));
        consent = ConsentOverGroups(supplyKey(supplyId), PostingAction::Post);
        return consent.has_value();
    });
    return consent;
}

bool TSupplyPostingBill::PostGenerated(const QString& MatIOID, const QString& supplyId, const PostingConsent& consent)
{
    if (consent.Kind() != KindName() || consent.BillNo() != supplyKey(supplyId) ||
        consent.Action() != PostingAction::Post) {
        prompt().inform(QStringLiteral("入帐许可与此单不符,不能入帐!"));
        return false;
    }
    return PostJoined(MatIOID, MakeConsent(MatIOID, PostingAction::Post, consent.AcceptedGroups()), PostingAction::Post);
}
