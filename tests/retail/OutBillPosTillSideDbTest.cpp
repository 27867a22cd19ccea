// What the till-side editor saves and prints differently from the office
// editor, without a window: any warehouse but "1", numbers from the
// stock-out numbering of the bill's warehouse, lines whose code names no
// goods refused, the cost amount kept, the stock cost of the warehouse, and
// prints in the bill's own line order.

#include "OutBillPosFixture.h"

#include "BillNumbering.h"
#include "DbTrans.h"
#include "OutBillPosData.h"
#include "OutBillPosPrints.h"

#include <functional>

using OutBillPosData::SaveRequest;

namespace {

// Builds a line at price 60 and cost price 20 with the whole quantity in Size1; a quantity of "2"
// gives a Total of 120. CostTotal is left out, which the cost amount checks below depend on.
DataRow tillLine(const QString& code, const QString& matId, const QString& qty, const QVariantMap& more = {})
{
    DataRow l{{"Code", code}, {"Matid", matId}, {"Qty", qty}, {"Size1", qty}, {"Price", "60"},
              {"Total", (Money::fromString(qty) * Money::fromInt(60)).toPlainString()}, {"CostPrice", "20"}};
    // These entries go in last, so they replace a default of the same key or add a field such as
    // Model.
    for (auto it = more.begin(); it != more.end(); ++it)
        l.insert(it.key(), it.value());
    return l;
}

// The bill number stays empty, so Save has to assign one and return it. The office editor is
// tested with the same request after tillSide is set to false.
SaveRequest tillRequest(const QString& locate, const QList<DataRow>& lines)
{
    SaveRequest r;
    r.header = {{"MatIoID", QString()}, {"LocateID", locate}, {"CustomerID", "C02"}, {"OutTypeID", "9"},
                {"FillDate", QDate::currentDate()}, {"TabNM", "李四"}};
    r.lines = lines;
    r.caption = QStringLiteral("POS销售单");
    r.tillSide = true;
    return r;
}

// Keeps the row order, so comparing the result with a literal list checks the sorting too. The
// pointer is used without a check and must not be null.
QStringList texts(const RptDatasetPtr& rows, const QString& field)
{
    QStringList out;
    for (int r = 0; r < rows->rowCount(); ++r)
        out << VariantText(rows->value(r, field)).trimmed();
    return out;
}

} // namespace

class OutBillPosTillSideDbTest : public OutBillPosFixture {
protected:
    void SetUp() override
    {
        OutBillPosFixture::SetUp();
        // A skip in the base set-up returns from that function alone, so without this test the
        // statements below would run on a database that was not prepared.
        if (IsSkipped())
            return;
        gSettings.OptAllowBillAuto = true;
        gSettings.OptBeginDay = 1;
        InsertRow("OutType", {{"OutTypeID", "9"}, {"TreeID", "109"}, {"Name", "零售"}});
        // 102 a franchise the user works in, numbered with its code "B".
        ExecuteSQL("UPDATE Locate SET LocateType = ?, CodePre = 'B' WHERE LocateID = '102'",
                   {QStringLiteral("加盟店")});
        InsertRow("LocateSet", {{"UserID", "007"}, {"Locateid", "102"}});
    }
    int count(const QString& sql) { return SQLFirstValue(sql).toInt(); }
};

