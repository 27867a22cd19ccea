/*
 * Keeps the picker's lines and their ticks in two parallel lists, shows them to a view and
 * collects the ticked ones for a confirmation. setLines replaces all of it at once; afterwards
 * just the ticks and the titles change. Column 0 is the tick and is not part of a row's texts, so
 * a column c above it reads text c - 1. Callers name fields, which fieldColumn turns into columns,
 * and setChecked and SetAllChecked tell the views what changed.
 */
#include "BillViewExModel.h"

void BillViewExModel::setLines(const BillSql::TextRows& lines)
{
    beginResetModel();
    // The added first name shifts the statement's fields by one: with POID and ID, ID becomes
    // column 2 and is text 1 of its row.
    m_fields = QStringList{QStringLiteral("IsChecked")} + lines.fields;
    m_rows = lines.rows;
    // One tick per row. Some readers check a row against m_rows and then index m_checked, so the
    // two lists must keep the same length.
    m_checked = QList<bool>(m_rows.size(), false);
    // Titles are kept by column number, so old ones could end up over other fields.
    m_titles.clear();
    endResetModel();
}

int BillViewExModel::fieldColumn(const QString& field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString BillViewExModel::text(int row, const QString& field) const
{
    const int c = fieldColumn(field);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    if (c == 0)
        return m_checked[row] ? QStringLiteral("1") : QStringLiteral("0");
    // value() gives an empty text when a row is shorter than the field list.
    return m_rows[row].value(c - 1);
}

bool BillViewExModel::isChecked(int row) const
{
    return row >= 0 && row < m_checked.size() && m_checked[row];
}

void BillViewExModel::setChecked(int row, bool on)
{
    if (row < 0 || row >= m_checked.size() || m_checked[row] == on)
        return;
    m_checked[row] = on;
    emit dataChanged(index(row, 0), index(row, 0));
}

void BillViewExModel::toggle(int row)
{
    setChecked(row, !isChecked(row));
}

void BillViewExModel::SetAllChecked(int mode)
{
    // Any mode from 0 up other than 1 clears the ticks; a negative one turns them over.
    for (int r = 0; r < m_checked.size(); ++r)
        m_checked[r] = mode < 0 ? !m_checked[r] : mode == 1;
    if (!m_checked.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_checked.size()) - 1, 0));
}

QList<TickedLine> BillViewExModel::tickedLines(const QString& billField, const QString& lineField) const
{
    QList<TickedLine> out;
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_checked[r])
            out << TickedLine{text(r, billField), text(r, lineField)};
    return out;
}

int BillViewExModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BillViewExModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant BillViewExModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_fields.size())
        return {};
    if (index.column() == 0) {
        if (role == Qt::CheckStateRole)
            return m_checked[index.row()] ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole)
            return m_checked[index.row()] ? QStringLiteral("1") : QStringLiteral("0");
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows[index.row()].value(index.column() - 1);
    return {};
}

bool BillViewExModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || index.row() >= m_rows.size())
        return false;
    // Only Qt::Checked ticks the line; a partially checked state counts as unticked.
    if (role == Qt::CheckStateRole)
        setChecked(index.row(), value.toInt() == Qt::Checked);
    else if (role == Qt::EditRole)
        setChecked(index.row(), value.toString().trimmed() == QLatin1String("1"));
    else
        return false;
    return true;
}

Qt::ItemFlags BillViewExModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The window turns a tick over on a click or Space, so the view itself
    // does not (it would turn it back).
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant BillViewExModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::UserRole || role == Qt::EditRole)
        return m_fields[section];
    if (role == Qt::DisplayRole)
        return m_titles.value(section, m_fields[section]);
    return {};
}

bool BillViewExModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return false;
    // Qt's default role here is EditRole, which falls through to the refusal below, so a title has
    // to be set with DisplayRole named.
    if (role == Qt::DisplayRole) {
        m_titles[section] = value.toString();
        emit headerDataChanged(orientation, section, section);
        return true;
    }
    // The field names stay as the statement gave them.
    return role == Qt::UserRole && value.toString().compare(m_fields[section], Qt::CaseInsensitive) == 0;
}
