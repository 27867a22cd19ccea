#pragma once
// The fixture of the POS sales bill tests: a fresh database with five sizes
// in use, user "007" 李四 at warehouse 101, a bin 10101 under 101, a second
// warehouse 102, a member V01 (discount 90) and a customer C02 who is none,
// goods A1 (tag price 50, cost 20, batch 30, retail 60) and B2, and short
// ways to store POS bills, lines and promotion plans.

#include "../bills/BillLineFixture.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QDateTime>

class OutBillPosFixture : public DbTest {
public:
    // The workstation's globals, also a race program's: five sizes, user 007 李四 at 101.
    static void Workstation()
    {
        gSettings.OptSizeWidth = 5;
        gLogin.CurrentUserId = QStringLiteral("007");
        gLogin.CurrentUserName = QStringLiteral("李四");
        gLogin.HomeLocateId = QStringLiteral("101");
        gLogin.CurrentLocateId = QStringLiteral("101");
    }

protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        Workstation();
        BillLineFixture::Locate(QStringLiteral("102"), QStringLiteral("102"), QStringLiteral("二仓"));
        BillLineFixture::Locate(QStringLiteral("10101"), QStringLiteral("10101"), QStringLiteral("一仓库位"));
        InsertRow(QStringLiteral("Customer"), {{"CustomerID", "V01"}, {"Name", "会员甲"}, {"PYDM", "HYJ"},
                                               {"ISVip", "√"}, {"Discount", "90"}, {"Saler", "王五"}});
        InsertRow(QStringLiteral("Customer"), {{"CustomerID", "C02"}, {"Name", "批发乙"}, {"PYDM", "PFY"}});
        BillLineFixture::Goods(QStringLiteral("M1"), QStringLiteral("A1"),
                               {{"Model", "红"}, {"Unit", "件"}, {"KCode", "K1"}, {"QuotePrice", 50},
                                {"CostPrice", 20}, {"BatchPrice", 30}, {"RetailPrice", 60}});
        BillLineFixture::Goods(QStringLiteral("M2"), QStringLiteral("B2"), {{"Model", "蓝"}, {"KCode", "K2"}});
        BillLineFixture::Sizes(QStringLiteral("M1"), {1, 2, 3});
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        gLogin = LoginState();
        DbTest::TearDown();
    }

    // A stored POS header: warehouse 101, member V01, not audited, unless more says otherwise.
    static void posBill(const QString& number, const QVariantMap& more = {})
    {
        QVariantMap v{{"MatIOID", number}, {"LocateID", "101"}, {"CustomerID", "V01"}, {"State", "未审核"},
                      {"FillDate", QDate::currentDate()}, {"IsPos", "√"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        InsertRow(QStringLiteral("MatOut"), v);
    }
    static void posLine(const QString& number, const QString& matId, const QVariantMap& more = {})
    {
        QVariantMap v{{"MatIOID", number}, {"MatID", matId}, {"LocateID", "101"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        InsertRow(QStringLiteral("MatOutList"), v);
    }
    // An approved promotion of goods matId at price in shop locateId, running now.
    static void promotion(const QString& poid, const QString& matId, const QString& locateId, int price)
    {
        const QDateTime now = QDateTime::currentDateTime();
        InsertRow(QStringLiteral("SalePromotion"), {{"POID", poid}, {"State", "已审核"},
                                                     {"BeginDate", now.addDays(-1)}, {"EndDate", now.addDays(1)}});
        InsertRow(QStringLiteral("SalePromotionList"), {{"POID", poid}, {"MatID", matId}, {"Price", price}});
        InsertRow(QStringLiteral("LocateSP"), {{"POID", poid}, {"LocateID", locateId}});
    }

    MsgRecorder msgs;
};
