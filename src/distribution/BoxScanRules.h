#pragma once
// The rules of a scan into a box, without a window: what a scanned text
// names (aliases, goods text, the column the scan counts into), what the bill
// asks of the goods in that column (P) and what the bill's other saved boxes
// already hold (B), and whether the scan counts, fills a new line or is
// dropped. The packing windows read the grid and call these; the questions
// and refusals are told through ShowMsgBox.

#include "BoxBillData.h"
#include "Money.h"

#include <QString>
#include <functional>

class BillLineModel;

namespace BoxScanRules {

using BoxBillData::BoxOwner;

// The barcode a scanned text stands for: mmfbarcode followed twice for a
// stock-out bill's box, once for a supply bill's.
QString ResolveAlias(const QString& text, BoxOwner owner);

struct ScanTarget {
    QString goodsText;
    // "Size1".."SizeN", "Qty", or the changed field's own name; "Code" means
    // a plain code typed in barcode mode: the line stays as typed.
    QString column;
};
// The goods text and the scan column of a scan into field. Without barcode
// mode the text counts into Size1. In barcode mode the text is split by the
// barcode options; when that fails a supply bill's box counts into Size1,
// a stock-out bill's into the field itself when the split cut a size column
// or nothing at all (a code too short to split), else into Qty.
ScanTarget SplitScan(const QString& text, bool barcodeMode, const QString& field, BoxOwner owner);
// The same for a style code: in barcode mode a text longer than four
// characters carries its size in its last two (after the goods serial).
ScanTarget SplitStyleCode(const QString& text, bool barcodeMode);

// True for the columns a scan may count into: Qty and the sizes in use.
bool IsScanColumn(const QString& column);
struct ScanQtys {
    // P: the bill's quantity of the goods code in the column, summed over its lines; 0 when none.
    Money planned;
    // B: what the bill's saved boxes other than the one edited hold of the goods in the column.
    Money boxed;
};
// P and B of a scan of the goods code into column (both 0 for a column no scan counts into).
ScanQtys PlannedAndBoxedQty(BoxOwner owner, const QString& billNo, const QString& code, const QString& column,
                            const QString& exceptBoxId);
// Option IsMoreQty of SoftUserMsg "000": a refused over-quantity scan is told.
bool OverQtyTold();

struct ScanFacts {
    BoxOwner owner = BoxOwner::StockOut;
    QString column;
    Money planned;  // P
    Money boxed;    // B
    Money held;     // the column on the line the scan would count into (0 for a new line)
    bool found = false;      // another line holds the goods
    bool typed = false;      // held was typed into the line, not raised by this scan
    bool allowOver = false;  // 允许超数
    bool overQtyTold = false;
};
enum class ScanVerdict { Count, Fill, Drop };
// Whether the scan counts into the found line, fills the scanned line with
// the goods or is dropped. Asks and tells through ShowMsgBox; sound (a
// stock-out bill's box only) plays before a refusal or a question about the
// bill is shown.
ScanVerdict Judge(const ScanFacts& facts, const std::function<void()>& sound = {});

// A line's price, discount and amount after field was typed, by OptDiscountType.
void ApplyPriceEdit(BillLineModel& lines, int row, const QString& field);
// The price of a newly scanned line: the oldest batch's cost in the
// warehouse, else the goods' cost; its discount and amounts follow.
void PriceNewLine(BillLineModel& lines, int row);

} // namespace BoxScanRules
