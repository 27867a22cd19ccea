#pragma once
// The payables steps of FinanceRaceDbTest, made in the test's own process and
// served as race calls by FinanceRaceHelper.

#include "PayBillData.h"
#include "PayMonthData.h"
#include "UInBill.h"
#include "UPayBill.h"

#include <QDate>
#include <QStringList>
#include <optional>

// A new payment of amount from provider P01 on 2026-03-20, all of it written
// off against the stock-in bill.
inline PayBillData::Check SaveRacePayment(const QString& number, const QString& bill, const QString& amount)
{
    PayBillData::PayBill b;
    b.number = number;
    b.providerId = QStringLiteral("P01");
    b.total = amount;
    b.prepayUsable = QStringLiteral("0");
    b.payDate = QDate(2026, 3, 20);
    b.subjectId = QStringLiteral("100201");
    b.lines << PayBillData::PayLine{bill,     QStringLiteral("2026-03-10"), QString(), QString(), QString(),
                                    QStringLiteral("√"), amount,           QString()};
    return PayBillData::Save(b, true, QString());
}

// "save <number> <stock-in bill> <amount>", "post <payment>", "close
// <YYYYMM>" or "inpost <stock-in bill>"; nothing for any other call.
inline std::optional<bool> FinanceRaceCall(const QStringList& call)
{
    const QString& step = call.first();
    if (step == QLatin1String("save") && call.size() == 4)
        return SaveRacePayment(call.at(1), call.at(2), call.at(3)) == PayBillData::Check::Ok;
    if (step == QLatin1String("post"))
        return TUPayBill().PostBill(call.value(1), true);
    if (step == QLatin1String("close"))
        return PayMonthData::CloseMonth(call.value(1));
    if (step == QLatin1String("inpost"))
        return TUInBill().PostBill(call.value(1), true);
    return std::nullopt;
}
