// The prints of the stock-out bill: the balance figures and memos, the line
// and summary datasets, the colour pivot (its slots kept between prints) and
// the built-in layouts rendered with their datasets.

#include "OutBillFixture.h"

#include "DatasetColumns.h"
#include "GeneralRoutines.h"
#include "OutBillPrintData.h"
#include "Report.h"
#include "ReportPdf.h"

#include <QHash>

using namespace OutBillPrintData;

// All tests print from bill O1: four lines, 11 pieces, 520 in all. The expected figures below are
// worked out from these lines, so a change to one of them moves the summaries, the pivot and the
// customer's balance together.
class OutBillPrintDataDbTest : public OutBillFixture {
protected:
    void SetUp() override
    {
        OutBillFixture::SetUp();
        // The return in the base SetUp leaves only that function, so the skip has to be tested
        // again before rows are stored.
        if (IsSkipped())
            return;
        BillLineFixture::Goods("S1", "K1-R", {{"KCode", "K1"}, {"Name", "衬衫"}});
        BillLineFixture::Goods("S2", "K1-B", {{"KCode", "K1"}, {"Name", "衬衫"}});
        BillLineFixture::Goods("S3", "K2-A", {{"KCode", "K2"}, {"Name", "长裤"}});
        bill("O1", {{"State", "已入帐"}, {"InManager", "王五"}, {"GMCheck", "赵六"}});
        // Style K1: red twice (two colour columns), then blue; style K2 in red.
        line("O1", "S1", {{"Model", "红"}, {"Qty", 3}, {"Size1", 1}, {"Size2", 2}, {"Price", 60}, {"Total", 180}});
        // The fifth size is filled on purpose: the colour pivot has no cell for it but must count
        // it.
        line("O1", "S2", {{"Model", "红"}, {"Qty", 5}, {"Size4", 4}, {"Size5", 1}, {"Price", 40}, {"Total", 200}});
        // The one line stored with a retail price, used to follow RetailTotal through the line
        // print and the style summary.
        line("O1", "S2", {{"Model", "蓝"}, {"Qty", 1}, {"Size3", 1}, {"Price", 40}, {"Total", 40},
                          {"RetailPrice", "9.99"}});
        line("O1", "S3", {{"Model", "红"}, {"Qty", 2}, {"Size2", 2}, {"Price", 50}, {"Total", 100}});
    }

    // Memos gives name and text pairs; the map lets a test look one up by name and also see that
    // one is missing.
    static QHash<QString, QString> memoMap(const BalanceFigures& b, const Footers& f, bool quote = false)
    {
        QHash<QString, QString> m;
        for (const auto& [name, text] : Memos(b, f, quote))
            m.insert(name, text);
        return m;
    }
    static Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }
};

