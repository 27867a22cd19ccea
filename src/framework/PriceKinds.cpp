/*
 * Maps field names to price kinds and widens a list of withheld fields by them. PriceKinds keeps
 * names and kinds in two parallel lists; WithheldWithKinds asks PriceKindWithheld about the kind
 * of each declared field and adds those whose kind's own price field is withheld.
 */
#include "PriceKinds.h"

PriceKinds::PriceKinds(std::initializer_list<std::pair<PriceKind, QStringList>> kinds)
{
    for (const auto& [kind, fields] : kinds)
        add(kind, fields);
}

PriceKinds& PriceKinds::add(PriceKind kind, const QStringList& fields)
{
    for (const QString& f : fields) {
        const qsizetype at = indexOf(f);
        if (at >= 0) {
            // A field declared again takes the later kind and keeps its place, so no name stands
            // twice.
            m_kinds[at] = kind;
            continue;
        }
        m_names << f.trimmed();
        m_kinds << kind;
    }
    return *this;
}

qsizetype PriceKinds::indexOf(const QString& field) const
{
    const QString name = field.trimmed();
    for (qsizetype i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

PriceKind PriceKinds::of(const QString& field) const
{
    const qsizetype at = indexOf(field);
    // An undeclared field is None, which PriceKindWithheld never withholds.
    return at < 0 ? PriceKind::None : m_kinds[at];
}

PriceKinds BillLinePriceKinds()
{
    return {{PriceKind::Price, {"Price", "Discount", "Total", "单价", "折率", "金额", "总金额", "金额合计"}},
            {PriceKind::Cost, {"CostPrice", "CostTotal", "成本单价", "成本价", "成本金额"}},
            {PriceKind::Quote, {"QuotePrice", "QuoteTotal", "吊牌价", "吊牌金额", "总吊牌金额"}},
            {PriceKind::Retail, {"RetailPrice", "RetailTotal", "现价", "现价金额"}}};
}

bool PriceKindWithheld(PriceKind kind, const QStringList& withheld)
{
    // Each kind's own price field is what every list of rights names for it.
    static const std::pair<PriceKind, const char*> own[] = {
        {PriceKind::Price, "Price"},   {PriceKind::Cost, "CostPrice"}, {PriceKind::Retail, "RetailPrice"},
        {PriceKind::Quote, "QuotePrice"}, {PriceKind::Profit, "Profit"}, {PriceKind::ProfitRate, "ProfitRate"}};
    for (const auto& [k, field] : own)
        if (k == kind)
            return withheld.contains(QLatin1String(field), Qt::CaseInsensitive);
    return false;
}

QStringList WithheldWithKinds(QStringList withheld, const PriceKinds& kinds)
{
    // Kinds are judged by the list as given. If "Price" were declared as Cost, withholding
    // "CostPrice" would add "Price", and without this copy that would withhold the fields of kind
    // Price too.
    const QStringList named = withheld;
    for (const QString& f : kinds.fields())
        if (PriceKindWithheld(kinds.of(f), named) && !withheld.contains(f, Qt::CaseInsensitive))
            withheld << f;
    return withheld;
}
