#pragma once
// The receipt of a POS sale and its reprint: the receipt's lines (one row per
// bill line with the bill's sums), the pay rows, the figures the receipt
// prints (received, change, change to print), its memos, the built-in
// 80 mm layout, and the list of a till's bills of a day. No window: the
// cashier window, the reprint dialog and the tests call these.

#include "Money.h"
#include "PosReceiveDOSData.h"
#include "Report.h"
#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace PrintBillData {

// Dataset names the receipt templates read.
inline const QString LinesDataset = QStringLiteral("Query1");
inline const QString PayDataset = QStringLiteral("PayRows");

// The receipt's lines of a bill, in entry order; withDate puts
// MatOut.FillDate first and MMF.Unit after the quantity (the reprint's).
// Goods are joined left, so a line without a goods row (a deposit) prints.
SqlCondition ReceiptStatement(const QString& matIoId, bool withDate = false);
RptDatasetPtr ReceiptRows(const QString& matIoId, bool withDate = false);

// ID the pay-type code (empty for a name no pay type has: "找赎"),
// PayTypeID the pay-type name.
using PayRow = PosReceiveDOSData::PayRow;
// The stored pay rows of a bill.
QList<PayRow> StoredPayRows(const QString& matIoId);
RptDatasetPtr PayRowsDataset(const QList<PayRow>& rows);

struct Figures {
    Money Received, Change, ChangeToPrint;
};
// The voucher amount of pay rows: the row whose code is "CASHPAPER".
Money VoucherAmount(const QList<PayRow>& rows);
// What the receipt prints after a sale: when the voucher is above the bill
// total, received minus the voucher is the change to print.
Figures SaleFigures(Money received, Money change, const QList<PayRow>& rows, Money billTotal);
// The same from a bill's stored pay rows: received is every row but "找赎",
// the change that row.
Figures StoredFigures(const QList<PayRow>& rows, Money billTotal);

// The memos by name; cashier and points are left out when empty (the reprint
// fills only the three amounts).
QList<QPair<QString, QString>> Memos(const Figures& f, const QDate& today = {}, const QString& cashier = {},
                                     const QString& pointsLabel = {});

// The built-in receipt: 80 mm wide, as high as its lines and pay rows need.
RptTemplate BuiltInReceipt(int lineCount, int payRowCount);

// The receipt of a bill over its built-in layout: the lines as LinesDataset,
// rows as PayDataset.
RptReport ReceiptReport(const QString& matIoId, const QList<PayRow>& rows, bool withDate = false);
// Sets the memos the report's template has; the others are passed over.
void SetMemos(RptReport& report, const QList<QPair<QString, QString>>& memos);

// ---- the reprint list

// The till's bills of a day, newest number first: MatIOID, CustomerNM (code,
// blank, name), MatCount, MatQty, MatTotal.
SqlCondition TodayBillsStatement(const QString& till, const QDate& day);
// The sum of a bill's line totals.
Money BillTotal(const QString& matIoId);

} // namespace PrintBillData
