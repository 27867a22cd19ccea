// The label queue: barcode and tag batches and the goods list's label run,
// their refusals, the workstation's own rows, the size boxes, the goods list
// by colour, and what the label reports print from the queue.

#include "GoodsLabels.h"
#include "GoodsReports.h"
#include "LabelFixtures.h"
#include "MatListAllData.h"
#include "MsgRecorder.h"
#include "ReportDataset.h"

using namespace GoodsLabels;

class GoodsLabelQueue : public LabelStyleTest {
protected:
    static LabelGoods goods(const QString& matId)
    {
        CachedTableModel list(QStringLiteral("MMF"), QStringLiteral("MatID"), MatListAllData::Columns());
        EXPECT_TRUE(list.open(SqlCondition("MatID = ?", {matId})));
        return LabelGoodsOf(list, 0);
    }
    static LabelRun run(const QString& qty, bool bySize, const QString& from = {}, const QString& to = {})
    {
        LabelRun r;
        r.quantity = qty;
        r.bySize = bySize;
        r.sizeFrom = from;
        r.sizeTo = to;
        return r;
    }
};

// Sizes by caption or by number, and without sizes the goods' size text.
TEST_F(GoodsLabelQueue, BarcodeBatchRows)
{
    struct Case {
        const char* name;
        const char* sizeRule;
        LabelRun run;
        QList<QStringList> rows;  // Size, BarCode
    };
    const QList<Case> cases{
        {"caption of group 2", "按尺码标题", run("2", true, "3:M|38", "3:M|38"),
         {{"38", "A1000138"}, {"38", "A1000138"}}},
        {"size numbers", "按尺码序号", run("1", true, "1:XXS|34|80", "2"), {{"34", "A1000101"}, {"35", "A1000102"}}},
        {"without sizes", "按尺码序号", run("3", false, "", ""), {{"均码", "A10001"}, {"均码", "A10001"}, {"均码", "A10001"}}},
        {"no quantity left", "按尺码序号", run("0", true, "1", "3"), {}},
    };
    const LabelGoods g = goods("01");
    EXPECT_EQ(g.SizeDes, "均码");  // not a list column: read from the stored row
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gSettings.OptSizeRule = QString::fromUtf8(c.sizeRule);
        const FillResult r = FillLabelQueue(g, c.run);
        EXPECT_TRUE(r.filled);
        const QList<QStringList> rows = QueueRows();
        ASSERT_EQ(rows.size(), c.rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].mid(0, 2), c.rows[i]);
            EXPECT_EQ(rows[i][2], "59");
            EXPECT_EQ(rows[i][3], "红");
            EXPECT_EQ(rows[i][5], "全棉");
        }
    }
}

// A refused run writes nothing; a blank 至 refuses after the queue was emptied.
TEST_F(GoodsLabelQueue, RefusedRuns)
{
    struct Case {
        LabelRun run;
        const char* message;
        LabelBox box;
        bool queueKept;
    };
    const QList<Case> cases{
        {run("", true, "1", "2"), "条码打印数量不能为空!", LabelBox::Quantity, true},
        {run("2x", true, "1", "2"), "'2x'不是有效的整数!", LabelBox::Quantity, true},
        {run("1", true, "", "2"), "起始尺码不能为空!", LabelBox::SizeFrom, true},
        {run("1", true, "1", ""), "结束尺码不能为空!", LabelBox::SizeTo, false},
    };
    const LabelGoods g = goods("01");
    for (const Case& c : cases) {
        for (bool tags : {false, true}) {
            SCOPED_TRACE(std::string(c.message) + (tags ? " (tags)" : ""));
            ASSERT_TRUE(FillLabelQueue(g, run("1", false)).filled);
            MsgRecorder msgs;
            const FillResult r = tags ? FillTagQueue(g, {{"01", "红"}}, c.run) : FillLabelQueue(g, c.run);
            EXPECT_FALSE(r.filled);
            EXPECT_EQ(r.box, c.box);
            ASSERT_EQ(msgs.count(), 1);
            EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
            EXPECT_EQ(QueueRows().size(), c.queueKept ? 1 : 0);
        }
    }
}

