// The goods import over sheets as the reader hands them: marks, key rows,
// categories by name, converted values and the fields the layout may name.

#include "GoodsPickFixtures.h"
#include "GoodsRules.h"
#include "ImportMMFExcelData.h"
#include "MMFFindData.h"
#include "Money.h"
#include "MsgRecorder.h"
#include "TestDb.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>

namespace {

namespace Imp = ImportMMFExcelData;

class GoodsImportTest : public DbTest {};

// A title row, then the rows given (columns: code, name, barcode, category, price).
SheetTable sheetOf(const QList<QVariantList>& rows)
{
    SheetTable t;
    // The titles take index 0, so goods start at index 1, which is sheet row 2.
    t.rows << QVariantList{"货号", "品名", "条码", "货品分类", "零售价"};
    t.rows += rows;
    return t;
}

QStringList marks(const SheetTable& t, int column, int from, int to)
{
    QStringList out;
    // Rows and column count from 0 and both ends are included; from 1 to 0 gives an empty list,
    // which the case without goods rows relies on.
    for (int r = from; r <= to; ++r)
        out << t.text(r, column);
    return out;
}

QString goodsValue(const QString& code, const QString& column)
{
    // A code that is not in the table gives "", which the tests use to show that no goods was
    // written.
    return SQLFirstValue(QStringLiteral("SELECT %1 FROM MMF WHERE Code = ?").arg(column), {code});
}

QString goodsCount()
{
    return SQLFirstValue("SELECT COUNT(*) FROM MMF");
}

} // namespace

TEST_F(GoodsImportTest, MarksEachRowAndWritesWhatConverts)
{
    const QString before = goodsCount();
    // The input holds the number of columns, the first sheet row counted from 1, and how many rows
    // to read after that one. So {5, 2, 2} reads five columns of sheet rows 2 to 4, and {2, 2, 0}
    // reads two columns of row 2 alone.
    struct Case {
        const char* what;
        QList<QVariantList> rows;
        Imp::Input input;
        QStringList expectedMarks; // sheet rows 2 .. 1 + size, column N + 1
        int inserted;
        std::function<void()> check;
    };
    // The cases share one database and run in this order. The second finds A1 and A2 as duplicates
    // only because the first imported them, so moving or removing a case changes what later ones
    // meet.
    const QList<Case> cases{
        {"defaults read rows 2 to 22, but not past the sheet's last row; an empty row has no code",
         {{"A1", "衬衫", "6901", "", 12.5}, {"A2", "长裤", "", "", "30"}, {}},
         {},
         QStringList{Imp::kDone, Imp::kDone, Imp::kNoCode},
         2,
         [] {
             // An imported goods is its own key row, so KeyMatID must equal the MatID it was just
             // given.
             const QString id = goodsValue("A1", "MatID");
             EXPECT_EQ(goodsValue("A1", "KCode"), "A1");
             EXPECT_EQ(goodsValue("A1", "IsKey"), GoodsRules::kYes);
             EXPECT_EQ(goodsValue("A1", "KeyMatID"), id);
             EXPECT_EQ(goodsValue("A1", "SeriesID"), "1");
             EXPECT_EQ(goodsValue("A1", "BarCode"), "6901");
             EXPECT_EQ(goodsValue("A1", "RetailPrice").toDouble(), 12.5);
             EXPECT_EQ(goodsValue("A2", "RetailPrice").toDouble(), 30.0);
         }},
        {"a second import of the same codes",
         {{"A1", "衬衫", "6901", "", 12.5}, {"A2", "长裤", "", "", "30"}},
         {5, 2, 1},
         {Imp::kDuplicate, Imp::kDuplicate},
         0,
         {}},
        {"a known and an unknown category name",
         {{"B1", "西装", "", "男装", ""}, {"B2", "童裙", "", "童装", ""}, {"B3", "童裤", "", "童装", ""}},
         {5, 2, 2},
         {Imp::kDone, Imp::kDone, Imp::kDone},
         3,
         [] {
             // The known name takes the node added before the loop. The unknown one creates a node
             // with the next code, 102, for B2, and B3 has to find that node instead of making
             // 103.
             EXPECT_EQ(goodsValue("B1", "SeriesID"), "101");
             EXPECT_EQ(goodsValue("B2", "SeriesID"), "102");
             EXPECT_EQ(goodsValue("B3", "SeriesID"), "102");
             EXPECT_EQ(SQLFirstValue("SELECT Name FROM Series WHERE SeriesID = '102'"), "童装");
             EXPECT_EQ(SQLFirstValue("SELECT TreeID FROM Series WHERE SeriesID = '102'"), "102");
         }},
        {"a text in a numeric column fails its row only",
         {{"C1", "甲", "", "", "十二"}, {"C2", "乙", "", "", "8"}, {"  ", "丙", "", "", "9"}},
         {5, 2, 2},
         {Imp::kFailed, Imp::kDone, Imp::kNoCode},
         1,
         [] {
             // The failed row leaves no goods behind, not even one without its price, and the row
             // after it is still imported. The code of two blanks counts as no code.
             EXPECT_EQ(goodsValue("C1", "MatID"), "");
             EXPECT_EQ(goodsValue("C2", "RetailPrice").toDouble(), 8.0);
         }},
        {"numbers are read as written: no grouping, nothing out of range",
         {{"E1", "戊", "", "", "1,5"}, {"E2", "己", "", "", "1000000000000000"}, {"E3", "庚", "", "", " 1234.5 "}},
         {5, 2, 2},
         {Imp::kFailed, Imp::kFailed, Imp::kDone},
         1,
         [] {
             // "1,5" is refused rather than read as 15 or 1.5, while blanks around a number, as in
             // " 1234.5 ", do no harm.
             EXPECT_EQ(goodsValue("E1", "MatID"), "");
             EXPECT_EQ(goodsValue("E3", "RetailPrice").toDouble(), 1234.5);
         }},
        {"a count far beyond a sheet with only its title row reads nothing", {}, {5, 2, 1000000}, {}, 0, nullptr},
        {"fewer columns read leave the others empty",
         {{"D1", "丁", "6909", "男装", "5"}},
         {2, 2, 0},
         {Imp::kDone},
         1,
         [] {
             // With two columns read, the name arrives, but the barcode 6909 in the third column
             // stays in the sheet.
             EXPECT_EQ(goodsValue("D1", "Name"), "丁");
             EXPECT_EQ(goodsValue("D1", "BarCode"), "");
         }},
    };
    // Has to exist before the loop, or the third case would create the category 男装 itself and the
    // expected codes would shift.
    AddSeriesNode("101", "101", "男装");
    // Runs on through the cases, since goods of earlier ones stay in the table; what the table
    // held at the start is included.
    int total = before.toInt();
    for (const Case& c : cases) {
        MsgRecorder msgs;
        SheetTable sheet = sheetOf(c.rows);
        ASSERT_EQ(Imp::Import(sheet, c.input), Imp::Outcome::Done) << c.what;
        // After the five columns the sheet uses, also where fewer are read.
        const int n = std::max(c.input.columnCount, 5);
        // Index n is the column after the n used ones. Three marks stand at row indexes 1 to 3,
        // which are sheet rows 2 to 4.
        EXPECT_EQ(marks(sheet, n, 1, int(c.expectedMarks.size())), c.expectedMarks) << c.what;
        // Nothing beyond the last row read, and no row added to the sheet.
        EXPECT_EQ(sheet.text(int(c.expectedMarks.size()) + 1, n), "") << c.what;
        // The one extra row is the titles.
        EXPECT_EQ(sheet.rows.size(), c.rows.size() + 1) << c.what;
        total += c.inserted;
        EXPECT_EQ(goodsCount().toInt(), total) << c.what;
        // Some cases have no further check, and calling an empty std::function would throw.
        if (c.check)
            c.check();
    }
}

