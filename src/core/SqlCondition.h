#pragma once
// A WHERE condition handed from a find dialog to its list: an SQL fragment with
// '?' placeholders plus the values bound to them, in order. Typed text never
// becomes part of the fragment.

#include <QString>
#include <QVariant>
#include <QVariantList>

struct SqlCondition {
    QString sql;
    QVariantList params;

    SqlCondition() = default;
    SqlCondition(QString fragment, QVariantList values = {})
        : sql(std::move(fragment)), params(std::move(values)) {}

    bool isEmpty() const { return sql.trimmed().isEmpty(); }
    void clear() { sql.clear(); params.clear(); }

    // "(a) and (b)"; an empty side is dropped.
    static SqlCondition join(const SqlCondition& a, const SqlCondition& b, const QString& op);
    SqlCondition operator&&(const SqlCondition& o) const { return join(*this, o, QStringLiteral("and")); }
    SqlCondition operator||(const SqlCondition& o) const { return join(*this, o, QStringLiteral("or")); }
    bool operator==(const SqlCondition&) const = default;
};

inline SqlCondition SqlCondition::join(const SqlCondition& a, const SqlCondition& b, const QString& op)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    SqlCondition r;
    r.sql = QStringLiteral("(%1) %2 (%3)").arg(a.sql, op, b.sql);
    r.params = a.params + b.params;
    return r;
}
