/*
 * Looks for references that forbid deleting a row. RowUsageRefusal goes through the rules for the
 * table, turns the key into the value other tables store and passes it to FirstColumnUsing; a hit
 * yields the rule's message.
 */
#include "UsageCheck.h"

#include "SqlServices.h"

std::optional<CodeColumn> FirstColumnUsing(const CodeColumns& columns, const QStringList& codes)
{
    // Without codes the statement would hold "IN ()", a syntax error on PostgreSQL.
    if (codes.isEmpty())
        return std::nullopt;
    QStringList marks;
    SqlParams params;
    for (const QString& c : codes) {
        marks << QStringLiteral("?");
        params << c;
    }
    for (const CodeColumn& c : columns) {
        if (!IsKnownColumn(c.table, c.column))
            continue;
        try {
            // Names are put in as text, hence the IsKnownColumn check before; the codes are bound,
            // one "?" each, so two codes give "IN (?, ?)".
            const QString used = SQLFirstValue(
                QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM %1 WHERE %2 IN (%3)) THEN 1 ELSE 0 END")
                    .arg(c.table, c.column, marks.join(QStringLiteral(", "))),
                params);
            if (used.trimmed() == QLatin1String("1"))
                return c;
        } catch (const SqlError&) {
            return c; // unknown is never free
        }
    }
    return std::nullopt;
}

const QList<UsageRule>& DefaultUsageRules()
{
    static const QList<UsageRule> rules{
        {QStringLiteral("Provider"), {}, {QStringLiteral("MatIN.ProviderID")}, QStringLiteral("此供应商已经使用，不能删除!")},
        {QStringLiteral("Customer"), {}, {QStringLiteral("MatOut.CustomerID"), QStringLiteral("POS_GiftTake.CustomerID")},
         QStringLiteral("此客户已经使用，不能删除!")},
        {QStringLiteral("MMF"), QStringLiteral("MatID"), {QStringLiteral("MatInList.MatID"), QStringLiteral("MatOutList.MatID")},
         QStringLiteral("此货品已经使用，不能删除!")},
    };
    return rules;
}

QString RowUsageRefusal(const QString& table, const QString& keyField, const QString& keyValue,
                        const QList<UsageRule>& rules)
{
    for (const UsageRule& rule : rules) {
        if (rule.table.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        // For MMF the key is exchanged for the row's MatID, since the bill lines store that. An
        // empty value ends this rule only, and the next one is still tried.
        const QString value = rule.viaField.isEmpty() ? keyValue : LookupFieldValue(table, keyField, keyValue, rule.viaField);
        if (value.isEmpty())
            continue;
        CodeColumns users;
        for (const QString& user : rule.users)
            users << CodeColumn{user.section(QLatin1Char('.'), 0, 0), user.section(QLatin1Char('.'), 1)};
        if (FirstColumnUsing(users, {value}))
            return rule.message;
    }
    return {};
}
