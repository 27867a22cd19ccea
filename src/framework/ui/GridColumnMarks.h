#pragma once
// Which columns of a data grid are read-only and which are shaded grey, by
// field name (without case), and the delegate that keeps editors off the
// read-only columns and paints the shaded ones grey. The list windows and the
// tree-list windows share it.

#include <QPersistentModelIndex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVariant>
#include <functional>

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
    // The number fields that hold counts (sizes, quantities): a whole number
    // of at most six digits. Other number fields take any amount.
    void SetCountFields(std::function<bool(const QString& field)> isCount) { m_isCount = std::move(isCount); }
    bool IsCount(const QString& field) const { return m_isCount && m_isCount(field); }

private:
    QSet<QString> m_readOnly;
    QSet<QString> m_shaded;
    std::function<bool(const QString&)> m_isCount;
};

class GridMarksDelegate : public QStyledItemDelegate {
public:
    GridMarksDelegate(const DataGrid* grid, const GridColumnMarks* marks, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // True while one of its editors hands its text to the model.
    bool committing() const { return m_committing; }

    // The number cell its editor last wrote: what it held before and the
    // text typed (DataGrid::onFieldChanged puts it back when the text takes
    // the line's arithmetic beyond its range).
    struct Typed {
        QPersistentModelIndex cell;
        QVariant before;
        QString text;
    };
    const Typed& lastTyped() const { return m_typed; }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    const DataGrid* m_grid;
    const GridColumnMarks* m_marks;

private:
    // A cell of a number column of an editable table (CachedTableModel).
    enum class CellNumber { None, Amount, Count };
    CellNumber numberKind(const QModelIndex& index) const;

    mutable bool m_committing = false;
    mutable Typed m_typed;
};
