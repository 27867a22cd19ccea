/*
 * Tests writing and reading spreadsheets as .xlsx, .xls and CSV: values must survive the round
 * trip, and broken input must be refused with a reason. Most tests build a SheetExport or raw
 * bytes, put them into a temporary directory and read them back with ReadSheetFile into a
 * SheetTable. The zip helpers open .xlsx files below that level, to craft entries the exporter
 * would not write and to look at the stored XML. An exported sheet starts with title and header
 * rows, so its data is found from SheetFirstDataRow on, while other files are read from row 0. The
 * mutation tests use fixed seeds to repeat the same sequence of random numbers.
 */
#include "Spreadsheet.h"
#include "TestDb.h"

#include <QFile>
#include <QLocale>
#include <QStandardItemModel>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iterator>
#include <zip.h>

namespace {

// The cells come from a function of row and column. It captures nothing, so it remains valid after
// this helper has returned.
SheetExport sampleSheet(int rows)
{
    SheetExport s;
    s.title = QStringLiteral("供应商列表");
    s.columns = {{QStringLiteral("编号"), false}, {QStringLiteral("单价"), true}, {QStringLiteral("备注"), false}};
    s.rowCount = rows;
    s.text = [](int r, int c) {
        switch (c) {
        // Row 0 has leading zeros, which a conversion to a number would lose.
        case 0: return r == 0 ? QStringLiteral("000123") : QString::number(r);
        // Later rows have a thousands separator, which must be gone once the numeric column is
        // stored.
        case 1: return r == 0 ? QStringLiteral("12.5") : QStringLiteral("1,234.5");
        default: return QStringLiteral("鞋 12\"");
        }
    };
    // The footer has a text, a number and an empty cell. For two rows the number is the sum 12.5 +
    // 1234.5 = 1247.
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
    // The type is checked besides the value, because a text "12.5" would convert to the same
    // double.
    EXPECT_EQ(t.cell(first, 1).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(t.cell(first, 1).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(t.cell(first + 1, 1).toDouble(), 1234.5);
    EXPECT_EQ(t.cell(first + 1, 0).typeId(), QMetaType::QString);  // "1" in a text column stays text
    EXPECT_EQ(t.text(first, 2), QStringLiteral("鞋 12\""));         // quotes arrive as typed
    // The footer follows directly on the two data rows, hence first + 2.
    EXPECT_EQ(t.text(first + 2, 0), QStringLiteral("合计: 2行"));
    EXPECT_DOUBLE_EQ(t.cell(first + 2, 1).toDouble(), 1247);
}

TEST(Spreadsheet, CancelledExportLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.xlsx");
    int calls = 0;
    // Lets the first progress call pass and cancels at the second, when the export is already
    // under way.
    auto cancelSecond = [&](int, int) { return ++calls < 2; };
    EXPECT_EQ(ExportSheetXlsx(path, sampleSheet(2000), cancelSecond), SheetResult::Cancelled);
    // A cancelled export must not leave half a file that could be taken for a finished one.
    EXPECT_FALSE(QFile::exists(path));
    // A target that cannot be created is Failed, which callers can tell from Cancelled.
    EXPECT_EQ(ExportSheetXlsx(dir.filePath("no/such/dir/x.xlsx"), sampleSheet(1)), SheetResult::Failed);
}

TEST(Spreadsheet, ModelColumnsAreNumericByTheirValues)
{
    QStandardItemModel m(2, 2);
    m.setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("数量")});
    // A text made of digits is still a text. Whether a column is numeric depends on the types of
    // its values, so this one is not.
    m.setData(m.index(0, 0), QStringLiteral("007"));
    m.setData(m.index(0, 1), 3.0);
    m.setData(m.index(1, 1), 4);
    // The list picks the model columns and their order, so export column 0 is model column 1.
    const SheetExport s = SheetFromModel(&m, {1, 0});
    ASSERT_EQ(s.columns.size(), 2);
    EXPECT_EQ(s.columns[0].caption, QStringLiteral("数量"));
    EXPECT_TRUE(s.columns[0].numeric);
    EXPECT_FALSE(s.columns[1].numeric);
    // The column number counts in the exported order: column 1 here reads model column 0.
    EXPECT_EQ(s.text(0, 1), QStringLiteral("007"));
}

TEST(Spreadsheet, CsvInUtf8OrGbk)
{
    QTemporaryDir dir;
    // Covers a comma inside quotes, doubled quotes for a literal one, both kinds of line end and a
    // last row whose outer cells are empty.
    const QString csv = QStringLiteral("编号,名称,备注\r\n000123,\"红星, 鞋业\",\"说\"\"好\"\"\"\n,末行,\n");
    struct Case { const char* name; QByteArray bytes; };
    QStringEncoder gbk("GB18030");
    // GB18030 contains GBK, so its bytes stand for a GBK file. The UTF-8 case begins with a byte
    // order mark.
    const Case cases[] = {{"u.csv", QByteArray("\xEF\xBB\xBF") + csv.toUtf8()}, {"g.csv", gbk.encode(csv)}};
    for (const Case& c : cases) {
        QFile f(dir.filePath(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        SheetTable t;
        ASSERT_TRUE(ReadSheetFile(f.fileName(), t)) << c.name;
        ASSERT_EQ(t.rows.size(), 3) << c.name;
        // A byte order mark left in place would become part of this first cell.
        EXPECT_EQ(t.text(0, 0), QStringLiteral("编号")) << c.name;
        EXPECT_EQ(t.text(1, 0), QStringLiteral("000123"));
        EXPECT_EQ(t.text(1, 1), QStringLiteral("红星, 鞋业"));
        EXPECT_EQ(t.text(1, 2), QStringLiteral("说\"好\""));
        // An empty cell is null and not an empty text.
        EXPECT_TRUE(t.cell(2, 0).isNull());
        EXPECT_EQ(t.text(2, 1), QStringLiteral("末行"));
    }
    SheetTable t;
    // The error argument may be left out; the result alone then tells that nothing was read.
    EXPECT_FALSE(ReadSheetFile(dir.filePath("none.xls"), t));
    EXPECT_FALSE(ReadSheetFile(dir.filePath("x.doc"), t));
}

namespace {

using Entries = QList<QPair<QByteArray, QByteArray>>;

// Writes the entries into a zip archive (stored or deflated).
bool writeZip(const QString& path, const Entries& entries, bool compress = true)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const auto& e : entries) {
        // libzip copies the data when the archive is closed; keep it alive until then.
        zip_source_t* src = zip_source_buffer(z, e.second.constData(), zip_uint64_t(e.second.size()), 0);
        const zip_int64_t i = zip_file_add(z, e.first.constData(), src, ZIP_FL_OVERWRITE);
        // After a successful add the archive owns the source. On failure it still belongs to this
        // function and must be freed here, before the archive is given up.
        if (i < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
        if (!compress)
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    // Nothing is written before the close, so its result decides whether the file exists as
    // wanted.
    return zip_close(z) == 0;
}

// Returns names and unpacked contents in archive order, or an empty list when the archive does not
// open.
Entries readZip(const QString& path)
{
    Entries out;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        // The name belongs to the archive, so it is copied before the archive is closed.
        out << qMakePair(QByteArray(st.name), data);
    }
    zip_close(z);
    return out;
}

QByteArray sheetXml(const QByteArray& rows)
{
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" + rows + "</sheetData></worksheet>";
}

// The reference goes in unchecked, so that the tests can also write malformed ones.
QByteArray inlineCell(const QByteArray& ref)
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>x</t></is></c>";
}

// ASSERT_TRUE returns from the function it is in and so needs a void one; the calling test goes on
// after such a failure. The file is closed, and thereby complete, when f goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(Spreadsheet, CraftedXlsxIsRefusedWithAReason)
{
    QTemporaryDir dir;
    QByteArray wideRows;  // one cell in the last column of each row
    // XFD is column 16384, so 130 rows reaching that far span 130 * 16384 = 2129920 cells. That is
    // past the limit of 2000000 although just 130 cells are written.
    for (int r = 1; r <= 130; ++r)
        wideRows += "<row r=\"" + QByteArray::number(r) + "\">" + inlineCell("XFD" + QByteArray::number(r)) + "</row>";
    // A reader that called itself once per level would run out of stack at this depth.
    const QByteArray deep = QByteArray("<r>").repeated(200000) + "<t>x</t>" + QByteArray("</r>").repeated(200000);
    // Every case is a whole archive with the exact reason expected. XFE is the first column past
    // XFD, and the long row of Z would overflow a column number that is added up without a limit.
    struct Case {
        const char* what;
        Entries entries;
        const char* reason;
    } cases[] = {
        {"lower-case reference", {{"xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\">" + inlineCell("a1") + "</row>")}},
         "单元格引用不正确: a1"},
        {"digits-only reference", {{"xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\">" + inlineCell("12") + "</row>")}},
         "单元格引用不正确: 12"},
        {"overflowing column", {{"xl/worksheets/sheet1.xml",
                                 sheetXml("<row r=\"1\">" + inlineCell("ZZZZZZZZZZZZZZ1") + "</row>")}},
         "单元格引用不正确: ZZZZZZZZZZZZZZ1"},
        {"column past XFD", {{"xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\">" + inlineCell("XFE1") + "</row>")}},
         "单元格引用不正确: XFE1"},
        {"row 10^9", {{"xl/worksheets/sheet1.xml", sheetXml("<row r=\"1000000000\">" + inlineCell("A1") + "</row>")}},
         "行号不正确: 1000000000"},
        {"row 0", {{"xl/worksheets/sheet1.xml", sheetXml("<row r=\"0\"/>")}}, "行号不正确: 0"},
        {"nested shared strings", {{"xl/worksheets/sheet1.xml", sheetXml("")},
                                   {"xl/sharedStrings.xml", "<sst><si>" + deep + "</si></sst>"}},
         "文件中的xl/sharedStrings.xml嵌套过深,不能读入"},
        {"nested sheet", {{"xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>" + deep +
                                                                "</is></c></row>")}},
         "文件中的xl/worksheets/sheet1.xml嵌套过深,不能读入"},
        {"too many cells", {{"xl/worksheets/sheet1.xml", sheetXml(wideRows)}}, "表格过大(超过2000000个单元格),不能读入"},
    };
    const QString path = dir.filePath("bad.xlsx");
    for (const Case& c : cases) {
        ASSERT_TRUE(writeZip(path, c.entries)) << c.what;
        SheetTable t;
        // A row put in beforehand shows whether a refused read touches the caller's table.
        t.rows = {{QStringLiteral("kept")}};
        QString error;
        EXPECT_FALSE(ReadSheetFile(path, t, &error)) << c.what;
        EXPECT_EQ(error, QString::fromUtf8(c.reason)) << c.what;
        EXPECT_EQ(t.text(0, 0), QStringLiteral("kept")) << c.what;  // left as it was
    }

    // A declared size that cannot be allocated: the archive claims 4 GB for a stored entry.
    const QByteArray xml = sheetXml("<row r=\"1\">" + inlineCell("A1") + "</row>");
    // The entry is stored without compression, so its header can be changed in place.
    ASSERT_TRUE(writeZip(path, {{"xl/worksheets/sheet1.xml", xml}}, false));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray zip = f.readAll();
    f.close();
    // Little-endian 0xFFFFFFF0, just below 4 GB. It avoids 0xFFFFFFFF, which in a zip means that
    // the size is given in a ZIP64 field.
    const char huge[4] = {char(0xF0), char(0xFF), char(0xFF), char(0xFF)};
    // These are the signatures of a local file header and of a central directory entry. The
    // archive has one entry, so the first hit of each is the right one.
    const qsizetype local = zip.indexOf("PK\x03\x04"), central = zip.indexOf("PK\x01\x02");
    ASSERT_GE(local, 0);
    ASSERT_GE(central, 0);
    // The unpacked size is at offset 22 of the local header and at offset 24 of the central entry.
    // Both get the same value, so that the two do not contradict each other.
    zip.replace(local + 22, 4, huge, 4);
    zip.replace(central + 24, 4, huge, 4);
    writeFile(path, zip);
    SheetTable t;
    QString error;
    EXPECT_FALSE(ReadSheetFile(path, t, &error));
    EXPECT_EQ(error, "文件中的xl/worksheets/sheet1.xml过大,不能读入");

    // Sound cells still read: a reference up to XFD, rows without "r" follow on.
    ASSERT_TRUE(writeZip(path, {{"xl/worksheets/sheet1.xml",
                                 sheetXml("<row r=\"2\">" + inlineCell("C2") + "</row><row>" + inlineCell("XFD3") +
                                          "</row>")}}));
    ASSERT_TRUE(ReadSheetFile(path, t, &error)) << error.toStdString();
    // Row "2" leaves an empty first row, and the row without a number becomes the third.
    ASSERT_EQ(t.rows.size(), 3);
    EXPECT_EQ(t.text(1, 2), "x");
    // XFD is column 16384 counted from one, so index 16383.
    EXPECT_EQ(t.text(2, 16383), "x");
}

