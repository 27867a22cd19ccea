#pragma once
// Amount expressions of the sales reports, exact on both engines and rounded
// half away from zero, as Money rounds. An amount is handled in its working
// form: whole 1/10,000 units on SQLite (which adds, divides and rounds
// decimals in floating point), the numeric itself on PostgreSQL. Sums and
// differences of working forms stay exact; Value turns one back into an
// amount for the result.

#include "Money.h"

#include <QString>
#include <QVariant>

namespace ReportMoneySql {

// The working form of an amount column or expression; NULL counts as 0.
QString Working(const QString& expr);
// The sum of a column's working forms.
QString SumWorking(const QString& expr);
// The amount a working form stands for.
QString Value(const QString& working);
// A working form rounded to places (0 to 4) decimals, still in working form.
QString RoundWorking(const QString& working, int places);
// An amount column rounded to places decimals.
QString Rounded(const QString& expr, int places);
// n / d rounded to places decimals (both in working form; d must not be 0).
QString Quotient(const QString& nWorking, const QString& dWorking, int places);
// a × b rounded to places decimals (both in working form).
QString Product(const QString& aWorking, const QString& bWorking, int places);
// The sum of a × b over the rows, in working form (rounded to 1/10,000).
QString SumOfProducts(const QString& aWorking, const QString& bWorking);
// (total − cost) / total × 100 rounded to 2 decimals, 0 for a total of 0
// (both in working form).
QString ProfitRate(const QString& totalWorking, const QString& costWorking);

// A placeholder for an amount bound in working form, and the value it takes.
QString BoundWorking();
QVariant BoundWorkingValue(const Money& amount);

} // namespace ReportMoneySql
