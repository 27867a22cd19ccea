/*
 * Seeds the database before a test and puts the process-wide settings and login back afterwards,
 * so a test adds just the rows that matter to it. The static helpers write straight to the tables
 * through InsertRow, bypassing the bill code under test, and need SetUp to have run. They sum the
 * sizes themselves, so a seeded quantity agrees with its size columns. Tests then call
 * CheckBillData, read the tables back through count and m, and look for messages in msgs.
 */
#pragma once
// The fixture of the stocktaking bill tests: a fresh database with five sizes
// in use, user "007" 李四 at warehouse 101, two sub-warehouses of 101 (A1, A2)
// and a warehouse whose code begins with 101 on another branch (1019), two
// categories, goods, stock rows and short ways to store bills and scan rows.

#include "../bills/BillLineFixture.h"
#include "CheckBillData.h"
#include "Globals.h"
#include "Money.h"
#include "MsgRecorder.h"
#include "SqlServices.h"
#include "TestDb.h"

class CheckBillFixture : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so without this test
        // the seeding below would still run.
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gSettings.OptSizeWidth = 5;
        gLogin.CurrentUserId = QStringLiteral("007");
        gLogin.CurrentUserName = QStringLiteral("李四");
        gLogin.HomeLocateId = QStringLiteral("101");
        gLogin.CurrentLocateId = QStringLiteral("101");
        BillLineFixture::Locate(QStringLiteral("A1"), QStringLiteral("101001"), QStringLiteral("一区"));
        BillLineFixture::Locate(QStringLiteral("A2"), QStringLiteral("101002"), QStringLiteral("二区"));
        // Code 1019 begins with 101 but carries 102 as its second value, while A1 and A2 carry
        // 101001 and 101002. That tells a match on the warehouse tree from a match on the start of
        // the code.
        BillLineFixture::Locate(QStringLiteral("1019"), QStringLiteral("102"), QStringLiteral("外仓"));
        InsertRow(QStringLiteral("Series"), {{"SeriesID", "01"}, {"TreeID", "101"}, {"Name", "鞋"}});
        InsertRow(QStringLiteral("Series"), {{"SeriesID", "02"}, {"TreeID", "102"}, {"Name", "辅料"}});
        BillLineFixture::Goods(QStringLiteral("M1"), QStringLiteral("A100"),
                               {{"Name", "皮鞋"}, {"CostPrice", 8}, {"RetailPrice", 20}, {"QuotePrice", 15},
                                {"SeriesID", "01"}, {"Model", "黑"}, {"Unit", "双"}, {"Locate1", "架1"}});
        BillLineFixture::Goods(QStringLiteral("M2"), QStringLiteral("B200"),
                               {{"Name", "布鞋"}, {"CostPrice", 5}, {"RetailPrice", 12}, {"QuotePrice", 9},
                                {"SeriesID", "01"}, {"Model", "蓝"}, {"BarCode", "6900002"}});
        // M3 gets no stock row below, so it is a goods known to the catalogue but absent from the
        // stock book.
        BillLineFixture::Goods(QStringLiteral("M3"), QStringLiteral("X300"),
                               {{"Name", "鞋带"}, {"CostPrice", 1}, {"SeriesID", "02"}, {"IsMatAdd", "√"}});
        // A100 lies in both sub-warehouses and in the other branch.
        stock("M1", "A1", {4, 6}, "黑", 7.5);
        stock("M1", "A2", {2}, "黑", 0);
        stock("M1", "1019", {9}, "黑", 8);
        // A row at quantity 0 still counts as stock: the import test expects B200 to come from it.
        stock("M2", "101", {0}, "蓝", 5);
        InsertRow(QStringLiteral("mmfbarcode"), {{"BarCode", "OLD-A100"}, {"NewBarCode", "A100"}});
    }
    void TearDown() override
    {
        // The globals outlive the test object, so they are reset here. Otherwise user 007 and the
        // five sizes would leak into the next test.
        SetDefaultGlobals();
        gLogin = LoginState();
        DbTest::TearDown();
    }

    // A stock row with its sizes from Size1 on, Qty their sum.
    static void stock(const char* matId, const char* locate, const QList<int>& sizes, const char* model, double cost)
    {
        QVariantMap v{{"MatID", matId}, {"LocateID", locate}, {"Model", QString::fromUtf8(model)}};
        int qty = 0;
        // Index 0 becomes Size1: {4, 6} stores Size1 4, Size2 6 and Qty 10. Sizes past the end of
        // the list are left out of the insert, not set to 0.
        for (int i = 0; i < sizes.size(); ++i) {
            v.insert(QStringLiteral("Size%1").arg(i + 1), sizes[i]);
            qty += sizes[i];
        }
        v.insert(QStringLiteral("Qty"), qty);
        v.insert(QStringLiteral("CostPrice"), cost);
        // Nothing checks for an existing row, so a second call for the same goods and warehouse
        // makes the duplicate that the merge test needs.
        InsertRow(QStringLiteral("Stock"), v);
    }
    // A stored bill header.
    static void bill(const QString& checkId, const QString& state = QString(), const QString& fillDate = "2026-03-02")
    {
        // The month comes from the fill date through MonthIdOf, so the default date gives 202603.
        // Lines are added separately by billLine under the same number.
        InsertRow(QStringLiteral("CheckBill"),
                  {{"CheckID", checkId}, {"LocateID", "101"}, {"SeriesID", "1"}, {"State", state},
                   {"TabNM", "李四"}, {"FillDate", fillDate}, {"CheckType", "抽盘"}, {"Des", "月末"},
                   {"MonthID", CheckBillData::MonthIdOf(QDate::fromString(fillDate, Qt::ISODate))}});
    }
    // A stored line: book and counted sizes from Size1 on.
    static void billLine(const QString& checkId, const char* matId, const QList<int>& book, const QList<int>& counted,
                         double cost, const char* locate = "101")
    {
        // Book and counted sizes are summed apart and may differ in length. No loss columns are
        // written.
        QVariantMap v{{"CheckID", checkId}, {"MatID", matId}, {"LocateID", locate}, {"CostPrice", cost}};
        int old = 0, chk = 0;
        for (int i = 0; i < book.size(); ++i) {
            v.insert(QStringLiteral("OldSize%1").arg(i + 1), book[i]);
            old += book[i];
        }
        for (int i = 0; i < counted.size(); ++i) {
            v.insert(QStringLiteral("ChkSize%1").arg(i + 1), counted[i]);
            chk += counted[i];
        }
        v.insert(QStringLiteral("OldQty"), old);
        v.insert(QStringLiteral("ChkQty"), chk);
        InsertRow(QStringLiteral("CheckBillList"), v);
    }
    // A scan row of a workstation under key.
    static void scan(const QString& computer, const QString& key, const char* matId, int qty)
    {
        InsertRow(QStringLiteral("CheckBillListBarcode"), {{"CheckID", key}, {"ComputerName", computer},
                                                           {"MatID", matId}, {"LocateID", "101"}, {"ChkQty", qty},
                                                           {"ChkSize1", qty}});
    }
    // A null value becomes 0 here, so pass a query such as COUNT(*) that yields a number.
    static int count(const QString& sql, const SqlParams& params = {})
    {
        return SQLFirstValue(sql, params).toInt();
    }
    // Comparing as Money keeps a test independent of whether the engine returns text or a number.
    static Money m(const QVariant& v) { return Money::fromVariant(v); }
    static Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

    MsgRecorder msgs;
};