TEST_F(OutBillPrintDataDbTest, BalanceFiguresAndMemos)
{
    struct Case {
        const char* name;
        const char* balance;
        bool red, shown, containAll;
        const char* received;  // the received box
        // Expected unpaid, previous and current amounts, followed by the four memo texts made from
        // the last two.
        const char *u, *p, *c;
        const char *preTotal, *notPay, *lastTotal, *lastNotPay;
    };
    // Unpaid is the total less the received box, 300 - 100 = 200. An open bill is added to the
    // balance: 1000 + 200 = 1200. If the balance already holds open bills, the previous figure is
    // taken back instead: 1000 - 200 = 800. With the state shown, both figures are the balance
    // itself. A red bill with an empty box counts -300, so 1000 becomes 700.
    const Case cases[] = {
        {"open bill", "1000", false, false, false, "100", "200", "1000", "1200", "/", "1200.00", "/", "1000.00"},
        {"open bills in the balance", "1000", false, false, true, "100", "200", "800", "1000", "/", "1000.00", "/",
         "800.00"},
        {"state shown", "1000", false, true, false, "100", "200", "1000", "1000", "/", "1000.00", "/", "1000.00"},
        {"in the customer's favour", "-500", false, true, false, "100", "200", "-500", "-500", "500.00", "/",
         "500.00", "/"},
        {"red bill", "1000", true, false, false, "", "-300", "1000", "700", "/", "700.00", "/", "1000.00"},
    };
    const Footers f{m("2"), m("8"), m("300"), m("450")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BalanceInput in{f, c.red, QString::fromLatin1(c.received), c.shown, c.containAll};
        // The 30 handed in here is a figure of its own beside the received box: it feeds
        // MemoReceiveTotal and does not enter the unpaid amount.
        const BalanceFigures b = BalanceOf(in, m(c.balance), m("30"));
        EXPECT_EQ(b.unpaid, m(c.u));
        EXPECT_EQ(b.previous, m(c.p));
        EXPECT_EQ(b.current, m(c.c));
        const QHash<QString, QString> memo = memoMap(b, f);
        // Each balance has a pair of memos and fills just one: a debt goes to the NotPay memo, a
        // credit goes without its sign to the other, and the unused one prints "/". So -500 gives
        // "500.00" and "/".
        EXPECT_EQ(memo.value("MemoPreTotal"), c.preTotal);
        EXPECT_EQ(memo.value("MemoNotPayTotal"), c.notPay);
        EXPECT_EQ(memo.value("MemoLastTotal"), c.lastTotal);
        EXPECT_EQ(memo.value("MemoLastNotPayTotal"), c.lastNotPay);
        EXPECT_EQ(memo.value("MemoThisNotPayTotal"), b.unpaid.toString(2));
        EXPECT_EQ(memo.value("MemoBigTotal"), AmountToChinese("300.00"));
        EXPECT_EQ(memo.value("MemoReceiveTotal"), "30.00");
        EXPECT_EQ(memo.value("MemoSum"), "8");
        EXPECT_EQ(memo.value("MemoTotal"), "300.00");
        EXPECT_FALSE(memo.contains("MemoQuoteTotal"));

        const RptDatasetPtr row = BalanceRow(b, f);
        const Money zero;
        // The dataset row cuts negative amounts to zero, unlike the figures it is built from: the
        // red bill's unpaid -300 is 0 here, while its memo above keeps the sign.
        EXPECT_EQ(DatasetAmounts(row, "欠款NotPayTotal"), QStringList{(b.current < zero ? zero : b.current).toPlainString()});
        EXPECT_EQ(DatasetAmounts(row, "本单欠款ThisNotPayTotal"), QStringList{(b.unpaid < zero ? zero : b.unpaid).toPlainString()});
        EXPECT_EQ(DatasetTexts(row, "收款金额"), QStringList{"30.00"});
    }
    // The quote total is added only on request, as the check in the loop shows from the other
    // side.
    EXPECT_EQ(memoMap({}, f, true).value("MemoQuoteTotal"), "450.00");
}

TEST_F(OutBillPrintDataDbTest, BalanceReadsTheCustomersBooks)
{
    // The posted bill O1 (520) less a posted receipt of today; a receipt of
    // another day and an unposted one count only where they should.
    const QDate today = QDate::currentDate();
    InsertRow("Receive", {{"ReceiveID", "R1"}, {"CustomerID", "C01"}, {"State", "已入帐"}, {"Total", 100},
                          {"PreReceive", 20}, {"PayDate", today}});
    InsertRow("Receive", {{"ReceiveID", "R2"}, {"CustomerID", "C01"}, {"State", "已入帐"}, {"Total", 50},
                          {"PayDate", today.addDays(-1)}});
    InsertRow("Receive", {{"ReceiveID", "R3"}, {"CustomerID", "C01"}, {"State", "未审核"}, {"Total", 999},
                          {"PayDate", today}});
    BalanceInput in;
    in.footers.total = m("520");
    const BalanceFigures b = PrintBalance(in, "C01", today);
    // 520 less both posted receipts, 100 + 20 and 50, is 350; the unposted 999 does not count.
    // Received takes only today's posted 100 + 20 = 120, and current adds the bill printed: 350 +
    // 520 = 870.
    EXPECT_EQ(b.balance, m("350"));
    EXPECT_EQ(b.received, m("120"));
    EXPECT_EQ(b.current, m("870"));
}

