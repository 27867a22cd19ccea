#include "ColumnInputValue.h"

#include "Money.h"
#include "MoneyRead.h"
#include "Schema.h"

std::optional<QVariant> ColumnInputValue(const QString& table, const QString& column, const QString& input, bool* ok)
{
    const TableDef* t = SchemaRegistry::instance().table(table);
    const ColumnDef* c = t ? t->column(column) : nullptr;
    const ColType type = c ? c->type : ColType::Text;
    // An empty text is stored as '' (never NULL, which a find's "= ''" misses),
    // also when the input is a null string, as an empty sheet cell reads.
    if (type == ColType::Text)
        return QVariant(input.isNull() ? QString(QLatin1String("")) : input);
    if (type != ColType::Money && type != ColType::Int && type != ColType::BigInt)
        return std::nullopt;
    if (input.trimmed().isEmpty())
        return std::nullopt;
    // As written: "1,5" is no number here, never 15.
    const auto m = ReadMoneyText(input);
    if (!m) {
        *ok = false;
        return std::nullopt;
    }
    if (type == ColType::Money)
        return m->toVariant();
    return QVariant(m->toString(0));
}
