#pragma once
// The fixture of the stock query tests: a fresh database with five sizes in
// use, administrator "007" 李四 logged in, and 华东仓 (200) with its child
// 分仓一 (201); a stock row helper.

#include "../bills/BillLineFixture.h"
#include "Globals.h"
#include "SqlServices.h"
#include "TestDb.h"

class StockListFixture : public DbTest {
public:
    // The workstation's globals, also a race program's: five sizes, administrator 007 李四.
    static void Workstation()
    {
        gSettings.OptSizeWidth = 5;
        gLogin = LoginState();
        gLogin.CurrentUserId = QStringLiteral("007");
        gLogin.CurrentUserName = QStringLiteral("李四");
        gLogin.IsSuperUser = true;
    }

protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        Workstation();
        BillLineFixture::Locate(QStringLiteral("200"), QStringLiteral("103"), QStringLiteral("华东仓"));
        BillLineFixture::Locate(QStringLiteral("201"), QStringLiteral("10301"), QStringLiteral("分仓一"));
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        gLogin = LoginState();
        DbTest::TearDown();
    }
    // A stock row of the sizes from Size1 on, Qty their sum, cost price 5.
    static void stockRow(const char* matId, const char* locate, const QList<int>& sizes, const QVariantMap& more = {})
    {
        QVariantMap v{{"MatID", matId}, {"LocateID", locate}, {"CostPrice", 5}};
        int qty = 0;
        for (int i = 0; i < sizes.size(); ++i) {
            v.insert(QStringLiteral("Size%1").arg(i + 1), sizes[i]);
            qty += sizes[i];
        }
        v.insert(QStringLiteral("Qty"), qty);
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        InsertRow(QStringLiteral("Stock"), v);
    }
};
