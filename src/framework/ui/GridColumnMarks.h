#pragma once
// Which columns of a data grid are read-only and which are shaded grey, by
// field name (without case), and the delegate that keeps editors off the
// read-only columns and paints the shaded ones grey. The list windows and the
// tree-list windows share it.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

class DataGrid;

class GridColumnMarks {
public:
    // Each column whose field is one of fields gets readOnly; with others,
    // every other column of the grid gets the opposite, else keeps its state.
    void SetColumnsReadOnly(const DataGrid* grid, const QStringList& fields, bool readOnly, bool others);
    bool IsReadOnly(const QString& field) const { return m_readOnly.contains(field.toLower()); }
    // Exactly these columns are shaded from now on.
    void ShadeColumns(DataGrid* grid, const QStringList& fields);
    bool IsShaded(const QString& field) const { return m_shaded.contains(field.toLower()); }

private:
    QSet<QString> m_readOnly;
    QSet<QString> m_shaded;
};

class GridMarksDelegate : public QStyledItemDelegate {
public:
    GridMarksDelegate(const DataGrid* grid, const GridColumnMarks* marks, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // True while one of its editors hands its text to the model.
    bool committing() const { return m_committing; }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    const DataGrid* m_grid;
    const GridColumnMarks* m_marks;

private:
    mutable bool m_committing = false;
};
