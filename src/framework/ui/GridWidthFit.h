#pragma once
// First widths of a data grid's columns: until the user gives a column a
// width (drags it, or one is stored for him), the column is widened to fit its
// title, its fixed footer text and the widest value of the grid's first
// screen, up to Cap. Widths
// given on purpose (DataGrid::setColumnWidth, a window's own view width, a
// drag) are held; only held widths are stored (SaveGridWidths), so a fitted
// width fits the rows again at the next opening. One per grid, made by it.

#include <QObject>
#include <QSet>
#include <QString>

class DataGrid;
class QAbstractItemModel;
class QTimer;

class GridWidthFit : public QObject {
    Q_OBJECT
public:
    static constexpr int Cap = 300;
    // The footer's margins beside a text and its cell's line.
    static constexpr int FooterMargin = 7;

    explicit GridWidthFit(DataGrid* grid);
    // The grid's own; never null for a DataGrid.
    static GridWidthFit* of(const DataGrid* grid);

    // A first width (the layout's, a default), fitted to the rows.
    void setDefaultWidth(int modelColumn, int width);
    // Whether the column's width was given on purpose or by the user.
    bool held(int modelColumn) const;
    void hold(int modelColumn);
    // Widens every shown column not held; runs by itself once the columns
    // or the first rows change.
    void fit();
    void schedule();
    void watch(QAbstractItemModel* model);
    // A section of the grid's header changed size.
    void resized(int modelColumn, int oldSize, int newSize);

    // Held while the grid sets widths of its own (layout, fitting): they are
    // not the user's.
    class Own {
    public:
        explicit Own(const DataGrid* grid);
        ~Own();
        Own(const Own&) = delete;
        Own& operator=(const Own&) = delete;

    private:
        GridWidthFit* m_fit;
        bool m_was;
    };

private:
    QString key(int modelColumn) const;
    int captionNeed(int modelColumn) const;
    int footerNeed(int modelColumn) const;
    int firstScreenRows() const;

    DataGrid* m_grid;
    QTimer* m_timer;
    QSet<QString> m_held; // key(): the field in lower case, else "#" + column
    bool m_own = false;
};

// The widths of a grid by model column, for callers outside the grid.
void SetDefaultColumnWidth(DataGrid* grid, int modelColumn, int width);
bool ColumnWidthHeld(const DataGrid* grid, int modelColumn);
