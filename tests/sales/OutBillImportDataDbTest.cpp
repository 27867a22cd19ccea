/*
 * Checks what the import calls of OutBillData hand to a stock-out bill when its lines come from
 * sales orders, earlier stock-out bills, stock-in bills or order fairs. The first two sources need
 * three things to agree: the bill numbers, the line IDs and the pick marks stored for the asking
 * workstation, so those tests write marks with BillPickMarks::Replace and collect the IDs before
 * importing. The other two take just a bill number. Open quantities, grouping and prices follow
 * the switches in gSettings, which the tests set before each call that depends on them and the
 * fixture resets afterwards.
 */
#include "OutBillFixture.h"

#include "BillPickMarks.h"
#include "Globals.h"
#include "Money.h"
#include "OutBillData.h"

#include <QSqlQuery>

namespace {

// Goes through the field's text, so a number compares equal whichever variant type the import
// stored it in.
Money m(const OutBillData::ImportLine& line, const char* field)
{
    return Money::fromString(line.value(QString::fromLatin1(field)).toString());
}
// Trimmed, so that blanks padding a stored key do not make a comparison fail.
QString t(const OutBillData::ImportLine& line, const char* field)
{
    return line.value(QString::fromLatin1(field)).toString().trimmed();
}
Money n(int v)
{
    return Money::fromInt(v);
}

// Both owners are user 007 and differ in the workstation alone, so an import that finds nothing
// for Desk2 proves that marks are kept per workstation and not just per user.
const ScopeOwner Desk1{QStringLiteral("007"), QStringLiteral("DESK1")};
const ScopeOwner Desk2{QStringLiteral("007"), QStringLiteral("DESK2")};

} // namespace

class OutBillImportDataDbTest : public OutBillFixture {
protected:
    // The IDs of the order lines of soId, each followed by ";".
    static QString lineIds(const QString& table, const QString& key, const QStringList& bills)
    {
        // Bills are taken in the order given and their lines by ID. Table and key go into the SQL
        // text because names cannot be bound; the bill number is bound. The result has the form
        // "1;2;", which the imports take as their list of picked lines.
        QString ids;
        for (const QString& b : bills)
            for (const QString& id : SQLColumnValues(QStringLiteral("SELECT ID FROM %1 WHERE %2 = ? ORDER BY ID").arg(table, key), {b}))
                ids += id.trimmed() + QLatin1Char(';');
        return ids;
    }
    static QStringList SQLColumnValues(const QString& sql, const SqlParams& params)
    {
        // The callback gets the whole result and walks it itself; without its loop nothing would
        // be collected.
        QStringList out;
        ReadPrepared(sql, params, [&](QSqlQuery& q) {
            while (q.next())
                out << FieldText(q, 0);
        });
        return out;
    }
};

