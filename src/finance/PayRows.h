#pragma once
// The rules every payables and receivables window, posting and report shares:
// which kind a row of Pay or Receive is (told by its number, its prepayment
// flag and fixed texts in Des), the month a row is posted in, and whether that
// month is locked. A NULL Des counts as empty text in every kind test, so a
// row without a remark is an ordinary row, never left out.

#include "BillStates.h"
#include "PayablesMonth.h"
#include "SqlCondition.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace PayRows {

using BillState::Posted;
using BillState::Unposted;

// Number prefixes of the adjustment records.
inline const QString PayAdjustmentPrefix = QStringLiteral("调付");
inline const QString RecAdjustmentPrefix = QStringLiteral("调收");
// Remark prefixes of the bill-matched adjustments.
inline const QString PayBillMatchedDes = QStringLiteral("应付款对单调整");
inline const QString RecBillMatchedDes = QStringLiteral("应收款对单调整");
// Remarks that mark a kind exactly.
inline const QString CompanionDes = QStringLiteral("预付款冲帐");
inline const QString AutoWriteOffDes = QStringLiteral("预付款自动冲帐");
inline const QString FeeBillPaidDes = QStringLiteral("进货即付");
inline const QString DepositDes = QStringLiteral("订金");

// Month states that lock posting.
inline const QString MonthClosed = PayablesMonth::Closed;
inline const QString MonthOpening = PayablesMonth::Opening;

} // namespace PayRows

// A PayID beginning with "调付" / a ReceiveID beginning with "调收".
bool IsPayAdjustmentRecord(const QString& payId);
bool IsRecAdjustmentRecord(const QString& receiveId);
// The first seven characters of the trimmed remark are "应付款对单调整" /
// "应收款对单调整".
bool IsPayBillMatchedAdjustment(const QVariant& des);
bool IsRecBillMatchedAdjustment(const QVariant& des);
// Exact remarks: the companion row of a payment ("预付款冲帐"), the automatic
// prepayment write-off ("预付款自动冲帐"), a payment made with a fee bill
// ("进货即付"), a deposit ("订金"). A trailing blank is another text.
bool IsCompanionRow(const QVariant& des);
bool IsAutoWriteOff(const QVariant& des);
bool IsFeeBillPayment(const QVariant& des);
bool IsDeposit(const QVariant& des);
// ISPrePay / IsPreReceive as read back: set unless the trimmed text is "0" or,
// in upper case, "FALSE"; an empty (NULL) flag is not set.
bool IsPayFlagSet(const QVariant& flag);

// For statements over Pay: the row named by desColumn ("Des", "Pay.Des") is
// neither a companion row nor an automatic write-off, a NULL remark counting
// as empty. Empty when the column name is not a plain (qualified) identifier.
SqlCondition NotPrepayWriteOffSql(const QString& desColumn);

// The posting month of a row: calendar "YYYYMM" of its PayDate, whatever the
// closing day of the accounting month. Empty when the date is not one.
QString PayRowMonth(const QDate& payDate);
// The same for a value as read from the database (date, date-time or text).
QString PayRowMonth(const QVariant& payDate);

// Is the month locked: a RecMonth / SubjectBegin row of it whose state is
// "月结成功" or "初始化" (PayMonth: PayMonthLocked, shared with the stock-in
// posting). One bound statement each, read on the current session (in the
// caller's transaction); a failing statement passes on as SqlError.
bool RecMonthLocked(const QString& yearMonth);
bool SubjectBeginLocked(const QString& beginMonth);
