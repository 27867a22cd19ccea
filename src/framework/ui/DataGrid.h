#pragma once
// The data grid of lists, reports and bills: a QTableView over any model with
// multi-level titles ("|" in a title), a footer row of totals, and frozen
// columns on the left. Rows are never turned into widgets, so a list of
// 100,000 rows costs what the model costs.

#include "GridColumnMarks.h"
#include "TextKeyHash.h"

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QSet>
#include <QHeaderView>
#include <QList>
#include <functional>
#include <QString>
#include <QTableView>

class QAbstractItemModel;
class CachedTableModel;
class DataGridFooter;
class ModelColumnSums;
class QTimer;
class QToolButton;
struct SheetExport;

struct DataGridColumn {
    QString fieldName;
    QString title;             // "|" separates title levels
    bool visible = true;
    int width = 64;
    bool rightAligned = false;
    bool footerSum = false;     // total of the column in the footer
    QString footerText;         // fixed footer text (e.g. "合计(记录数)"); with footerCount, "%1" is the count
    bool footerCount = false;   // footer shows the number of rows
    int decimals = 2;           // decimals of the footer total
    int deliveredWidth = 0;     // the layout's width (0: none), taken where the user stored none
};

// How one row is drawn: a background and a text colour; an invalid one keeps
// the grid's own.
struct DataGridRowStyle {
    QBrush background;
    QColor text;
    bool operator==(const DataGridRowStyle&) const = default;
};
// The style of a model row, from its values.
using DataGridRowStyleFn = std::function<DataGridRowStyle(const QAbstractItemModel* model, int row)>;

// Header painting titles split at "|" into levels; neighbouring columns that
// share the upper levels share one cell there.
class GroupHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit GroupHeaderView(QWidget* parent = nullptr);
    int levels() const;
    QSize sizeHint() const override;
    // The text the header shows for a section at a level ("" above a shorter title).
    QString levelText(int section, int level) const;
    // First and last visual section of the merged cell holding section at level.
    QPair<int, int> spanAt(int section, int level) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    // Its sections show neither the selection nor the current cell.
    void currentChanged(const QModelIndex& current, const QModelIndex& old) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    QStringList parts(int logicalIndex) const;
    int m_paintLevels = 0; // levels() while a paint lasts
};

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const;
    // The row numbers as wide as digits from the first row on: the row that
    // adds a digit up to there then paints itself only, where a wider row
    // header moves every cell and the whole grid is painted again.
    void reserveRowNumberDigits(int digits);
    QTableView* view() const { return m_view; }
    GroupHeaderView* header() const { return m_header; }

    // Columns by field name: matched to the model's header (Qt::DisplayRole of
    // the horizontal header holds the field name); model columns without an
    // entry are hidden. Titles become the header texts.
    void setColumns(const QList<DataGridColumn>& columns);
    const QList<DataGridColumn>& columns() const { return m_columns; }
    // Model column showing a field, -1 when none (case-insensitive).
    int columnOfField(const QString& fieldName) const;
    // Field name of a model column: the header's Qt::UserRole, else its edit text.
    QString fieldName(int modelColumn) const;
    // The title the user knows a model column by, its levels one after the
    // other ("S/36/100"); the header's text, else the field name, when none is set.
    QString columnTitle(int modelColumn) const;
    // The number fields of the grid that hold counts (GridColumnMarks::SetCountFields).
    void setCountFields(std::function<bool(const QString& field)> isCount) { m_marks.SetCountFields(std::move(isCount)); }

    int columnWidth(int modelColumn) const { return m_view->columnWidth(modelColumn); }
    void setColumnWidth(int modelColumn, int width);

    // Columns 0 .. count-1 (in visual order) stay put while scrolling sideways.
    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozen; }
    // True where the frozen part stands over what view draws of a model
    // column: the grid's own drawing there is never seen.
    bool coveredByFrozen(const QWidget* view, int modelColumn) const;

    // Footer texts are recomputed from the model when next shown or read. Over
    // a SqlListModel the totals and the row count are the model's aggregate
    // over its whole statement; other models (they hold every row) are summed
    // once and then kept by the rows the model tells as added, changed or
    // removed. After a reload, or a change the model did not tell, call this:
    // every row is summed again.
    void recalcFooter();
    QString footerText(int modelColumn) const;
    bool footerVisible() const;
    void setFooterVisible(bool on);

    // ---- shared by the list and bill windows

    // Read-only and shaded columns by field name (without case); the grid's
    // delegate keeps editors off the one and paints the other grey. With
    // others, every other column gets the opposite of readOnly.
    void setColumnsReadOnly(const QStringList& fields, bool readOnly, bool others);
    bool isColumnReadOnly(const QString& field) const { return m_marks.IsReadOnly(field); }
    // Exactly these columns are shaded from now on.
    void shadeColumns(const QStringList& fields) { m_marks.ShadeColumns(this, fields); }
    bool isColumnShaded(const QString& field) const { return m_marks.IsShaded(field); }
    const GridColumnMarks& marks() const { return m_marks; }
    // Colours per row (void bills grey, red bills red); none by default.
    void setRowStyle(DataGridRowStyleFn style);
    // What the row-style function gives a model row; the default style without one.
    DataGridRowStyle rowStyle(int row) const;
    // Shown columns as wide as their titles and their first sampleRows texts.
    void autoFitColumns(int sampleRows = 11);
    // One frozen column more (delta 1) or fewer (-1), never below none.
    void stepFrozenColumns(int delta) { setFrozenColumns(qMax(0, m_frozen + delta)); }
    // The shown model columns in the order the user sees them.
    QList<int> visibleColumns() const;
    // The trimmed footer text of the first column (in columns() order) showing
    // field, whenEmpty when that text is empty; "" when no column shows field.
    QString footerValue(const QString& field, const QString& whenEmpty = QString()) const;
    // A fixed footer text for the column at index of columns(), leaving its
    // width and place alone.
    void setFooterText(int columnIndex, const QString& text);
    // The model columns as a sheet: their captions and texts, the footer row
    // (none when every footer is empty), title, and the grid's font size + 1.
    SheetExport sheet(const QList<int>& modelColumns, const QString& title) const;

    // Columns whose current cell shows a "…" button (field names, without
    // case), from the moment the cell is current, by click or key, whether
    // or not an editor is open; a click on it closes the cell's editor (its
    // text handed over first) and emits ellipsisClicked.
    void setEllipsisColumns(const QStringList& fields);
    bool hasEllipsis(const QString& field) const { return m_ellipsisFields.contains(field.toLower()); }
    // The button, shown over the current cell while that cell has one.
    QToolButton* ellipsisButton() const { return m_ellipsis; }

    // True while one of the grid's editors hands its text to the model.
    bool editorCommitting() const;
    // Calls handler with every changed field of model (shown by this grid).
    // A change handed over by the grid's own editor reaches it once the editor
    // has gone: a handler that asks the user or removes lines would otherwise
    // run a dialog's event loop under the view's commit, which can close and
    // delete that editor before the commit ends. A typed number that takes
    // the handler's arithmetic beyond what an amount holds (std::overflow_error)
    // is refused naming its line and column, the cell as it was.
    void onFieldChanged(CachedTableModel* model, QObject* context,
                        std::function<void(int row, const QString& field)> handler);