// Amounts reach the file as the decimals they are, not as the binary
// fraction a double holds (0.07 is no 0.07000000000000001), on both writers.
TEST(Spreadsheet, AmountsAreStoredAsTheirDecimals)
{
    const QStringList amounts{"0.07", "0.1", "0.3", "-0.07", "1234.5678", "19.99", "123456.78", "12"};
    QTemporaryDir dir;
    SheetExport list;
    list.columns = {{QStringLiteral("金额"), true}};
    list.rowCount = int(amounts.size());
    // The list hands over the amounts as texts, while the table below holds doubles; both writers
    // must arrive at the same decimals.
    list.text = [&amounts](int r, int) { return amounts[r]; };
    SheetTable table;
    for (int r = 0; r < amounts.size(); ++r)
        table.setCell(r, 0, QLocale::c().toDouble(amounts[r]));
    const QString exported = dir.filePath("export.xlsx"), written = dir.filePath("written.xlsx");
    ASSERT_EQ(ExportSheetXlsx(exported, list), SheetResult::Ok);
    ASSERT_EQ(WriteSheetXlsx(written, table), SheetResult::Ok);
    for (const QString& path : {exported, written}) {
        SCOPED_TRACE(path.toStdString());
        QByteArray xml;
        for (const auto& [name, data] : readZip(path))
            if (name == "xl/worksheets/sheet1.xml")
                xml = data;
        ASSERT_FALSE(xml.isEmpty());
        // The tags on both sides make the match exact: 0.07 with further digits would not be
        // found.
        for (const QString& a : amounts)
            EXPECT_TRUE(xml.contains("<v>" + a.toLatin1() + "</v>")) << a.toStdString() << "\n" << xml.toStdString();
        // None of the amounts has such a run of zeros, so one in the file would come from a double
        // written with too many digits.
        EXPECT_FALSE(xml.contains("00000000")) << xml.toStdString();
        SheetTable back;
        ASSERT_TRUE(ReadSheetFile(path, back));
        // The export has title and header rows above its data, while WriteSheetXlsx writes the
        // table from row 0.
        const int first = path == exported ? SheetFirstDataRow : 0;
        for (int r = 0; r < amounts.size(); ++r)
            EXPECT_EQ(back.cell(first + r, 0).toDouble(), QLocale::c().toDouble(amounts[r])) << r;
    }
}