TEST_F(OutBillImportDataDbTest, OrderImportTakesOpenQuantitiesGroupedByGoods)
{
    order("SO1", "已审核", QDate(2026, 3, 1));
    order("SO2", "已审核", QDate(2026, 3, 2));
    // Ordered 10 and delivered 10, so nothing is open: a normal bill leaves this line out, a red
    // one keeps it.
    orderLine("SO1", "M1", {{"Qty", 10}, {"DgQty", 10}, {"Size1", 10}, {"DgSize1", 10}, {"Price", 10}});
    // Open here are 4 - 1 = 3 pieces: Size1 3 - 1 = 2 and Size2 1. Model3 differs from the line of
    // SO2, which is what splits the two by size pack.
    orderLine("SO1", "M2", {{"Qty", 4}, {"DgQty", 1}, {"Size1", 3}, {"Size2", 1}, {"DgSize1", 1}, {"Price", 20},
                            {"DisCount", 50}, {"QuotePrice", 30}, {"Model3", "P1"}});
    orderLine("SO2", "M2", {{"Qty", 2}, {"Size2", 2}, {"Price", 20}, {"DisCount", 50}, {"QuotePrice", 30},
                            {"Model3", "P2"}});
    // Two warehouses tell the stock figures apart: the cost comes from 101 alone, while LocateQty
    // adds 9 + 1 = 10 over both.
    InsertRow("Stock", {{"MatID", "M2"}, {"LocateID", "101"}, {"Qty", 9}, {"CostPrice", 7}});
    InsertRow("Stock", {{"MatID", "M2"}, {"LocateID", "102"}, {"Qty", 1}});
    ASSERT_TRUE(BillPickMarks::Replace("SO", {"SO1", "SO2"}, Desk1));
    const QString lines = lineIds("SOList", "SOID", {"SO1", "SO2"});

    struct Case {
        const char* what;
        bool red, packUnit, stockSoid;
        QString discountType;
        int count;
    };
    // Each case changes one switch against the first, so a different line count can be put down to
    // that switch.
    const Case cases[] = {
        {"normal bill, one line per goods", false, false, false, QString(), 1},
        {"red bill keeps the delivered line", true, false, false, QString(), 2},
        {"by size pack", false, true, false, QString(), 2},
        {"by order", false, false, true, QString(), 2},
        {"discount mode", false, false, false, QStringLiteral("打折时计算金额"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gSettings.OptPackUnit = c.packUnit;
        gSettings.OptStockSOID = c.stockSoid;
        gSettings.OptDiscountType = c.discountType;
        const QList<OutBillData::ImportLine> got =
            OutBillData::ImportFromSalesOrders("SO1;SO2;", lines, c.red, "101", Desk1);
        // ASSERT leaves the test on a wrong count, so the indexes into got below stay within the
        // list.
        ASSERT_EQ(got.size(), c.count);
        // M1 sorts first here and comes with zero quantities, so the checks on M2 below would read
        // the wrong line.
        if (c.red) {
            EXPECT_EQ(t(got[0], "MatID"), "M1");
            EXPECT_EQ(m(got[0], "Qty"), Money());
            EXPECT_EQ(m(got[0], "Size1"), Money());
            continue;
        }
        const OutBillData::ImportLine& first = got[0];
        EXPECT_EQ(t(first, "MatID"), "M2");
        EXPECT_EQ(t(first, "SOID"), "SO1");
        EXPECT_EQ(t(first, "Code"), "B2");
        EXPECT_EQ(m(first, "CostPrice"), n(7)); // the header warehouse's stock cost
        EXPECT_EQ(m(first, "LocateQty"), n(10));
        if (c.count == 1) {
            // The open 3 of SO1 and 2 of SO2 merge to 5, with Size2 1 + 2 = 3. The merged line
            // carries the number of the first order, SO1.
            EXPECT_EQ(m(first, "Qty"), n(5));
            EXPECT_EQ(m(first, "Size1"), n(2));
            EXPECT_EQ(m(first, "Size2"), n(3));
            // 5 x 20 = 100; the discount of 50 enters the amount in the discount mode only and
            // then gives 50.
            EXPECT_EQ(m(first, "Total"), c.discountType.isEmpty() ? n(100) : n(50));
            EXPECT_EQ(m(first, "QuoteTotal"), n(150));
            EXPECT_EQ(m(first, "CostTotal"), n(35));
        } else {
            EXPECT_EQ(m(first, "Qty"), n(3));
            EXPECT_EQ(m(got[1], "Qty"), n(2));
            EXPECT_EQ(t(got[1], "SOID"), "SO2");
        }
    }
    // Lines not picked, and the marks of another workstation, bring nothing.
    EXPECT_TRUE(OutBillData::ImportFromSalesOrders("SO1;SO2;", "", false, "101", Desk1).isEmpty());
    // The marks of Desk1 have survived all the imports above, so the empty result comes from the
    // owner and not from used-up marks.
    EXPECT_TRUE(OutBillData::ImportFromSalesOrders("SO1;SO2;", lines, false, "101", Desk2).isEmpty());
    // Numbers are values, never SQL.
    EXPECT_TRUE(OutBillData::ImportFromSalesOrders("x') OR ('1'='1;", "1 OR 1=1;", false, "101", Desk1).isEmpty());
}

TEST_F(OutBillImportDataDbTest, OutBillImportCollectsTheOrdersOfItsLines)
{
    bill("O1", {{"State", "已入帐"}, {"ReceiveTotal", 30}, {"SOMeetID", "F1"}, {"PayTypeID", "现金"}});
    // M1 is stored twice with M2 between, so grouping must join lines that are not neighbours: 2 +
    // 1 = 3 pieces, 20 + 10 = 30, and 3 x 12 = 36 at the quote price.
    line("O1", "M1", {{"Qty", 2}, {"Size1", 2}, {"Total", 20}, {"Price", 10}, {"SOID", "SOA"}, {"QuotePrice", 12}});
    line("O1", "M2", {{"Qty", 1}, {"Size2", 1}, {"Total", 5}, {"Price", 5}, {"SOID", "SOB"}});
    line("O1", "M1", {{"Qty", 1}, {"Size1", 1}, {"Total", 10}, {"Price", 10}, {"SOID", "SOA"}, {"QuotePrice", 12}});
    ASSERT_TRUE(BillPickMarks::Replace("MatOut", {"O1"}, Desk1));
    const QString lines = lineIds("MatOutList", "MatIOID", {"O1"});

    const OutBillData::OutBillImport got = OutBillData::ImportFromOutBills("O1;", lines, Desk1);
    ASSERT_EQ(got.lines.size(), 2);
    EXPECT_EQ(t(got.lines[0], "Code"), "A1");
    EXPECT_EQ(m(got.lines[0], "Qty"), n(3));
    EXPECT_EQ(m(got.lines[0], "Size1"), n(3));
    EXPECT_EQ(m(got.lines[0], "Total"), n(30));
    EXPECT_EQ(m(got.lines[0], "QuoteTotal"), n(36));
    // SOA stands on two lines but is listed once.
    EXPECT_EQ(got.orders, QStringList({"SOA", "SOB"}));
    EXPECT_TRUE(OutBillData::ImportFromOutBills("O1;", lines, Desk2).lines.isEmpty());

    const auto header = OutBillData::ImportHeader(OutBillData::ImportSource::OutBill, "O1");
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(Money::fromVariant(header->value("ReceiveTotal")), n(30));
    EXPECT_EQ(header->value("SOMeetID").toString(), "F1");
    // An unknown number gives no header at all, which a caller can tell from a header with empty
    // fields.
    EXPECT_FALSE(OutBillData::ImportHeader(OutBillData::ImportSource::OutBill, "NONE").has_value());
}

TEST_F(OutBillImportDataDbTest, OrderHeaderNamesItselfAsOrderFairWhenItHasNone)
{
    // SO9 has no SOMeetID and so gets its own number there; SO8 below has one, which must not be
    // overwritten.
    InsertRow("SO", {{"SOID", "SO9"}, {"CustomerID", "C01"}, {"LocateID", "102"}, {"Saler", "王五"}});
    InsertRow("SO", {{"SOID", "SO8"}, {"CustomerID", "C01"}, {"SOMeetID", "F7"}});
    const auto own = OutBillData::ImportHeader(OutBillData::ImportSource::SalesOrder, "SO9");
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->value("SOMeetID").toString(), "SO9");
    EXPECT_EQ(own->value("LocateID").toString().trimmed(), "102");
    EXPECT_EQ(own->value("Saler").toString(), "王五");
    EXPECT_EQ(OutBillData::ImportHeader(OutBillData::ImportSource::SalesOrder, "SO8")->value("SOMeetID").toString(), "F7");
}

TEST_F(OutBillImportDataDbTest, StockInLinesArePricedForTheCustomer)
{
    // Retail and tag price differ, so the result shows which of them was used: 80 x 50% = 40 by
    // customer type, 100 x 90% = 90 by the line discount.
    BillLineFixture::Goods("M3", "C3", {{"RetailPrice", 80}, {"QuotePrice", 100}, {"CodeType", "促销款"}});
    InsertRow("MatINList", {{"MatIOID", "I1"}, {"MatID", "M3"}, {"Qty", 2}, {"Size1", 2}, {"DisCount", 90},
                            {"PackModel", 6}, {"LocateID", "101"}});
    // Only one of the three discounts is filled, and the goods' CodeType must lead to it; another
    // choice could not give 40.
    const OutBillData::CustTypeDiscounts types{"", "50", ""};
    struct Case {
        const char* what;
        bool typeChk, custDiscount, packUnit;
        Money price;
    };
    const Case cases[] = {
        {"customer type on the retail price", true, false, false, n(40)},
        {"tag price times the line discount", false, true, true, n(90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gSettings.OptCustTypeChk = c.typeChk;
        gSettings.OptCustDiscount = c.custDiscount;
        gSettings.OptPackUnit = c.packUnit;
        const QList<OutBillData::ImportLine> got = OutBillData::StockInImportLines("I1", "C01", types);
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(m(got[0], "Price"), c.price);
        EXPECT_EQ(m(got[0], "Total"), c.price * n(2));
        // The line's discount and the tag total of 2 x 100 = 200 stay the same whichever rule sets
        // the price.
        EXPECT_EQ(m(got[0], "DisCount"), n(90));
        EXPECT_EQ(m(got[0], "QuoteTotal"), n(200));
        EXPECT_EQ(t(got[0], "PackQty"), "1");
        // The key itself is absent without the size pack switch, not just empty.
        EXPECT_EQ(got[0].contains("PackModel"), c.packUnit);
    }
}

TEST_F(OutBillImportDataDbTest, OrderFairLinesComeInLineOrder)
{
    InsertRow("SOMeet", {{"SOID", "F1"}, {"CustomerID", "C01"}, {"ReceiveTotal", 12}, {"LocateID", "101"}});
    // M2 is stored before M1, so sorting by goods would turn the expected order round.
    InsertRow("SOMeetList", {{"SOID", "F1"}, {"MatID", "M2"}, {"Qty", 1}, {"Size1", 1}, {"Price", 5}, {"Total", 5}});
    InsertRow("SOMeetList", {{"SOID", "F1"}, {"MatID", "M1"}, {"Qty", 3}, {"Size3", 3}, {"Price", 4}, {"Total", 12}});
    const QList<OutBillData::ImportLine> got = OutBillData::OrderFairLines("F1");
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(t(got[0], "MatID"), "M2");
    EXPECT_EQ(t(got[1], "MatID"), "M1");
    EXPECT_EQ(m(got[1], "Size3"), n(3));
    // No stock is stored in this test, so the quantity on hand must come out as zero.
    EXPECT_EQ(m(got[1], "LocateQty"), Money());
    EXPECT_EQ(Money::fromVariant(OutBillData::ImportHeader(OutBillData::ImportSource::OrderFair, "F1")->value("ReceiveTotal")),
              n(12));
}