TEST_F(GoodsImportTest, AFieldThatIsNoGoodsColumnStopsBeforeAnything)
{
    MsgRecorder msgs;
    const QString before = goodsCount();
    // The 27th visible field of the delivered layout is the computed stock.
    SheetTable sheet = sheetOf({{"E1", "戊", "", "", "1"}});
    // The map counts from 0, so the 27th column has index 26.
    EXPECT_EQ(Imp::ColumnMap(27).value(26), "StockQty");
    // The field is refused before any row is read: the goods count stays as it was, and index 27,
    // where the mark would go, stays empty.
    EXPECT_EQ(Imp::Import(sheet, {27, 2, 0}), Imp::Outcome::UnknownField);
    EXPECT_EQ(msgs.last(), "字段StockQty在数据库中不存在,请不要导入此列!");
    EXPECT_EQ(goodsCount(), before);
    EXPECT_EQ(sheet.text(1, 27), "");
}

TEST_F(GoodsImportTest, RepairGivesEmptyAndUnknownCodesTheRoot)
{
    // The last value is the category; giving "" overrides the default of "1", which would leave
    // nothing to repair.
    AddGoods({"000001", "A1", "甲", "", "", ""});
    // No category has the code 999, so the repair has to treat it like an empty one.
    AddGoods({"000002", "A2", "乙", "", "", "999"});
    AddGoods({"000003", "A3", "丙", "", "", "1"});
    ExecuteSQL("UPDATE MMF SET LocateID = '101' WHERE MatID = '000003'");
    ASSERT_TRUE(Imp::RepairGoodsCodes());
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE SeriesID = '1'"), "3");
    // AddGoods sets no location, so A1 gets the root, while the known location 101 of A3 must
    // survive.
    EXPECT_EQ(goodsValue("A1", "LocateID"), "1");
    EXPECT_EQ(goodsValue("A3", "LocateID"), "101");
}