TEST_F(OutBillPosTillSideDbTest, RefusalsBeforeASaveAsOneTable)
{
    struct Case {
        const char* name;
        std::function<void(SaveRequest&)> prepare;
        QString message, focus;
    };
    const QList<Case> cases{
        {"the root of all warehouses", [](SaveRequest& r) { r.header.insert("LocateID", "1"); },
         "仓库不能为空或为1！", "LocateID"},
        {"no warehouse", [](SaveRequest& r) { r.header.insert("LocateID", " "); }, "仓库不能为空或为1！",
         "LocateID"},
        {"a warehouse outside the user's", [](SaveRequest& r) { r.header.insert("LocateID", "101"); },
         "此仓库不在操作员可操作仓库权限范围内,不能保存!", "LocateID"},
        {"an unknown code on line 2",
         [](SaveRequest& r) { r.lines.insert(1, tillLine("NOPE", "", "1")); }, "第2行货品不存在,不允许保存!", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one change cannot reach the next. The trailing line without
        // code or quantity must not raise a message of its own.
        SaveRequest r = tillRequest("102", {tillLine("A1", "M1", "1"), tillLine("", "", "0")});
        c.prepare(r);
        msgs.clear();
        // No value means the bill may be saved. A value names the field to go back to, and is
        // empty when the fault lies in a line.
        const std::optional<QString> focus = OutBillPosData::CheckBeforeSave(r);
        ASSERT_TRUE(focus);
        EXPECT_EQ(*focus, c.focus);
        EXPECT_EQ(msgs.last(), c.message);
        EXPECT_EQ(msgs.count(), 1);
    }
    // A franchise passes here; a line bound to goods or with a known code passes.
    SaveRequest franchise = tillRequest("102", {tillLine("A1", "", "1"), tillLine("B2", "M2", "1")});
    EXPECT_FALSE(OutBillPosData::CheckBeforeSave(franchise)) << qPrintable(msgs.last());
    // The office editor keeps to its shops.
    franchise.tillSide = false;
    EXPECT_TRUE(OutBillPosData::CheckBeforeSave(franchise));
    EXPECT_EQ(msgs.last(), "在此窗口只能录入自营店的销售单,请重新选择销售仓库!");
}

TEST_F(OutBillPosTillSideDbTest, NewNumbersAreStockOutNumbersOfTheBillsWarehouse)
{
    const QString period = BillNumbering::periodPart(QDate::currentDate());
    // With ISUsedBarCode at 0 the number is Out, the period and a four-digit counter. With 1 the
    // CodePre of 102 goes in front, and that prefix starts its own count at 0001.
    ExecuteSQL("UPDATE MatIOSysOption SET CodeRule = '年月', ISUsedBarCode = 0 WHERE ID = '001'");
    const QString first = OutBillPosData::Save(tillRequest("102", {tillLine("A1", "M1", "2")}));
    EXPECT_EQ(first, "Out" + period + "-0001");
    // With warehouse codes in numbers the bill's warehouse leads, not the workstation's.
    ExecuteSQL("UPDATE MatIOSysOption SET ISUsedBarCode = 1 WHERE ID = '001'");
    EXPECT_EQ(OutBillPosData::Save(tillRequest("102", {tillLine("A1", "M1", "1")})), "BOut" + period + "-0001");
    EXPECT_EQ(gLogin.CurrentLocateId, "101");

    // Stored as a POS bill of 102; a zero cost amount stays as the line had it.
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", first, "IsPos"), "√");
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", first, "LocateID"), "102");
    EXPECT_TRUE(Money::fromString(SQLFirstValue("SELECT CostTotal FROM MatOutList WHERE MatIOID = ?", {first})).isZero());
    // The office editor fills it: 2 × 20.
    SaveRequest office = tillRequest("101", {tillLine("A1", "M1", "2")});
    office.tillSide = false;
    const QString shop = OutBillPosData::Save(office);
    // With tillSide off the number takes the shop form, which leads with the warehouse, in place
    // of the stock-out form.
    EXPECT_TRUE(shop.startsWith("A101-")) << qPrintable(shop);
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT CostTotal FROM MatOutList WHERE MatIOID = ?", {shop})),
              Money::fromInt(40));
}

TEST_F(OutBillPosTillSideDbTest, AnUnknownCodeKeepsTheWholeBillOut)
{
    // An equal count afterwards shows that the line with NEW9 and a Model created no goods.
    const int goods = count("SELECT COUNT(*) FROM MMF");
    msgs.clear();
    // Also when the save is called without its checks.
    const QString number = OutBillPosData::Save(
        tillRequest("102", {tillLine("A1", "M1", "1"), tillLine("NEW9", "", "1", {{"Model", "紫"}})}));
    EXPECT_TRUE(number.isEmpty());
    EXPECT_EQ(msgs.last(), "第2行货品不存在,不允许保存!");
    // A transaction left open by the refusal would take in the statements that follow on this
    // connection.
    EXPECT_FALSE(InDbTrans());
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatOut"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatOutList"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMF"), goods);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '保存'"), 0);
    EXPECT_EQ(gLogin.CurrentLocateId, "101");
}