TEST_F(OutBillPrintDataDbTest, LinesAndSummaries)
{
    const RptDatasetPtr lines = Rows(LineStatement("O1"));
    ASSERT_TRUE(lines);
    // Lines come as stored; with OptBillMatOrder below they come by goods number, which puts K1-B
    // before K1-R.
    EXPECT_EQ(DatasetTexts(lines, "货号"), (QStringList{"K1-R", "K1-B", "K1-B", "K2-A"}));
    EXPECT_EQ(DatasetTexts(lines, "客户名称"), (QStringList(4, "甲客户")));
    EXPECT_EQ(DatasetTexts(lines, "入帐人").first(), "王五");
    EXPECT_EQ(DatasetTexts(lines, "总经理").first(), "赵六");
    EXPECT_EQ(DatasetAmounts(lines, "size2"), (QStringList{"2", "0", "0", "2"}));
    EXPECT_EQ(DatasetAmounts(lines, "RetailTotal").at(2), "9.99");
    for (const char* f : {"订单号", "门店仓库", "颜色编号", "客户类型", "出货类型", "货品分类", "尺码组", "库位", "SOID",
                          "退货率", "出货类别", "RetailPrice"})
        EXPECT_GE(lines->fieldIndex(QString::fromUtf8(f)), 0) << f;
    // The switch has to be set before the statement is built, and it is put back so that the
    // summaries below run under the default.
    gSettings.OptBillMatOrder = true;
    EXPECT_EQ(DatasetTexts(Rows(LineStatement("O1")), "货号"), (QStringList{"K1-B", "K1-B", "K1-R", "K2-A"}));
    gSettings.OptBillMatOrder = false;

    const RptDatasetPtr byModel = Rows(ByModelStatement("O1"));
    ASSERT_TRUE(byModel);
    EXPECT_EQ(DatasetTexts(byModel, "款号"), (QStringList{"K1", "K2"}));
    // Style K1 joins three lines of two goods: 3 + 5 + 1 = 9 pieces and 180 + 200 + 40 = 420.
    EXPECT_EQ(DatasetAmounts(byModel, "数量"), (QStringList{"9", "2"}));
    EXPECT_EQ(DatasetAmounts(byModel, "金额"), (QStringList{"420", "100"}));
    EXPECT_EQ(DatasetAmounts(byModel, "Size2"), (QStringList{"2", "2"}));
    EXPECT_EQ(DatasetAmounts(byModel, "Size4"), (QStringList{"4", "0"}));
    // The mean of the line prices, (60 + 40 + 40) / 3, and the amount per piece, 420 / 9, are both
    // 46.6667, so this value does not tell which one is used; the colour summary does.
    EXPECT_EQ(DatasetAmounts(byModel, "单价").first(), Money::fromString("46.6667").toPlainString());
    // 9 x 9.99 = 89.91: the retail price stored on the blue line is applied to all pieces of the
    // style.
    EXPECT_EQ(DatasetAmounts(byModel, "RetailTotal").first(), "89.91");
    EXPECT_GE(byModel->fieldIndex("颜色编号"), 0);

    const RptDatasetPtr byColour = Rows(ByModelColourStatement("O1"));
    ASSERT_TRUE(byColour);
    EXPECT_EQ(DatasetTexts(byColour, "款号"), (QStringList{"K1", "K1", "K2"}));
    EXPECT_EQ(DatasetTexts(byColour, "颜色"), (QStringList{"红", "蓝", "红"}));
    EXPECT_EQ(DatasetAmounts(byColour, "数量"), (QStringList{"8", "1", "2"}));
    // Red K1 gives 50, the plain mean of 60 and 40; weighted by pieces it would be 380 / 8 = 47.5.
    EXPECT_EQ(DatasetAmounts(byColour, "单价"), (QStringList{"50", "40", "50"}));
    // A negative index means there is no such field: the colour number belongs to the summary by
    // style and not to this one.
    EXPECT_LT(byColour->fieldIndex("颜色编号"), 0);
}

