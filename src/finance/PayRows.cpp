/*
 * Decides what kind a Pay or Receive row is from its number or remark, and whether a month is
 * locked from the count of its state rows. The remark tests read through desText, so NULL and
 * empty text behave alike. NotPrepayWriteOffSql puts the companion and automatic write-off tests
 * into a statement, and must change together with IsCompanionRow and IsAutoWriteOff.
 */
#include "PayRows.h"

#include "AccountingPeriod.h"
#include "SqlServices.h"

namespace {

// A remark as the kind tests read it: NULL is empty text.
QString desText(const QVariant& des)
{
    return VariantText(des);
}

// Outer blanks are dropped before comparing; a remark shorter than the prefix simply does not
// match.
bool startsTrimmedWith(const QVariant& des, const QString& prefix)
{
    return desText(des).trimmed().left(prefix.size()) == prefix;
}

// "Des" or "Pay.Des": every part a plain identifier.
bool isColumnReference(const QString& name)
{
    // The name becomes part of the statement text and cannot be bound, so its form is checked
    // here. "Pay.Des" has two parts and may pass; three parts are refused.
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() > 2)
        return false;
    for (const QString& p : parts)
        if (!IsPlainIdentifier(p))
            return false;
    return true;
}

// The statement must have three marks, in this order: the month, then the two locking states.
bool monthLocked(const QString& sql, const QString& month)
{
    return SQLFirstValue(sql, {month.trimmed(), PayRows::MonthClosed, PayRows::MonthOpening}).toInt() > 0;
}

} // namespace

bool IsPayAdjustmentRecord(const QString& payId)
{
    // The number is not trimmed, so a leading blank makes it an ordinary row.
    return payId.startsWith(PayRows::PayAdjustmentPrefix);
}

bool IsRecAdjustmentRecord(const QString& receiveId)
{
    return receiveId.startsWith(PayRows::RecAdjustmentPrefix);
}

bool IsPayBillMatchedAdjustment(const QVariant& des)
{
    return startsTrimmedWith(des, PayRows::PayBillMatchedDes);
}

bool IsRecBillMatchedAdjustment(const QVariant& des)
{
    return startsTrimmedWith(des, PayRows::RecBillMatchedDes);
}

bool IsCompanionRow(const QVariant& des)
{
    return desText(des) == PayRows::CompanionDes;
}

bool IsAutoWriteOff(const QVariant& des)
{
    return desText(des) == PayRows::AutoWriteOffDes;
}

bool IsFeeBillPayment(const QVariant& des)
{
    return desText(des) == PayRows::FeeBillPaidDes;
}

bool IsDeposit(const QVariant& des)
{
    return desText(des) == PayRows::DepositDes;
}

bool IsPayFlagSet(const QVariant& flag)
{
    // " false " and "0" are not set; "1" and "true" are.
    const QString text = VariantText(flag).trimmed();
    return !text.isEmpty() && text != QLatin1String("0") && text.toUpper() != QLatin1String("FALSE");
}

SqlCondition NotPrepayWriteOffSql(const QString& desColumn)
{
    if (!isColumnReference(desColumn))
        return {};
    // Without COALESCE a NULL remark would make NOT IN yield NULL, and the row would drop out of
    // the sums.
    return SqlCondition(QStringLiteral("COALESCE(%1, '') NOT IN (?, ?)").arg(desColumn),
                        {PayRows::CompanionDes, PayRows::AutoWriteOffDes});
}

QString PayRowMonth(const QDate& payDate)
{
    return payDate.isValid() ? payDate.toString(QStringLiteral("yyyyMM")) : QString();
}

QString PayRowMonth(const QVariant& payDate)
{
    // Dates are taken as they are; other types are parsed from their text, and a text that is no
    // date ends as an empty month.
    switch (payDate.typeId()) {
    case QMetaType::QDate:
        return PayRowMonth(payDate.toDate());
    case QMetaType::QDateTime:
        return PayRowMonth(payDate.toDateTime().date());
    default:
        return PayRowMonth(ParseDateText(VariantText(payDate)));
    }
}

bool RecMonthLocked(const QString& yearMonth)
{
    return monthLocked(QStringLiteral("SELECT COUNT(*) FROM RecMonth WHERE YearMonth = ? AND TRIM(State) IN (?, ?)"),
                       yearMonth);
}

bool SubjectBeginLocked(const QString& beginMonth)
{
    return monthLocked(
        QStringLiteral("SELECT COUNT(*) FROM SubjectBegin WHERE BeginMonth = ? AND TRIM(State) IN (?, ?)"), beginMonth);
}
