// The prints of the POS sales bill: the line and style datasets, the colour
// pivot (its own colours for each bill), the memos of each print, the
// built-in layouts rendered with their datasets, and the till-side editor's
// line order.

#include "OutBillPosFixture.h"

#include "OutBillPosPrints.h"
#include "DatasetColumns.h"
#include "GeneralRoutines.h"
#include "Report.h"
#include "ReportPdf.h"

using namespace OutBillPosPrints;

// Stores two bills and follows them through the stages of printing: the rows of the SQL
// statements, the colour pivot, the memo texts and the text of the rendered PDF. P1 has three
// lines that fall into two styles and two colours, so there is something to group and to pivot; P2
// has one line in a colour P1 lacks. The memo test needs neither bill and works on amounts alone,
// and the line order test stores a third bill with interleaved styles. The base SetUp has to run
// first, because it makes goods M1 and M2 that the lines refer to.
class OutBillPosPrintsDbTest : public OutBillPosFixture {
protected:
    void SetUp() override
    {
        OutBillPosFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be tested again
        // here before the database is used.
        if (IsSkipped())
            return;
        // M3 has its own code but shares KCode K1 with M1 of the base fixture; that makes two
        // goods fall into one style.
        BillLineFixture::Goods(QStringLiteral("M3"), QStringLiteral("A1-B"), {{"Model", "蓝"}, {"KCode", "K1"}});
        BillLineFixture::Goods(QStringLiteral("M4"), QStringLiteral("C3"), {{"Model", "黑"}, {"KCode", "K3"}});
        posBill("P1", {{"State", "已审核"}});
        // Style K1 in red and blue, style K2 in blue.
        posLine("P1", "M1", {{"Model", "红"}, {"Qty", 3}, {"Size1", 1}, {"Size2", 2}, {"Price", 60}, {"Total", 180}});
        // With the red line, K1 comes to 3 + 4 = 7 pieces and 180 + 240 = 420. Red uses sizes 1
        // and 2 and blue size 3, so each size figure can be traced to one colour.
        posLine("P1", "M3", {{"Model", "蓝"}, {"Qty", 4}, {"Size3", 4}, {"Price", 60}, {"Total", 240}});
        posLine("P1", "M2", {{"Model", "蓝"}, {"Qty", 1}, {"Size1", 1}, {"Price", 30}, {"Total", 30}});
        posBill("P2");
        posLine("P2", "M4", {{"Model", "黑"}, {"Qty", 2}, {"Size2", 2}, {"Price", 50}, {"Total", 100}});
    }
};

TEST_F(OutBillPosPrintsDbTest, LineAndStyleDatasets)
{
    const RptDatasetPtr lines = Rows(LineStatement("P1"));
    ASSERT_TRUE(lines);
    // P1 was entered in code order, so this holds for either sort; bill P3 below tells the two
    // apart.
    EXPECT_EQ(DatasetTexts(lines, "货号"), (QStringList{"A1", "A1-B", "B2"}));
    EXPECT_EQ(DatasetTexts(lines, "客户名称"), (QStringList{"会员甲", "会员甲", "会员甲"}));
    // The second and third lines were stored without a Size2, which has to read as 0.
    EXPECT_EQ(DatasetAmounts(lines, "size2"), (QStringList{"2", "0", "0"}));
    for (const char* f : {"单号", "订单号", "门店仓库", "客户类型", "出货类型", "货品分类", "尺码组", "库位", "SOID"})
        EXPECT_GE(lines->fieldIndex(QString::fromUtf8(f)), 0) << f;

    const RptDatasetPtr styles = Rows(StyleStatement("P1"));
    ASSERT_TRUE(styles);
    EXPECT_EQ(DatasetTexts(styles, "款号"), (QStringList{"K1", "K2"}));
    EXPECT_EQ(DatasetAmounts(styles, "数量"), (QStringList{"7", "1"}));
    EXPECT_EQ(DatasetAmounts(styles, "金额"), (QStringList{"420", "30"}));
    EXPECT_EQ(DatasetAmounts(styles, "size3"), (QStringList{"4", "0"}));
    // Both K1 lines have price 60, which is also 420 / 7.
    EXPECT_EQ(DatasetAmounts(styles, "单价"), (QStringList{"60", "30"}));

    // The third footer value is the bill's total and the second argument the money received. The
    // unpaid figure stays 0.00 here; it is not worked out as 450 - 5.
    const RptDatasetPtr totals = TotalsRow({Money::fromInt(2), Money::fromInt(8), Money::fromInt(450), Money()},
                                           Money::fromInt(5));
    EXPECT_EQ(DatasetTexts(totals, "金额合计"), QStringList{"450.00"});
    EXPECT_EQ(DatasetTexts(totals, "收款金额"), QStringList{"5.00"});
    EXPECT_EQ(DatasetTexts(totals, "欠款NotPayTotal"), QStringList{"0.00"});
}