TEST(Spreadsheet, CsvThatIsNoTextOrHasAnOpenQuoteIsRefused)
{
    QTemporaryDir dir;
    QByteArray random;
    // A fixed seed gives the same bytes on every run, so the case cannot pass or fail by chance.
    quint32 seed = 17;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        random += char(seed >> 24);
    }
    QByteArray utf16("\xFF\xFE", 2);
    // Appends the two bytes of each QChar as they lie in memory, which on a little-endian machine
    // fits the mark FF FE above.
    for (const QChar ch : QStringLiteral("编号,名称\r\n1,鞋\r\n"))
        utf16 += QByteArray(reinterpret_cast<const char*>(&ch), 2);
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"random bytes", random, "不是UTF-8或GBK编码的文本"},
        {"UTF-16", utf16, "不是UTF-8或GBK编码的文本"},
        {"open quote", "编号,名称\n1,\"鞋\n2,帽\n", "中的引号没有配对"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath("bad.csv");
        writeFile(path, c.bytes);
        SheetTable t;
        QString error;
        EXPECT_FALSE(ReadSheetFile(path, t, &error)) << c.what;
        // The message has more text around the reason, so only the reason is searched for.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(t.rows.isEmpty()) << c.what;
    }
}

// Seeded mutations of a sound file (its XML and its raw bytes): each read
// either succeeds or is refused with a reason, and none crashes.
TEST(Spreadsheet, MutatedFilesNeverCrashTheReader)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("base.xlsx");
    ASSERT_EQ(ExportSheetXlsx(base, sampleSheet(20)), SheetResult::Ok);
    const Entries entries = readZip(base);
    ASSERT_FALSE(entries.isEmpty());
    QFile bf(base);
    ASSERT_TRUE(bf.open(QIODevice::ReadOnly));
    const QByteArray baseBytes = bf.readAll();
    bf.close();

    quint64 state = 20240917;
    auto next = [&state](quint32 bound) {
        // The state moves on even for a bound of 0, where the result is 0 and no division takes
        // place. The upper 31 bits are used.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return bound ? quint32(state >> 33) % bound : 0u;
    };
    // Fragments with a meaning in sheet XML, so that an insertion often gives a new structure or a
    // bad reference and not mere noise.
    const QByteArray pieces[] = {"<", ">", "\"", "/", "r=\"", "a1", "A", "0", "9999999999", "<row>", "<c r=\"B", "t=\"s\"",
                                 "<v>", "</v>", "<si><t>", "&#0;", "\xff", "XFD", "-1"};
    // Takes its own copy and returns it changed, so the base data stays sound for the next run.
    auto mutate = [&](QByteArray data) {
        const int edits = 1 + int(next(8));
        // One to eight edits. An edit may empty the data, and then there is no position left to
        // choose.
        for (int e = 0; e < edits && !data.isEmpty(); ++e) {
            const qsizetype at = next(quint32(data.size()));
            switch (next(5)) {
            case 0: data[at] = char(next(256)); break;
            case 1: data.remove(at, 1 + next(16)); break;
            case 2: data.insert(at, pieces[next(std::size(pieces))]); break;
            // Copies up to 64 bytes from elsewhere in the data, which repeats or nests parts of
            // the markup.
            case 3: data.insert(at, data.mid(next(quint32(data.size())), 1 + next(64))); break;
            default: data.truncate(at); break;
            }
        }
        return data;
    };

    const QString path = dir.filePath("m.xlsx");
    const QString csv = dir.filePath("m.csv");
    const QByteArray csvBase = QStringLiteral("编号,名称,备注\r\n000123,\"红星, 鞋业\",\"说\"\"好\"\"\"\n").toUtf8();
    int read = 0, refused = 0;
    for (int run = 0; run < 2400; ++run) {
        // The runs take turns: changed XML in a sound archive, changed bytes of the archive
        // itself, and changed CSV text.
        const int kind = run % 3;
        if (kind == 0) {
            Entries m = entries;
            for (auto& e : m)
                if (e.first.endsWith(".xml") && next(2))
                    e.second = mutate(e.second);
            // The archive is written anew with matching checksums, so the damage reaches the XML
            // parser and is not stopped by the unzipping.
            ASSERT_TRUE(writeZip(path, m, false));
        } else if (kind == 1) {
            writeFile(path, mutate(baseBytes));
        } else {
            writeFile(csv, mutate(csvBase));
        }
        SheetTable t;
        QString error;
        if (ReadSheetFile(kind == 2 ? csv : path, t, &error)) {
            ++read;
        } else {
            ++refused;
            // A refusal without a reason would leave the user with nothing to act on.
            EXPECT_FALSE(error.isEmpty()) << "run " << run;
        }
    }
    // Both outcomes must occur, or the edits would be too weak or too strong to test anything.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