TEST_F(GoodsImportTest, TheMarkedCopyLiesBesideTheSource)
{
    // The name keeps its folder and stem, but the ending changes from .xls to .xlsx, the format
    // the copy is written in.
    EXPECT_EQ(Imp::ResultPath("/data/goods/新货.xls"), "/data/goods/新货_导入结果.xlsx");
}

TEST_F(GoodsImportTest, MarksGoAfterTheSheetsLastUsedColumn)
{
    SheetTable sheet = sheetOf({{"F1", "己", "", "", "1"}});
    // Leaves index 5 empty and puts a title at index 6, so the used width cannot be found by
    // stopping at the first gap.
    sheet.rows[0] << QVariant() << QStringLiteral("内部备注");
    // This row reaches index 8, further than the titles do, so the width has to be taken over the
    // rows and not from the title row.
    sheet.rows << QVariantList{"F2", "庚", "", "", "2", QVariant(), QVariant(), QVariant(), QStringLiteral("保留")};
    // The larger of the used width and the columns read decides: 9 against 5 gives 9, and 9
    // against 12 gives 12. An empty sheet with no columns still gives 1.
    EXPECT_EQ(Imp::MarkColumn(sheet, 5), 9);
    EXPECT_EQ(Imp::MarkColumn(sheet, 12), 12);
    EXPECT_EQ(Imp::MarkColumn(SheetTable(), 0), 1);
    MsgRecorder msgs;
    ASSERT_EQ(Imp::Import(sheet, {5, 2, 1}), Imp::Outcome::Done);
    EXPECT_EQ(marks(sheet, 9, 1, 2), (QStringList{Imp::kDone, Imp::kDone}));
    EXPECT_EQ(sheet.text(0, 6), "内部备注");
    EXPECT_EQ(sheet.text(2, 8), "保留");
    // Index 5 would be the place for the mark if only the five columns read counted; it must stay
    // empty.
    EXPECT_EQ(sheet.text(1, 5), "");
}

// Sheets saved by LibreOffice (tests/data/goods-import.*): a leading-zero code,
// Chinese names, a 13-digit barcode stored as a number, a zero-length text
// cell, decimals, and a hidden sixth column "内部备注" that the marked copy keeps.
TEST_F(GoodsImportTest, LibreOfficeSheetsImportEveryValue)
{
    struct Goods {
        const char* code;
        const char* name;
        const char* barcode;
        const char* category;
        const char* price;
    };
    // The codes must survive as text: "000123" keeps its zeros and "B 04" its inner blank. The
    // same goes for the leading zero of barcode 036000291452.
    const QList<Goods> expected{
        {"000123", "衬衫", "6901234567892", "上衣", "59.9"},
        {"A-02", "长裤", "", "", "128.5"},
        {"00789", "连衣裙·夏", "96385074", "新品类", "199"},
        {"B 04", "袜子", "036000291452", "", "0.35"},
    };
    // One entry per sheet row, the title first; the fourth is empty because that row has no note.
    const QStringList notes{"内部备注", "进价保密", "勿外传", "", "备注4"};
    for (const char* file : {"goods-import.xls", "goods-import.xlsx"}) {
        // Both files carry the same codes, so without this the second would meet nothing but
        // duplicates. Series is not cleared, so the second file finds the categories of the first.
        ExecuteSQL("DELETE FROM MMF");
        MsgRecorder msgs;
        SheetTable sheet;
        QString error;
        ASSERT_TRUE(ReadSheetFile((TestDb::DataDir() + QLatin1Char('/')) + file, sheet, &error))
            << file << " " << error.toStdString();
        // The default input reaches to sheet row 22, far past the four goods, so the end of the
        // sheet has to stop the reading.
        ASSERT_EQ(Imp::Import(sheet, {}), Imp::Outcome::Done) << file;
        EXPECT_EQ(msgs.count(), 0) << file;
        for (const Goods& g : expected) {
            const QString code = QString::fromUtf8(g.code);
            EXPECT_EQ(goodsValue(code, "Name"), QString::fromUtf8(g.name)) << file << " " << g.code;
            EXPECT_EQ(goodsValue(code, "BarCode"), QString::fromUtf8(g.barcode)) << file << " " << g.code;
            // Both sides pass through Money, so trailing zeros in the stored price make no
            // difference.
            EXPECT_EQ(Money::fromVariant(goodsValue(code, "RetailPrice")).toPlainString(),
                      Money::parse(QString::fromUtf8(g.price))->toPlainString())
                << file << " " << g.code;
            const QString series = goodsValue(code, "SeriesID");
            // A goods without a category must land at the root, code 1.
            if (*g.category)
                EXPECT_EQ(SQLFirstValue("SELECT Name FROM Series WHERE SeriesID = ?", {series}),
                          QString::fromUtf8(g.category))
                    << file << " " << g.code;
            else
                EXPECT_EQ(series, "1") << file << " " << g.code;
        }
        EXPECT_EQ(goodsCount(), "4") << file;
        // A-02's empty barcode cell is stored as '', as typing nothing stores it.
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE BarCode = ''"), "1") << file;
        // The marked copy: every source column as it was, the marks after the
        // hidden one, none past the sheet's last row.
        EXPECT_EQ(marks(sheet, 6, 1, 5), (QStringList{Imp::kDone, Imp::kDone, Imp::kDone, Imp::kDone, QString()}))
            << file;
        // The hidden column has index 5, right before the marks at index 6.
        for (int r = 0; r < notes.size(); ++r)
            EXPECT_EQ(sheet.text(r, 5), notes[r]) << file << " row " << r;
        QTemporaryDir dir;
        const QString copy = dir.filePath("copy.xlsx");
        ASSERT_EQ(WriteSheetXlsx(copy, sheet), SheetResult::Ok);
        SheetTable back;
        ASSERT_TRUE(ReadSheetFile(copy, back));
        // Five rows by seven columns covers the titles, the hidden notes and the marks, so the
        // written file is compared cell by cell with the sheet in memory.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c <= 6; ++c)
                EXPECT_EQ(back.text(r, c), sheet.text(r, c)) << file << " " << r << "," << c;
    }
}

