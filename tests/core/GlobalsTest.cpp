/*
 * Checks the process-wide defaults in gLogin and gSettings, and the message box that MsgRecorder
 * answers in place of a user.
 */
#include "Globals.h"
#include "MsgBox.h"
#include "MsgRecorder.h"

#include <gtest/gtest.h>

TEST(Globals, DefaultsAndProjectKey)
{
    SetDefaultGlobals();
    EXPECT_TRUE(gLogin.CurrentUserId.isEmpty());
    EXPECT_TRUE(gLogin.CurrentUserName.isEmpty());
    EXPECT_FALSE(gLogin.IsSuperUser);
    EXPECT_EQ(gSettings.OdbcKeyPath, QStringLiteral("\\Software\\ODBC\\ODBC.INI\\KVPOSTY"));
    // The project name becomes the last part of the registry key path: default name plus "3" gives
    // KVPOSTY3.
    SetProjectName(gSettings.DataSourceName + QStringLiteral("3"));
    EXPECT_TRUE(gSettings.OdbcKeyPath.endsWith(QStringLiteral("KVPOSTY3")));
    // The globals outlive the test, so the changed key path is put back.
    SetDefaultGlobals();
}

TEST(Globals, MessageBoxCarriesTitleAndScriptedAnswer)
{
    SetDefaultGlobals();
    MsgRecorder rec;
    rec.answers = {IDNO};
    EXPECT_EQ(ShowMsgBox(QStringLiteral("确认退出本系统吗?"), MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(ShowMsgBox(QStringLiteral("保存成功!")), IDOK);
    ASSERT_EQ(rec.count(), 2);
    EXPECT_EQ(rec.messages[0].text, QStringLiteral("确认退出本系统吗?"));
    EXPECT_EQ(rec.messages[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(rec.messages[0].caption, QStringLiteral("KoviPOS收银管理系统_标准版"));
    EXPECT_EQ(rec.messages[1].flags, MB_OK | MB_ICONINFORMATION);
}
