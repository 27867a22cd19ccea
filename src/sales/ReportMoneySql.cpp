/*
 * Writes SQL text for exact money arithmetic, choosing its form by the engine of the current
 * session. Working turns a column into its working form, the other functions combine such forms,
 * and Value turns the result back into an amount. Mixing plain columns with working forms would be
 * wrong by a factor of 10,000 on SQLite.
 */
#include "ReportMoneySql.h"

#include "DbSession.h"

namespace ReportMoneySql {

namespace {

bool onSqlite()
{
    return !RequireSession().isPostgres();
}

const Dialect& dialect()
{
    return RequireSession().dialect();
}

// 10^(4 - places): the working units of one step at places decimals.
qint64 stepOf(int places)
{
    // Places 2 gives 100, places 4 gives 1.
    qint64 step = 1;
    for (int i = qBound(0, places, 4); i < 4; ++i)
        step *= 10;
    return step;
}

// SQLite: the whole-number quotient n / d rounded half away from zero (d not 0).
QString unitQuotient(const QString& n, const QString& d)
{
    // Integer division truncates, so half the divisor is added first: -7 / 2 gives -((14 + 2) / 4)
    // = -4. Both operands are repeated in the text, so a "?" in one would need several bindings.
    return QStringLiteral("(CASE WHEN ((%1) < 0) = ((%2) < 0) THEN (2 * ABS(%1) + ABS(%2)) / (2 * ABS(%2))"
                          " ELSE -((2 * ABS(%1) + ABS(%2)) / (2 * ABS(%2))) END)")
        .arg(n, d);
}

} // namespace

QString Working(const QString& expr)
{
    // ROUND comes before CAST, which would cut a product just below a whole number.
    return onSqlite() ? QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 10000) AS INTEGER)").arg(expr)
                      : QStringLiteral("COALESCE(%1, 0)").arg(expr);
}

QString SumWorking(const QString& expr)
{
    return QStringLiteral("SUM(%1)").arg(Working(expr));
}

QString Value(const QString& working)
{
    return dialect().moneyValue(working);
}

QString RoundWorking(const QString& working, int places)
{
    return dialect().moneyRound(working, places);
}

QString Rounded(const QString& expr, int places)
{
    return Value(RoundWorking(Working(expr), places));
}

QString Quotient(const QString& n, const QString& d, int places)
{
    if (!onSqlite())
        return QStringLiteral("ROUND((%1) / (%2), %3)").arg(n, d).arg(qBound(0, places, 4));
    // The units cancel: n / d × 10^places, rounded, is the result in steps.
    qint64 scale = 1;
    // 10 / 3 to 2 places: 100000 * 100 / 300000 gives 33 steps of 100 units, 0.33.
    for (int i = 0; i < qBound(0, places, 4); ++i)
        scale *= 10;
    const QString steps = unitQuotient(QStringLiteral("(%1) * %2").arg(n).arg(scale), d);
    return Value(QStringLiteral("(%1 * %2)").arg(steps).arg(stepOf(places)));
}

QString Product(const QString& a, const QString& b, int places)
{
    if (!onSqlite())
        return QStringLiteral("ROUND((%1) * (%2), %3)").arg(a, b).arg(qBound(0, places, 4));
    // The product of two working forms counts 1/10^8 units.
    const qint64 step = stepOf(places);
    // 12.35 × 1.5 to 2 places: 123500 * 15000 / 1000000 rounds to 1853 steps, 18.53.
    const QString steps = unitQuotient(QStringLiteral("(%1) * (%2)").arg(a, b), QString::number(step * 10000));
    return Value(QStringLiteral("(%1 * %2)").arg(steps).arg(step));
}

QString SumOfProducts(const QString& a, const QString& b)
{
    if (!onSqlite())
        return QStringLiteral("SUM((%1) * (%2))").arg(a, b);
    // Rounded once, after summing.
    return unitQuotient(QStringLiteral("SUM((%1) * (%2))").arg(a, b), QStringLiteral("10000"));
}

QString ProfitRate(const QString& total, const QString& cost)
{
    return QStringLiteral("CASE WHEN (%1) = 0 THEN 0 ELSE %2 END")
        .arg(total, Quotient(QStringLiteral("((%1) - (%2)) * 100").arg(total, cost), total, 2));
}

QString BoundWorking()
{
    return onSqlite() ? QStringLiteral("?") : QStringLiteral("CAST(? AS NUMERIC(19,4))");
}

QVariant BoundWorkingValue(const Money& amount)
{
    // Must pair with BoundWorking: 12.35 binds as 123500 on SQLite.
    return onSqlite() ? QVariant(qint64(amount.units())) : amount.toVariant();
}

} // namespace ReportMoneySql
