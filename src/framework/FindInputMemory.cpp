/*
 * Stores and recalls dialog inputs through QSettings, opening the ini file afresh in each Save and
 * Load, so nothing is held between calls.
 */
#include "FindInputMemory.h"

#include "GeneralRoutines.h"

#include <QFile>
#include <QSettings>

namespace FindInputMemory {

void Save(const QString& section, const QList<QPair<QString, QString>>& entries)
{
    // Without this, keys missing from entries would survive from an earlier save and come back in
    // Load.
    IniEraseSection(FileName, section);
    QSettings ini(IniFilePath(FileName), QSettings::IniFormat);
    ini.beginGroup(section);
    for (const auto& [key, value] : entries)
        ini.setValue(key, value);
    ini.endGroup();
    ini.sync();
}

QMap<QString, QString> Load(const QString& section)
{
    QMap<QString, QString> values;
    QSettings ini(IniFilePath(FileName), QSettings::IniFormat);
    ini.beginGroup(section);
    for (const QString& key : ini.childKeys())
        values.insert(key, ini.value(key).toString());
    return values;
}

void DeleteFile()
{
    QFile::remove(IniFilePath(FileName));
}

void ForgetListCondition(const QString& listCaption)
{
    IniEraseSection(FileName, listCaption + QStringLiteral("条件"));
}

} // namespace FindInputMemory
