#include "Spreadsheet.h"

#include <QFile>
#include <QStandardItemModel>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

SheetExport sampleSheet(int rows)
{
    SheetExport s;
    s.title = QStringLiteral("供应商列表");
    s.columns = {{QStringLiteral("编号"), false}, {QStringLiteral("单价"), true}, {QStringLiteral("备注"), false}};
    s.rowCount = rows;
    s.text = [](int r, int c) {
        switch (c) {
        case 0: return r == 0 ? QStringLiteral("000123") : QString::number(r);
        case 1: return r == 0 ? QStringLiteral("12.5") : QStringLiteral("1,234.5");
        default: return QStringLiteral("鞋 12\"");
        }
    };
    s.footer = {QStringLiteral("合计: 2行"), QStringLiteral("1247"), QString()};
    return s;
}

} // namespace

TEST(Spreadsheet, ExportThenReadKeepsTextsAndNumbers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.xlsx");
    ASSERT_EQ(ExportSheetXlsx(path, sampleSheet(2)), SheetResult::Ok);
    SheetTable t;
    QString error;
    ASSERT_TRUE(ReadSheetFile(path, t, &error)) << error.toStdString();
    EXPECT_EQ(t.text(SheetTitleRow, 2), QStringLiteral("供应商列表"));
    EXPECT_EQ(t.text(SheetHeaderRow, 0), QStringLiteral("编号"));
    const int first = SheetFirstDataRow;
    EXPECT_EQ(t.cell(first, 0).typeId(), QMetaType::QString);
    EXPECT_EQ(t.cell(first, 0).toString(), QStringLiteral("000123"));
    EXPECT_EQ(t.cell(first, 1).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(t.cell(first, 1).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(t.cell(first + 1, 1).toDouble(), 1234.5);
    EXPECT_EQ(t.cell(first + 1, 0).typeId(), QMetaType::QString);  // "1" in a text column stays text
    EXPECT_EQ(t.text(first, 2), QStringLiteral("鞋 12\""));         // quotes arrive as typed
    EXPECT_EQ(t.text(first + 2, 0), QStringLiteral("合计: 2行"));
    EXPECT_DOUBLE_EQ(t.cell(first + 2, 1).toDouble(), 1247);
}

TEST(Spreadsheet, CancelledExportLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.xlsx");
    int calls = 0;
    auto cancelSecond = [&](int, int) { return ++calls < 2; };
    EXPECT_EQ(ExportSheetXlsx(path, sampleSheet(2000), cancelSecond), SheetResult::Cancelled);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(ExportSheetXlsx(dir.filePath("no/such/dir/x.xlsx"), sampleSheet(1)), SheetResult::Failed);
}

TEST(Spreadsheet, ModelColumnsAreNumericByTheirValues)
{
    QStandardItemModel m(2, 2);
    m.setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("数量")});
    m.setData(m.index(0, 0), QStringLiteral("007"));
    m.setData(m.index(0, 1), 3.0);
    m.setData(m.index(1, 1), 4);
    const SheetExport s = SheetFromModel(&m, {1, 0});
    ASSERT_EQ(s.columns.size(), 2);
    EXPECT_EQ(s.columns[0].caption, QStringLiteral("数量"));
    EXPECT_TRUE(s.columns[0].numeric);
    EXPECT_FALSE(s.columns[1].numeric);
    EXPECT_EQ(s.text(0, 1), QStringLiteral("007"));
}

TEST(Spreadsheet, CsvInUtf8OrGbk)
{
    QTemporaryDir dir;
    const QString csv = QStringLiteral("编号,名称,备注\r\n000123,\"红星, 鞋业\",\"说\"\"好\"\"\"\n,末行,\n");
    struct Case { const char* name; QByteArray bytes; };
    QStringEncoder gbk("GB18030");
    const Case cases[] = {{"u.csv", QByteArray("\xEF\xBB\xBF") + csv.toUtf8()}, {"g.csv", gbk.encode(csv)}};
    for (const Case& c : cases) {
        QFile f(dir.filePath(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        SheetTable t;
        ASSERT_TRUE(ReadSheetFile(f.fileName(), t)) << c.name;
        ASSERT_EQ(t.rows.size(), 3) << c.name;
        EXPECT_EQ(t.text(0, 0), QStringLiteral("编号")) << c.name;
        EXPECT_EQ(t.text(1, 0), QStringLiteral("000123"));
        EXPECT_EQ(t.text(1, 1), QStringLiteral("红星, 鞋业"));
        EXPECT_EQ(t.text(1, 2), QStringLiteral("说\"好\""));
        EXPECT_TRUE(t.cell(2, 0).isNull());
        EXPECT_EQ(t.text(2, 1), QStringLiteral("末行"));
    }
    SheetTable t;
    EXPECT_FALSE(ReadSheetFile(dir.filePath("none.xls"), t));
    EXPECT_FALSE(ReadSheetFile(dir.filePath("x.doc"), t));
}
