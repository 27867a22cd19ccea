#pragma once
// The five prints of the POS sales bill window: their datasets (the lines,
// the totals row, the summary by style and the colour pivot with its colour
// titles), the memos filled by name and the built-in layouts. No window:
// TfrmOutBillPos and the tests call these.

#include "Money.h"
#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "SqlCondition.h"
#include "StockOutPrints.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace OutBillPosPrints {

// Dataset names the templates read.
using StockOutPrints::ColourTitleDataset;
using StockOutPrints::LineDataset;
using StockOutPrints::TotalsDataset;

// The five prints, in menu order.
enum class Print { Bill, Second, Colours, Extra, ByStyle };
struct PrintKind {
    Print print;
    QString caption;      // the menu item
    QString slot;         // the template slot's suffix after the window's caption
    QString valueSuffix;  // added to the caption for the slot's value name
    bool quoteMemo;       // MEMOQuoteTotal is filled
};
const QList<PrintKind>& PrintKinds();
const PrintKind& KindOf(Print print);

// The order of the printed lines: the office editor's (entry; the colour
// pivot by style and colour) or the till-side editor's (the bill's own: by
// goods code with OptBillMatOrder, else entry, the colour pivot too).
enum class LineOrder { Office, BillLines };

// One row per line of the stored bill, ordered by line, with the columns the
// templates print (单号 .. 尺码组, size1 .. sizeN); the customer joined inner.
SqlCondition LineStatement(const QString& matIoId, LineOrder order = LineOrder::Office);
// The lines grouped by style (款号) in the order of each style's first line
// (BillLines: of its greatest goods code or line): descriptive columns as the
// greatest value, quantities and amounts summed, prices and the discount
// averaged.
SqlCondition StyleStatement(const QString& matIoId, LineOrder order = LineOrder::Office);
RptDatasetPtr Rows(const SqlCondition& statement);

using StockOutPrints::Footers;
// The one totals row: 件数合计, 数量合计, 金额合计, 收款金额 and the constant columns.
RptDatasetPtr TotalsRow(const Footers& f, const Money& received);

// The colour pivot: one row per style, up to six colours side by side with
// the first four sizes of each (SizeOne1 .. SizeSix4), 颜色1 .. 颜色6, the
// style's descriptive columns (the last line of a style wins), 数量 the sum
// of its size cells and 金额 数量 × 单价. colourSlots are the six colour columns
// of this print, filled as colours arrive, and become the colour titles. A
// style whose lines are not together starts a row at each of its runs.
struct ColourPivot {
    RptDatasetPtr rows, titles;
    QStringList colourSlots;
};
ColourPivot PrepareColourPivot(const QString& matIoId, LineOrder order = LineOrder::Office);

// The memos of a print by name, with balance the customer's open balance
// and received the receipts of the bill date.
QList<QPair<QString, QString>> Memos(Print print, const Footers& f, const Money& balance, const Money& received);

// The built-in layout of a print.
RptTemplate BuiltInTemplate(Print print);

// "模板变量说明".
QString TemplateVariablesText();

} // namespace OutBillPosPrints