// Each fill empties and each print reads only this workstation's and user's rows.
TEST_F(GoodsLabelQueue, QueuePerWorkstationAndUser)
{
    const ScopeOwner other{QStringLiteral("007"), QStringLiteral("收银台2")};
    const ScopeOwner otherUser{QStringLiteral("008"), ScopeOwner::Current().ComputerName};
    const LabelGoods g = goods("01");
    ASSERT_TRUE(FillLabelQueue(g, run("2", false), other).filled);
    ASSERT_TRUE(FillListLabelQueue(g, "1", otherUser).filled);
    ASSERT_TRUE(FillLabelQueue(g, run("3", false)).filled);
    ASSERT_TRUE(FillLabelQueue(g, run("1", false)).filled);
    EXPECT_EQ(QueueRows().size(), 1);
    EXPECT_EQ(QueueRows(other).size(), 2);
    EXPECT_EQ(QueueRows(otherUser).size(), 1);
    for (const SqlCondition& s : {LabelBatchStatement("170/92A"), TagBatchStatement(""), ListLabelStatement()}) {
        RptQueryDataset rows;
        ASSERT_TRUE(rows.open(s.sql, s.params));
        EXPECT_EQ(rows.rowCount(), 1) << qPrintable(s.sql);
    }
}

// The goods list's run: quantity rows with the English name and the mnemonic.
TEST_F(GoodsLabelQueue, ListLabelRun)
{
    const LabelGoods g = goods("02");
    ASSERT_TRUE(FillListLabelQueue(g, "3").filled);
    const QList<QStringList> rows = QueueRows();
    ASSERT_EQ(rows.size(), 3);
    for (const QStringList& r : rows)
        EXPECT_EQ(r, (QStringList{"", "A10002", "59", "蓝", "衬衫甲", "Shirt", "CSJ"}));
    ASSERT_TRUE(FillListLabelQueue(g, "1").filled);
    EXPECT_EQ(QueueRows().size(), 1);
    MsgRecorder msgs;
    EXPECT_EQ(FillListLabelQueue(g, "").box, LabelBox::Quantity);
    EXPECT_EQ(msgs.last(), "条码打印数量不能为空!");
    EXPECT_EQ(QueueRows().size(), 1);
}

// The barcode stem of a tag by the barcode rule.
TEST_F(GoodsLabelQueue, TagStems)
{
    const LabelGoods g = goods("01");
    const TagColour blue{"02", "蓝"};
    EXPECT_EQ(TagStem(g, blue, "手工输入"), "A10002");
    EXPECT_EQ(TagStem(g, blue, "按流水号"), "02");
    EXPECT_EQ(TagStem(g, blue, "按货号"), "A10002");
    EXPECT_EQ(TagStem(g, blue, ""), "");
    // A colour row finds its style's rows through the key row.
    EXPECT_EQ(TagStem(goods("03"), TagColour{"01", "红"}, "按流水号"), "01");
}

// Three ticked colours, sizes 1 to 2: six groups of quantity rows.
TEST_F(GoodsLabelQueue, TagBatchRows)
{
    gSettings.OptBarCodeRule = "按货号";
    gSettings.OptSizeRule = "按尺码序号";
    const QList<TagColour> colours{{"01", "红"}, {"02", "蓝"}, {"03", "黑"}};
    ASSERT_TRUE(FillTagQueue(goods("01"), colours, run("2", true, "1:XXS|34|80", "2:XS|35|90")).filled);
    const QList<QStringList> rows = QueueRows();
    ASSERT_EQ(rows.size(), 12);
    QStringList groups;
    for (int i = 0; i < rows.size(); i += 2) {
        EXPECT_EQ(rows[i], rows[i + 1]);
        groups << rows[i][0] + " " + rows[i][1] + " " + rows[i][3];
    }
    EXPECT_EQ(groups, (QStringList{"34 A1000101 红", "35 A1000102 红", "34 A1000201 蓝", "35 A1000202 蓝",
                                   "34 A1000301 黑", "35 A1000302 黑"}));
}