TEST(Spreadsheet, CaptionsSplitIntoTitleLevels)
{
    struct Case {
        const char* caption;
        int levels;
        QStringList parts;
    };
    // The result has as many parts as there are levels, filled up with empty texts: "款号" at two
    // levels gives "款号" and "".
    const Case cases[] = {
        {"尺码|S", 2, {"尺码", "S"}},
        {"款号", 2, {"款号", ""}},
        {"|A|B", 2, {"|A", "B"}},       // a bar in first place does not cut
        {"A|B|C", 2, {"A", "B"}},       // parts beyond the levels are dropped
        {"A|B", 1, {"A"}},
        {"A||C", 3, {"A", "|C", ""}},    // nor after a cut
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCaptionLevels(QString::fromUtf8(c.caption), c.levels), c.parts) << c.caption;
}

TEST(Spreadsheet, HeaderLevelsAreMergedFramedAndReadBack)
{
    // 25 captions of one level and one of two: two header rows, the first 20
    // single-level columns merged down.
    SheetExport s;
    s.title = QStringLiteral("入库单");
    s.columns << SheetColumn{QStringLiteral("尺码|S"), true};
    // Sheet column i + 1 gets caption i, so the numeric one with i == 1 is sheet column 2.
    for (int i = 0; i < 25; ++i)
        s.columns << SheetColumn{QStringLiteral("列%1").arg(i), i == 1};
    s.rowCount = 1;
    // Column 1 is a text column and must keep its leading zeros; the others hold 7.
    s.text = [](int, int c) { return c == 1 ? QStringLiteral("000123") : QStringLiteral("7"); };
    s.footer = {QStringLiteral("9"), QStringLiteral("合计: 1行")};
    SetSheetHeaderLevels(s, 2);
    // The levels must be set before the export, which takes the header rows and merged columns
    // from the SheetExport.
    ASSERT_EQ(s.headerRows.size(), 2);
    EXPECT_EQ(s.mergedHeaderColumns.size(), 20);
    EXPECT_EQ(s.mergedHeaderColumns.first(), 1);
    // Columns 1 to 20 are merged. Columns 21 to 25 have one level too but stay unmerged because of
    // the limit of 20.
    EXPECT_EQ(s.mergedHeaderColumns.last(), 20);

    QTemporaryDir dir;
    const QString path = dir.filePath("bill.xlsx");
    ASSERT_EQ(ExportSheetXlsx(path, s), SheetResult::Ok);
    SheetTable t;
    ASSERT_TRUE(ReadSheetFile(path, t));
    EXPECT_EQ(t.text(SheetTitleRow, 3), QStringLiteral("入库单"));
    EXPECT_EQ(t.text(SheetHeaderRow, 0), QStringLiteral("尺码"));
    EXPECT_EQ(t.text(SheetHeaderRow + 1, 0), QStringLiteral("S"));
    EXPECT_EQ(t.text(SheetHeaderRow, 1), QStringLiteral("列0"));
    // The lower cell of a merged pair is empty; the caption is in the upper one.
    EXPECT_EQ(t.text(SheetHeaderRow + 1, 1), QString());
    // Two header rows push the data down by one against a sheet with a single header row.
    const int first = SheetHeaderRow + 2;
    EXPECT_EQ(t.cell(first, 1).typeId(), QMetaType::QString);
    EXPECT_EQ(t.text(first, 1), QStringLiteral("000123"));
    EXPECT_EQ(t.cell(first, 0).typeId(), QMetaType::Double);
    EXPECT_EQ(t.text(first + 1, 1), QStringLiteral("合计: 1行"));

    QByteArray sheetXml, styles;
    for (const auto& e : readZip(path)) {
        if (e.first == "xl/worksheets/sheet1.xml")
            sheetXml = e.second;
        if (e.first == "xl/styles.xml")
            styles = e.second;
    }
    EXPECT_EQ(sheetXml.count("<mergeCell "), 20);
    // Column 1 is B, and the two header rows are sheet rows 5 and 6. V is column 21, the first one
    // past the limit.
    EXPECT_TRUE(sheetXml.contains("<mergeCell ref=\"B5:B6\"/>")) << sheetXml.toStdString();
    EXPECT_FALSE(sheetXml.contains("<mergeCell ref=\"V5:V6\"/>"));
    EXPECT_TRUE(styles.contains("FFC0C0C0")) << "silver header cells";
    EXPECT_TRUE(styles.contains("horizontal=\"center\""));

    // One level: no merging, the rows right below the header as before.
    SheetExport one = s;
    // Works on a copy that already has two levels, so setting one level must also undo the header
    // rows and merges. The caption "尺码|S" then shows just its first part.
    SetSheetHeaderLevels(one, 1);
    ASSERT_EQ(ExportSheetXlsx(path, one), SheetResult::Ok);
    ASSERT_TRUE(ReadSheetFile(path, t));
    EXPECT_EQ(t.text(SheetHeaderRow, 0), QStringLiteral("尺码"));
    EXPECT_EQ(t.text(SheetFirstDataRow, 1), QStringLiteral("000123"));
}

