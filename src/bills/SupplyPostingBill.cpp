/*
 * Turns the lines of a stock bill into groups of one goods at one warehouse, and each group into a
 * stock change whose direction is the posting sign, reversed on unposting. ReadCheckedGroups fills
 * m_groups; GroupLoss and ChangeGroup then work on that list by index, so it has to be filled
 * first. A bill that is still to be generated goes another way: CheckBeforeGenerated passes the
 * supply bill's lines through the same GroupLines and gives a consent, which PostGenerated later
 * carries over to the generated bill.
 */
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
    // Trimmed, so that the key made at the check and the one compared in PostGenerated agree when
    // the number comes padded.
    return QStringLiteral("配货单:") + supplyId.trimmed();
}

} // namespace

TSupplyPostingBill::TSupplyPostingBill(QString headerTable, QString lineTable, QString billKind,
                                       QString priceColumn, int postingSign, PostingPrompt* prompt)
    : TReversiblePostingBill(std::move(headerTable), std::move(lineTable), QStringLiteral("MatIOID"),
                             std::move(billKind), prompt),
      m_priceColumn(std::move(priceColumn)), m_postingSign(postingSign)
{
}

bool TSupplyPostingBill::ReadCheckedGroups(const QString& MatIOID, PostingAction)
{
    // One read of the lines serves the line check and the groups.
    LineCheck check(*this);
    return TakeGroups(m_groups, ReadLines(MatIOID, &check));
}

std::optional<TPostingBill::StockLoss> TSupplyPostingBill::GroupLoss(int group, PostingAction action) const
{
    // What the change takes away, whatever the sign of the lines.
    const Group& g = m_groups.at(group);
    // A stock-out (-1) posting 5 gives away = 5 and is tested; unposting it gives -5 and passes. A
    // stock-in (+1) posting a line of -5 also takes 5 away.
    const int sign = action == PostingAction::Post ? m_postingSign : -m_postingSign;
    const Money away = sign > 0 ? -g.Qty : g.Qty;
    if (!(away > Money()) || IsShortageExempt(g.Code) || !TestsLoss(g))
        return std::nullopt;
    return StockLoss{g.MatID, g.Model, g.Model3, g.LocateID, g.SOID, away};
}

bool TSupplyPostingBill::ChangeGroup(int group, PostingAction action)
{
    const Group& g = m_groups.at(group);
    // Same sign rule as in GroupLoss, so the change made is the one that was tested.
    const int sign = action == PostingAction::Post ? m_postingSign : -m_postingSign;
    StockChange c = GroupStockChange(g, sign);
    c.WriteSOID = WritesSOID();
    c.Cost = GroupCost(g, sign);
    return ChangeGroupStock(group, action, c);
}

QList<TSupplyPostingBill::Group> TSupplyPostingBill::ReadGroups(const QString& MatIOID) const
{
    // The dereference relies on a read without a check having no refusal that could leave the
    // result empty.
    return *ReadLines(MatIOID, nullptr);
}

std::optional<QList<TSupplyPostingBill::Group>> TSupplyPostingBill::ReadLines(const QString& MatIOID,
                                                                             LineCheck* check) const
{
    // Table and column names are this class's own, never input.
    LineSource source;
    // The left join keeps a line whose goods is not in MMF in the result; an inner join would hide
    // it before the line check.
    source.from = QStringLiteral(" FROM %1 l JOIN %2 h ON h.MatIOID = l.MatIOID LEFT JOIN MMF m ON m.MatID = l.MatID "
                                 "WHERE l.MatIOID = ?")
                      .arg(LineTable(), HeaderTable());
    source.warehouse = QStringLiteral("l.LocateID");
    source.soid = QStringLiteral("COALESCE(l.SOID, '')");
    source.redBill = QStringLiteral("h.RedBill");
    source.fillDate = QStringLiteral("h.FillDate");
    source.price = QStringLiteral("l.") + m_priceColumn;
    source.qty = QStringLiteral("l.Qty");
    source.total = QStringLiteral("l.Total");
    return GroupLines(source, {MatIOID}, check);
}