// Empty text cells come in as '' from every file type, so the goods find's
// "empty barcode" finds the goods and "not empty" passes them over.
TEST_F(GoodsImportTest, EmptyTextCellsAreStoredEmptyInEveryFileType)
{
    // One set of rows feeds the workbook and both text files, so a difference in the result can
    // only come from the file type.
    const QList<QVariantList> rows{
        {"货号", "品名", "条码", "货品分类", "零售价", "英文名称", "规格"},
        {"G1", "衬衫", "6901", "", "12", "Shirt", "L"},
        {"G2", "长裤", "", "", "", "", ""},
    };
    auto csvText = [&] {
        QString text;
        for (const QVariantList& row : rows) {
            QStringList cells;
            // Cells are joined without quotes, so no value in the rows above may hold a comma, a
            // quote or a line break.
            for (const QVariant& v : row)
                cells << v.toString();
            text += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        }
        return text;
    };
    QTemporaryDir dir;
    // Returns the full path. The file is closed when f goes out of scope, so its bytes are on disk
    // before the import opens it.
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    SheetTable written;
    written.rows = rows;
    const QString xlsx = dir.filePath("goods.xlsx");
    ASSERT_EQ(WriteSheetXlsx(xlsx, written), SheetResult::Ok);
    QStringEncoder gbk("GB18030");
    // Neither text file starts with a byte order mark, so the reader has to tell UTF-8 from
    // GB18030 without one.
    const QStringList files{xlsx, write("utf8.csv", csvText().toUtf8()), write("gbk.csv", gbk.encode(csvText()))};
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // The three files hold the same codes, so the goods of the previous one have to go first.
        ExecuteSQL("DELETE FROM MMF");
        MsgRecorder msgs;
        SheetTable sheet;
        QString error;
        ASSERT_TRUE(ReadSheetFile(file, sheet, &error)) << error.toStdString();
        ASSERT_EQ(Imp::Import(sheet, {7, 2, 1}), Imp::Outcome::Done);
        EXPECT_EQ(marks(sheet, 7, 1, 2), (QStringList{Imp::kDone, Imp::kDone}));
        // In SQL a NULL is not equal to '', so the count drops to 0 if any of these empty cells is
        // stored as NULL.
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE Code = 'G2' AND BarCode = '' AND EnglishName = ''"
                                " AND Model = '' AND Name = ?",
                                {QStringLiteral("长裤")}),
                  "1");
        EXPECT_EQ(goodsValue("G1", "EnglishName"), "Shirt");
        // The two options split the goods between them: "全部为空" has to find G2 alone and "不为空" G1
        // alone.
        for (const auto& [option, code] : {std::pair{"全部为空", "G2"}, std::pair{"不为空", "G1"}}) {
            MMFFindInput in;
            in.barOption = QString::fromUtf8(option);
            const SqlCondition c = MMFFindData::Condition(in);
            QSqlQuery q = OpenPassedOn("SELECT Code FROM MMF WHERE " + c.sql + " ORDER BY Code", c.params);
            QStringList found;
            while (q.next())
                found << FieldText(q, 0);
            EXPECT_EQ(found, QStringList{code}) << option;
        }
    }
}