TEST_F(OutBillPosTillSideDbTest, StockCostOfTheWarehouseWhateverTheCostOption)
{
    // M1 costs 25 in the stock of 102, while the goods cost passed in is 20. For 101, which gets
    // no stock row here, StockCostPrice falls back to the 20; LineCostPrice follows the cost
    // option and gives 20 even for 102.
    InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "102"}, {"Qty", 3}, {"CostPrice", 25}});
    gSettings.OptCostType = QStringLiteral("档案成本");
    const Money goodsCost = Money::fromInt(20);
    EXPECT_EQ(OutBillPosData::StockCostPrice("M1", "102", goodsCost), Money::fromInt(25));
    EXPECT_EQ(OutBillPosData::StockCostPrice("M1", "101", goodsCost), goodsCost);
    EXPECT_EQ(OutBillPosData::LineCostPrice("M1", "102", goodsCost), goodsCost);
}

TEST_F(OutBillPosTillSideDbTest, PrintsFollowTheBillsLineOrder)
{
    using namespace OutBillPosPrints;
    // Entered A3, A1, A2: codes in order interleave the styles K1, K2, K1.
    BillLineFixture::Goods("N1", "A3", {{"Model", "红"}, {"KCode", "K1"}});
    BillLineFixture::Goods("N2", "A2", {{"Model", "蓝"}, {"KCode", "K2"}});
    posBill("P1");
    posLine("P1", "N1", {{"Model", "红"}, {"Qty", 1}, {"Size1", 1}, {"Price", 10}, {"Total", 10}});
    posLine("P1", "M1", {{"Model", "红"}, {"Qty", 2}, {"Size2", 2}, {"Price", 10}, {"Total", 20}});
    posLine("P1", "N2", {{"Model", "蓝"}, {"Qty", 3}, {"Size3", 3}, {"Price", 10}, {"Total", 30}});

    struct Case {
        LineOrder order;
        bool byCode;
        QStringList lines, styles, pivot;
    };
    // By code the lines run A1 (K1), A2 (K2), A3 (K1), so K1 forms two runs and the pivot has
    // three rows. As entered they run A3, A1, A2, where the K1 lines meet and share one row. The
    // office order ignores the option and stays as entered.
    const Case cases[] = {
        {LineOrder::BillLines, true, {"A1", "A2", "A3"}, {"K2", "K1"}, {"K1", "K2", "K1"}},
        {LineOrder::BillLines, false, {"A3", "A1", "A2"}, {"K1", "K2"}, {"K1", "K2"}},
        {LineOrder::Office, true, {"A3", "A1", "A2"}, {"K1", "K2"}, {"K1", "K2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.order == LineOrder::Office ? "office" : "till") << c.byCode);
        // Set before the statements are built, because the bill line order depends on it.
        gSettings.OptBillMatOrder = c.byCode;
        const RptDatasetPtr lines = Rows(LineStatement("P1", c.order));
        ASSERT_TRUE(lines);
        EXPECT_EQ(texts(lines, "货号"), c.lines);
        const RptDatasetPtr styles = Rows(StyleStatement("P1", c.order));
        ASSERT_TRUE(styles);
        EXPECT_EQ(texts(styles, "款号"), c.styles);
        EXPECT_EQ(texts(PrepareColourPivot("P1", c.order).rows, "款号"), c.pivot);
    }
    // Each run of a style sums its own sizes.
    gSettings.OptBillMatOrder = true;
    // A1 gives 2, A2 gives 3 and A3 gives 1. Merging both runs of K1 would give two rows of 3.
    const ColourPivot pivot = PrepareColourPivot("P1", LineOrder::BillLines);
    EXPECT_EQ(texts(pivot.rows, "数量"), (QStringList{"2", "3", "1"}));
}