std::optional<QList<TSupplyPostingBill::Group>>
TSupplyPostingBill::GroupLines(const LineSource& source, const SqlParams& params, LineCheck* check) const
{
    LineQuery query;
    query.from = source.from;
    // The loop below reads RedBill at position 4 and FillDate at 5, so a text added or moved here
    // changes those indexes.
    query.texts = QStringList{QStringLiteral("m.Model"), source.warehouse, QStringLiteral("COALESCE(l.Model3, '')"),
                              source.soid, source.redBill, source.fillDate};
    query.values = QStringList{source.price};
    query.keys = QStringList{QStringLiteral("l.MatID"), source.warehouse};
    if (gSettings.OptUseModel3)
        query.keys << QStringLiteral("COALESCE(l.Model3, '')");
    if (gSettings.OptStockSOID && source.soidKey)
        query.keys << source.soid;
    query.amounts = LineAmounts({source.qty, QStringLiteral("l.PackQty"), source.total});

    const std::optional<QList<GroupLine>> lines = ReadGroupLines(query, params, check);
    if (!lines)
        return std::nullopt;
    QList<Group> groups;
    bool priced = false;
    for (const GroupLine& line : *lines) {
        Group& g = AddStockLine(groups, line, Group());
        if (line.opens) {
            g.RedBill = line.texts.at(4);
            g.FillDate = line.texts.at(5);
            priced = false;
        }
        // Since priced is reset by the line that opens a group, the first price is taken as it
        // stands and a later one only when larger: 12.50 and then 13.00 leave 13.00.
        KeepLarger(g.Price, priced, line.values.at(0));
    }
    return groups;
}

QString TSupplyPostingBill::Goods(const Group& g)
{
    return QStringLiteral("货号:%1,颜色:%2").arg(g.Code, g.Model);
}

std::optional<PostingConsent> TSupplyPostingBill::CheckBeforeGenerated(const QString& supplyId, const QString& billDate,
                                                                       const QString& warehouseColumn,
                                                                       const QString& what)
{
    if (InDbTrans())
        throw SqlError(KindName() + QStringLiteral(": ") + what + QStringLiteral("前的检查不能在事务中进行"), QString());
    // Grouped as ReadGroups groups the generated lines: every line at one
    // warehouse of the supply bill (a column name of this class's callers,
    // never input), without an order number, quantities as absolute values.
    LineSource source;
    source.from = QStringLiteral(" FROM SupplyList l JOIN Supply h ON h.POID = l.POID LEFT JOIN MMF m ON m.MatID = l.MatID "
                                 "WHERE l.POID = ?");
    source.warehouse = QStringLiteral("h.") + warehouseColumn;
    source.soid = QStringLiteral("''");
    source.soidKey = false;
    source.redBill = QStringLiteral("''");
    source.fillDate = QStringLiteral("''");
    source.price = QStringLiteral("l.Price");
    // Lines of -3 and 5 for the same goods therefore make a group of 8, not 2.
    source.qty = QStringLiteral("ABS(l.Qty)");
    source.total = QStringLiteral("ABS(l.Total)");

    std::optional<PostingConsent> consent;
    RefusingOverflow([&] {
        QList<Group> groups = *GroupLines(source, {supplyId.trimmed()}, nullptr);
        if (groups.isEmpty())
            return false;
        // BillDate() takes the first group's FillDate, which the source left blank. The date must
        // be in place before the consent is worked out, and an empty list must have been turned
        // away above.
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
    // The consent at hand names the supply bill, so a new one is made under the generated bill's
    // number with the same accepted groups.
    return PostJoined(MatIOID, MakeConsent(MatIOID, PostingAction::Post, consent.AcceptedGroups()), PostingAction::Post);
}