TEST_F(OutBillPosPrintsDbTest, ColourPivotShowsEachBillsOwnColours)
{
    const ColourPivot first = PrepareColourPivot("P1");
    EXPECT_EQ(first.colourSlots, (QStringList{"红", "蓝", "", "", "", ""}));
    EXPECT_EQ(DatasetTexts(first.rows, "款号"), (QStringList{"K1", "K2"}));
    // K1: red in the first colour column, blue in the second; K2's blue under blue.
    EXPECT_EQ(DatasetTexts(first.rows, "颜色1"), (QStringList{"红", ""}));
    EXPECT_EQ(DatasetTexts(first.rows, "颜色2"), (QStringList{"蓝", "蓝"}));
    // SizeOne2 is size 2 of the first colour slot, SizeTwo3 size 3 of the second. K1 has 2 red
    // pieces in size 2 and 4 blue ones in size 3. K2 has no red, so its cell is empty text, while
    // its blue goods exist without a size 3 and show 0.
    EXPECT_EQ(DatasetTexts(first.rows, "SizeOne2"), (QStringList{"2", ""}));
    EXPECT_EQ(DatasetTexts(first.rows, "SizeTwo3"), (QStringList{"4", "0"}));
    EXPECT_EQ(DatasetTexts(first.rows, "数量"), (QStringList{"7", "1"}));
    EXPECT_EQ(DatasetTexts(first.rows, "金额"), (QStringList{"420.00", "30.00"}));
    EXPECT_EQ(DatasetTexts(first.titles, "颜色2"), QStringList{"蓝"});

    // The next bill starts with blank colour columns: its black is shown.
    const ColourPivot second = PrepareColourPivot("P2");
    EXPECT_EQ(second.colourSlots, (QStringList{"黑", "", "", "", "", ""}));
    EXPECT_EQ(DatasetTexts(second.rows, "SizeOne2"), QStringList{"2"});
    EXPECT_EQ(DatasetTexts(second.rows, "数量"), QStringList{"2"});
}

