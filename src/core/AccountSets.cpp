/*
 * Finds out which account sets exist, makes one of them current and supplies the connection
 * profile for it. Names read from DB.ini become the chooser's list, a position in that list
 * becomes a data source name, and that name leads to the registry key holding the profile.
 * SelectAccountSet must run before code that relies on ProjectName or OdbcKeyPath. A stored or
 * typed profile goes through CheckProfileInput for validation and ConnectableProfile for the form
 * in which it is opened. Passwords stay in a table in memory that both setter and getter share.
 */
#include "AccountSets.h"

#include "AppPaths.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Relative to the local machine root; AddOdbcDataSource writes one value per data source here, the
// name mapped to its driver.
const QString kDataSourcesKey = QStringLiteral("Software\\ODBC\\ODBC.INI\\ODBC Data Sources");

// Created on first use and kept until the program ends, which avoids depending on the start-up
// order of globals. There is no lock, so callers on several threads would have to arrange their
// own.
QHash<QString, QString>& sessionPasswords()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

// The whole text must fit the pattern. Without the anchoring, "shop;x" would pass because "shop"
// alone matches.
bool matches(const QString& pattern, const QString& text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// Covers the codes below 0x20 and 0x7F. An empty text has none and gives false, so callers test
// for empty separately.
bool hasControlChars(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

} // namespace

QString DefaultAccountSetName()
{
    return QStringLiteral("默认账套");
}

// Returns an empty list when the file cannot be opened. Empty slots are dropped, so an index in
// the result counts names and is not the key: keys 0, 1 and 3 give indexes 0, 1 and 2.
QStringList ReadDbIniNames(const QString& iniPath)
{
    // Read by hand: QSettings would split a name holding a comma into a list.
    QFile f(iniPath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // One slot per key puts the names in key order whatever the order in the file. When a key
    // occurs twice, the later line wins, even with an empty value.
    QString values[kMaxAccountSets];
    bool inSection = false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other section heading switches reading off again.
            inSection = line.compare(QStringLiteral("[DBName]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        int eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" and lines with nothing before it. The first "=" splits the line,
        // so a name may itself contain one.
        if (!inSection || eq <= 0)
            continue;
        bool ok = false;
        int key = line.left(eq).trimmed().toInt(&ok);
        if (ok && key >= 0 && key < kMaxAccountSets)
            values[key] = line.mid(eq + 1).trimmed();
    }
    QStringList names;
    for (const QString& v : values)
        if (!v.isEmpty())
            names << v;
    return names;
}

// The path beside the program is returned even when no file is there; ReadDbIniNames then gives an
// empty list and the chooser shows just the default set.
QString DbIniPath()
{
    QString local = AppDataFile(QStringLiteral("DB.ini"));
    if (QFileInfo::exists(local))
        return local;
    return QDir(ProgramDir()).filePath(QStringLiteral("DB.ini"));
}

// The first name is replaced, not pushed down, so positions stay the same: A, B, C becomes
// default, B, C.
QStringList AccountSetList(const QStringList& iniNames)
{
    QStringList list = iniNames;
    if (list.isEmpty())
        list << DefaultAccountSetName();
    else
        list[0] = DefaultAccountSetName();
    return list;
}

// With the base name KVPOSTY, position 0 gives KVPOSTY and position 3 gives KVPOSTY3. Negative
// positions also give the base name, and the upper limit is left to the caller.
QString DataSourceForPosition(int position)
{
    return position <= 0 ? gSettings.DataSourceName : gSettings.DataSourceName + QString::number(position);
}

// An exact, case-sensitive match wins, the first one if a name is listed twice. The selected index
// counts when the text is not in the list: for a list of three, an unknown text with index 2 gives
// 2, with index -1 it gives -1.
int AccountSetPosition(const QStringList& list, const QString& text, int selectedIndex)
{
    int pos = int(list.indexOf(text));
    if (pos < 0 && selectedIndex >= 0 && selectedIndex < list.size())
        pos = selectedIndex;
    return pos;
}

// The key path is built from the ProjectName just set, so the two lines cannot be swapped; profile
// readers expect both to name the same set.
void SelectAccountSet(int position)
{
    gSettings.ProjectName = DataSourceForPosition(position);
    gSettings.OdbcKeyPath = QStringLiteral("\\Software\\ODBC\\ODBC.INI\\") + gSettings.ProjectName;
}

// A refused choice returns before anything is changed, so the previous set stays current in the
// settings and in the registry.
bool ApplyAccountSetChoice(const QStringList& list, const QString& text, int selectedIndex)
{
    QString name = text.trimmed();
    if (name.isEmpty()) {
        ShowMsgBox(QStringLiteral("账套不能为空!"));
        return false;
    }
    int position = 0;
    if (name != DefaultAccountSetName()) {
        position = AccountSetPosition(list, name, selectedIndex);
        // Position 0 belongs to the default set and is reached through its caption alone. An
        // unknown text with the first entry selected is therefore refused instead of opening the
        // default set.
        if (position <= 0 || position >= kMaxAccountSets) {
            ShowMsgBox(QStringLiteral("请选择正确的账套!"));
            return false;
        }
    }
    SelectAccountSet(position);
    StoreCurrentAccountSetName(text);
    return true;
}

QString WorkstationSettingsKey()
{
    return gSettings.RegBasePath + QStringLiteral("\\参数设置");
}

QString CurrentAccountSetName()
{
    QString name = RegReadString(RegRoot::CurrentUser, WorkstationSettingsKey(), QStringLiteral("账套名称"));
    return name.isEmpty() ? DefaultAccountSetName() : name;
}

void StoreCurrentAccountSetName(const QString& name)
{
    RegWriteString(RegRoot::CurrentUser, WorkstationSettingsKey(), QStringLiteral("账套名称"), name);
}

// The comparison is exact: "yes" or an empty value counts as no.
bool ShowAccountSetPath()
{
    return RegReadString(RegRoot::CurrentUser, WorkstationSettingsKey(), QStringLiteral("是否显示帐套路径")) ==
           QLatin1String("Yes");
}

// Callers must look at refusal before opening the profile, because an unknown driver also comes
// back with type SQLite.
ConnectionProfile ReadStoredProfile(const QString& odbcKeyPath, bool* hasServer)
{
    QStringList values;
    // The names and the values share one order, which the indexes below and WriteStoredProfile
    // depend on; values[4] is the driver. The last argument selects reading (false) or writing
    // (true).
    ReadWriteRegStrings(RegRoot::LocalMachine, odbcKeyPath,
                        {QStringLiteral("Server"), QStringLiteral("Database"), QStringLiteral("LastUser"),
                         QStringLiteral("Port"), QStringLiteral("Driver")},
                        values, false);
    ConnectionProfile p;
    // No driver is the embedded default; a driver we do not know is refused
    // rather than opened as a new, empty SQLite set.
    if (!ParseDbType(values[4], &p.type)) {
        p.type = DbType::SQLite;
        if (!values[4].trimmed().isEmpty())
            p.refusal = QStringLiteral("数据库类型[%1]不正确,请在登陆时点\"配置\"重新设置!").arg(values[4].trimmed());
    }
    p.server = values[0];
    p.database = values[1];
    p.user = values[2];
    // An empty or non-numeric port becomes 0, which means that none is set.
    p.port = values[3].toInt();
    if (hasServer)
        *hasServer = !values[0].trimmed().isEmpty();
    return p;
}

void WriteStoredProfile(const QString& odbcKeyPath, const ConnectionProfile& profile)
{
    // The order must match the names below. A port of 0 is written as an empty text, which
    // ReadStoredProfile turns back into 0.
    QStringList values{profile.server, profile.database, profile.user,
                       profile.port > 0 ? QString::number(profile.port) : QString(), DbTypeName(profile.type)};
    ReadWriteRegStrings(RegRoot::LocalMachine, odbcKeyPath,
                        {QStringLiteral("Server"), QStringLiteral("Database"), QStringLiteral("LastUser"),
                         QStringLiteral("Port"), QStringLiteral("Driver")},
                        values, true);
    RegFlush();
}

QString StoredDatabaseName(const QString& odbcKeyPath)
{
    return RegReadString(RegRoot::LocalMachine, odbcKeyPath, QStringLiteral("Database")).trimmed();
}

// Writes two places: the entry in the list of data sources and the source's own key. Server, user
// and port are not touched, so what the key already holds for them remains.
void AddOdbcDataSource(const QString& dsn, const QString& database, DbType type)
{
    RegWriteString(RegRoot::LocalMachine, kDataSourcesKey, dsn, DbTypeName(type));
    QString key = QStringLiteral("Software\\ODBC\\ODBC.INI\\") + dsn;
    RegWriteString(RegRoot::LocalMachine, key, QStringLiteral("Database"), database);
    RegWriteString(RegRoot::LocalMachine, key, QStringLiteral("Driver"), DbTypeName(type));
}

// Asking for the path has the side effect of creating the folder, missing parents included; an
// existing folder is left as it is.
QString DefaultSqliteFolder()
{
    // The program's own folder is made on demand; a folder the settings name is not.
    const QString folder = QDir(AppDataDir()).filePath(QStringLiteral("Data"));
    QDir().mkpath(folder);
    return folder;
}

// Naming the database after the data source gives each account set its own database in the shared
// folder.
ConnectionProfile EmbeddedDefaultProfile(const QString& dataSource)
{
    ConnectionProfile p;
    p.type = DbType::SQLite;
    p.server = DefaultSqliteFolder();
    p.database = dataSource;
    return p;
}

QString LocalServerName()
{
    return QStringLiteral("(local)");
}

// Uses the current ProjectName as database name, so SelectAccountSet has to come first.
ConnectionProfile NewWorkstationProfile(DbType type)
{
    ConnectionProfile p;
    p.type = type;
    p.server = type == DbType::SQLite ? DefaultSqliteFolder() : LocalServerName();
    p.database = gSettings.ProjectName;
    p.user = gSettings.DbDefaultUser;
    return p;
}

// A second call for the same data source replaces the earlier password.
void SetSessionPassword(const QString& dataSource, const QString& password)
{
    sessionPasswords().insert(dataSource, password);
}

// Gives an empty text for a data source without a password, which ConnectableProfile passes on
// unchanged.
QString SessionPassword(const QString& dataSource)
{
    return sessionPasswords().value(dataSource);
}

// Tests trimmed copies and leaves the profile as it is; ConnectableProfile does the actual
// trimming. The first failing test sets the message and ends the check. On success why is not
// written, and it may be null.
bool CheckProfileInput(const ConnectionProfile& p, QString* why)
{
    auto refuse = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    QString server = p.server.trimmed();
    QString database = p.database.trimmed();
    if (p.type == DbType::SQLite) {
        // The folder and file only reach file functions, but they must name
        // one file in one folder: no separators or dot names in the file name.
        if (server.isEmpty() || hasControlChars(server) || !QDir::isAbsolutePath(server))
            return refuse(QStringLiteral("数据目录必须是完整的文件夹路径!"));
        if (database.isEmpty() || hasControlChars(database) || database.contains(QLatin1Char('/')) ||
            database.contains(QLatin1Char('\\')) || database.startsWith(QLatin1Char('.')) ||
            database.startsWith(QLatin1Char('-')))
            return refuse(QStringLiteral("数据库名称不正确!"));
        // User and port are not looked at for SQLite; ConnectableProfile clears the user.
        return true;
    }
    // PostgreSQL: the names reach libpq, pg_dump/pg_restore arguments and
    // CREATE DATABASE, so they are plain identifiers and host names only.
    if (server != LocalServerName() && !server.isEmpty() &&
        !matches(QStringLiteral("[A-Za-z0-9_][A-Za-z0-9_.:\\-]{0,252}"), server) &&
        !(QDir::isAbsolutePath(server) && !hasControlChars(server) && !server.contains(QLatin1Char('='))))
        return refuse(QStringLiteral("服务器名称不正确!"));
    // At most 63 characters, PostgreSQL's usual limit for a name, and no leading digit: "db2024"
    // passes, "2024db" does not.
    if (!matches(QStringLiteral("[A-Za-z_][A-Za-z0-9_]{0,62}"), database))
        return refuse(QStringLiteral("数据库名称只能由字母、数字和下划线组成!"));
    // An empty user is accepted because ConnectableProfile puts the login of the settings in its
    // place.
    if (!p.user.trimmed().isEmpty() && !matches(QStringLiteral("[A-Za-z_][A-Za-z0-9_.@\\-]{0,62}"), p.user.trimmed()))
        return refuse(QStringLiteral("登录用户不正确!"));
    // 0 passes, since it stands for a port that is not set.
    if (p.port < 0 || p.port > 65535)
        return refuse(QStringLiteral("端口不正确!"));
    return true;
}

// Works on a copy, so the stored profile can still be shown or written back as the user typed it.
ConnectionProfile ConnectableProfile(const ConnectionProfile& stored, const QString& dataSource)
{
    ConnectionProfile p = stored;
    p.server = p.server.trimmed();
    p.database = p.database.trimmed();
    p.user = p.user.trimmed();
    if (p.type == DbType::PostgreSQL) {
        // "MyShop" is opened as "myshop", the name PostgreSQL gives a database created without
        // quotes.
        p.database = p.database.toLower();
        if (p.server == LocalServerName())
            p.server.clear();
        if (p.user.isEmpty())
            p.user = gSettings.DbLoginUser;
        // Comes after the fallback so that the login taken from the settings is folded too.
        p.user = p.user.toLower();
    } else {
        p.user.clear();
    }
    // A password already in the profile wins over the one remembered for the session.
    if (p.password.isEmpty())
        p.password = SessionPassword(dataSource);
    return p;
}

QString SupportWebAddress()
{
    return QStringLiteral("http://www.kvsoft.com.cn");
}
