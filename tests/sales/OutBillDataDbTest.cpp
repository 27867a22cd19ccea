#include "OutBillFixture.h"

#include "CachedTableModel.h"
#include "OutBillData.h"

class OutBillDataDbTest : public OutBillFixture {
protected:
    // The first row of a statement; its fields are found in any case.
    struct FirstRow {
        std::shared_ptr<CachedTableModel> rows;
        bool isEmpty() const { return rows->rowCount() == 0; }
        QVariant value(const char* field) const { return rows->value(0, QString::fromLatin1(field)); }
    };
    static FirstRow firstRow(const SqlCondition& statement)
    {
        auto m = std::make_shared<CachedTableModel>(QString(), QString(), QStringList());
        m->openStatement(statement);
        return {m};
    }
    static Money money(const QVariant& v) { return Money::fromString(v.toString()); }
};

TEST_F(OutBillDataDbTest, ARedBillReadsBackPositiveWithItsNamesAndStock)
{
    bill("R1", {{"RedBill", "√"}, {"ReceiveTotal", -50}, {"NextLocateID", "102"}, {"trantypeID", "000"}});
    line("R1", "M1", {{"Qty", -3}, {"Size2", -3}, {"Total", -30}, {"Price", 10}, {"QuotePrice", 15},
                      {"QuoteTotal", -45}, {"PackQty", -1}, {"CostTotal", -24}, {"RetailPrice", 12}, {"Model", "红"}});
    // Stock of the warehouse and its bin counts; another warehouse's does not.
    ExecuteSQL("INSERT INTO Stock (MatID, LocateID, Qty) VALUES ('M1', '101', 4), ('M1', '10101', 2), ('M1', '102', 9)");

    const FirstRow h = firstRow(OutBillData::HeaderStatement("R1"));
    EXPECT_EQ(h.value("CustomerNM").toString(), "甲客户");
    EXPECT_EQ(h.value("Address").toString(), "北街1号");
    EXPECT_EQ(h.value("NextLocateNM").toString(), "二仓");
    EXPECT_EQ(h.value("TranTypeNM").toString(), "无");
    EXPECT_EQ(money(h.value("ReceiveTotal")), Money::fromInt(-50));

    const FirstRow l = firstRow(OutBillData::LineStatement("R1"));
    ASSERT_FALSE(l.isEmpty());
    EXPECT_EQ(l.value("Code").toString(), "A1");
    EXPECT_EQ(l.value("unit").toString(), "件");
    const QList<QPair<const char*, int>> shown{{"Qty", 3},          {"Size2", 3},      {"Total", 30},
                                               {"QuoteTotal", 45},  {"PackQty", 1},    {"CostTotal", 24},
                                               {"QuotePrice1", 5},  {"QuoteTotal1", 15}, {"RetailTotal", 36},
                                               {"LocateQty", 6}};
    for (const auto& [field, value] : shown)
        EXPECT_EQ(money(l.value(field)), Money::fromInt(value)) << field;
    EXPECT_TRUE(firstRow(OutBillData::HeaderStatement(EmptyBillKey)).isEmpty());

    // The receipt amount: a red bill's as stored, any other's without its sign.
    struct Case {
        const char* stored;
        bool red;
        const char* shown;
    };
    for (const Case& c : {Case{"-50", true, "-50"}, Case{"-50", false, "50"}, Case{"50", false, "50"},
                          Case{"", false, ""}})
        EXPECT_EQ(OutBillData::ShownReceiveTotal(QString::fromLatin1(c.stored), c.red), c.shown) << c.stored << c.red;
}

