#include "UsageCheck.h"

#include "SqlServices.h"

const QList<UsageRule>& DefaultUsageRules()
{
    static const QList<UsageRule> rules{
        {QStringLiteral("Provider"), {}, {QStringLiteral("MatIN.ProviderID")}, QStringLiteral("此供应商已经使用，不能删除!")},
        {QStringLiteral("Customer"), {}, {QStringLiteral("MatOut.CustomerID")}, QStringLiteral("此客户已经使用，不能删除!")},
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
        const QString value = rule.viaField.isEmpty() ? keyValue : LookupFieldValue(table, keyField, keyValue, rule.viaField);
        if (value.isEmpty())
            continue;
        for (const QString& user : rule.users) {
            const QString userTable = user.section(QLatin1Char('.'), 0, 0);
            const QString userColumn = user.section(QLatin1Char('.'), 1);
            if (!IsKnownTable(userTable))
                continue;
            if (KeyValueExists(userTable, userColumn, value))
                return rule.message;
        }
    }
    return {};
}
