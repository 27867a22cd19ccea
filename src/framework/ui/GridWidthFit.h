#pragma once
// First widths of a data grid's columns: until the user gives a column a
// width (drags it, or one is stored for him), the column is widened to fit its
// title, its fixed footer text and the widest value of the grid's first
// screen, up to Cap. A value that comes or changes on the first screen (a
// line filled as it is typed) widens its column at once, before the user's
// next press or key reaches the grid, so a column never moves under a click
// aimed at it; widths only grow. Widths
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
    // Widens every shown column not held to the first screen (after a
    // schedule()), else to the cells changed since; runs by itself once the
    // columns or the first rows change.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Cells of rows first..last, columns left..right, to fit.
    void changed(int first, int last, int left, int right);
    void fitColumns(int rows, int firstRow, int left, int right);
    QString key(int modelColumn) const;
    int captionNeed(int modelColumn) const;
    int footerNeed(int modelColumn) const;
    int firstScreenRows() const;

    DataGrid* m_grid;
    QTimer* m_timer;
    QSet<QString> m_held; // key(): the field in lower case, else "#" + column
    bool m_own = false;
    // The first screen is to be fitted whole; else the changed cells.
    bool m_whole = false;
    int m_firstRow = -1, m_lastRow = -1, m_left = -1, m_right = -1;
};

// The widths of a grid by model column, for callers outside the grid.
void SetDefaultColumnWidth(DataGrid* grid, int modelColumn, int width);
bool ColumnWidthHeld(const DataGrid* grid, int modelColumn);
