#pragma once
// The payment dialog's arithmetic and checks: the change, the received
// amount's refusals, cash vouchers, the stored-value card's balance and the
// advance receipts the cashier may settle. Refusals are told through
// ShowMsgBox; every value from the keyboard is bound.

#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace PosReceiveDOSData {

inline const QString CardCode = QStringLiteral("MEMORYCARD");
inline const QString VoucherCode = QStringLiteral("CASHPAPER");
inline const QString VoucherName = QStringLiteral("现金券");
inline const QString CashName = QStringLiteral("现金");
inline const QString ChangeName = QStringLiteral("找赎");

// One row of the several-pay-types grid: the pay type's code, its name and
// the amount (zero: not used).
struct PayRow {
    QString ID, PayTypeID;
    Money Total;
    bool isCard() const { return ID.trimmed().toUpper() == CardCode; }
};

// The pay types' names in code order.
QStringList PayTypeNames();
// One row per pay type, amounts empty.
QList<PayRow> PayRows();
// The code of the pay type named name; empty when none has it.
QString PayTypeCode(const QString& name);

// A typed amount: empty and "-" read as 0; nullopt for text that is no number.
std::optional<Money> AmountOf(const QString& text);
// The change field: empty while the due is covered by nothing more than it
// asks (or is negative), else received + voucher - due with two decimals.
QString ChangeText(Money due, Money received, Money voucher);

// What OK does with the fields.
enum class OkCheck {
    Accept,
    Empty,     // "实收金额不能为空!"
    NotNumber, // "实收金额不是数字!"
    Short,     // "实收金额小于应收金额,确认收款吗!" (Yes accepts)
};
OkCheck CheckOk(Money due, const QString& receivedText, Money voucher);

// The voucher's face value when it may be taken today; nullopt after the
// refusal has been told. A number already in the list is refused.
std::optional<Money> CheckVoucher(const QString& voucherId, const QStringList& listed, const QDate& today);

// The member's stored-value balance, 0 when empty or no member.
Money CardBalance(const QString& customerId);
// The card check of a grid row: a card row above the balance is lowered to it
// ("储值卡余额不足!\r\r现有余额：" + balance), a card row without member
// emptied ("无有效储值卡!"). True when the row was left as it was.
bool CheckCardRow(PayRow& row, const QString& customerId);
QString BalanceText(Money balance);

// The posted advance receipts of the member ("000" without one) that no
// stock-out bill has used, and the amount of one (0 when unknown).
QStringList AdvanceReceipts(const QString& customerId);
Money AdvanceAmount(const QString& receiveId);

} // namespace PosReceiveDOSData
