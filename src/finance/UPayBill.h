#pragma once
// Posting of payables rows (payments, prepayments, adjustments): the month
// lock, the adjustment record and the vouchers the kind of row calls for, and
// the state, all in one transaction; unposting is its mirror. Also the row
// helpers the payables windows save and load with, and a provider's usable
// prepayment.
//
// The state is tested by the update that changes it: posting changes only a
// row in "未入帐", unposting only one in "已入帐"; any other row gives false
// with nothing written and nothing shown, so a second post writes no second
// voucher. Only the month-lock refusals are shown (through the prompt, after
// the transaction has ended).

#include "PostingBill.h"

#include <QStringList>

class TUPayBill : public TPostingBill {
public:
    explicit TUPayBill(PostingPrompt* prompt = nullptr);

    // True when posted (unposted) and, with OwnTransaction, committed; false
    // after a month-lock refusal (shown) or for a row missing or not in the
    // state the action starts from (silent); a failed statement raises
    // SqlError, rolled back when the call owns its transaction. Without
    // OwnTransaction nothing is written on false.
    bool PostBill(const QString& PayID, bool OwnTransaction);
    bool UnpostBill(const QString& PayID, bool OwnTransaction);

    // Steps of posting, in the caller's transaction. The stock-in record of a
    // "调付" row: one MatIN row "已入帐" and one MatINList row whose MatID is
    // "已入帐".
    bool MakeAdjustInRecord(const QString& PayID);
    // Voucher 记PayID of an adjustment.
    bool MakeAdjustVoucher(const QString& PayID);

    // The named Pay columns of the row as texts: flags "True"/"False", dates
    // "yyyy-MM-dd", amounts with two decimals; false when the row is missing.
    bool ReadHeader(const QString& PayID, const QStringList& fields, QStringList& values) const;
    // Inserts the Pay row (isNew; PayID added when not named) or updates the
    // row PayID. "True"/"False" go in as the flag's 1/0, amounts as Money,
    // dates as dates; empty text of a non-text column as NULL. Unknown
    // columns and values that are not of the column's kind raise SqlError.
    bool WriteHeader(const QString& PayID, bool isNew, const QStringList& fields, const QStringList& values) const;
    // Inserts PayList lines of the bill, one statement for all of them.
    bool WriteDetail(const QString& PayID, const QStringList& fields, const QStringList& values) const;
    bool WriteDetails(const QString& PayID, const QStringList& fields, const QList<QStringList>& rows) const;
    // Removes every PayList line of the bill.
    bool DeleteDetails(const QString& PayID) const;
    // The sum of Total over the provider's prepayment rows (ISPrePay set),
    // whatever their state, as "0.00".
    QString PrepayBalance(const QString& ProviderID) const;

private:
    // The row's values the steps read; nothing when the row is missing.
    struct Row {
        QVariant PayDate, Des, ISPrePay, PrePay;
    };
    std::optional<Row> LockRow(const QString& PayID) const;
    bool ChangeState(const QString& PayID, const QString& from, const QString& to) const;
};
