#pragma once
// The six prints of the stock-out bill window: their datasets (the lines,
// the totals by model code, by model code and colour, the colour pivot with
// its titles, the balance row), the customer's balance figures and memos,
// and the built-in layouts. No window: TfrmOutBill and the tests call these.

#include "Money.h"
#include "ReportTemplate.h"
#include "SqlCondition.h"
#include "StockOutPrints.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace OutBillPrintData {

using StockOutPrints::ColourPivot;
using StockOutPrints::ColourTitleDataset;
using StockOutPrints::LineDataset;
using StockOutPrints::TotalsDataset;

// The prints, in menu order.
enum class Print { Bill, Second, Colours, Extra, ByModel, ByModelColour };
struct PrintKind {
    Print print;
    QString caption;      // the print item
    QString design;       // its template item
    QString suffix;       // the template slot's suffix after the window's caption
    bool suffixedValue;   // the slot's value is named caption + suffix, not the caption
    bool quoteMemo;       // MemoQuoteTotal is filled
};
const QList<PrintKind>& PrintKinds();
const PrintKind& KindOf(Print print);

// One row per line of the stored bill, ordered by goods code when
// OptBillMatOrder is on, else by line.
SqlCondition LineStatement(const QString& matIoId);
// One row per model code, or per model code and line colour: descriptive
// columns as their greatest value, quantities and amounts summed, prices and
// the discount averaged.
SqlCondition ByModelStatement(const QString& matIoId);
SqlCondition ByModelColourStatement(const QString& matIoId);
RptDatasetPtr Rows(const SqlCondition& statement);

// Pivot rows built in memory from the lines (nothing is written): colourSlots are
// the window's 15 colour slots, of which the pivot assigns the first six and
// which it keeps for later prints; the titles row has all 15.
constexpr int ColourSlotCount = 15;
ColourPivot FillColourPivot(const QString& matIoId, QStringList& colourSlots);

// The line grid's footer values (never negative on a stock-out bill).
using StockOutPrints::Footers;
// What the balance figures read from the window.
struct BalanceInput {
    Footers footers;
    bool redBill = false;
    QString receivedBox;      // the received-amount box (ReceiveTotal) as typed
    bool stateShown = false;  // the state label is shown (audited, posted, packed or void)
    bool recContainAll = false;
};
// B, U, P and C of a print, and the receipts of the bill date.
struct BalanceFigures {
    Money balance;   // B: the customer's open balance
    Money unpaid;    // U: this bill's unpaid amount
    Money previous;  // P
    Money current;   // C
    Money received;  // the customer's posted receipts on the bill date
};
BalanceFigures BalanceOf(const BalanceInput& in, const Money& balance, const Money& received);
// With B and the receipts read for the customer on the bill date.
BalanceFigures PrintBalance(const BalanceInput& in, const QString& customerId, const QDate& billDate);
// The memos by name ("0.00" numbers, "/" for the side that does not apply);
// MemoQuoteTotal only with quote.
QList<QPair<QString, QString>> Memos(const BalanceFigures& b, const Footers& f, bool quote);
// The one row of totals and balance figures (qryCreditLimit).
RptDatasetPtr BalanceRow(const BalanceFigures& b, const Footers& f);

// The built-in layout of a print.
RptTemplate BuiltInTemplate(Print print);

} // namespace OutBillPrintData
