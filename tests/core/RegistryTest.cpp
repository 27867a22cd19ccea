/*
 * Tests the registry functions: single values, groups of values under one key, and the separation
 * of the two roots. Values written by one call are read back by another, so the order of the steps
 * matters, and the ODBC key must not exist when the test begins.
 */
#include "Globals.h"
#include "Registry.h"

#include <gtest/gtest.h>

TEST(Registry, KeepsValuesUnderTheirKeyPaths)
{
    const QString key = gSettings.FormFormatRegPath + QStringLiteral("货品资料");
    RegWriteString(RegRoot::CurrentUser, key, QStringLiteral("Col1"), QStringLiteral("150"));
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, QStringLiteral("Col1")), QStringLiteral("150"));
    // Col2 was never written, so the caller's default comes back.
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, QStringLiteral("Col2"), QStringLiteral("80")), QStringLiteral("80"));
    // The two roots are apart.
    EXPECT_FALSE(RegValueExists(RegRoot::LocalMachine, key, QStringLiteral("Col1")));

    QStringList vals{QStringLiteral("srv"), QStringLiteral("db")};
    EXPECT_FALSE(RegistryKeyExists(RegRoot::LocalMachine, QStringLiteral("\\Software\\ODBC\\ODBC.INI\\KVPOSTY3")));
    // The result tells whether the key was there before, not whether writing worked: it is false
    // here, yet both values are stored.
    EXPECT_FALSE(ReadWriteRegStrings(RegRoot::LocalMachine, QStringLiteral("\\Software\\ODBC\\ODBC.INI\\KVPOSTY3"),
                                    {QStringLiteral("Server"), QStringLiteral("Database")}, vals, true));
    QStringList back;
    EXPECT_TRUE(ReadWriteRegStrings(RegRoot::LocalMachine, QStringLiteral("\\Software\\ODBC\\ODBC.INI\\KVPOSTY3"),
                        {QStringLiteral("Server"), QStringLiteral("Database"), QStringLiteral("LastUser")}, back, false));
    EXPECT_EQ(back, (QStringList{QStringLiteral("srv"), QStringLiteral("db"), QString()}));
    // Asking for LastUser gave an empty string but did not create the value, so two names remain.
    EXPECT_EQ(RegValueNames(RegRoot::LocalMachine, QStringLiteral("\\Software\\ODBC\\ODBC.INI\\KVPOSTY3")).size(), 2);

    // Reading a key that is not there creates it empty.
    const QString fresh = QStringLiteral("KVSoft\\test\\参数设置");
    QStringList none;
    EXPECT_FALSE(ReadWriteRegStrings(RegRoot::CurrentUser, fresh, {QStringLiteral("默认仓库")}, none, false));
    EXPECT_EQ(none, QStringList{QString()});
    EXPECT_TRUE(RegistryKeyExists(RegRoot::CurrentUser, fresh));
    EXPECT_TRUE(RegValueNames(RegRoot::CurrentUser, fresh).isEmpty());
}
