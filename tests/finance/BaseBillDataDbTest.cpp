/*
 * Tests how a bill is kept in and read back from the record file, how header controls are placed
 * on sheet cells, how the exported workbook looks, and how provider and goods searches treat typed
 * text. The record file tests share one file on disk, so each deletes it before and after its own
 * work. The export test goes through a real xlsx file in a temporary directory and then looks at
 * its raw styles. The search test alone needs a database and runs on a fixture derived from
 * DbTest.
 */
#include "BaseBillData.h"
#include "GeneralRoutines.h"
#include "RecordNav.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The result of the removal is ignored, so it does no harm to call this when no file exists yet.
void removeBillFile()
{
    QFile::remove(IniFilePath(RecordIniName));
}

// With -p the part goes to standard output and nothing is unpacked to disk. If unzip cannot run,
// the text comes back empty and the caller's contains() checks fail.
QString unzipPart(const QString& xlsx, const QString& part)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, part});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(BaseBillDataTest, BillSectionKeepsControlsFlagsAndCells)
{
    removeBillFile();
    BillFileSnapshot bill;
    // The values hold what a key=value file could lose: outer spaces, an equals sign, a semicolon,
    // non-ASCII text and an empty text.
    bill.controls = {{"edtCode", "P01"}, {"edtNM", " 甲=供应商;一 "}, {"chkRed", "1"}, {"lblBillStatus", "已保存"},
                     {"edtEmpty", ""}};
    bill.isNew = false;
    bill.modified = true;
    bill.gridModified = false;
    bill.billRed = true;
    bill.rowCount = 3;
    bill.colCount = 4;
    bill.cells = {{"", "编号", "名称", "金额"}, {"1", "A1", "衬衫, 白", "7.50"}, {"2", "", "", ""}};
    WriteBillSection("frmTest", bill);
    ASSERT_TRUE(BillSectionExists("frmTest"));
    EXPECT_FALSE(BillSectionExists("复制frmTest"));

    // The caller names the controls to read, and they come back in that order. edtEmpty must
    // return with its empty text, so an empty value is told apart from a missing key.
    const BillFileSnapshot back =
        ReadBillSection("frmTest", {"edtCode", "edtNM", "chkRed", "lblBillStatus", "edtEmpty", "edtMissing"});
    EXPECT_EQ(back.controls, bill.controls); // the missing name is left out
    EXPECT_FALSE(back.isNew);
    EXPECT_TRUE(back.modified);
    EXPECT_FALSE(back.gridModified);
    EXPECT_TRUE(back.billRed);
    EXPECT_EQ(back.rowCount, 3);
    EXPECT_EQ(back.colCount, 4);
    EXPECT_EQ(back.cells, bill.cells);
    // The file holds the keys by their names.
    EXPECT_EQ(ReadRecordValue("frmTest", "Cell21"), "衬衫, 白");
    EXPECT_EQ(ReadRecordValue("frmTest", "g_bIsNew"), "0");
    EXPECT_EQ(ReadRecordValue("frmTest", "grdModified"), "0");

    // Writing again erases the section first; other sections stay.
    WriteBillSection("复制frmTest", bill);
    // A smaller bill under the same name shows whether keys of the larger one survive the rewrite.
    BillFileSnapshot smaller;
    smaller.controls = {{"edtCode", "P02"}};
    smaller.rowCount = 2;
    smaller.colCount = 2;
    smaller.cells = {{"", "编号"}, {"1", "B1"}};
    WriteBillSection("frmTest", smaller);
    EXPECT_FALSE(ReadRecordValue("frmTest", "edtNM").size());
    bool has = true;
    // The digits are column, then row: Cell21 above is column 2 of row 1. Cell32 therefore lies
    // outside the 2 by 2 grid just written. The flag is needed because empty text alone would not
    // prove the key is gone.
    ReadRecordValue("frmTest", "Cell32", &has);
    EXPECT_FALSE(has);
    EXPECT_EQ(ReadBillSection("复制frmTest", {"edtNM"}).controls.value(0).second, " 甲=供应商;一 ");
    removeBillFile();
}

