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

bool TSupplyPostingBill::ReadCheckedGroups(const QString& MatIOID, PostingAction)
{
    // One read of the lines serves the line check and the groups.
    LineCheck check(*this);
    m_groups.clear();
    const std::optional<QList<Group>> groups = ReadLines(MatIOID, &check);
    if (!groups)
        return false;
    m_groups = *groups;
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
    return *ReadLines(MatIOID, nullptr);
}

std::optional<QList<TSupplyPostingBill::Group>> TSupplyPostingBill::ReadLines(const QString& MatIOID,
                                                                             LineCheck* check) const
{
    // Table and column names are this class's own, never input.
    LineSource source;
    source.from = QStringLiteral(" FROM %1 l JOIN %2 h ON h.MatIOID = l.MatIOID LEFT JOIN MMF m ON m.MatID = l.MatID "
                                 "WHERE l.MatIOID = ?")
                      .arg(LineTable(), HeaderTable());
    source.warehouse = QStringLiteral("l.LocateID");
    source.soid = QStringLiteral("COALESCE(l.SOID, '')");
    source.redBill = QStringLiteral("h.RedBill");
    source.fillDate = QStringLiteral("h.FillDate");
    source.price = QStringLiteral("l.") + m_priceColumn;
    source.amounts = GroupAmounts(QStringLiteral("l.Qty"), QStringLiteral("l.Total"));
    // The checked columns are read with the group's amounts, each once.
    QList<int> checked;
    if (check) {
        for (const QString& column : check->Columns()) {
            const QString expression = QStringLiteral("l.") + column;
            qsizetype at = -1;
            for (qsizetype i = 0; i < source.amounts.size() && at < 0; ++i)
                if (source.amounts.at(i).compare(expression, Qt::CaseInsensitive) == 0)
                    at = i;
            if (at < 0) {
                at = source.amounts.size();
                source.amounts << expression;
            }
            checked << int(at);
        }
    }
    return GroupLines(source, {MatIOID}, check, checked);
}

QStringList TSupplyPostingBill::GroupAmounts(const QString& qty, const QString& total)
{
    QStringList amounts{qty, QStringLiteral("l.PackQty"), total};
    for (int i = 1; i <= SizeWidth(); ++i)
        amounts << QStringLiteral("l.Size%1").arg(i);
    return amounts;
}

namespace {

// The larger of two texts as both engines order them (without case); equal
// without case, the first one read stays.
void keepLarger(QString& kept, const QString& value)
{
    if (QString::compare(value, kept, Qt::CaseInsensitive) > 0)
        kept = value;
}

} // namespace

std::optional<QList<TSupplyPostingBill::Group>>
TSupplyPostingBill::GroupLines(const LineSource& source, const SqlParams& params, LineCheck* check,
                               const QList<int>& checked) const
{
    // The lines in the order of their group keys, so that a group's lines
    // follow one another and the groups come in the order their stock rows
    // are locked; each key also lowered, as both engines compare texts.
    QStringList keys{QStringLiteral("l.MatID"), source.warehouse};
    if (gSettings.OptUseModel3)
        keys << QStringLiteral("COALESCE(l.Model3, '')");
    if (gSettings.OptStockSOID && source.soidKey)
        keys << source.soid;
    QStringList lowered;
    for (const QString& key : keys)
        lowered << QStringLiteral("LOWER(%1)").arg(key);
    const int keyCount = int(keys.size());
    const int first = 11 + keyCount;
    const QString sql = QStringLiteral("SELECT l.ID, m.MatID, l.MatID, m.Code, m.Model, %1, COALESCE(l.Model3, ''), %2, "
                                       "%3, %4, %5, %6, %7")
                            .arg(source.warehouse, source.soid, source.redBill, source.fillDate, source.price,
                                 lowered.join(QStringLiteral(", ")), source.amounts.join(QStringLiteral(", "))) +
                        source.from + QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", ")) +
                        QStringLiteral(", l.ID");

    struct Line {
        bool goods;
        QStringList key;
        QString matId, code, model, locateId, model3, soid, redBill, fillDate;
        QVariant price;
        std::optional<QList<Money>> amounts;
    };
    QList<Line> lines;
    const int amountCount = int(source.amounts.size());
    // The same few statements run for every bill: prepared once per connection.
    ReadPrepared(sql, params, [&](QSqlQuery& q) {
        while (q.next()) {
            Line line{!q.value(1).isNull(), {}, TrimmedAt(q, 2), TrimmedAt(q, 3), TrimmedAt(q, 4), TrimmedAt(q, 5),
                      TrimmedAt(q, 6), TrimmedAt(q, 7), TrimmedAt(q, 8), TrimmedAt(q, 9), q.value(10),
                      AmountsAt(q, first, amountCount)};
            for (int k = 0; k < keyCount; ++k)
                line.key << q.value(11 + k).toString();
            if (check) {
                std::optional<QList<Money>> values;
                if (line.amounts) {
                    values.emplace();
                    for (int at : checked)
                        values->append(line.amounts->at(at));
                }
                check->Add(q.value(0).toLongLong(), line.matId, line.goods, line.code, std::move(values));
            }
            lines << std::move(line);
        }
    });
    // Told after the statement is reset: the prompt may wait on the user.
    if (check && Refuses(*check))
        return std::nullopt;

    QList<Group> groups;
    const QStringList* lastKey = nullptr;
    for (const Line& line : lines) {
        // Lines whose goods is missing drop out.
        if (!line.goods)
            continue;
        if (!line.amounts)
            Money::overflow();
        const QList<Money>& a = *line.amounts;
        const bool priced = !line.price.isNull();
        if (!lastKey || *lastKey != line.key) {
            Group g;
            g.MatID = line.matId;
            g.Code = line.code;
            g.Model = line.model;
            g.LocateID = line.locateId;
            g.Model3 = line.model3;
            g.SOID = line.soid;
            g.RedBill = line.redBill;
            g.FillDate = line.fillDate;
            g.Sizes = QList<Money>(SizeWidth());
            groups << g;
            if (priced)
                groups.last().Price = Money::fromVariant(line.price);
        } else {
            // What is not a key is the largest the group's lines hold.
            Group& g = groups.last();
            keepLarger(g.Code, line.code);
            keepLarger(g.Model, line.model);
            keepLarger(g.LocateID, line.locateId);
            keepLarger(g.Model3, line.model3);
            keepLarger(g.SOID, line.soid);
            if (priced)
                g.Price = std::max(g.Price, Money::fromVariant(line.price));
        }
        lastKey = &line.key;
        Group& g = groups.last();
        g.Qty += a.at(0);
        g.PackQty += a.at(1);
        g.Total += a.at(2);
        for (int i = 0; i < g.Sizes.size(); ++i)
            g.Sizes[i] += a.at(3 + i);
    }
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
    source.amounts = GroupAmounts(QStringLiteral("ABS(l.Qty)"), QStringLiteral("ABS(l.Total)"));

    std::optional<PostingConsent> consent;
    RefusingOverflow([&] {
        QList<Group> groups = *GroupLines(source, {supplyId.trimmed()}, nullptr, {});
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
