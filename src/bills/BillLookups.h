#pragma once
// Look-ups the bill windows call while lines are entered or imported: the
// promotion price of a shop, the customer a typed code stands for, and the
// rows of the stocktaking terminal with the barcode aliases and the sizes a
// goods holds. No window; every value is bound.

#include "Money.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The promotion price of the goods with code in shop locateId at the time
// dateText ("yyyy-MM-dd hh:mm[:ss]" or "yyyy-MM-dd"): of the approved
// ("已审核") plans of the shop running then that list the goods, the one that
// began last. False (price 0) when there is none or the text is no time. A
// failing look-up passes on (SqlError).
bool GetPromotionPrice(const QString& LocateID, const QString& Code, const QString& DateText, Money& Price);

// The number of customers whose code begins with code or whose name or
// mnemonic contains it (typed "%" and "_" match literally); with any, code
// becomes the first of them by customer code. A failing look-up passes on.
int FindCustomerCode(QString& Code);

namespace TerminalData {

struct Row {
    QString BarCode;
    Money Qty;
};

// The terminal rows of this workstation (CKMachine, in scan order). False,
// with nothing read, when the table cannot be read (told by the caller).
bool ReadRows(const QString& computerName, QList<Row>& rows);
// The barcode barCode stands for (mmfbarcode.NewBarCode, trimmed); empty
// when it has no alias. A failing look-up passes on.
QString Alias(const QString& barCode);
// barCode followed through at most two aliases (trimmed); barCode itself,
// trimmed, when it has none. A failing look-up passes on.
QString FollowAliases(const QString& barCode);
// True when the size row of the goods (its key row's mmfsize row) marks the
// size column sizeField (e.g. "Size3") with 1; false for a column that is no
// size column. A failing look-up passes on.
bool SizeHeld(const QString& matId, const QString& sizeField);

} // namespace TerminalData
