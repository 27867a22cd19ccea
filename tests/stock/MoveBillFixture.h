#pragma once
// The fixture of the transfer bill tests: a fresh database with five sizes in
// use, user "007" 李四 at warehouse 101 (allowed to operate it), two
// warehouses below 101 (10102, and 109 whose code does not begin with 101),
// warehouse 102 on another branch, goods A100 and B200 with stock at 101 and
// short ways to store and read bills.

#include "../bills/BillLineFixture.h"
#include "Globals.h"
#include "Money.h"
#include "MoveBillData.h"
#include "MsgRecorder.h"
#include "SqlServices.h"
#include "TestDb.h"

class MoveBillFixture : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gSettings.OptSizeWidth = 5;
        gSettings.OptAllowBillAuto = true;
        gLogin.CurrentUserId = QStringLiteral("007");
        gLogin.CurrentUserName = QStringLiteral("李四");
        gLogin.HomeLocateId = QStringLiteral("101");
        gLogin.CurrentLocateId = QStringLiteral("101");
        ExecuteSQL(QStringLiteral("INSERT INTO LocateSet (UserID, Locateid) VALUES ('007', '101')"));
        BillLineFixture::Locate(QStringLiteral("10102"), QStringLiteral("101002"), QStringLiteral("一区"));
        BillLineFixture::Locate(QStringLiteral("109"), QStringLiteral("101003"), QStringLiteral("二区"));
        BillLineFixture::Locate(QStringLiteral("102"), QStringLiteral("102"), QStringLiteral("外仓"));
        InsertRow(QStringLiteral("Series"), {{"SeriesID", "01"}, {"TreeID", "101"}, {"Name", "鞋"}});
        BillLineFixture::Goods(QStringLiteral("M1"), QStringLiteral("A100"),
                               {{"Name", "皮鞋"}, {"CostPrice", 8}, {"RetailPrice", 20}, {"QuotePrice", 15},
                                {"SeriesID", "01"}, {"Model", "黑"}, {"Unit", "双"}, {"BarCode", "6900001"}});
        BillLineFixture::Goods(QStringLiteral("M2"), QStringLiteral("B200"),
                               {{"Name", "布鞋"}, {"CostPrice", 5}, {"RetailPrice", 12}, {"QuotePrice", 9},
                                {"SeriesID", "01"}, {"Model", "蓝"}});
        BillLineFixture::Sizes(QStringLiteral("M1"), {1, 2, 3});
        InsertRow(QStringLiteral("MMFColor"), {{"MatID", "M1"}, {"ColorID", "05"}, {"ColorNM", "黑"}});
        InsertRow(QStringLiteral("mmfbarcode"), {{"BarCode", "OLD-A100"}, {"NewBarCode", "A100"}});
        stock("M1", "101", "黑", {4, 6});
        stock("M1", "10102", "黑", {3});
        stock("M1", "102", "黑", {50});
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        gLogin = LoginState();
        DbTest::TearDown();
    }

    // A stock row with its sizes from Size1 on, Qty their sum.
    static void stock(const char* matId, const char* locate, const char* model, const QList<int>& sizes)
    {
        QVariantMap v{{"MatID", matId}, {"LocateID", locate}, {"Model", QString::fromUtf8(model)}, {"CostPrice", 8}};
        int qty = 0;
        for (int i = 0; i < sizes.size(); ++i) {
            v.insert(QStringLiteral("Size%1").arg(i + 1), sizes[i]);
            qty += sizes[i];
        }
        v.insert(QStringLiteral("Qty"), qty);
        InsertRow(QStringLiteral("Stock"), v);
    }
    // A stored bill header.
    static void bill(const QString& number, const QString& out, const QString& in, const QString& state = QString())
    {
        InsertRow(QStringLiteral("MatMove"), {{"MatIOID", number}, {"LocateIDOut", out}, {"LocateIDIN", in},
                                              {"State", state}, {"FillDate", QDate::currentDate()}});
    }
    // A stored line of qty pieces in size 1.
    static void billLine(const QString& number, const char* matId, int qty, double price)
    {
        InsertRow(QStringLiteral("MatMoveList"),
                  {{"MatIOID", number}, {"MatID", matId}, {"Model", "黑"}, {"LocateIDOut", "101"}, {"LocateIDIN", "102"},
                   {"Size1", qty}, {"Qty", qty}, {"Price", price}, {"Total", qty * price}});
    }
    static QString value(const QString& sql, const SqlParams& params = {}) { return SQLFirstValue(sql, params); }
    static Money m(const QVariant& v) { return Money::fromVariant(v); }
    static Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

    MsgRecorder msgs;
};
