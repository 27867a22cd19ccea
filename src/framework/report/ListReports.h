#pragma once
// The ruled-table reports built at run time from what a window shows: a list
// (any item model with column widths, captions and a selection), a list view,
// a tree or a bill's line grid, laid out with the page settings of the report
// name. The rows are copied into an in-memory table, so two workstations
// printing at once never share a work table.

#include "PageSettings.h"
#include "Report.h"

#include <QSet>

class QAbstractItemModel;

// What a grid, list view or data grid hands to a print.
struct RptGridSource {
    const QAbstractItemModel* model = nullptr;
    QList<int> columnWidths;   // pixels per model column; a missing one counts as 64
    QStringList captions;      // per column; a missing one is the model's header text
    QList<bool> hidden;        // hidden columns are not printed
    // Model columns in the order the grid shows them (a layout moves them);
    // empty: the model's order.
    QList<int> order;
    QList<int> selectedRows;   // model rows
    int currentRow = -1;       // the selection when selectedRows is empty

    int columnCount() const;
    // Every model column, in the order the grid shows them.
    QList<int> columnsInOrder() const;
    int width(int column) const;
    QString caption(int column) const;
    bool isHidden(int column) const;
    QString text(int row, int column) const;
    bool isSelected(int row) const;
};

// Which rows of a list print.
enum RptRowMode { rmAllRows = 0, rmSelectedRows = 1, rmUnselectedRows = 2 };

// State and bands shared by the four report forms.
class TBandReport {
public:
    virtual ~TBandReport() = default;
    QString ReportName;
    // Columns of this many pixels or fewer are not printed.
    int WidthThreshold = 8;

    // Adds one printed column: the data cell, its header label and its right rule.
    virtual void AddColumn(const QString& caption, int width, int printedIndex, int sourceColumn);

    RptReport& report() { return m_report; }
    const ReportPageSetup& pageSetup() const { return m_setup; }
    // The copied rows (fields "Field0" ...).
    const RptTableDataset& table() const { return *m_table; }
    // Right edge (report pixels) of the last printed column.
    int rightEdge() const { return m_lastLeft + m_lastWidth; }

    static constexpr const char* DatasetName = "RptTmp";

protected:
    // Printer check, page settings and the empty bands; false when no printer is installed.
    bool LoadPageSettings(bool rowBands = true);
    void SetNumericColumns(const QList<int>& cols) { m_numeric = QSet<int>(cols.begin(), cols.end()); }
    // Lays the frame shapes, rules and texts out around the printed columns.
    void LayoutBands(int headerExtra, int dataExtra, bool operatorLine);
    RptBand& band(const QString& name);
    RptObject& object(const QString& name);
    void addLabel(const QString& bandName, const QString& caption, int top, int left, int height, int width,
                  bool wordWrap);
    void resetTable(int fields);
    // The grid columns wider than the threshold, and their printed columns.
    QList<int> printedColumns(const RptGridSource& grid) const;
    void addPrintedColumns(const RptGridSource& grid, const QList<int>& printed);
    // Adds the printed columns (field i of the copied rows under captions[i]),
    // each as wide as its grid shows it and widened for its printed texts as
    // far as the page allows: first so no code or number breaks inside, then
    // so each text stands on one line; where the page is short, a column wider
    // than all it prints gives up the rest. What still does not fit wraps in
    // its cell.
    void addFittedColumns(const QStringList& captions, const QList<int>& widths, const QList<int>& sources);
    // The list-view print shared by the list and base-data list reports.
    bool prepareListView(const RptGridSource& list, int headerExtra, int dataExtra);

    ReportPageSetup m_setup;
    RptReport m_report;
    std::shared_ptr<RptTableDataset> m_table = std::make_shared<RptTableDataset>();
    QSet<int> m_numeric;
    int m_lastLeft = 0, m_lastWidth = 0, m_printed = 0;
};

class TfrmListRpt : public TBandReport {
public:
    void SetNumericCols(const QList<int>& cols) { SetNumericColumns(cols); }
    // Rows of the list by mode; the columns wider than the threshold.
    bool PrepareFromGrid(const RptGridSource& grid, int rowMode);
    // Every column; the rows up to the first one without a caption (which prints "备注:").
    bool PrepareFromListView(const RptGridSource& list);
    // Every node but the first (the root), indented four blanks per level.
    bool PrepareFromTreeView(const QAbstractItemModel* tree);
};

class TfrmBillRpt : public TBandReport {
public:
    void SetNumericCols(const QList<int>& cols) { SetNumericColumns(cols); }
    // The lines whose column 1 is filled, in their own order.
    bool PrepareFromGrid(const RptGridSource& grid);
    void AddHeaderLabel(const QString& caption, int top, int left, int height, int width);
    void AddSumLabel(const QString& caption, int left, int width);
    void AddRemarkLabel(const QString& caption, int left, int width);
    void AddFooterLabel(const QString& caption, int left, int width);
};

class TfrmBaseDataListRpt : public TBandReport {
public:
    bool PrepareFromListView(const RptGridSource& list);
};

class TfrmBaseDataRpt : public TBandReport {
public:
    bool Prepare();
    void AddFieldLabel(const QString& caption, int top, int left, int height, int width);
    void AddColumn(const QString&, int, int, int) override {}
};

// A template for the designer built from a data grid: a header band of the
// column titles over a master band of the column fields ([dataset."field"]),
// each cell one pixel wider than its column; hidden columns are left out.
// False when the grid has no data.
bool BuildGridTemplate(const RptGridSource& grid, const QStringList& fieldNames, const QString& datasetName,
                       RptTemplate& out);