namespace {

// The one message for every .xls that cannot be read, whatever is wrong with it.
const QString kUnreadableXls = QStringLiteral("无法读取此Excel文件,请另存为.xlsx后再导入!");

// Gives an empty array when the file cannot be opened, so tests that cut or change the bytes first
// assert that there are some.
QByteArray dataFile(const char* name)
{
    QFile f((TestDb::DataDir() + QLatin1Char('/')) + QString::fromUtf8(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Sheets saved by LibreOffice Calc (tests/data), among them one with a
// zero-length text cell, which Debian's freexl opens without a handle.
TEST(Spreadsheet, LibreOfficeXlsReadsEveryValue)
{
    SheetTable t;
    QString error;
    ASSERT_TRUE(ReadSheetFile(TestDb::DataDir() + QStringLiteral("/empty-text-cell.xls"), t, &error)) << error.toStdString();
    ASSERT_EQ(t.rows.size(), 1);
    EXPECT_EQ(t.text(0, 0), "x");
    // The second cell exists with a text of length zero, and it must not stop the whole sheet from
    // being read.
    EXPECT_EQ(t.text(0, 1), "");

    // Texts (leading zeros, Chinese, an empty one), a 13-digit number, decimals, a hidden column.
    const QList<QVariantList> expected{
        {"货号", "品名", "条码", "货品分类", "零售价", "内部备注"},
        {"000123", "衬衫", 6901234567892.0, "上衣", 59.9, "进价保密"},
        {"A-02", "长裤", "", QVariant(), 128.5, "勿外传"},
        {"00789", "连衣裙·夏", "96385074", "新品类", 199.0, QVariant()},
        {"B 04", "袜子", "036000291452", "", 0.35, "备注4"},
    };
    // The same sheet in both formats has to give the same cells, hidden column included.
    for (const char* file : {"goods-import.xls", "goods-import.xlsx"}) {
        SheetTable g;
        ASSERT_TRUE(ReadSheetFile((TestDb::DataDir() + QLatin1Char('/')) + file, g, &error)) << error.toStdString();
        ASSERT_EQ(g.rows.size(), expected.size()) << file;
        for (int r = 0; r < expected.size(); ++r)
            for (int c = 0; c < 6; ++c) {
                const QVariant want = expected[r][c];
                // Fifteen significant digits show 6901234567892 in full and 0.35 without a binary
                // tail. In this comparison a null and an empty text look alike.
                EXPECT_EQ(g.text(r, c), want.typeId() == QMetaType::Double ? QLocale::c().toString(want.toDouble(), 'g', 15)
                                                                              : want.toString())
                    << file << " " << r << "," << c;
                // Codes such as "96385074" are texts in the sheet, so only cells expected as
                // doubles are checked for that type.
                if (want.typeId() == QMetaType::Double)
                    EXPECT_EQ(g.cell(r, c).typeId(), QMetaType::Double) << file << " " << r << "," << c;
            }
    }
}

// Cells read as a person sees them in the sheet: a number shown as a date
// comes in as that date (with its time when the format shows one), a number
// stays a number, and an empty text is null in every file type.
TEST(Spreadsheet, DatesComeInAsTheirTextAndEmptyCellsAsNull)
{
    const QList<QVariantList> expected{
        {"货号", "到货日期", "盘点时间", "时刻", "单价", "备注"},
        {"A100", "2026-03-01", "2026-03-01 08:30:00", "17:45:00", 46082.0, QVariant()},
        {"A101", "1999-12-31", QVariant(), QVariant(), 59.9, "备注2"},
    };
    for (const char* file : {"sheet-dates.xls", "sheet-dates.xlsx"}) {
        SCOPED_TRACE(file);
        SheetTable t;
        QString error;
        ASSERT_TRUE(ReadSheetFile((TestDb::DataDir() + QLatin1Char('/')) + file, t, &error)) << error.toStdString();
        ASSERT_EQ(t.rows.size(), expected.size());
        for (int r = 0; r < expected.size(); ++r)
            for (int c = 0; c < expected[r].size(); ++c) {
                const QVariant want = expected[r][c];
                const QVariant got = t.cell(r, c);
                // An invalid variant is expected for an empty cell; an empty string would have a
                // type and fail here.
                EXPECT_EQ(got.typeId(), want.isNull() ? QMetaType::UnknownType : want.typeId()) << r << "," << c;
                EXPECT_EQ(got, want) << r << "," << c << " " << got.toString().toStdString();
            }
    }
    // The same rule for a CSV's empty cells, quoted or not.
    QTemporaryDir dir;
    const QString csv = dir.filePath("e.csv");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("A1,,\"\",2026-03-01\n");
    f.close();
    SheetTable t;
    ASSERT_TRUE(ReadSheetFile(csv, t));
    // The date in a CSV is plain text already and comes through unchanged.
    EXPECT_EQ(t.rows, (QList<QVariantList>{{"A1", QVariant(), QVariant(), "2026-03-01"}}));
}

// A percentage comes in as the number the sheet holds, from a CSV that writes
// it as shown as from an .xlsx cell in a percent format; text that is no such
// number stays text.
TEST(Spreadsheet, PercentagesComeInAsTheirNumberInEveryFileType)
{
    struct Case {
        const char* csv;    // the cell as a CSV writes it
        const char* xlsx;   // the value an .xlsx percent cell holds for it, or "" for none
        QVariant expected;
    };
    // A sign, decimals and outer blanks are accepted before the percent sign. A comma, an
    // exponent, a second point or percent sign, or other characters leave the cell as the text it
    // was.
    const Case cases[] = {
        {"15%", "0.15", 0.15},
        {"12.5%", "0.125", 0.125},
        {"-3%", "-0.03", -0.03},
        {"100%", "1", 1.0},
        {"+0.5%", "0.005", 0.005},
        {" 7% ", "0.07", 0.07},
        {"1,5%", "", "1,5%"},
        {"1e2%", "", "1e2%"},
        {"15%%", "", "15%%"},
        {"%", "", "%"},
        {"-%", "", "-%"},
        {"1.2.3%", "", "1.2.3%"},
        {"棉100%", "", "棉100%"},
    };
    QTemporaryDir dir;
    QByteArray csv, cells;
    int column = 0;
    for (const Case& c : cases) {
        // Every cell is quoted, because "1,5%" would otherwise fall into two cells.
        csv += (column ? ",\"" : "\"") + QByteArray(c.csv) + "\"";
        // One letter per column serves up to 26 cases; the ones above reach M.
        const QByteArray ref = QByteArray(1, char('A' + column)) + "1";
        // A case with a number becomes a numeric cell in style 1, the percent style. The others
        // are inline texts, which must not be turned into numbers.
        if (*c.xlsx)
            cells += "<c r=\"" + ref + "\" s=\"1\"><v>" + QByteArray(c.xlsx) + "</v></c>";
        else
            cells += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + QByteArray(c.csv) + "</t></is></c>";
        ++column;
    }
    writeFile(dir.filePath("p.csv"), csv + "\r\n");
    // Style 1 shows its numbers as "0%" (built-in format 9), style 0 as they are.
    const QByteArray styles = "<?xml version=\"1.0\"?><styleSheet "
                              "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cellXfs count=\"2\">"
                              "<xf numFmtId=\"0\"/><xf numFmtId=\"9\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>";
    ASSERT_TRUE(writeZip(dir.filePath("p.xlsx"), {{"xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\">" + cells + "</row>")},
                                                   {"xl/styles.xml", styles}}));
    for (const char* file : {"p.csv", "p.xlsx"}) {
        SCOPED_TRACE(file);
        SheetTable t;
        QString error;
        ASSERT_TRUE(ReadSheetFile(dir.filePath(file), t, &error)) << error.toStdString();
        ASSERT_EQ(t.rows.size(), 1);
        for (int c = 0; c < int(std::size(cases)); ++c) {
            const QVariant want = cases[c].expected;
            const QVariant got = t.cell(0, c);
            // "1" and 1.0 could pass for equal after a conversion, so the type is compared as
            // well.
            EXPECT_EQ(got.typeId(), want.typeId()) << cases[c].csv;
            EXPECT_EQ(got, want) << cases[c].csv << " read as " << got.toString().toStdString();
            // The text of a percentage is its number too: 15% reads as 0.15.
            if (want.typeId() == QMetaType::Double)
                EXPECT_EQ(t.text(0, c), QLocale::c().toString(want.toDouble(), 'g', 15)) << cases[c].csv;
        }
    }
}

// A text of blanks alone is one value whatever the file type: shared, inline
// and as written by the program's own export, as Calc saves it in .xls,
// beside the same row as .csv.
TEST(Spreadsheet, ABlankTextCellKeepsItsBlanksInEveryFileType)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The second cell holds one blank and the third two, so trimming or joining blanks would show.
    writeFile(dir.filePath("b.csv"), "x, ,  \r\n");
    // In sheet XML, xml:space="preserve" marks blanks as content. The cells of type s below point
    // into this list by index, so B1 with 1 takes the blank.
    const QByteArray shared = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                              "<si><t>x</t></si><si><t xml:space=\"preserve\"> </t></si></sst>";
    ASSERT_TRUE(writeZip(dir.filePath("b.xlsx"),
                         {{"xl/worksheets/sheet1.xml",
                           sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                                    "<c r=\"C1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">  </t></is></c></row>")},
                          {"xl/sharedStrings.xml", shared}}));
    SheetExport out;
    out.columns = {SheetColumn{}, SheetColumn{}, SheetColumn{}};
    out.rowCount = 1;
    // Gives the same three texts as the other files, for the program's own writer.
    out.text = [](int, int column) { return QStringList{"x", " ", "  "}.value(column); };
    ASSERT_EQ(ExportSheetXlsx(dir.filePath("own.xlsx"), out), SheetResult::Ok);
    writeFile(dir.filePath("b.xls"), dataFile("blank-text-cell.xls"));
    for (const char* file : {"b.csv", "b.xlsx", "b.xls"}) {
        SCOPED_TRACE(file);
        SheetTable t;
        QString error;
        ASSERT_TRUE(ReadSheetFile(dir.filePath(file), t, &error)) << error.toStdString();
        ASSERT_EQ(t.rows.size(), 1);
        EXPECT_EQ(t.text(0, 0), "x");
        EXPECT_EQ(t.text(0, 1), " ");
        EXPECT_EQ(t.text(0, 2), "  ");
    }
    SheetTable own;
    ASSERT_TRUE(ReadSheetFile(dir.filePath("own.xlsx"), own));
    // The export has rows above its data, so it is checked apart from the loop. The size is
    // asserted first to make sure that there is a data row.
    ASSERT_GT(own.rows.size(), SheetFirstDataRow);
    EXPECT_EQ(own.text(SheetFirstDataRow, 1), " ");
    EXPECT_EQ(own.text(SheetFirstDataRow, 2), "  ");
}

TEST(Spreadsheet, UnreadableXlsIsToldClearly)
{
    QTemporaryDir dir;
    const QByteArray xls = dataFile("goods-import.xls");
    ASSERT_FALSE(xls.isEmpty());
    // From a file cut in the middle down to no bytes at all. 512 bytes are the header of a
    // compound file, which then points at sectors that are not there.
    const QList<QPair<const char*, QByteArray>> cases{
        {"truncated", xls.left(3000)},
        {"a renamed text file", QStringLiteral("货号,品名\r\n000123,衬衫\r\n").toUtf8()},
        {"empty", QByteArray()},
        {"the header alone", xls.left(512)},
    };
    for (const auto& [what, bytes] : cases) {
        const QString path = dir.filePath("bad.xls");
        writeFile(path, bytes);
        SheetTable t;
        QString error;
        EXPECT_FALSE(ReadSheetFile(path, t, &error)) << what;
        // A text file under the name .xls gets this message too; it is not read as CSV instead.
        EXPECT_EQ(error, kUnreadableXls) << what;
    }
}

TEST(Spreadsheet, MutatedXlsNeverCrashesTheReader)
{
    QTemporaryDir dir;
    const QByteArray base = dataFile("empty-text-cell.xls");
    ASSERT_FALSE(base.isEmpty());
    quint64 state = 20261215;
    auto next = [&state](quint32 bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return bound ? quint32(state >> 33) % bound : 0u;
    };
    // Mostly small changes, so that many files still pass the compound
    // file's checks and reach the records.
    const char* values[] = {"\xff", "\xfe", "\x00", "\x01", "\x80", "\xff\xff\xff\xff", "\xfe\xff\xff\xff", "\x00\x10"};
    const QString path = dir.filePath("m.xls");
    int read = 0, refused = 0;
    for (int run = 0; run < 1500; ++run) {
        QByteArray data = base;
        // One to four edits, fewer than for the XML and CSV files.
        const int edits = 1 + int(next(4));
        for (int e = 0; e < edits; ++e) {
            const qsizetype at = next(quint32(data.size()));
            switch (next(4)) {
            case 0: data[at] = char(next(256)); break;
            case 1: {
                const QByteArray v(values[next(std::size(values))]);
                // A QByteArray made from "\x00" ends at that zero and is empty, so one zero byte
                // is written in its place.
                data.replace(at, v.isEmpty() ? 1 : v.size(), v.isEmpty() ? QByteArray(1, '\0') : v);
                break;
            }
            case 2: data[at] = char(data[at] + 1); break;
            // Cuts at most 64 bytes from the end, so most of the file remains and later edits
            // still find a position.
            default: data.truncate(std::max<qsizetype>(at, data.size() - 64)); break;
            }
        }
        writeFile(path, data);
        SheetTable t;
        QString error;
        if (ReadSheetFile(path, t, &error)) {
            ++read;
        } else {
            ++refused;
            // Unlike the .xlsx and CSV runs, the exact message is known here, because every
            // unreadable .xls gets the same one.
            EXPECT_EQ(error, kUnreadableXls) << "run " << run;
        }
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}
