#pragma once
// What the prints of the stock-out and POS bill windows share: the select
// list of a column table (grouped for the style summaries), the colour pivot
// of the first four sizes of six colours per style with its colour titles,
// and the built-in bill layout with its memo boxes. No window.

#include "Money.h"
#include "ReportDataset.h"
#include "ReportTables.h"
#include "SqlCondition.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace StockOutPrints {

// Dataset names the templates read.
inline const QString LineDataset = QStringLiteral("Query1");
inline const QString TotalsDataset = QStringLiteral("qryCreditLimit");
inline const QString ColourTitleDataset = QStringLiteral("qryColorTitle");

// How a column is taken in a grouped statement: Text as its greatest value.
enum class Agg { Text, Sum, Avg };
struct PrintColumn {
    const char* alias;
    const char* expr;
    Agg agg;
};
// The print columns of a stock-out bill's lines (单号 .. 尺码组), over
// BillFrom: header h, customer c, line l and goods m of the bill bound first.
const QList<PrintColumn>& BillColumns();
inline const QString BillFrom =
    QStringLiteral(" FROM MatOut h JOIN Customer c ON c.CustomerID = h.CustomerID "
                   "JOIN MatOutList l ON l.MatIOID = h.MatIOID JOIN MMF m ON m.MatID = l.MatID WHERE h.MatIOID = ?");
// The columns as a select list; the line sizes (sizeName with 1 .. the sizes
// in use, from l.Size1 ..) follow the column aliased 金额.
QString SelectList(const QList<PrintColumn>& columns, bool grouped, const QString& sizeName = QStringLiteral("size%1"));
// What the columns of the lines and of the totals row tell about prices.
PriceKinds LineKinds();
PriceKinds TotalsKinds();
// The rows of a statement read into memory, under LineKinds; null when it
// fails (told by the services).
RptDatasetPtr Rows(const SqlCondition& statement);

// The colour pivot: one row per run of lines of one style (款号), up to six
// colours side by side, each with the line's first four sizes.
constexpr int PivotColours = 6;
constexpr int PivotSizes = 4;
struct PivotLayout {
    QStringList fields;                        // the row's own columns, 数量 and 金额 among them
    QList<QPair<QString, QString>> copied;     // (row field, line field) taken from every line
    QStringList groups;                        // names of the six groups in the cells (Size<group><n>)
    bool qtyOfLines = false;                   // 数量 sums the lines' Qty; else the row's cells
    int titleSlots = PivotColours;             // columns of the colour titles row
};
struct ColourPivot {
    RptDatasetPtr rows, titles;
};
// lines: the bill's lines (款号, 颜色, size1 .. size4, Qty and 单价 among
// their columns) in print order. A line takes the first colour group of its
// row that is still empty and whose slot is blank or holds its colour; the
// slot keeps the colour. colourSlots holds at least layout.titleSlots names and is
// the caller's to keep or clear.
ColourPivot BuildColourPivot(QSqlQuery& lines, QStringList& colourSlots, const PivotLayout& layout);

// The six column titles over the colour titles and the four sizes of each.
QList<RptTableColumn> PivotColumns(const QStringList& groups);
// A column per size in use, its cells sizeExpr with i: the sizes share room,
// none wider than widest nor narrower than two digits.
QList<RptTableColumn> SizeColumns(const QString& sizeExpr, double widest = 10, double room = 50);

// The kind of print among kinds (each naming its print); the first when none does.
template <class Kind, class Print>
const Kind& KindIn(const QList<Kind>& kinds, Print print)
{
    for (const Kind& k : kinds)
        if (k.print == print)
            return k;
    return kinds.first();
}

// The footer values of a bill window's line grid ("0" when blank).
struct Footers {
    Money packQty, qty, total, quoteTotal;
};

// A memo box of the built-in layouts: a caption and the memo filled by name.
struct MemoBox {
    const char* name;
    const char* label;
};
// The built-in layout of a bill print: the caption, number, date, warehouse,
// customer, maker and state of Query1 over the table of columns, the memo
// boxes below it, four to a line.
RptTemplate BillLayout(const QString& caption, const QList<RptTableColumn>& columns, const QList<MemoBox>& memos);

} // namespace StockOutPrints
