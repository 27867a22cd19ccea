#pragma once
// A user in the fresh test database, logged in, and grants on delivered functions.

#include "Globals.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <gtest/gtest.h>

// Adds the user (no groups) and makes them the logged-in, non-super user.
inline void LogInTestUser(const QString& id, const QString& name, const QString& locateId)
{
    ExecuteSQL(QStringLiteral("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES (?, ?, '1', '')"),
               {id, name});
    gLogin = LoginState();
    gLogin.CurrentUserId = id;
    gLogin.CurrentUserName = name;
    gLogin.CurrentLocateId = locateId;
}

// Grants the function (by FunctionID) to the user with the given button names.
inline void GrantTestFunction(const QString& userId, const QString& functionId, const QString& ctrl)
{
    const QString tree = LookupFieldValue(QStringLiteral("FunctionEx"), QStringLiteral("FunctionID"), functionId,
                                          QStringLiteral("TreeID"));
    ASSERT_FALSE(tree.isEmpty()) << qPrintable(functionId);
    ExecuteSQL(QStringLiteral("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl) VALUES (?, ?, 1, ?)"),
               {userId, tree, ctrl});
}

// A fresh database with user "007" 李四 logged in at warehouse "101".
class LoggedInDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (!IsSkipped())
            LogInTestUser(QStringLiteral("007"), QStringLiteral("李四"), QStringLiteral("101"));
    }
    void TearDown() override
    {
        gLogin = LoginState();
        DbTest::TearDown();
    }
    static void grant(const QString& functionId, const QString& ctrl)
    {
        GrantTestFunction(QStringLiteral("007"), functionId, ctrl);
    }
};
