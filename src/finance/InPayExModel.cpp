/*
 * Shows a list of statement lines as a flat, read-only Qt table. setLines() swaps the list inside
 * a model reset, and the other methods read that copy: data() picks a line by row and a field by
 * column, then shapes the value by role. Header titles live apart in m_titles, keyed by column,
 * and outlast a change of lines.
 */
#include "InPayExModel.h"

#include "GeneralRoutines.h"

using InPayExData::Fields;
using InPayExData::Line;

namespace {

// Compares the exact spelling, while fieldColumn() ignores case: a name spelt otherwise in
// Fields() would lose its two decimals and its right alignment.
bool isAmount(const QString& field)
{
    static const QStringList amounts{QStringLiteral("Price"),          QStringLiteral("Total"),
                                     QStringLiteral("PrePayTotal"),    QStringLiteral("EndPrePayTotal"),
                                     QStringLiteral("PayTotal"),       QStringLiteral("LeftTotal"),
                                     QStringLiteral("MustPayLeft")};
    return amounts.contains(field);
}

} // namespace

void InPayExModel::setLines(const QList<Line>& lines)
{
    // Both calls must enclose the swap, or views keep indexes into rows that are gone. Pointers
    // got from line() do not survive it either.
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

const Line* InPayExModel::line(int row) const
{
    return row >= 0 && row < m_lines.size() ? &m_lines[row] : nullptr;
}

int InPayExModel::fieldColumn(const QString& field) const
{
    for (int c = 0; c < Fields().size(); ++c)
        if (Fields()[c].compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int InPayExModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int InPayExModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(Fields().size());
}

QVariant InPayExModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size() || index.column() >= Fields().size())
        return {};
    const QVariant v = InPayExData::FieldValue(m_lines[index.row()], index.column());
    const QString& field = Fields()[index.column()];
    switch (role) {
    case Qt::EditRole: return v;
    case Qt::DisplayRole:
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(Formats::Date);
        // An amount without a value falls through to the raw return and stays blank instead of
        // reading 0.00.
        if (v.isValid() && isAmount(field))
            return Money::fromVariant(v).toString(2);
        return v;
    case Qt::TextAlignmentRole:
        if (isAmount(field) || field == QStringLiteral("Qty"))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default: return {};
    }
}

Qt::ItemFlags InPayExModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant InPayExModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= Fields().size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::UserRole || role == Qt::EditRole)
        return Fields()[section];
    // A column without a title of its own shows its field name.
    if (role == Qt::DisplayRole)
        return m_titles.value(section, Fields()[section]);
    return {};
}

bool InPayExModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= Fields().size())
        return false;
    // Only a display title can be changed; Qt::UserRole succeeds just when the value already
    // equals the field name, ignoring case.
    if (role == Qt::DisplayRole) {
        m_titles[section] = value.toString();
        emit headerDataChanged(orientation, section, section);
        return true;
    }
    // The field names are the statement's own.
    return role == Qt::UserRole && value.toString().compare(Fields()[section], Qt::CaseInsensitive) == 0;
}
