/*
 * Checks how account sets are listed, selected, stored and opened. Names read from an ini file
 * become a list to choose from, and the position chosen decides the project name and ODBC registry
 * key kept in gSettings. Connection details stored under such a key are read back, turned into a
 * connectable profile and handed to dtmSys(). Settings, registry values and the connection are
 * global state, so each test begins with SetDefaultGlobals().
 */
#include "AccountSets.h"
#include "AppPaths.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each call overwrites the same DB.ini in dir, since WriteOnly truncates. The QFile closes as the
// function returns, so the content is written out before the caller reads the path.
QString writeIni(const QTemporaryDir& dir, const QByteArray& content)
{
    QString path = dir.filePath(QStringLiteral("DB.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

} // namespace

TEST(AccountSets, DbIniNamesBecomeTheChooserList)
{
    SetDefaultGlobals();
    QTemporaryDir dir;
    struct Case {
        QByteArray ini;
        QStringList expected;
    } cases[] = {
        {"[DBName]\n0=总店\n1=一号店\n3=三号店\n", {"默认账套", "一号店", "三号店"}},
        {"[Other]\n1=x\n[DBName]\n2=甲,乙\n", {"默认账套"}},            // the one name becomes the default set
        {"[DBName]\n1=a\n12=b\n", {"默认账套"}},                          // keys beyond 9 ignored
        {"", {"默认账套"}},
    };
    // The first name found gives way to the fixed default name and the others follow: keys 0, 1
    // and 3 yield 默认账套, 一号店, 三号店, with no blank entry for the absent key 2. Without any names the
    // list still holds the default.
    for (const Case& c : cases)
        EXPECT_EQ(AccountSetList(ReadDbIniNames(writeIni(dir, c.ini))), c.expected) << c.ini.constData();
    // Before AccountSetList is applied the first name is still as written, and a comma stays
    // inside one name instead of splitting it.
    EXPECT_EQ(ReadDbIniNames(writeIni(dir, "[DBName]\n0=a\n5=甲,乙\n")), (QStringList{"a", "甲,乙"}));
    EXPECT_TRUE(ReadDbIniNames(dir.filePath("missing.ini")).isEmpty());
}

TEST(AccountSets, ChoiceSelectsTheDataSourceByPosition)
{
    SetDefaultGlobals();
    const QStringList list{"默认账套", "一号店", "三号店"};
    // A text found in the list beats the index: 三号店 stands at position 2, so index 0 is ignored
    // and the project is KVPOSTY2. Position 0 takes no number. An unknown text falls back on index
    // 1, while 0 and -1 are refused.
    struct Case {
        QString text;
        int index;
        bool ok;
        QString project;
        QString message;
    } cases[] = {
        {"三号店", 0, true, "KVPOSTY2", {}},
        {"默认账套", 2, true, "KVPOSTY", {}},
        {"不在列表", 1, true, "KVPOSTY1", {}},     // by the selected index
        {"  ", 1, false, {}, "账套不能为空!"},
        {"不在列表", 0, false, {}, "请选择正确的账套!"},
        {"不在列表", -1, false, {}, "请选择正确的账套!"},
    };
    for (const Case& c : cases) {
        // Reset for each case, because the refused ones expect ProjectName at its default and an
        // accepted case before them leaves KVPOSTY1 there.
        SetDefaultGlobals();
        MsgRecorder rec;
        EXPECT_EQ(ApplyAccountSetChoice(list, c.text, c.index), c.ok) << qPrintable(c.text);
        if (c.ok) {
            EXPECT_EQ(gSettings.ProjectName, c.project);
            EXPECT_EQ(gSettings.OdbcKeyPath, "\\Software\\ODBC\\ODBC.INI\\" + c.project);
            EXPECT_EQ(CurrentAccountSetName(), c.text);
            EXPECT_EQ(rec.count(), 0);
        } else {
            EXPECT_EQ(gSettings.ProjectName, "KVPOSTY");
            EXPECT_EQ(rec.last(), c.message);
        }
    }
}

TEST(AccountSets, StoredProfileNeverHoldsThePassword)
{
    SetDefaultGlobals();
    const QString key = QStringLiteral("\\Software\\ODBC\\ODBC.INI\\KVPOSTY7");
    ConnectionProfile p;
    p.type = DbType::PostgreSQL;
    p.server = "db.example";
    p.database = "Shop";
    p.user = "Clerk";
    p.port = 5433;
    p.password = "secret";
    WriteStoredProfile(key, p);
    bool hasServer = false;
    ConnectionProfile back = ReadStoredProfile(key, &hasServer);
    EXPECT_TRUE(hasServer);
    EXPECT_EQ(back.type, DbType::PostgreSQL);
    EXPECT_EQ(back.server, "db.example");
    EXPECT_EQ(back.database, "Shop");
    EXPECT_EQ(back.user, "Clerk");
    EXPECT_EQ(back.port, 5433);
    EXPECT_TRUE(back.password.isEmpty());
    // Goes through every value under the key, so the password would be caught under whatever name
    // it was stored.
    for (const QString& name : RegValueNames(RegRoot::LocalMachine, key))
        EXPECT_NE(RegReadString(RegRoot::LocalMachine, key, name), "secret") << qPrintable(name);

    // As opened: names folded (identifiers are never quoted), session password.
    SetSessionPassword("KVPOSTY7", "typed");
    ConnectionProfile c = ConnectableProfile(back, "KVPOSTY7");
    EXPECT_EQ(c.database, "shop");
    EXPECT_EQ(c.user, "clerk");
    EXPECT_EQ(c.password, "typed");
    // (local) turns into an empty server, and the user filled in for an empty one is folded to
    // lower case too.
    back.server = "(local)";
    back.user.clear();
    c = ConnectableProfile(back, "KVPOSTY7");
    EXPECT_TRUE(c.server.isEmpty());
    EXPECT_EQ(c.user, "sa"); // the login setting, "Sa" by default
}

TEST(AccountSets, SettingsNamingAnUnknownDriverOrAMissingFolderAreRefused)
{
    SetDefaultGlobals();
    QTemporaryDir dir;
    const QString key = QStringLiteral("\\Software\\ODBC\\ODBC.INI\\KVPOSTY8");
    ConnectionProfile p;
    p.type = DbType::SQLite;
    p.server = dir.filePath("gone/Data");
    p.database = "shop";
    WriteStoredProfile(key, p);
    QString error;
    EXPECT_FALSE(dtmSys().Connect(ConnectableProfile(ReadStoredProfile(key), "KVPOSTY8"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("不存在"))) << error.toStdString();
    // A refused Connect must not create the folder, or a mistyped path would start a new, empty
    // set.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("gone")));

    // The folder exists this time, so the driver name is the only ground left for refusal. It is
    // written after the profile so that the profile's own type cannot replace it.
    p.server = dir.path();
    WriteStoredProfile(key, p);
    RegWriteString(RegRoot::LocalMachine, key, "Driver", "Oracle");
    ConnectionProfile stored = ReadStoredProfile(key);
    EXPECT_FALSE(dtmSys().Connect(ConnectableProfile(stored, "KVPOSTY8"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("数据库类型[Oracle]"))) << error.toStdString();
    // No file in the folder shows that the unknown driver was not silently treated as SQLite.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // The same settings with a known driver open (and make) the set.
    RegWriteString(RegRoot::LocalMachine, key, "Driver", "SQLite");
    EXPECT_TRUE(dtmSys().Connect(ConnectableProfile(ReadStoredProfile(key), "KVPOSTY8"), &error)) << error.toStdString();
    // Closes the set while its folder still exists; dir removes the folder when the test ends.
    dtmSys().Disconnect();
}

TEST(AccountSets, TypedValuesAreCheckedBeforeUse)
{
    SetDefaultGlobals();
    // For SQLite the server is a folder with a full path and the database a plain name, so a slash
    // in it is refused while a space is not. For PostgreSQL the server may also be a socket
    // directory. Port 0 passes, but 70000 exceeds the TCP limit of 65535.
    struct Case {
        DbType type;
        QString server, database, user;
        int port;
        bool ok;
    } cases[] = {
        {DbType::SQLite, "/srv/kovi/Data", "KVPOSTY", "", 0, true},
        {DbType::SQLite, "/srv/kovi/Data", "门店 2024", "", 0, true},
        {DbType::SQLite, "/srv/kovi/Data", "../etc/passwd", "", 0, false},
        {DbType::SQLite, "/srv/kovi/Data", "a/b", "", 0, false},
        {DbType::SQLite, "relative/Data", "KVPOSTY", "", 0, false},
        {DbType::PostgreSQL, "(local)", "KVPOSTY", "sa", 0, true},
        {DbType::PostgreSQL, "db-1.shop.lan", "shop_1", "clerk", 5432, true},
        {DbType::PostgreSQL, "/run/postgresql", "shop", "sa", 0, true},
        {DbType::PostgreSQL, "db", "shop; DROP TABLE Usr", "sa", 0, false},
        {DbType::PostgreSQL, "db", "dbname=x host=evil", "sa", 0, false},
        {DbType::PostgreSQL, "--host=evil", "shop", "sa", 0, false},
        {DbType::PostgreSQL, "db", "shop", "-U x", 0, false},
        {DbType::PostgreSQL, "db", "shop", "sa", 70000, false},
    };
    for (const Case& c : cases) {
        ConnectionProfile p;
        p.type = c.type;
        p.server = c.server;
        p.database = c.database;
        p.user = c.user;
        p.port = c.port;
        QString why;
        EXPECT_EQ(CheckProfileInput(p, &why), c.ok) << qPrintable(c.server + " " + c.database + " " + c.user);
        // A reason is given exactly when the input is refused.
        EXPECT_EQ(why.isEmpty(), c.ok);
    }
}
