/*
 * Each test starts from rows and globals this fixture writes itself. SetUp resets the globals,
 * lets the base class prepare the database, then puts the workstation's values in place and
 * inserts the master data. The static helpers write through InsertRow and ExecuteSQL and read
 * through SQLFirstValue, so a test states its starting rows without running the steps under test.
 * TearDown puts the defaults back before the base class cleans up.
 */
#pragma once
// The fixture of the supply bill tests: a fresh database with five sizes in
// use, user "007" 李四 logged in at warehouse 101 (allowed to operate 101), a
// second warehouse 102, goods A01 (红) and B02 (蓝), the freight line "YF",
// and short ways to build lines and read rows back.

#include "../bills/BillLineFixture.h"
#include "../bills/StockBookFixture.h"
#include "CachedTableModel.h"
#include "MsgRecorder.h"
#include "SupplyBillData.h"
#include "TestUser.h"

class SupplyBillFixture : public LoggedInDbTest {
public:
    // The workstation's globals, also a race program's: five sizes, months
    // from the 1st, numbers drawn, user 007 李四 at 101.
    static void Workstation()
    {
        gSettings.OptSizeWidth = 5;
        gSettings.OptBeginDay = 1;
        gSettings.OptBeginMonth = QStringLiteral("本月");
        gSettings.OptAllowBillAuto = true;
        gLogin.CurrentUserId = QStringLiteral("007");
        gLogin.CurrentUserName = QStringLiteral("李四");
        gLogin.CurrentLocateId = QStringLiteral("101");
        gLogin.HomeLocateId = QStringLiteral("101");
    }

protected:
    void SetUp() override
    {
        // Values left in the globals by earlier code must not reach the base set-up.
        SetDefaultGlobals();
        LoggedInDbTest::SetUp();
        // A skip inside the base SetUp leaves only that function, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        // Comes after the base set-up, so these values stand over whatever the two calls above put
        // in the globals.
        Workstation();
        ExecuteSQL(QStringLiteral("INSERT INTO LocateSet (UserID, Locateid) VALUES ('007', '101')"));
        BillLineFixture::Locate(QStringLiteral("102"), QStringLiteral("102"), QStringLiteral("二仓"));
        BillLineFixture::Goods(QStringLiteral("M1"), QStringLiteral("A01"),
                               {{"CostPrice", 8}, {"QuotePrice", 20}, {"RetailPrice", 18}, {"Model", "红"}});
        BillLineFixture::Goods(QStringLiteral("M2"), QStringLiteral("B02"), {{"CostPrice", 5}, {"Model", "蓝"}});
        BillLineFixture::Goods(QStringLiteral("MYF"), QStringLiteral("YF"), {{"CostPrice", 1}});
        BillLineFixture::Sizes(QStringLiteral("M1"), {1, 2, 3});
        BillLineFixture::Sizes(QStringLiteral("M2"), {1, 2});
        ExecuteSQL(QStringLiteral("INSERT INTO Model1 (ModelID, Name) VALUES ('07 ', '红')"));
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        LoggedInDbTest::TearDown();
    }

    static void stock(const char* matId, const char* locate, const char* qty, const QVariantMap& more = {})
    {
        // The extra columns go in first, so the three named arguments win over equal keys in them.
        // Chinese text such as a Model has to come in this way, because the ids are read as
        // Latin-1.
        QVariantMap v = more;
        v.insert(QStringLiteral("MatID"), QString::fromLatin1(matId));
        v.insert(QStringLiteral("LocateID"), QString::fromLatin1(locate));
        v.insert(QStringLiteral("Qty"), StockBook::mv(qty));
        InsertRow(QStringLiteral("Stock"), v);
    }
    // A shop's replenishment request with its lines (Size1 holds the quantity).
    struct RequestLine {
        const char* matId;
        const char* model;
        const char* qty;
        const char* price;
        const char* packQty = "0";
    };
    // Writes the header, then the lines, and a header alone when the list is empty. Total is
    // worked out from the line's price, QuoteTotal from a fixed 20: quantity 3 at price 8 gives 24
    // and 60.
    static void request(const char* poid, const char* shop, const QList<RequestLine>& lines)
    {
        InsertRow(QStringLiteral("BH"), {{"POID", QString::fromLatin1(poid)}, {"LocateID", QString::fromLatin1(shop)}});
        for (const RequestLine& l : lines) {
            const Money qty = StockBook::m(l.qty);
            InsertRow(QStringLiteral("bhlist"),
                      {{"POID", QString::fromLatin1(poid)},
                       {"MatID", QString::fromLatin1(l.matId)},
                       {"Model", QString::fromUtf8(l.model)},
                       {"Qty", QVariant::fromValue(qty)},
                       {"Size1", QVariant::fromValue(qty)},
                       {"Price", StockBook::mv(l.price)},
                       {"Total", QVariant::fromValue(qty * StockBook::m(l.price))},
                       {"QuotePrice", StockBook::mv("20")},
                       {"QuoteTotal", QVariant::fromValue(qty * StockBook::m("20"))},
                       {"PackQty", StockBook::mv(l.packQty)}});
        }
    }
    static QString value(const QString& sql, const SqlParams& params = {}) { return SQLFirstValue(sql, params); }
    // Text that is no number, an empty result included, reads as 0.
    static int count(const QString& sql, const SqlParams& params = {}) { return SQLFirstValue(sql, params).toInt(); }
    static void setOption(const QString& column, const QVariant& v)
    {
        // A column name cannot be bound as a parameter, so it goes into the statement's text,
        // while the value is bound. Only row '001' is changed.
        ExecuteSQL(QStringLiteral("UPDATE MatIOSysOption SET %1 = ? WHERE ID = '001'").arg(column), {v});
    }

    MsgRecorder msgs;
};
