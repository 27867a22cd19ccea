/*
 * Checks how form layouts are stored in the FormStyle table and read back as LayoutField rows.
 * Save replaces a whole layout, Seed writes one only where none exists, and SeedWidths then fills
 * in widths, so later calls must respect what earlier ones or the user left. Two related pieces
 * are covered as well: building fields from column definitions without a database, and looking up
 * Wubi codes.
 */
#include "FormStyle.h"
#include "Globals.h"
#include "SqlServices.h"
#include "TestDb.h"

class FormStyleTest : public DbTest {};

// A line without a field name is dropped but still uses up its number, so Qty on the third line
// keeps ShowOrder 3 although it is the second row loaded. "√" sets a flag and an empty string
// leaves it off.
TEST_F(FormStyleTest, SaveDropsEmptyLinesAndNumbersByLine)
{
    QList<FormatLine> lines{
        {"MatID", "货号", "√", "", "", "", ""},
        {"", "ignored", "√", "", "", "", ""},
        {"Qty", "数量", "√", "√", "√", "K", "3"},
        {"Note", "it's \"quoted\"", "", "", "", "", ""},
    };
    FormStyle::Save("frmIN", lines);
    QList<LayoutField> rows = FormStyle::Load("FRMIN"); // identifiers compare without case
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].FieldNM, "MatID");
    EXPECT_EQ(rows[0].ShowOrder, 1);
    EXPECT_EQ(rows[1].FieldNM, "Qty");
    EXPECT_EQ(rows[1].ShowOrder, 3);
    EXPECT_TRUE(rows[1].taRight);
    EXPECT_TRUE(rows[1].RequereCount);
    EXPECT_EQ(rows[1].KeyID, "K");
    EXPECT_EQ(rows[1].Size, 3);
    EXPECT_EQ(rows[2].FieldDes, "it's \"quoted\"");
    EXPECT_FALSE(rows[2].Visible);

    // Note has no "√" for visible, so two of the three rows count.
    EXPECT_EQ(FormStyle::CountVisibleFields("frmIN"), 2);
    EXPECT_EQ(FormStyle::GetVisibleFieldNames("frmIN"), (QStringList{"MatID", "Qty"}));
    EXPECT_EQ(FormStyle::GetFieldCaption("frmIN", "Qty"), "数量");
    // An unknown field gives an empty caption.
    EXPECT_EQ(FormStyle::GetFieldCaption("frmIN", "Nope"), "");

    // Saving again replaces the layout and drops the universal-query marks.
    ExecuteSQL("UPDATE FormStyle SET IsCondition = 1 WHERE FrmID = ?", {"frmIN"});
    FormStyle::Save("frmIN", {{"MatID", "货号", "√", "", "", "", ""}});
    rows = FormStyle::Load("frmIN");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows[0].IsCondition);
}

// Saving frmMatSize passes the caption of a size on to the other layouts, so those have to be
// stored first. Fields that combine a quantity with a size get the quantity's title before the
// bar: "实盘数|old" becomes "实盘数|T". Size4 is not in the saved layout and keeps its caption.
TEST_F(FormStyleTest, SizeCaptionSpreadsToEveryLayout)
{
    for (const char* frm : {"frmStock1", "frmCheck"})
        FormStyle::Save(frm, {{"Size3", "old", "", "", "", "", ""},
                              {"ChkSize3", "实盘数|old", "", "", "", "", ""},
                              {"OutQtySize3", "x", "", "", "", "", ""},
                              {"Size4", "keep", "", "", "", "", ""}});
    FormStyle::Save("frmMatSize", {{"Size3", "T", "√", "", "", "", ""}});
    for (const char* frm : {"frmStock1", "frmCheck"}) {
        QList<LayoutField> rows = FormStyle::Load(frm);
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows[0].FieldDes, "T");
        // Both layouts were saved with Size3 hidden and without a width; the spread makes it
        // visible and sets its width to 1.
        EXPECT_TRUE(rows[0].Visible);
        EXPECT_EQ(rows[0].Size, 1);
        EXPECT_EQ(rows[1].FieldDes, "实盘数|T");
        EXPECT_EQ(rows[1].Size, 1);
        EXPECT_EQ(rows[2].FieldDes, "出库数量|T"); // the last of the three OutQty families wins
        EXPECT_EQ(rows[3].FieldDes, "keep");
    }
}

