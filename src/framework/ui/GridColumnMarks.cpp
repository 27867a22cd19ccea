#include "GridColumnMarks.h"

#include "DataGrid.h"

#include <QAbstractItemModel>
#include <QScopedValueRollback>

void GridColumnMarks::SetColumnsReadOnly(const DataGrid* grid, const QStringList& fields, bool readOnly, bool others)
{
    QSet<QString> listed;
    for (const QString& f : fields)
        listed.insert(f.toLower());
    const int n = grid->model() ? grid->model()->columnCount() : 0;
    for (int c = 0; c < n; ++c) {
        const QString f = grid->fieldName(c).toLower();
        const bool inList = listed.contains(f);
        if (!inList && !others)
            continue;
        if (inList ? readOnly : !readOnly)
            m_readOnly.insert(f);
        else
            m_readOnly.remove(f);
    }
}

void GridColumnMarks::ShadeColumns(DataGrid* grid, const QStringList& fields)
{
    m_shaded.clear();
    for (const QString& f : fields)
        m_shaded.insert(f.toLower());
    grid->view()->viewport()->update();
}

GridMarksDelegate::GridMarksDelegate(const DataGrid* grid, const GridColumnMarks* marks, QObject* parent)
    : QStyledItemDelegate(parent), m_grid(grid), m_marks(marks)
{
}

QWidget* GridMarksDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    if (m_marks->IsReadOnly(m_grid->fieldName(index.column())))
        return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void GridMarksDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QScopedValueRollback committing(m_committing, true);
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridMarksDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_marks->IsShaded(m_grid->fieldName(index.column())))
        option->backgroundBrush = option->palette.button();
    const DataGridRowStyle row = m_grid->rowStyle(index.row());
    if (row.background.style() != Qt::NoBrush)
        option->backgroundBrush = row.background;
    if (row.text.isValid())
        option->palette.setColor(QPalette::Text, row.text);
}