TEST_F(OutBillDataDbTest, NeighboursWalkNumberOrderInsideTheUsersWarehouses)
{
    bill("O1");
    bill("O2", {{"LocateID", "102"}});
    bill("O3");
    using S = OutBillData::Step;
    struct Case {
        S step;
        const char* from;
        const char* all;    // no scope
        const char* scoped; // warehouse 101 only
    };
    const Case cases[] = {
        {S::First, "", "O1", "O1"}, {S::Last, "", "O3", "O3"},   {S::Next, "O1", "O2", "O3"},
        {S::Prior, "O3", "O2", "O1"}, {S::Prior, "O1", "", ""}, {S::Next, "O3", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutBillData::Neighbour(c.step, c.from), c.all) << int(c.step) << c.from;
    gLogin.VisibleLocatesSql = SqlCondition("(SELECT LocateID FROM Locate WHERE LocateID = ?)", {"101"});
    for (const Case& c : cases)
        EXPECT_EQ(OutBillData::Neighbour(c.step, c.from), c.scoped) << int(c.step) << c.from;
    // A super user walks every bill.
    gLogin.IsSuperUser = true;
    EXPECT_EQ(OutBillData::Neighbour(S::Next, "O1"), "O2");
}

TEST_F(OutBillDataDbTest, OpenOrderLinesOfferWhatAuditedOrdersStillLack)
{
    order("SO2", "已审核", QDate(2026, 3, 2));
    order("SO1", "已审核", QDate(2026, 3, 1));
    order("SO3", "未审核", QDate(2026, 2, 1));
    orderLine("SO2", "M1", {{"Qty", 10}, {"DgQty", 10}});                                  // delivered
    orderLine("SO2", "M1", {{"Qty", 10}, {"DgQty", 12}});                                  // over-delivered
    orderLine("SO2", "M2", {{"Qty", 5}, {"DgQty", 2}, {"Size1", 5}, {"DgSize1", 2}, {"Price", 20}});
    orderLine("SO1", "M1", {{"Qty", 4}, {"Size1", 1}, {"Size3", 3}, {"PackQty", 2}, {"DgPackQty", 1}});
    orderLine("SO3", "M1", {{"Qty", 7}});                                                  // not audited

    const QList<OutBillData::OpenOrderLine> open = OutBillData::OpenOrderLines({"SO1", "SO2", "SO3", ""});
    ASSERT_EQ(open.size(), 2);
    // The oldest order first.
    EXPECT_EQ(open[0].soId, "SO1");
    EXPECT_EQ(open[0].qty, Money::fromInt(4));
    EXPECT_EQ(open[0].packQty, Money::fromInt(1));
    ASSERT_EQ(open[0].sizes.size(), 5);
    EXPECT_EQ(open[0].sizes[0], Money::fromInt(1));
    EXPECT_EQ(open[0].sizes[2], Money::fromInt(3));
    EXPECT_EQ(open[1].soId, "SO2");
    EXPECT_EQ(open[1].matId, "M2");
    EXPECT_EQ(open[1].qty, Money::fromInt(3));
    EXPECT_EQ(open[1].sizes[0], Money::fromInt(3));
    EXPECT_EQ(open[1].price, Money::fromInt(20));

    EXPECT_TRUE(OutBillData::OpenOrderLines({"SO3"}).isEmpty());
    EXPECT_TRUE(OutBillData::OpenOrderLines({}).isEmpty());
}

TEST_F(OutBillDataDbTest, LookupsOfTheHeaderEdits)
{
    InsertRow("Customer", {{"CustomerID", "C02"}, {"Name", "乙客户"}, {"LocateID", "999"}});
    InsertRow("BillPre", {{"Code", "P1"}, {"name", "批发"}, {"bz", "out"}});
    InsertRow("BillPre", {{"Code", "P2"}, {"name", "入库"}, {"bz", "IN"}});
    InsertRow("Coin", {{"CoinID", "USD"}, {"Name", "美元"}, {"ExchRate", 7.1}});
    EXPECT_EQ(OutBillData::CustomerName("C01"), "甲客户");
    EXPECT_EQ(OutBillData::CustomerWarehouse("C01"), "102");
    // An unknown warehouse of the customer is not taken.
    EXPECT_EQ(OutBillData::CustomerWarehouse("C02"), "");
    EXPECT_EQ(OutBillData::LocateName("102"), "二仓");
    EXPECT_EQ(OutBillData::TranTypeName("000"), "无");
    EXPECT_EQ(OutBillData::CurrencyRate("美元"), "7.1");
    EXPECT_EQ(OutBillData::CurrencyRate("无此币"), "");
    EXPECT_TRUE(OutBillData::PayTypeNames().contains("现金"));
    EXPECT_EQ(OutBillData::BillPrefixes(), (QList<QPair<QString, QString>>{{"P1", "批发"}}));
    bill("X1");
    EXPECT_TRUE(OutBillData::BillExists(" X1 "));
    EXPECT_FALSE(OutBillData::BillExists("X2"));
    struct Case {
        const char* state;
        bool locks;
    };
    for (const Case& c : {Case{"已审核", true}, Case{"已入帐", true}, Case{"已作废", true}, Case{"已装箱", true},
                          Case{"未审核", false}, Case{"", false}, Case{"财务审核", false}})
        EXPECT_EQ(OutBillData::StateLocks(QString::fromUtf8(c.state)), c.locks) << c.state;
}