TEST_F(OutBillPrintDataDbTest, ColourPivotKeepsItsSlots)
{
    // The caller owns the slots and FillColourPivot writes to them, so the same list must be
    // passed for each print that is to keep its colour columns.
    QStringList colourSlots(ColourSlotCount, QString());
    const ColourPivot first = FillColourPivot("O1", colourSlots);
    EXPECT_EQ(colourSlots.mid(0, 7), (QStringList{"红", "红", "蓝", "", "", "", ""}));
    EXPECT_EQ(DatasetTexts(first.rows, "款号"), (QStringList{"K1", "K2"}));
    // Two lines of one style and colour fill two colour columns.
    EXPECT_EQ(DatasetTexts(first.rows, "颜色1"), (QStringList{"红", "红"}));
    // The second red column exists because of K1 alone; K2 has one red line, uses the first and
    // leaves this one empty.
    EXPECT_EQ(DatasetTexts(first.rows, "颜色2"), (QStringList{"红", ""}));
    EXPECT_EQ(DatasetTexts(first.rows, "颜色3"), (QStringList{"蓝", ""}));
    // The word in the field name is the colour column and the digit the size: SizeTwo4 is size 4
    // of the second column, the 4 pieces of the second red line.
    EXPECT_EQ(DatasetTexts(first.rows, "SizeOne2"), (QStringList{"2", "2"}));
    EXPECT_EQ(DatasetTexts(first.rows, "SizeTwo4"), (QStringList{"4", ""}));
    EXPECT_EQ(DatasetTexts(first.rows, "SizeThree3"), (QStringList{"1", ""}));
    // The fifth size has no cell, yet counts.
    EXPECT_EQ(DatasetTexts(first.rows, "数量"), (QStringList{"9", "2"}));
    // For K1 this is 9 x 40 = 360 and not the 420 that the line totals add up to in the summaries.
    EXPECT_EQ(DatasetTexts(first.rows, "金额"), (QStringList{"360.00", "100.00"}));
    EXPECT_EQ(DatasetTexts(first.rows, "供应商款号"), (QStringList{"", ""}));
    // The titles have a field for every slot, used or not, so a layout can refer to any of them
    // and prints an empty text for a free one.
    EXPECT_EQ(first.titles->fieldNames().size(), ColourSlotCount);
    EXPECT_EQ(DatasetTexts(first.titles, "颜色3"), QStringList{"蓝"});
    EXPECT_EQ(DatasetTexts(first.titles, "颜色15"), QStringList{""});

    // A later bill of the same window: blue keeps its third column, green
    // takes the fourth, and a seventh colour shows no cells but counts.
    bill("O2");
    line("O2", "S3", {{"Model", "蓝"}, {"Qty", 1}, {"Size1", 1}, {"Price", 10}, {"Total", 10}});
    const char* more[] = {"绿", "黄", "白", "黑"};
    for (const char* c : more)
        line("O2", "S3", {{"Model", QString::fromUtf8(c)}, {"Qty", 1}, {"Size1", 1}, {"Price", 10}, {"Total", 10}});
    const ColourPivot second = FillColourPivot("O2", colourSlots);
    // Black finds no column after the sixth and is not stored, so the seventh slot stays empty.
    // The red slots stay taken although O2 has no red line.
    EXPECT_EQ(colourSlots.mid(0, 7), (QStringList{"红", "红", "蓝", "绿", "黄", "白", ""}));
    EXPECT_EQ(DatasetTexts(second.rows, "颜色3"), QStringList{"蓝"});
    EXPECT_EQ(DatasetTexts(second.rows, "颜色4"), QStringList{"绿"});
    EXPECT_EQ(DatasetTexts(second.rows, "Sizefour1"), QStringList{"1"});
    EXPECT_EQ(DatasetTexts(second.rows, "颜色1"), QStringList{""});
    // Blue, green, yellow, white and black are one piece each; black is in this sum only.
    EXPECT_EQ(DatasetTexts(second.rows, "数量"), QStringList{"5"});
}

TEST_F(OutBillPrintDataDbTest, BuiltInLayoutsPrintTheirDatasets)
{
    QStringList colourSlots(ColourSlotCount, QString());
    // Going through PrintKinds means that a newly listed kind is tested too; it is given the plain
    // lines unless it gets a branch of its own below.
    for (const PrintKind& k : PrintKinds()) {
        SCOPED_TRACE(k.caption.toStdString());
        RptReport report(BuiltInTemplate(k.print));
        // Datasets and memos have to be set before ReportPdfText renders the report.
        report.setDataset(TotalsDataset, BalanceRow({}, {}));
        if (k.print == Print::Colours) {
            const ColourPivot pivot = FillColourPivot("O1", colourSlots);
            report.setDataset(LineDataset, pivot.rows);
            report.setDataset(ColourTitleDataset, pivot.titles);
        } else {
            report.setDataset(LineDataset, Rows(k.print == Print::ByModel         ? ByModelStatement("O1")
                                                : k.print == Print::ByModelColour ? ByModelColourStatement("O1")
                                                                                  : LineStatement("O1")));
        }
        // setMemo returns false for a memo the layout lacks, so quoteMemo of a kind must agree
        // with its layout: set without MemoQuoteTotal there, this check fails.
        for (const auto& [name, text] : Memos({}, {m("1"), m("1"), m("520"), m("1")}, k.quoteMemo))
            EXPECT_TRUE(report.setMemo(name, text)) << qPrintable(name);
        const QString text = ReportPdfText(report);
        // K2 can only come from the bound rows, and the amount in words only from the memos, so
        // both ways into the print are covered.
        EXPECT_TRUE(text.contains("K2")) << qPrintable(text);
        EXPECT_TRUE(text.contains(AmountToChinese("520.00"))) << qPrintable(text);
        if (k.print == Print::Colours)
            EXPECT_TRUE(text.contains("蓝")) << qPrintable(text);
    }
    // A layout without a memo takes none and still prints.
    RptBand band = RptMakeBand(RptBandType::MasterData, "Lines", 6, LineDataset);
    band.objects << RptTextObject("Code", "[货号]", {0, 0, 40, 5});
    RptReport bare(RptOnePageTemplate("出货单", {band}));
    bare.setDataset(LineDataset, Rows(LineStatement("O1")));
    // The false is an answer and not an error: the report stays usable and prints its lines
    // afterwards.
    EXPECT_FALSE(bare.setMemo("MemoBigTotal", "x"));
    EXPECT_TRUE(ReportPdfText(bare).contains("K2-A"));
}
