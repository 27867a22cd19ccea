#pragma once
// The shop's delivery re-check of a supply bill ("配货单复核"), without a
// window: the counted rows held in memory (code entry, merging of scans,
// sizes and quantity), the comparison with the bill's lines, the message it
// makes and the SupplyDiff rows of the sizes that differ, and the differences
// report's rows and built-in layout. The shop signing window and the
// differences window call these; neither holds SQL.

#include "Money.h"
#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "RowStatement.h"
#include "RowTable.h"

#include <QList>
#include <QString>
#include <QStringList>

class CachedTableModel;
struct DeliveredRow;

namespace SupplyCheckData {

inline const QString PageCaption = QStringLiteral("配货单复核");
inline const QString Layout = QStringLiteral("SupplySignCheck");
inline const QString DiffCaption = QStringLiteral("门店签收差异报表");
// The report's datasets: the SupplyDiff rows, and their differing sizes.
inline const QString DiffDataset = QStringLiteral("SupplyDiff");
inline const QString SizeDataset = QStringLiteral("Sizes");

// The re-check grid's fields: MatID, Code, Name, Model1, Model, unit, Qty,
// BarCode, Size1 .. SizeN (N = OptSizeWidth).
QStringList CheckColumns();

// The goods of a code, as the re-check row shows it.
struct Goods {
    QString matId, code, name, model, unit, barCode, model1;
};
// False when no goods has this code. A failing look-up passes on.
bool ReadGoods(const QString& code, Goods& goods);
// The goods whose Code, BarCode, Name or PYDM begins with code (bound, as
// every look-up): 0, 1 or 2 for several; code becomes the first by Code.
int FindGoodsByPrefix(QString& code);

// What an entered code names.
struct Entry {
    int matches = 0;     // 0 none, 1 one, 2 several
    QString goodsCode;   // the goods (one match) or the text searched for
    QString sizeColumn;  // barcode mode: the size a scan counts in; empty in plain mode
};
// The trimmed code through its barcode alias; in barcode mode taken apart by
// the barcode rules (a code that does not fit counts in Size1); then the
// goods of that code, or the goods its text begins. A picked code is a goods
// code as it stands.
Entry ResolveCode(const QString& typed, bool barcodeMode, bool picked);

// The size a terminal barcode counts in: its last two characters as the
// bill lines read them; not two digits, or outside 1..N, is Size1.
QString TerminalSizeColumn(const QString& barcode);

// The counted rows of the re-check grid (a model over CheckColumns()).
class CheckRows {
public:
    explicit CheckRows(CachedTableModel& rows) : m_rows(rows) {}

    // Qty of a row: the sum of its sizes.
    void RecalcQty(int row);
    // Another row holding the goods code (without regard to case); -1 when none.
    int RowOfCode(const QString& code, int except) const;
    // A row without a code; -1 when every row has one.
    int EmptyRow() const;
    void RemoveEmptyRows();

    struct Result {
        enum Kind { Nothing, Unknown, Several, Merged, Filled } kind = Nothing;
        int goodsRow = -1;   // the row the goods landed in (the entry row itself for Unknown)
        QString counted;     // the size that got its one piece; empty when none
        QString searchText;  // Several: what the picker searches for
    };
    // The entry of the code typed into row: unknown and ambiguous codes leave
    // the row as typed; in barcode mode a goods another row holds counts one
    // piece there and the entry row goes; otherwise the row becomes the goods
    // row (in barcode mode with one piece in its size). Messages, the picker
    // and the next empty row are the window's. Failures pass on.
    Result Enter(int row, bool barcodeMode, bool picked);
    // A terminal row's quantity on the row the entry gave it: in place of
    // the one piece the entry counted, qty in the terminal's size.
    void CountTerminal(const Result& entry, const QString& sizeColumn, Money qty);

private:
    CachedTableModel& m_rows;
};

// Quantities of one goods and colour, as a grid row holds them.
struct QtyRow {
    QString matId, code, name, model;
    Money qty;
    QList<Money> sizes;  // 1 .. N
};
// The rows of a grid model (fields MatID, Code, Name, Model, Qty, Size1..N),
// rows without a code left out.
QList<QtyRow> RowsOf(const CachedTableModel& model);

// Supplied against counted for one goods code and colour.
struct CompareRow {
    QString matId, code, name, model;
    bool supplied = false, counted = false;  // empty quantities otherwise
    Money oldQty, qty;
    QList<Money> oldSizes, sizes;
};
// The bill's lines then the counted rows, summed per goods code and colour
// (each matched exactly, without regard to case), in order of first meeting.
QList<CompareRow> Compare(const QList<QtyRow>& supplied, const QList<QtyRow>& counted);

struct Differences {
    bool any = false;          // a total or a size differs somewhere
    QString message;           // the lines the user is shown
    QList<DataRow> rows;       // SupplyDiff rows: the goods with a size that differs
};
Differences Describe(const QString& poid, const QList<CompareRow>& rows);

// The SupplyDiff columns the report shows: MatIOID, MatID, Code, BarCode,
// Name, Model, SupplyQty, CheckQty, DiffQty, then SupplySize, CheckSize and
// DiffSize 1..N.
QStringList DiffColumns();
RowTable DiffTable(const QList<DataRow>& rows);
// True when rows of the bill are stored. Failures pass on.
bool HasStoredDiff(const QString& poid);
// The stored rows of the bill. Failures pass on.
RowTable StoredDiff(const QString& poid);
// The bill's rows replaced by these (each taken as the bill's) in one unit.
// False after a failure that has been told (the stored rows kept).
bool ReplaceDiff(const QString& poid, const QList<DataRow>& rows);

// The sizes the goods size layout ("frmMatSize") shows, up to N, with their captions.
struct SizeTitle {
    int n = 0;
    QString caption;
};
QList<SizeTitle> ShownSizes();
// The report's rows: the SupplyDiff rows with their row number (RowNo), and
// per row the shown sizes that hold a difference (RowNo, Size, SupplyQty,
// CheckQty, DiffQty).
RptDatasetPtr DiffRows(const RowTable& rows);
RptDatasetPtr DiffSizeRows(const RowTable& rows, const QList<SizeTitle>& sizes);
// Per goods and colour the totals, under them the differing sizes; the sums at the end.
RptTemplate DiffTemplate();

// The layout "SupplySignCheck".
QList<DeliveredRow> DeliveredRows();

} // namespace SupplyCheckData
