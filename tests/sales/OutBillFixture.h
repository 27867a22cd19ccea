#pragma once
// The fixture of the stock-out bill tests: a fresh database with five sizes in
// use, user "007" 李四 at warehouse 101, a second warehouse 102 and a bin
// 10101 of 101, a customer whose own warehouse is 102, two goods and short
// ways to store bills, lines and sales orders.

#include "../bills/BillLineFixture.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

class OutBillFixture : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gSettings.OptSizeWidth = 5;
        gLogin.CurrentUserId = QStringLiteral("007");
        gLogin.CurrentUserName = QStringLiteral("李四");
        gLogin.HomeLocateId = QStringLiteral("101");
        gLogin.CurrentLocateId = QStringLiteral("101");
        BillLineFixture::Locate(QStringLiteral("102"), QStringLiteral("102"), QStringLiteral("二仓"));
        BillLineFixture::Locate(QStringLiteral("10101"), QStringLiteral("10101"), QStringLiteral("一仓库位"));
        InsertRow(QStringLiteral("Customer"),
                  {{"CustomerID", "C01"}, {"Name", "甲客户"}, {"PYDM", "JKH"}, {"LocateID", "102"}, {"Address", "北街1号"}});
        BillLineFixture::Goods(QStringLiteral("M1"), QStringLiteral("A1"), {{"Model", "红"}, {"Unit", "件"}});
        BillLineFixture::Goods(QStringLiteral("M2"), QStringLiteral("B2"), {{"Model", "蓝"}});
        BillLineFixture::Sizes(QStringLiteral("M1"), {1, 2, 3});
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        gLogin = LoginState();
        DbTest::TearDown();
    }

    // A stored header: warehouse 101, customer C01, not audited, unless more says otherwise.
    static void bill(const QString& number, const QVariantMap& more = {})
    {
        QVariantMap v{{"MatIOID", number},   {"LocateID", "101"},          {"CustomerID", "C01"},
                      {"State", "未审核"},    {"FillDate", QDate::currentDate()}, {"OutKind", "出货"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        InsertRow(QStringLiteral("MatOut"), v);
    }
    // A stored line of goods matId, as stored (a red bill's negative).
    static void line(const QString& number, const QString& matId, const QVariantMap& more = {})
    {
        QVariantMap v{{"MatIOID", number}, {"MatID", matId}, {"LocateID", "101"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        InsertRow(QStringLiteral("MatOutList"), v);
    }
    // A sales order of customer C01 in state, dated date.
    static void order(const QString& soId, const QString& state, const QDate& date)
    {
        InsertRow(QStringLiteral("SO"), {{"SOID", soId}, {"CustomerID", "C01"}, {"State", state}, {"FillDate", date}});
    }
    static void orderLine(const QString& soId, const QString& matId, const QVariantMap& more)
    {
        QVariantMap v{{"SOID", soId}, {"MatID", matId}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        InsertRow(QStringLiteral("SOList"), v);
    }

    MsgRecorder msgs;
};