TEST_F(OutBillPosPrintsDbTest, MemosOfEachPrint)
{
    const Footers f{Money::fromInt(2), Money::fromInt(8), Money::fromString("450"), Money::fromInt(500)};
    struct Case {
        Print print;
        const char* balance;
        const char* lastTotal;
        const char* lastNotPay;
        const char* thisNotPay;
        bool quote;
    };
    // The same balance of -30 comes out differently: Bill shows a slash, Second prints -30.00 in
    // MEMOLastTotal, and Colours prints it there with the sign turned, 30.00. Extra puts its 40
    // into MEMOLastNotPayTotal instead.
    const Case cases[] = {
        {Print::Bill, "-30", "/", "/", "0.00", true},
        {Print::Second, "-30", "-30.00", "/", "450.00", false},
        {Print::Colours, "-30", "30.00", "/", "450.00", false},
        {Print::Extra, "40", "/", "40.00", "450.00", false},
        {Print::ByStyle, "0", "/", "/", "450.00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KindOf(c.print).caption.toStdString());
        // A memo missing from the list reads as an empty string from the hash, so it fails the
        // comparisons below.
        QHash<QString, QString> m;
        for (const auto& [name, text] : Memos(c.print, f, Money::fromString(c.balance), Money::fromInt(5)))
            m.insert(name, text);
        EXPECT_EQ(m.value("MEMOBigTotal"), AmountToChinese("450.00"));
        EXPECT_EQ(m.value("MEMOPackQty"), "2");
        EXPECT_EQ(m.value("MEMOSum"), "8");
        EXPECT_EQ(m.value("MemoTotal"), "450.00");
        EXPECT_EQ(m.value("MemoReceiveTotal"), "5.00");
        EXPECT_EQ(m.value("MEMOPreTotal"), "/");
        EXPECT_EQ(m.value("MEMONotPayTotal"), "0.00");
        EXPECT_EQ(m.value("MEMOLastTotal"), c.lastTotal);
        EXPECT_EQ(m.value("MEMOLastNotPayTotal"), c.lastNotPay);
        EXPECT_EQ(m.value("MEMOThisNotPayTotal"), c.thisNotPay);
        // Tested by presence, since the prints without a quote total leave the memo out of the
        // list.
        EXPECT_EQ(m.contains("MEMOQuoteTotal"), c.quote);
    }
    // These stand in the order of PrintKinds. The loop is bounded by PrintKinds, so a further
    // print needs its suffix here as well: at() must not be called past the end.
    const QStringList slotSuffixes{"", "02", "3", "A1", "4"};
    for (int i = 0; i < PrintKinds().size(); ++i)
        EXPECT_EQ(PrintKinds().at(i).slot, slotSuffixes.at(i));
}

TEST_F(OutBillPosPrintsDbTest, BuiltInLayoutsPrintTheirDatasets)
{
    for (const PrintKind& k : PrintKinds()) {
        SCOPED_TRACE(k.caption.toStdString());
        // A new report for each print, so no dataset or memo of one layout can show up in the
        // next.
        RptReport report(BuiltInTemplate(k.print));
        report.setDataset(TotalsDataset, TotalsRow({}, Money()));
        if (k.print == Print::Colours) {
            const ColourPivot pivot = PrepareColourPivot("P1");
            report.setDataset(LineDataset, pivot.rows);
            report.setDataset(ColourTitleDataset, pivot.titles);
        } else {
            report.setDataset(LineDataset, Rows(k.print == Print::ByStyle ? StyleStatement("P1") : LineStatement("P1")));
        }
        EXPECT_TRUE(report.setMemo("MEMOBigTotal", "肆佰伍拾元整"));
        const QString text = ReportPdfText(report);
        EXPECT_TRUE(text.contains("K1")) << qPrintable(text);
        EXPECT_TRUE(text.contains("肆佰伍拾元整")) << qPrintable(text);
        if (k.print == Print::Colours)
            EXPECT_TRUE(text.contains("蓝")) << qPrintable(text);
    }
}

TEST_F(OutBillPosPrintsDbTest, TillSidePrintsFollowTheBillsLineOrder)
{
    // Entered A3, A1, A2: codes in order interleave the styles K1, K2, K1.
    BillLineFixture::Goods("N1", "A3", {{"Model", "红"}, {"KCode", "K1"}});
    BillLineFixture::Goods("N2", "A2", {{"Model", "蓝"}, {"KCode", "K2"}});
    posBill("P3");
    posLine("P3", "N1", {{"Model", "红"}, {"Qty", 1}, {"Size1", 1}, {"Price", 10}, {"Total", 10}});
    posLine("P3", "M1", {{"Model", "红"}, {"Qty", 2}, {"Size2", 2}, {"Price", 10}, {"Total", 20}});
    posLine("P3", "N2", {{"Model", "蓝"}, {"Qty", 3}, {"Size3", 3}, {"Price", 10}, {"Total", 30}});
    struct Case {
        LineOrder order;
        bool byCode;
        QStringList lines, styles, pivot;
    };
    // By code the bill reads A1 (K1), A2 (K2), A3 (K1). The pivot opens a new row whenever the
    // style changes and so shows K1 twice, while the style dataset has one row for it, after K2,
    // in line with its highest code A3. In entry order A3 and A1 are neighbours and merge. Office
    // order ignores the setting.
    const Case cases[] = {
        {LineOrder::BillLines, true, {"A1", "A2", "A3"}, {"K2", "K1"}, {"K1", "K2", "K1"}},
        {LineOrder::BillLines, false, {"A3", "A1", "A2"}, {"K1", "K2"}, {"K1", "K2"}},
        {LineOrder::Office, true, {"A3", "A1", "A2"}, {"K1", "K2"}, {"K1", "K2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.order == LineOrder::Office ? "office " : "till ") << c.byCode);
        // Set before the statements are built, because the choice reaches them through this global
        // and not as an argument.
        gSettings.OptBillMatOrder = c.byCode;
        const RptDatasetPtr lines = Rows(LineStatement("P3", c.order));
        ASSERT_TRUE(lines);
        EXPECT_EQ(DatasetTexts(lines, "货号"), c.lines);
        const RptDatasetPtr styles = Rows(StyleStatement("P3", c.order));
        ASSERT_TRUE(styles);
        EXPECT_EQ(DatasetTexts(styles, "款号"), c.styles);
        EXPECT_EQ(DatasetTexts(PrepareColourPivot("P3", c.order).rows, "款号"), c.pivot);
    }
    // Each run of a style sums its own sizes.
    gSettings.OptBillMatOrder = true;
    EXPECT_EQ(DatasetTexts(PrepareColourPivot("P3", LineOrder::BillLines).rows, "数量"), (QStringList{"2", "3", "1"}));
}
