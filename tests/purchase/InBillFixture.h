#pragma once
// The fixture of the stock-in bill tests: a fresh database with five sizes in
// use, user "007" 李四 at warehouse 101 (allowed to operate 101), a provider,
// a stock-in type, goods and short ways to store bills and read them back.

#include "../bills/BillLineFixture.h"
#include "../bills/StockBookFixture.h"
#include "BillNumbering.h"
#include "InBillData.h"
#include "MsgRecorder.h"

class InBillFixture : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gSettings.OptSizeWidth = 5;
        gSettings.OptBeginDay = 1;
        gSettings.OptBeginMonth = QStringLiteral("本月");
        gSettings.OptTaxRate = Money::fromInt(13);
        gSettings.OptAllowBillAuto = true;
        gLogin.CurrentUserId = QStringLiteral("007");
        gLogin.CurrentUserName = QStringLiteral("李四");
        gLogin.HomeLocateId = QStringLiteral("101");
        gLogin.CurrentLocateId = QStringLiteral("101");
        ExecuteSQL(QStringLiteral("INSERT INTO LocateSet (UserID, Locateid) VALUES ('007', '101')"));
        BillLineFixture::Locate(QStringLiteral("102"), QStringLiteral("102"), QStringLiteral("二仓"));
        InsertRow(QStringLiteral("Provider"), {{"ProviderID", "P01"}, {"Name", "甲供应商"}, {"LinkNM", ""}, {"Tel", ""}});
        InsertRow(QStringLiteral("InType"), {{"InTypeID", "01"}, {"TreeID", "101"}, {"Name", "采购入库"}});
        BillLineFixture::Goods(QStringLiteral("M1"), QStringLiteral("A1"), {{"CostPrice", 8}, {"Model", "红"}});
        BillLineFixture::Goods(QStringLiteral("M2"), QStringLiteral("B2"), {{"CostPrice", 5}, {"Model", "蓝"}});
        BillLineFixture::Sizes(QStringLiteral("M1"), {1, 2, 3});
        BillLineFixture::Sizes(QStringLiteral("M2"), {1, 2});
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        gLogin = LoginState();
        DbTest::TearDown();
    }

    // A header as the window hands it to the save.
    static DataRow header(const QString& number, const QVariantMap& more = {})
    {
        DataRow h{{"MatIOID", number}, {"LocateID", "101"}, {"InTypeID", "01"}, {"ProviderID", "P01"},
                  {"FillDate", QDate::currentDate()}, {"TabNM", "李四"}, {"State", ""}, {"SourID", "PO1"},
                  {"INKind", "正式入库"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            h.insert(it.key(), it.value());
        return h;
    }
    // A shown line of goods matId: quantity in Size1, price; positive as shown.
    static DataRow line(const QString& matId, const char* qty, const char* price)
    {
        const Money q = StockBook::m(qty), p = StockBook::m(price);
        return DataRow{{"MatID", matId},
                       {"Model", matId == QLatin1String("M1") ? "红" : "蓝"},
                       {"LocateID", "101"},
                       {"Size1", QVariant::fromValue(q)},
                       {"Qty", QVariant::fromValue(q)},
                       {"Price", QVariant::fromValue(p)},
                       {"Discount", QVariant::fromValue(Money::fromInt(100))},
                       {"Total", QVariant::fromValue(q * p)}};
    }
    // Saves a bill as the window does (number drawn when empty); the number saved.
    static QString save(const DataRow& head, QList<DataRow> lines, bool red = false, bool isNew = true)
    {
        InBillData::SaveRequest r;
        r.header = head;
        InBillData::SignHeader(r.header, red, false, true);
        for (DataRow& l : lines)
            InBillData::SignLine(l, red, false, true, gSettings.OptTaxRate);
        r.lines = lines;
        r.isNew = isNew;
        r.caption = QStringLiteral("入库单");
        r.drawNumber = [] { return GetNewBillNo(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), QStringLiteral("IN")); };
        return InBillData::Save(r);
    }
    static QString value(const QString& sql, const SqlParams& params = {})
    {
        return SQLFirstValue(sql, params);
    }
    static int count(const QString& sql, const SqlParams& params = {})
    {
        return SQLFirstValue(sql, params).toInt();
    }

    MsgRecorder msgs;
};