TEST_F(FormStyleTest, SeedOnlyWhenMissing)
{
    EXPECT_TRUE(FormStyle::Seed("frmNew", {{"ID", "id"}, {"MatID", "货号"}, {"Qty", "数量"}}));
    QList<LayoutField> rows = FormStyle::Load("frmNew");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].ShowOrder, 2); // the skipped id still counts
    EXPECT_EQ(rows[1].ShowOrder, 3);
    // A layout is already there, so Seed returns false and leaves it alone; "Other" is not merged
    // in.
    EXPECT_FALSE(FormStyle::Seed("frmNew", {{"Other", "x"}}));
    EXPECT_EQ(FormStyle::Load("frmNew").size(), 2);
}

TEST_F(FormStyleTest, DeliveredWidthsFillOnlyWidthsNotSet)
{
    ASSERT_TRUE(FormStyle::Seed("frmWide", {{"Code", "编号"}, {"Name", "名称"}, {"Tel", "电话"}}));
    // A width given in the format window before the delivery.
    ExecuteSQL("UPDATE FormStyle SET Size = 77 WHERE FrmID = 'frmWide' AND FieldNM = 'Name'");
    // A width of 0 counts as not set, so Code goes from 0 to 90 while Name keeps its 77. A field
    // the layout lacks, such as Missing, gets no row, and Tel stays at 0 because no width is given
    // for it.
    FormStyle::SeedWidths("frmWide", {{"Code", 90}, {"Name", 180}, {"Missing", 50}});
    QList<LayoutField> rows = FormStyle::Load("frmWide");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].Size, 90);
    EXPECT_EQ(rows[1].Size, 77);
    EXPECT_EQ(rows[2].Size, 0);
    // Delivered again (a later start): nothing changes.
    FormStyle::SeedWidths("frmWide", {{"Code", 120}});
    EXPECT_EQ(FormStyle::Load("frmWide")[0].Size, 90);
    // The delivered provider list carries its widths.
    EXPECT_GE(SQLFirstValue("SELECT Size FROM FormStyle WHERE FrmID = 'frmProvider' AND FieldNM = 'Name'").toInt(), 150);
}

// ShowOrder counts from 1 in list order, every field starts visible, and a width of 0 is passed
// through unchanged.
TEST(FormStyleFields, ColumnsBecomeFieldsInTheirOrder)
{
    const QList<LayoutField> fields = FormStyle::Fields(
        {{"Code", "编号", false, false, 90}, {"Qty", "数量", true, true, 60}, {"Price", "单价", true, false, 0}});
    ASSERT_EQ(fields.size(), 3);
    const struct {
        const char* name;
        const char* title;
        bool right, total;
        int size, order;
    } expected[] = {{"Code", "编号", false, false, 90, 1}, {"Qty", "数量", true, true, 60, 2}, {"Price", "单价", true, false, 0, 3}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(fields[i].FieldNM, expected[i].name);
        EXPECT_EQ(fields[i].FieldDes, QString::fromUtf8(expected[i].title));
        EXPECT_TRUE(fields[i].Visible);
        EXPECT_EQ(fields[i].taRight, expected[i].right);
        EXPECT_EQ(fields[i].RequereCount, expected[i].total);
        EXPECT_EQ(fields[i].Size, expected[i].size);
        EXPECT_EQ(fields[i].ShowOrder, expected[i].order);
    }
}

// The result joins the codes of the characters found in WBDM, in the order of the text. Letters,
// digits and brackets are skipped, so "AB12货品" gives "w" and "k"; characters without an entry add
// nothing, so "无码" gives an empty string.
TEST_F(FormStyleTest, WubiCodeLooksUpChineseCharactersOnly)
{
    ExecuteSQL("INSERT INTO WBDM (Name, WBDM) VALUES (?, ?), (?, ?)", {"货", "w", "品", "k"});
    struct Case { const char* name; const char* code; };
    const Case cases[] = {
        {"AB12货品", "wk"},
        {"(货)品", "wk"},     // a bracket never swallows the next character
        {"货x品", "wk"},
        {"无码", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetWubiCode(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
    // With the setting off the result is empty even though both characters have codes.
    gSettings.UseWubiCode = false;
    EXPECT_EQ(GetWubiCode("货品"), "");
}
