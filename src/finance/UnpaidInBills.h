#pragma once
// The one place where the unpaid rest of a stock-in bill is computed: a
// provider's posted stock-in bills with the sum of their lines (InTotal), the
// sum of every PayList line written off against them (whatever the state of
// its payment) and the rest, rounded to cents. The payment bill and the
// payables adjustment bill fill their write-off grids from these rows.

#include "Money.h"
#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

struct UnpaidInBill {
    QString MatIOID;
    QDate FillDate;
    QString Provider;                 // the provider's name
    std::optional<Money> total1;      // sum of the bill's line InTotal; none when every one is NULL
    std::optional<Money> Total2;      // sum written off; none when no PayList line names the bill
    Money Total3;                     // total1 - Total2, NULLs as 0, rounded half away from zero to 2 decimals
    QString E1, E2, E3;               // empty, for the callers' grid columns
    QString SourID;
};

// The provider's posted stock-in bills whose rest is not 0, by FillDate. A
// provider code that is exactly the LIKE wildcard lists every provider's
// bills. One bound statement; a failing statement passes on as SqlError after
// it has been shown and logged.
QList<UnpaidInBill> OpenUnpaidInBills(const QString& providerId);
// The same, also keeping the bills that the payment payId writes off, even
// when their rest is now 0 (a saved payment shown again).
QList<UnpaidInBill> OpenUnpaidInBillsForPay(const QString& providerId, const QString& payId);

// The statement both run (forPay: with payId's bills kept). It drops only
// exact zero rests; the routines round the rest and drop those that round to
// 0. For measuring the routines beside the bare statement.
SqlCondition UnpaidInBillsStatement(const QString& providerId, bool forPay, const QString& payId = QString());

// A payment's write-offs (stock-in bill, amount) held against what each
// stock-in bill still owes without payId's own lines, inside the caller's
// unit with the stock-in rows locked in number order until it ends, so two
// payments cannot both take the same rest. Amounts of one bill are added up;
// numbers that are no stock-in bill are left alone. The refusal naming the
// first bill whose write-off (by absolute value) exceeds its rest; none when
// every one fits.
std::optional<QString> WriteOffBeyondRest(const QString& payId, const QList<QPair<QString, Money>>& writeOffs);