// Size boxes list the goods' sizes with captions; a caption follows the goods' own group.
TEST_F(GoodsLabelQueue, SizeItemsAndCaptions)
{
    ExecuteSQL("UPDATE mmfsize SET Size2 = 0, Size4 = 1 WHERE MatID = '01'");
    ExecuteSQL("UPDATE FormStyle SET FieldDes = '' WHERE lower(FrmID) = 'frmmatsize' AND FieldNM = 'Size4'");
    EXPECT_EQ(SizeItems("01"), (QStringList{"1:XXS|34|80", "3:M|38"}));
    EXPECT_EQ(SizeItems("99"), QStringList());
    EXPECT_EQ(SizeCaption("01", 3), "38");
    EXPECT_EQ(SizeCaption("01", 1), "34");
    ExecuteSQL("UPDATE mmfsize SET SizeIndex = NULL WHERE MatID = '01'");
    EXPECT_EQ(SizeCaption("01", 1), "80");
}

// By colour: every colour row of the styles the list shows, also of rows the
// list left out, and of rows whose category is missing.
TEST_F(GoodsLabelQueue, ColourListOfListedStyles)
{
    AddGoods({"04", "B20001", "长裤", "CK", "", "1", "", "B200"});
    ExecuteSQL("UPDATE MMF SET SeriesID = '999' WHERE Code = 'A10003'");
    CachedTableModel* list = MatListAllData::NewListModel(nullptr);
    list->setLimit(100);
    const SqlCondition listed = list->statement(SqlCondition("MMF.Code = ?", {QStringLiteral("A10002")}), "MMF.Code");
    const SqlCondition colours = ColourListStatement(listed);
    RptQueryDataset rows;
    ASSERT_TRUE(rows.open(colours.sql, colours.params));
    QStringList codes;
    for (int r = 0; r < rows.rowCount(); ++r)
        codes << rows.value(r, "Code").toString().trimmed();
    EXPECT_EQ(codes, (QStringList{"A10001", "A10002", "A10003"}));
    EXPECT_EQ(rows.value(0, "SeriesName").toString().trimmed(), LookupFieldValue("Series", "SeriesID", "1", "Name"));
    EXPECT_EQ(rows.value(2, "SeriesName").toString().trimmed(), "");
    delete list;
}

// The batch label prints name, barcode, size and price of each queue row; a quote in a name prints.
TEST_F(GoodsLabelQueue, BatchLabelsPrintFromTheQueue)
{
    ExecuteSQL("UPDATE MMF SET Name = ? WHERE MatID = '01'", {QStringLiteral("O'Neil 衬衫")});
    gSettings.OptSizeRule = "按尺码标题";
    ASSERT_TRUE(FillLabelQueue(goods("01"), run("2", true, "2", "3")).filled);
    RptReport report(GoodsReports::LabelBatch());
    auto rows = std::make_shared<RptQueryDataset>();
    const SqlCondition s = LabelBatchStatement("170/92A");
    ASSERT_TRUE(rows->open(s.sql, s.params));
    EXPECT_EQ(rows->value(0, "NumType").toString(), "170/92A");
    report.setDataset(GoodsReports::kQueue, rows);
    const QStringList pages = PdfPages(report);
    ASSERT_EQ(pages.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QString size = i < 2 ? "35" : "38";
        for (const QString& text : {QString("O'Neil 衬衫"), "A10001" + size, "尺码：" + size, QString("颜色：红"),
                                    QString("款号：A10001"), QString("￥59.00")})
            EXPECT_TRUE(pages[i].contains(text)) << i << " " << qPrintable(text) << "\n" << qPrintable(pages[i]);
    }
}
