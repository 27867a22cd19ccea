/*
 * Keeps registry-style string settings in two INI files, one per root. Each call turns its key and
 * value name into a settings path through the same helpers, so different spellings of the slashes
 * reach the same entry. The settings objects are opened on first use, live until the program ends
 * and are shared by all functions here. A marker value stands in for keys that would otherwise be
 * empty, and it is hidden again when names are listed.
 */
#include "Registry.h"

#include <QSettings>
#include <memory>

namespace {

QSettings& store(RegRoot root)
{
    // One object per root, created at the first call that needs it and reused afterwards.
    static std::unique_ptr<QSettings> user;
    static std::unique_ptr<QSettings> machine;
    auto& s = root == RegRoot::CurrentUser ? user : machine;
    if (!s) {
        QString name = root == RegRoot::CurrentUser ? QStringLiteral("KoviPOS") : QStringLiteral("KoviPOS-datasources");
        s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KVSoft"), name);
    }
    return *s;
}

// Example: "\KVSoft\Main\" becomes "KVSoft/Main". A key made only of slashes becomes empty, which
// path() treats as the top level of the file.
QString group(const QString& key)
{
    QString g = key;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (g.startsWith(QLatin1Char('/')))
        g.remove(0, 1);
    while (g.endsWith(QLatin1Char('/')))
        g.chop(1);
    return g;
}

QString path(const QString& key, const QString& name)
{
    QString g = group(key);
    return g.isEmpty() ? name : g + QLatin1Char('/') + name;
}

// An empty key has no value to keep it in the file; this value marks it.
const QString kKeyMarker = QStringLiteral("@key");

} // namespace

QString RegReadString(RegRoot root, const QString& key, const QString& name, const QString& defaultValue)
{
    return store(root).value(path(key, name), defaultValue).toString();
}

void RegWriteString(RegRoot root, const QString& key, const QString& name, const QString& value)
{
    store(root).setValue(path(key, name), value);
}

bool RegValueExists(RegRoot root, const QString& key, const QString& name)
{
    return store(root).contains(path(key, name));
}

void RegDeleteValue(RegRoot root, const QString& key, const QString& name)
{
    store(root).remove(path(key, name));
}

QStringList RegValueNames(RegRoot root, const QString& key)
{
    QSettings& s = store(root);
    s.beginGroup(group(key));
    QStringList keys = s.childKeys();
    s.endGroup();
    // The marker is bookkeeping of ReadWriteRegStrings and not a setting, so callers never see it.
    keys.removeAll(kKeyMarker);
    return keys;
}

bool RegistryKeyExists(RegRoot root, const QString& key)
{
    QSettings& s = store(root);
    s.beginGroup(group(key));
    // The marker counts as a value here, which is how a key created empty is found again.
    bool exists = !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
    s.endGroup();
    return exists;
}

bool ReadWriteRegStrings(RegRoot root, const QString& key, const QStringList& names, QStringList& values, bool write)
{
    // Asked before anything is written, as the marker below would make the key exist in any case.
    const bool existed = RegistryKeyExists(root, key);
    if (!existed)
        RegWriteString(root, key, kKeyMarker, QString());
    if (write) {
        // Names beyond the end of values are written as empty strings: three names with two values
        // leave the third one empty.
        for (int i = 0; i < names.size(); ++i)
            RegWriteString(root, key, names[i], i < values.size() ? values[i] : QString());
        return existed;
    }
    values.clear();
    for (const QString& n : names)
        values << RegReadString(root, key, n);
    return existed;
}

void RegFlush()
{
    store(RegRoot::CurrentUser).sync();
    store(RegRoot::LocalMachine).sync();
}