TEST(BaseBillDataTest, MissingOrBadCountsLeaveTheGridAndLinesReadEmpty)
{
    removeBillFile();
    // Just the row count varies. Empty, non-numeric, negative and huge counts all read as 0 rows,
    // while the column count of 2 is still read.
    const struct {
        const char* rows;
        const char* cols;
        int rowCount, colCount;
    } cases[] = {
        {"3", "2", 3, 2}, {"", "2", 0, 2}, {"x", "2", 0, 2}, {"-1", "2", 0, 2}, {"99999999", "2", 0, 2},
    };
    for (const auto& c : cases) {
        WriteRecordSection("frmCounts", {{"RowCount", c.rows}, {"ColCount", c.cols}, {"Cell11", "A"}});
        const BillFileSnapshot back = ReadBillSection("frmCounts", {});
        EXPECT_EQ(back.rowCount, c.rowCount) << c.rows;
        EXPECT_EQ(back.colCount, c.colCount) << c.rows;
        EXPECT_TRUE(back.isNew == false && back.modified == false); // missing flags read as "0"
        // Only Cell11 was written, so the other five cells of the 3 by 2 grid must read as empty
        // text.
        if (back.rowCount > 0) {
            EXPECT_EQ(back.cells, (QList<QStringList>{{"", ""}, {"", "A"}, {"", ""}}));
        }
    }

    // Items are numbered from 1, so the third one lands in Col3.
    WriteLineSection("复制行", {"A1", "", "白"});
    EXPECT_EQ(ReadRecordValue("复制行", "Col3"), "白");
    // A count of 6 yields five texts, Col1 to Col5, padded with empty ones. A section that was
    // never written yields the same padding.
    EXPECT_EQ(ReadLineSection("复制行", 6), QStringList({"A1", "", "白", "", ""}));
    EXPECT_EQ(ReadLineSection("复制行撤消", 3), QStringList({"", ""}));
    removeBillFile();
}

