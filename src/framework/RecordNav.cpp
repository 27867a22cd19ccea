#include "RecordNav.h"

#include "GeneralRoutines.h"
#include "SqlServices.h"

#include <QSettings>

bool ParseNavMove(const QString& where, NavMove& move)
{
    const QString w = where.trimmed().toUpper();
    if (w == QLatin1String("FIRST"))
        move = NavMove::First;
    else if (w == QLatin1String("PRIOR"))
        move = NavMove::Prior;
    else if (w == QLatin1String("NEXT"))
        move = NavMove::Next;
    else if (w == QLatin1String("LAST"))
        move = NavMove::Last;
    else
        return false;
    return true;
}

QString NavTargetKey(const QString& table, const QString& keyField, NavMove move, const QString& currentKey,
                     bool isNewRecord)
{
    RequireColumn(table, keyField);
    const QString minSql = QStringLiteral("SELECT MIN(%1) FROM %2").arg(keyField, table);
    const QString maxSql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyField, table);
    switch (move) {
    case NavMove::First:
        return SQLFirstValue(minSql);
    case NavMove::Last:
        return SQLFirstValue(maxSql);
    case NavMove::Prior:
        if (isNewRecord)
            return SQLFirstValue(maxSql);
        return SQLFirstValue(maxSql + QStringLiteral(" WHERE %1 < ?").arg(keyField), {currentKey});
    case NavMove::Next:
        return SQLFirstValue(minSql + QStringLiteral(" WHERE %1 > ?").arg(keyField), {currentKey});
    }
    return {};
}

void WriteRecordSection(const QString& section, const QList<QPair<QString, QString>>& values)
{
    QSettings ini(IniFilePath(RecordIniName), QSettings::IniFormat);
    ini.remove(section);
    ini.beginGroup(section);
    for (const auto& [name, value] : values)
        ini.setValue(name, value);
    ini.endGroup();
}

QString ReadRecordValue(const QString& section, const QString& name, bool* ok)
{
    QSettings ini(IniFilePath(RecordIniName), QSettings::IniFormat);
    ini.beginGroup(section);
    const bool has = ini.contains(name);
    if (ok)
        *ok = has;
    return has ? ini.value(name).toString() : QString();
}
