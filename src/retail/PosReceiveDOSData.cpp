/*
 * Supplies the payment dialog with pay types, vouchers, card balances and advance receipts, read
 * through bound SELECTs, and with the arithmetic on them. Nothing is kept between calls and
 * nothing is written to the database. CheckVoucher and CheckCardRow tell their refusals
 * themselves, while CheckOk only returns a code and leaves the message or question to its caller.
 */
#include "PosReceiveDOSData.h"

#include "BillStates.h"
#include "GeneralRoutines.h"
#include "MsgBox.h"
#include "SqlServices.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace PosReceiveDOSData {

QStringList PayTypeNames()
{
    QStringList names;
    // In a PayRow the code sits in ID, and PayTypeID holds the PayType column, which is the name.
    for (const PayRow& r : PayRows())
        names << r.PayTypeID;
    return names;
}

QList<PayRow> PayRows()
{
    QList<PayRow> rows;
    ReadPrepared(QStringLiteral("SELECT PayTypeID, PayType FROM PayType ORDER BY PayTypeID"), {}, [&](QSqlQuery& q) {
        while (q.next())
            rows << PayRow{FieldText(q, 0).trimmed(), FieldText(q, 1).trimmed(), Money()};
    });
    return rows;
}

QString PayTypeCode(const QString& name)
{
    return SQLFirstValue(QStringLiteral("SELECT PayTypeID FROM PayType WHERE PayType = ?"), {name.trimmed()}).trimmed();
}

std::optional<Money> AmountOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QStringLiteral("-"))
        return Money();
    // Digits, one point and a leading sign only (no group separators).
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
    // "12." and ".5" pass; "1,200" and a lone "+" do not, so they are refused rather than read as
    // some other amount.
    if (!number.match(t).hasMatch())
        return std::nullopt;
    return Money::parse(t);
}

QString ChangeText(Money due, Money received, Money voucher)
{
    const Money paid = received + voucher;
    // Due 80 with 100 paid gives "20.00", and 80 with 80 gives an empty text. A negative due goes
    // past this test: -30 with nothing paid gives "30.00".
    if (due >= paid && due >= Money())
        return QString();
    return (paid - due).toString(2);
}

OkCheck CheckOk(Money due, const QString& receivedText, Money voucher)
{
    if (receivedText.trimmed().isEmpty())
        return OkCheck::Empty;
    const std::optional<Money> received = AmountOf(receivedText);
    if (!received)
        return OkCheck::NotNumber;
    // Due 80 with 50 received and a voucher of 20 is short by 10. A due of zero or less is never
    // short.
    if (due > *received + voucher && due > Money())
        return OkCheck::Short;
    return OkCheck::Accept;
}

// Checks run from cheap to costly: the list in memory, the voucher's row, its use, its dates. The
// first failure is told and ends the check. The voucher is not marked as used here.
std::optional<Money> CheckVoucher(const QString& voucherId, const QStringList& listed, const QDate& today)
{
    const QString id = voucherId.trimmed();
    for (const QString& l : listed)
        if (l.trimmed().compare(id, Qt::CaseInsensitive) == 0) {
            ShowMsgBox(QStringLiteral("现金券号已输入,请重输!"));
            return std::nullopt;
        }
    QStringList row{QString(), QString(), QString(), QString()};
    SQLFirstValues(QStringLiteral("SELECT TOtal, UsedDate, begindate, enddate FROM CashPaper WHERE CashPaperID = ?"),
                   {id}, row);
    // A blank face value counts as a voucher that does not exist.
    if (row.value(0).trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("现金券号不存在,请重输!"));
        return std::nullopt;
    }
    if (!row.value(1).trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("现金券号已经使用，请重输!(使用日期为：") + row.value(1).trimmed() + QStringLiteral(")"));
        return std::nullopt;
    }
    // An invalid today falls back to the system date. The database compares the dates, and BETWEEN
    // includes both ends; a null begindate or enddate finds no row and so counts as expired.
    const QString day = (today.isValid() ? today : QDate::currentDate()).toString(Formats::Date);
    if (!SQLHasRows(QStringLiteral("SELECT CashPaperID FROM CashPaper WHERE CashPaperID = ? AND ? BETWEEN begindate AND enddate"),
                    {id, day})) {
        ShowMsgBox(QStringLiteral("现金券已过期，请重输!"));
        return std::nullopt;
    }
    return Money::fromString(row.value(0));
}

Money CardBalance(const QString& customerId)
{
    if (customerId.trimmed().isEmpty())
        return Money();
    return Money::fromString(
        SQLFirstValue(QStringLiteral("SELECT VipTotal FROM Customer WHERE CustomerID = ?"), {customerId.trimmed()}));
}

QString BalanceText(Money balance)
{
    return balance.toString(2);
}

bool CheckCardRow(PayRow& row, const QString& customerId)
{
    // Rows of other pay types and unused card rows pass without a query.
    if (!row.isCard() || row.Total.isZero())
        return true;
    if (customerId.trimmed().isEmpty()) {
        row.Total = Money();
        ShowMsgBox(QStringLiteral("无有效储值卡!"));
        return false;
    }
    const Money balance = CardBalance(customerId);
    if (balance >= row.Total)
        return true;
    // A row of 100 against a balance of 60 becomes 60 and returns false, so the caller knows the
    // grid row must be shown again.
    row.Total = balance;
    ShowMsgBox(QStringLiteral("储值卡余额不足!\r\r现有余额：") + BalanceText(balance));
    return false;
}

QStringList AdvanceReceipts(const QString& customerId)
{
    // Receipts without a customer are read as "000" in the query, so a sale without a member finds
    // them too.
    const QString customer = customerId.trimmed().isEmpty() ? QStringLiteral("000") : customerId.trimmed();
    QStringList ids;
    // A stock-out bill in any state takes its receipt off the list, since the subquery looks at no
    // state.
    ReadPrepared(QStringLiteral("SELECT r.ReceiveID FROM Receive r WHERE COALESCE(r.IsPreReceive, 0) = 1 "
                                "AND COALESCE(r.State, '') = ? AND COALESCE(r.CustomerID, '000') = ? "
                                "AND NOT EXISTS (SELECT 1 FROM MatOut o WHERE o.PreReceiveID = r.ReceiveID) "
                                "ORDER BY r.ReceiveID"),
                 {BillState::Posted, customer}, [&](QSqlQuery& q) {
                     while (q.next())
                         ids << FieldText(q, 0).trimmed();
                 });
    return ids;
}

Money AdvanceAmount(const QString& receiveId)
{
    // Tests again that the receipt is a posted advance; member and earlier use are tested only in
    // AdvanceReceipts.
    return Money::fromString(SQLFirstValue(QStringLiteral("SELECT COALESCE(Total, 0) FROM Receive WHERE "
                                                          "COALESCE(IsPreReceive, 0) = 1 AND ReceiveID = ? "
                                                          "AND COALESCE(State, '') = ?"),
                                           {receiveId.trimmed(), BillState::Posted}));
}

} // namespace PosReceiveDOSData