TEST(BaseBillDataTest, HeaderControlsFindTheirSheetRowsAndColumns)
{
    // Inputs are (top, left) and results are (row, column), both from 0. In the four-lefts case 55
    // is 45 from 10 and opens column 1, 80 is only 25 from 55 and joins it, and 120 opens column
    // 2. Positions are ranked by value, not by input order, so left 300 listed before left 10
    // still gets column 1.
    const struct {
        QList<QPair<int, int>> topLefts;
        QList<QPair<int, int>> cells;
    } cases[] = {
        // 100 and 118 within 20 points share the first row; 125 starts the second.
        {{{100, 10}, {118, 10}}, {{0, 0}, {0, 0}}},
        {{{100, 10}, {125, 10}}, {{0, 0}, {1, 0}}},
        // With all three, 118 lies within 10 of the second position and joins it.
        {{{100, 10}, {118, 10}, {125, 10}}, {{0, 0}, {1, 0}, {1, 0}}},
        // A top between two positions but farther than 10 from both falls back to row 0.
        {{{100, 10}, {130, 10}, {115, 10}}, {{0, 0}, {1, 0}, {0, 0}}},
        // Lefts more than 40 apart are columns; 30 points of slack when placing.
        {{{0, 10}, {0, 55}, {0, 80}, {0, 120}}, {{0, 0}, {0, 1}, {0, 1}, {0, 2}}},
        {{{0, 300}, {0, 10}}, {{0, 1}, {0, 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BillHeaderSheetCells(c.topLefts), c.cells);

    // Fourteen distinct tops and lefts: the fourteenth of each is not a position.
    QList<QPair<int, int>> many;
    // Steps of 30 and 50 exceed the limits of 20 and 40, so each control would open a row and a
    // column of its own.
    for (int i = 0; i < 14; ++i)
        many << qMakePair(i * 30, i * 50);
    const QList<QPair<int, int>> cells = BillHeaderSheetCells(many);
    EXPECT_EQ(cells[12], qMakePair(12, 12));
    EXPECT_EQ(cells[13], qMakePair(0, 0));

    // The column is half the count with halves rounded to the even number, and at least 1: 9 gives
    // 4.5 and so 4, 11 gives 5.5 and so 6. Integer division would miss the second, rounding halves
    // up the first.
    const struct {
        int colCount, column;
    } titles[] = {{9, 4}, {10, 5}, {8, 4}, {11, 6}, {1, 1}, {0, 1}};
    for (const auto& t : titles)
        EXPECT_EQ(BillSheetTitleColumn(t.colCount), t.column) << t.colCount;
}

TEST(BaseBillDataTest, ExportedSheetHoldsTitleHeaderAndGridInTheirFonts)
{
    BillSheetSource bill;
    bill.title = "付 款 单";
    bill.titleFont.name = "WenQuanYi Micro Hei";
    bill.titleFont.size = 16;
    bill.titleFont.bold = true;
    bill.titleFont.underline = true;
    bill.titleFont.colour = 0xFF0000;
    bill.gridFont.name = "DejaVu Sans";
    bill.gridFont.size = 9;
    // Each entry is text, top, left. Tops 44 and 46 form one row, 118 and 125 the next, and lefts
    // 8 and 288 form two columns.
    bill.header = {{"供 应 商...", 44, 8}, {"P01", 46, 288}, {"№:", 118, 8}, {"P001", 125, 288}};
    bill.grid = {{"", "编号", "数量", "金额"}, {"1", "000123", "3", "7.50"}, {"2", "", "", ""}};
    // Columns listed here are written as numbers, so 7.50 reads back as 7.5. Column 1 is not
    // listed and keeps the leading zeros of 000123.
    bill.numericColumns = {2, 3};
    const SheetTable sheet = BuildBillSheet(bill);

    QTemporaryDir dir;
    const QString path = dir.filePath("bill.xlsx");
    ASSERT_EQ(WriteSheetXlsx(path, sheet), SheetResult::Ok);
    SheetTable back;
    QString error;
    ASSERT_TRUE(ReadSheetFile(path, back, &error)) << qPrintable(error);
    // Rows and columns as a user counts them: title on row 2, grid from row 12.
    EXPECT_EQ(back.text(1, 1), "付 款 单"); // four columns: column 2
    EXPECT_EQ(back.text(2, 0), "供 应 商...");
    EXPECT_EQ(back.text(2, 1), "P01");
    EXPECT_EQ(back.text(3, 0), "№:");
    EXPECT_EQ(back.text(3, 1), "P001"); // 125 lies within 10 of the row position 118
    // text() counts from 0, so index 11 is the user's row 12 and holds the grid's headings.
    EXPECT_EQ(back.text(11, 1), "编号");
    EXPECT_EQ(back.text(12, 0), "1");
    EXPECT_EQ(back.text(12, 1), "000123"); // codes stay text
    EXPECT_EQ(back.cell(12, 2).typeId(), QMetaType::Double);
    EXPECT_EQ(back.text(12, 3), "7.5");
    EXPECT_TRUE(back.text(13, 1).isEmpty());

    const QString styles = unzipPart(path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("WenQuanYi Micro Hei")) << qPrintable(styles);
    EXPECT_TRUE(styles.contains("<sz val=\"16\"/>"));
    EXPECT_TRUE(styles.contains("<b/>"));
    EXPECT_TRUE(styles.contains("<u/>"));
    // The style part puts the alpha byte before the RGB colour, so 0xFF0000 gains a leading FF.
    EXPECT_TRUE(styles.contains("FFFF0000"));
    EXPECT_TRUE(styles.contains("DejaVu Sans"));
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the database test needs a suite name
// of its own.
class BaseBillDataDbTest : public DbTest {};

TEST_F(BaseBillDataDbTest, ProviderAndGoodsSearchesMatchTypedTextLiterally)
{
    ExecuteSQL("INSERT INTO Provider (ProviderID, Name, PYDM) VALUES ('P01', '甲供应商', 'JGYS')");
    ExecuteSQL("INSERT INTO Provider (ProviderID, Name, PYDM) VALUES ('P02', '100%棉', 'MIAN')");
    ExecuteSQL("INSERT INTO Provider (ProviderID, Name, PYDM) VALUES ('Q_1', '乙', 'Y')");
    ExecuteSQL("INSERT INTO MMF (MatID, Code, Name, EnglishName, PYDM, Model, Unit, CostPrice) "
               "VALUES ('1', 'A100', '衬衫', 'Shirt', 'CS', 'M', '件', '12.5')");
    ExecuteSQL("INSERT INTO MMF (MatID, Code, Name, EnglishName, PYDM, Model, Unit, CostPrice) "
               "VALUES ('2', 'A200', '长裤', 'Trousers 50%', 'CK', 'L', '条', '0')");
    // A typed % finds just the row with a real percent sign, and _ does not act as a wildcard.
    // With several matches the text becomes the first code, as P0 gives P01. With none it stays as
    // typed, and the result is 0 for providers but -1 for goods.
    const struct {
        bool goods;
        const char* text;
        int count;
        const char* after;
    } cases[] = {
        {false, "P0", 2, "P01"},   {false, "供应", 1, "P01"}, {false, "MIAN", 1, "P02"},
        {false, "%", 1, "P02"},    {false, "_", 0, "_"},    {false, "Z", 0, "Z"},
        {false, "' OR 1=1 --", 0, "' OR 1=1 --"},
        {true, "A", 2, "A100"},    {true, "Shirt", 1, "A100"}, {true, "CK", 1, "A200"},
        {true, "%", 1, "A200"},    {true, "裤", 1, "A200"},    {true, "X", -1, "X"},
    };
    for (const auto& c : cases) {
        // The search overwrites its argument, so each case gets a fresh string.
        QString text = QString::fromUtf8(c.text);
        const int n = c.goods ? FindBillGoodsCode(text) : FindProviderCode(text);
        EXPECT_EQ(n, c.count) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.after)) << c.text;
    }

    const BillGoodsFields shirt = ReadBillGoodsFields("A100");
    EXPECT_TRUE(shirt.found);
    EXPECT_EQ(shirt.name, "衬衫");
    EXPECT_EQ(shirt.model, "M");
    EXPECT_EQ(shirt.unit, "件");
    EXPECT_EQ(shirt.costPrice, Money::fromString("12.5"));
    // A1 is the start of A100, but this lookup needs the whole code.
    EXPECT_FALSE(ReadBillGoodsFields("A1").found);
}
