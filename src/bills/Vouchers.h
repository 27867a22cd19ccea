#pragma once
// The automatic accounting vouchers: one Voucher row (header) with its
// VoucherList rows (debit and credit lines), written straight from the bill
// rows by INSERT ... SELECT, one statement per header and per line, with bound
// values. The writers hold no state, open no transaction and show nothing of
// their own: they run inside the caller's transaction, and a failing statement
// is shown, logged and passed on (SqlError), so the caller rolls back whatever
// was written. A missing source row writes nothing and is no error.
//
// KeyID (eight digits) and a period voucher's ID ("yyMM-nnnn") are drawn
// inside the caller's transaction under the numbering lock of Voucher; the
// unique keys on KeyID and VoucherID are the last guard.

#include "SqlCondition.h"

#include <QDate>
#include <QString>

// The fixed part of the chart of accounts the vouchers book on. The stock of
// goods is gSettings.StockGoodsSubject.
namespace VoucherSubject {
inline const QString Receivables = QStringLiteral("1131");
inline const QString AdvanceReceipts = QStringLiteral("2131");
inline const QString Payables = QStringLiteral("2121");
inline const QString Prepayments = QStringLiteral("1151");
inline const QString TaxesPayable = QStringLiteral("2171");
inline const QString InputVat = QStringLiteral("21710101");
inline const QString OutputVat = QStringLiteral("21710105");
inline const QString SalesRevenue = QStringLiteral("5101");
inline const QString CostOfSales = QStringLiteral("5401");
} // namespace VoucherSubject

// Bill vouchers, numbered "记" + the bill number (+ a letter). Each returns
// true once its statements ran.

// 记PayID from the Pay row: 2121 debited, the settlement subject credited; a
// negative PrePay moves that much of the debit onto 1151.
bool MakePaymentVoucher(const QString& PayID);
// 记PayID: 1151 debited, the settlement subject credited.
bool MakePrepaymentVoucher(const QString& PayID);
// 记PayIDc: 2121 debited and 1151 credited with PrePay.
bool MakePrepayWriteOffVoucher(const QString& PayID);
// 记PayID of a payables adjustment: 2121 debited with Total, the settlement
// subject credited; lines summed up "调整应付款" + the provider's name.
bool MakePayAdjustVoucher(const QString& PayID);
// 记ReceiveID from the Receive row: the settlement subject debited, 1131
// credited; a negative PreReceive moves that much of the credit onto 2131.
bool MakeReceiptVoucher(const QString& ReceiveID);
// 记ReceiveID: the settlement subject debited, 2131 credited.
bool MakeAdvanceReceiptVoucher(const QString& ReceiveID);
// 记ReceiveIDc: 2131 debited and 1131 credited with PreReceive.
bool MakeAdvanceWriteOffVoucher(const QString& ReceiveID);
// 记ReceiveID of a receivables adjustment: the settlement subject debited
// with Total, 1131 credited; the name is that of the customer of the
// adjustment's stock-out record (MatOut keyed by the ReceiveID).
bool MakeReceiveAdjustVoucher(const QString& ReceiveID);
// 记SOID from the order's deposit row (Receive keyed by the SOID) on the
// order's settlement subject, booked as an advance receipt. Nothing, and true,
// when the order has no settlement subject.
bool MakeOrderAdvanceVoucher(const QString& SOID);
// 记MatIOIDa (sales: 1131 debited, 5101 and the output VAT credited, empty
// lines removed) and 记MatIOIDd (cost of sales: 5401 debited, the stock of
// goods credited) of a stock-out bill. Nothing, and true, when the bill has
// no settlement subject.
bool MakeSalesVoucher(const QString& MatIOID);
// 记MatIOIDb from the bill's receipt row (Receive keyed by the MatIOID).
bool MakeOutBillReceiptVoucher(const QString& MatIOID);

// Period vouchers over the bills whose header and line rows (MatIN, MatINList
// resp. MatOut, MatOutList, joined on MatIOID and named so) Condition
// matches, numbered "记" + a month serial of the accounting month of today
// (the current date when left invalid). The callers choose and check the two
// subjects. False, and nothing written, when Condition matches no bill.

// "采购入库:": the debit subject with the cost, the input VAT, the credit
// subject with the total; empty lines removed.
bool MakePurchaseVoucher(const SqlCondition& Condition, const QString& PartnerName, const QString& Description,
                         const QString& DebitSubject, const QString& CreditSubject, const QDate& VoucherDate,
                         const QDate& today = QDate());
// "商品销售:": the debit subject with the total, the credit subject with the
// total before tax, the output VAT; empty lines removed.
bool MakePeriodSalesVoucher(const SqlCondition& Condition, const QString& PartnerName, const QString& Description,
                            const QString& DebitSubject, const QString& CreditSubject, const QDate& VoucherDate,
                            const QDate& today = QDate());
// "商品销售成本": the debit and the credit subject with the cost.
bool MakePeriodCostVoucher(const SqlCondition& Condition, const QString& PartnerName, const QString& Description,
                           const QString& DebitSubject, const QString& CreditSubject, const QDate& VoucherDate,
                           const QDate& today = QDate());

// Removes the vouchers of one bill: 记BillID and 记BillID followed by "a",
// "b", "c", "d" or "Pc", headers and lines. True once both deletes ran.
bool DeleteBillVouchers(const QString& BillID);
