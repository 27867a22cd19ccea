#pragma once
// The cashier's stock look-up: the typed or scanned text of the "输入条码"
// panel read as a goods code with a look-up mode, and the stock rows of the
// matching goods in every warehouse. The text is bound, never part of the SQL.

#include "SqlCondition.h"

#include <QString>

namespace PosStockData {

// Look-up modes: an exact goods code, an exact style code, a code or barcode
// prefix, or (positive) such a prefix with the size number scanned with it.
constexpr int kExactCode = -2;
constexpr int kStyleCode = -1;
constexpr int kPrefix = 0;

// The cashier switches the look-up reads (the cashier window's settings).
struct Switches {
    bool LastTwoAreSize = false; // "条码中最后两位为尺码"
    bool BarcodeHasSize = false; // "条码中包含尺码"
    QString SizeStart;           // "条码开始位", 10 when empty
    QString SizeEnd;             // "条码结束位", to the end when empty
};

struct Lookup {
    enum Kind {
        Nothing, // an empty text or an empty code: nothing to look up
        Found,   // code and mode
        BadSize, // the size part is no number (told)
    };
    Kind kind = Nothing;
    QString code;
    int mode = kPrefix;
};

// The text (trimmed) as a style code, a goods code, a code with the size in
// its last two characters or at the switches' positions, or the part before
// the first "/" as a prefix. A size part that is not a number is told.
Lookup ParseLookup(const QString& text, const Switches& switches);

// The stock rows of the goods the code and mode name, every warehouse, by
// code and warehouse: code, name, colour, quantity, cost, tag price, the size
// columns in use, the warehouse and its name. Prefixes are read through the
// indexes on the goods code and barcode.
SqlCondition StockStatement(const QString& code, int mode);

// The layout of the stock window's grid.
inline QString LayoutId() { return QStringLiteral("PosStock"); }

} // namespace PosStockData