signals:
    void currentRowChanged(int row);
    // The "…" button of the current cell was clicked.
    void ellipsisClicked(int row, const QString& field);

private:
    void syncFrozen();
    const GridMarksDelegate* committingDelegate() const;
    // Puts the "…" button over the current cell, or hides it.
    void placeEllipsis();
    void placeEllipsisLater();
    void ellipsisClick();
    // Wait false (the footer's own refresh): an editable list's totals still
    // to be read in the background leave the footer empty until they come.
    void computeFooter(bool wait = true) const;
    // The footer texts made again at the next read, the kept sums as they are.
    void footerChanged();
    // Widens each column not held to the footer text it now shows: a total
    // is wider than the values it adds up.
    void fitFooterTexts();
    void fieldsChanged() { m_fieldsValid = false; }
    void loadFields() const;
    friend class DataGridFooter;

    QTableView* m_view;
    QTableView* m_frozenView;
    GroupHeaderView* m_header;
    DataGridFooter* m_footer;
    QList<DataGridColumn> m_columns;
    GridColumnMarks m_marks;
    DataGridRowStyleFn m_rowStyle;
    mutable QHash<int, QString> m_footerTexts;
    mutable bool m_footerDirty = false;
    QTimer* m_footerTimer;
    ModelColumnSums* m_sums;
    int m_frozen = 0;
    QSet<QString> m_ellipsisFields; // lower case
    QToolButton* m_ellipsis = nullptr;
    QTimer* m_ellipsisTimer = nullptr;
    // Field names of the model columns, read once per header change: the
    // delegates look columns up for every cell they paint.
    mutable bool m_fieldsValid = false;
    mutable QStringList m_fields;
    mutable QHash<QString, int> m_fieldColumn;      // as spelt -> column
    mutable QHash<QString, int> m_fieldColumnLower; // lower case -> column
};
