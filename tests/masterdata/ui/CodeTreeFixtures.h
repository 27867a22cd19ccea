#pragma once
// The department, region and type tree windows' tests: a fresh database with
// the program's defaults and a super user; the rows come from each test.

#include "Globals.h"
#include "MsgRecorder.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "fBaseTree.h"

#include <QToolButton>

class CodeTreeWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gLogin.IsSuperUser = true;
        addRows();
    }
    void TearDown() override
    {
        gLogin = LoginState();
        DbTest::TearDown();
    }
    virtual void addRows() {}

    // 删除 on each code is refused with the message; row and node stay.
    void expectDeleteRefused(TfrmBaseTree& w, const QStringList& codes, const QString& message)
    {
        for (const QString& code : codes) {
            w.SelectCode(code);
            msgs.clear();
            w.btnDel->click();
            EXPECT_EQ(msgs.count(), 1) << qPrintable(code);
            EXPECT_EQ(msgs.last(), message) << qPrintable(code);
            EXPECT_TRUE(KeyValueExists(w.f_tblData.table, w.f_tblData.keyField, code)) << qPrintable(code);
            EXPECT_NE(w.NodeOfCode(code), nullptr) << qPrintable(code);
        }
    }
    // 删除 on the code removes row and node.
    void expectDeleted(TfrmBaseTree& w, const QString& code)
    {
        w.SelectCode(code);
        msgs.clear();
        w.btnDel->click();
        EXPECT_EQ(msgs.last(), QStringLiteral("确定要删除“%1”?").arg(code));
        EXPECT_FALSE(KeyValueExists(w.f_tblData.table, w.f_tblData.keyField, code)) << qPrintable(code);
        EXPECT_EQ(w.NodeOfCode(code), nullptr) << qPrintable(code);
    }

    MsgRecorder msgs;
};
