// The stocktaking terminal's files against the database: the scan file read
// into this workstation's buffer rows in one unit, and the goods and customer
// files written as dBASE tables (read back byte by byte here).

#include "CKMachineData.h"
#include "GeneralRoutines.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// A dBASE table as the file holds it: fields (name, type, width, decimals) and
// records of raw GBK bytes per field.
struct CkDbfField {
    QString name;
    char type = 0;
    int width = 0;
    int decimals = 0;
};

struct CkDbfTable {
    QList<CkDbfField> fields;
    QList<QList<QByteArray>> records;
    int languageDriver = 0;
};

// A file that cannot be opened gives an empty table, so the callers' checks on fields or record
// counts fail instead of the reader. Values stay raw, padding included, because the tests check
// the padding too.
CkDbfTable ckReadDbf(const QString& path)
{
    CkDbfTable t;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return t;
    const QByteArray b = f.readAll();
    // Numbers in the header are little-endian: the bytes 0x61 0x01 give 0x0161 = 353. The uchar
    // cast keeps bytes from 0x80 up from turning negative.
    auto u16 = [&](int at) { return int(uchar(b[at])) | int(uchar(b[at + 1])) << 8; };
    const int count = u16(4) | u16(6) << 16;
    const int headerLength = u16(8);
    const int recordLength = u16(10);
    t.languageDriver = uchar(b[29]);
    // Field descriptors are 32 bytes each, follow the 32-byte head and end at a carriage return.
    // The name takes up to 11 bytes and constData() stops it at its first NUL; type, width and
    // decimals sit at offsets 11, 16 and 17.
    for (int at = 32; at + 32 <= headerLength && b[at] != '\r'; at += 32)
        t.fields << CkDbfField{QString::fromLatin1(b.mid(at, 11).constData()), b[at + 11], uchar(b[at + 16]),
                               uchar(b[at + 17])};
    for (int r = 0; r < count; ++r) {
        // Records have a fixed length, so the start is computed and not searched for. With the ten
        // goods fields the widths add up to 13 + 12 + 4 × (10 + 14) = 121, plus one byte for the
        // mark.
        int at = headerLength + r * recordLength + 1; // after the deletion mark
        QList<QByteArray> values;
        for (const CkDbfField& field : t.fields) {
            values << b.mid(at, field.width);
            at += field.width;
        }
        t.records << values;
    }
    return t;
}

// The buffer as "computer:barcode:qty" lines in scan order.
QStringList ckBuffer()
{
    QStringList rows;
    // ID is the table's identity, so ordering by it gives the order of insertion across all
    // workstations.
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT ComputerName, BarCode, Qty FROM CKMachine ORDER BY ID"));
    while (q.next())
        rows << FieldText(q, 0) + ':' + FieldText(q, 1) + ':' + Money::fromVariant(q.value(2)).toPlainString();
    return rows;
}

QStringList ckLastImport()
{
    // Import leaves its last path and separator in the row of user 000; a refused import must
    // leave both as they were.
    QStringList values{QString(), QString()};
    SQLFirstValues(QStringLiteral("SELECT CKFilePath, CKTag FROM SoftUserMsg WHERE SoftUserID = '000'"), {}, values);
    return values;
}

// Returns void because ASSERT_TRUE needs that. A failed assertion ends just this helper, and the
// calling test goes on with the failure recorded.
void ckWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class CKMachineDataDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        scan = dir.filePath(QStringLiteral("scan.txt"));
        // The second line has a separator but no quantity. Read with quantities it counts as B7
        // with 0; read without them the whole text "B7," is the barcode and counts as 1.
        ckWrite(scan, "6901,2\r\nB7,\r\n");
    }
    QTemporaryDir dir;
    QString scan;
    // The workstation name is passed in, so the tests do not depend on the name of the machine
    // they run on.
    const QString here = QStringLiteral("PC-HERE");
};

TEST_F(CKMachineDataDbTest, ImportsAppendOrReplaceThisWorkstationsRowsOnly)
{
    // A row of another workstation, inserted first and therefore first in ckBuffer(). It has to
    // survive merging and overwriting alike.
    InsertRow("CKMachine", {{"ComputerName", "PC-OTHER"}, {"BarCode", "Z9"}, {"Qty", "4"}});
    const QStringList other{"PC-OTHER:Z9:4"};
    const QStringList once{"PC-HERE:6901,2:1", "PC-HERE:B7,:1"};
    struct Case {
        const char* what;
        bool overwrite;
        QStringList mine;
    };
    // The cases build on each other: two rows after the first merge, four after the second, and
    // two again after the overwrite. Their order matters.
    const Case cases[] = {
        {"merge", false, once},
        {"merge again", false, once + once},
        {"overwrite", true, once},
    };
    MsgRecorder msgs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(CKMachineData::Import(scan, {QStringLiteral(";"), false}, c.overwrite, here));
        EXPECT_EQ(ckBuffer(), other + c.mine);
    }
    EXPECT_EQ(msgs.count(), 0);
    // The separator is remembered even though these runs did not split the lines.
    EXPECT_EQ(ckLastImport(), (QStringList{scan, ";"}));

    // With quantities, the other workstation's rows still stay.
    ASSERT_TRUE(CKMachineData::Import(scan, {QStringLiteral(","), true}, true, here));
    EXPECT_EQ(ckBuffer(), other + QStringList({"PC-HERE:6901:2", "PC-HERE:B7:0"}));
}

TEST_F(CKMachineDataDbTest, RefusedFilesChangeNothing)
{
    // Puts two good rows and a remembered path in place, so that a refused import has something it
    // could damage.
    ASSERT_TRUE(CKMachineData::Import(scan, {QStringLiteral(","), true}, true, here));
    const QStringList before = ckBuffer();
    const QStringList kept{scan, ","};
    const QString bad = dir.filePath(QStringLiteral("bad.dat"));
    // Two good lines stand before the bad one. If rows were stored while reading, C1 and C2 would
    // be left in the buffer.
    ckWrite(bad, "C1,1\nC2,2\nC3,abc\nC4,4\n");
    const QString noSeparator = dir.filePath(QStringLiteral("plain.dat"));
    ckWrite(noSeparator, "C1;1\nC2\n");
    struct Case {
        const char* what;
        QString path;
        QString separator;
        const char* message;
    };
    const Case cases[] = {
        {"missing file", dir.filePath(QStringLiteral("none.dat")), QStringLiteral(","), "盘点接口文件不存在,请重输"},
        {"no path", QString(), QStringLiteral(","), "盘点接口文件不存在,请重输"},
        {"a folder", dir.path(), QStringLiteral(","), "盘点接口文件不存在,请重输"},
        {"another separator", bad, QStringLiteral("|"), "盘点接口文件第1行没有分隔符"},
        {"no number on line 3", bad, QStringLiteral(","), "盘点接口文件第3行数量\"abc\"不是数字"},
        {"no separator on line 2", noSeparator, QStringLiteral(";"), "盘点接口文件第2行没有分隔符\";\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Overwriting is the riskier way, since the old rows must not be gone when the file turns
        // out to be unreadable; merging must not add the lines before the error.
        for (bool overwrite : {true, false}) {
            MsgRecorder msgs;
            EXPECT_FALSE(CKMachineData::Import(c.path, {c.separator, true}, overwrite, here));
            ASSERT_EQ(msgs.count(), 1);
            EXPECT_TRUE(msgs.last().startsWith(QString::fromUtf8(c.message))) << msgs.last().toStdString();
            EXPECT_EQ(ckBuffer(), before);
            EXPECT_EQ(ckLastImport(), kept);
        }
    }
}

TEST_F(CKMachineDataDbTest, GbkScanFilesReadBackExactly)
{
    const QString barcode = QStringLiteral("男鞋-黑色-42");
    const QString gbk = dir.filePath(QStringLiteral("gbk.dat"));
    // The separator is the full-width comma, two bytes in GBK, so splitting has to work on decoded
    // text. The barcode mixes Chinese characters with ASCII hyphens, and the second line's missing
    // quantity gives 0.
    ckWrite(gbk, ToGbk(barcode + QStringLiteral("，3\r\n") + barcode + QStringLiteral("，\r\n")));
    ASSERT_TRUE(CKMachineData::Import(gbk, {QStringLiteral("，"), true}, true, here));
    EXPECT_EQ(ckBuffer(), (QStringList{"PC-HERE:" + barcode + ":3", "PC-HERE:" + barcode + ":0"}));
    EXPECT_EQ(ckLastImport(), (QStringList{gbk, QStringLiteral("，")}));
}

// GBK lines whose bytes would also read as UTF-8 are GBK all the same, and a
// character beyond the basic plane in a file marked as UTF-8 is kept whole.
TEST_F(CKMachineDataDbTest, EveryLineOfAGbkOrMarkedUtf8FileIsStoredAsWritten)
{
    // Without the mark the bytes are taken as GBK whatever they look like. The six UTF-8 bytes of
    // 男鞋 pair up into three other GBK characters, so the expected barcode is computed with
    // FromGbk. The fifty emoji make 100 UTF-16 units, which the barcode must keep without cutting
    // a pair.
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList rows;
    } cases[] = {
        {"GBK that also reads as UTF-8", ToGbk(QStringLiteral("女装-M,3\r\n皮鞋,2\r\n女鞋皮毛帽牛品平,1")),
         {QStringLiteral("PC-HERE:女装-M:3"), QStringLiteral("PC-HERE:皮鞋:2"),
          QStringLiteral("PC-HERE:女鞋皮毛帽牛品平:1")}},
        {"UTF-8 without its mark is GBK", QStringLiteral("男鞋,2").toUtf8(),
         {QStringLiteral("PC-HERE:") + FromGbk(QStringLiteral("男鞋").toUtf8()) + QStringLiteral(":2")}},
        {"an emoji in marked UTF-8", QByteArray("\xEF\xBB\xBF") + QStringLiteral("69\U0001F600,1\n").toUtf8(),
         {QStringLiteral("PC-HERE:69\U0001F600:1")}},
        {"fifty characters beyond the basic plane",
         QByteArray("\xEF\xBB\xBF") + QString(QStringLiteral("\U0001F600")).repeated(50).toUtf8() + ",2",
         {QStringLiteral("PC-HERE:") + QStringLiteral("\U0001F600").repeated(50) + QStringLiteral(":2")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = dir.filePath(QStringLiteral("taken.dat"));
        ckWrite(file, c.bytes);
        MsgRecorder msgs;
        // Each case overwrites the same file and the same buffer rows, so no row of an earlier
        // case can help a later one.
        ASSERT_TRUE(CKMachineData::Import(file, {QStringLiteral(","), true}, true, here));
        EXPECT_EQ(msgs.count(), 0);
        EXPECT_EQ(ckBuffer(), c.rows);
    }
}

TEST_F(CKMachineDataDbTest, ScanFilesInUtf8WithTheirMarkAndBlankLines)
{
    // A file marked as UTF-8 is read as UTF-8; blank lines hold no scan.
    const QString utf8 = dir.filePath(QStringLiteral("utf8.dat"));
    ckWrite(utf8, QByteArray("\xEF\xBB\xBF") + QStringLiteral("男鞋-黑色-42,3\r\n\r\n  \r\n6901,2\n\n").toUtf8());
    MsgRecorder msgs;
    ASSERT_TRUE(CKMachineData::Import(utf8, {QStringLiteral(","), true}, true, here));
    EXPECT_EQ(ckBuffer(), (QStringList{QStringLiteral("PC-HERE:男鞋-黑色-42:3"), "PC-HERE:6901:2"}));
    // Without quantities a blank line could easily become a barcode with quantity 1; the two lines
    // expected show that it is skipped in this mode too.
    ASSERT_TRUE(CKMachineData::Import(utf8, {QStringLiteral(","), false}, true, here));
    EXPECT_EQ(ckBuffer(), (QStringList{QStringLiteral("PC-HERE:男鞋-黑色-42,3:1"), "PC-HERE:6901,2:1"}));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(CKMachineDataDbTest, LinesTheFileCannotHoldAreRefusedByNumber)
{
    ASSERT_TRUE(CKMachineData::Import(scan, {QStringLiteral(","), true}, true, here));
    const QStringList before = ckBuffer();
    // A good first line precedes the bad one in most cases, so the number in the message and the
    // unchanged buffer are both tested. 1e15 is refused for its notation, while the same value
    // written out in digits is a number but too large.
    const struct {
        const char* what;
        // The case with a NUL passes its length, 7 + 2 + 1 + 5 = 15, because a plain literal would
        // end at the NUL. Its text is split after \x00 so that the following digits do not join
        // the escape.
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"a NUL inside", QByteArray("6901,1\n69\x00" "02,1\n", 15), "盘点接口文件第2行含有控制字符(0x00)"},
        {"a tab inside", QByteArray("6901,1\n6902\t1\n"), "盘点接口文件第2行含有制表符"},
        {"a GB18030 character past GBK", QByteArray("6901,1\n\x81\x30\x81\x30,1\n"),
         "盘点接口文件第2行不是有效的GBK文字"},
        {"bytes no GBK", QByteArray("6901,1\n\x81\x20,1\n"), "盘点接口文件第2行不是有效的GBK文字"},
        {"bad UTF-8 after the mark", QByteArray("\xEF\xBB\xBF" "6901,1\n\xC3\x28,1\n"),
         "盘点接口文件第2行不是有效的UTF-8文字"},
        {"a third field", QByteArray("6901234567892,3,9\n"), "盘点接口文件第1行的字段多于条码和数量两项"},
        {"an exponent", QByteArray("6901,1\n6902,1e15\n"), "盘点接口文件第2行数量\"1e15\"不是数字"},
        {"a quantity past the range", QByteArray("6901,1\n6902,1000000000000000\n"),
         "盘点接口文件第2行数量\"1000000000000000\"超出数值范围"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = dir.filePath(QStringLiteral("refused.dat"));
        ckWrite(file, c.bytes);
        MsgRecorder msgs;
        EXPECT_FALSE(CKMachineData::Import(file, {QStringLiteral(","), true}, true, here));
        ASSERT_EQ(msgs.count(), 1);
        EXPECT_TRUE(msgs.last().startsWith(QString::fromUtf8(c.message))) << msgs.last().toStdString();
        EXPECT_EQ(ckBuffer(), before);
    }
}

TEST_F(CKMachineDataDbTest, AnExportThatCuttingWouldGiveTwoRecordsOneKeyIsRefused)
{
    // M1's 14 digits cut to 13 are exactly M2's barcode, and C0012 cut to 4 is C001. Each key is
    // unique in the database and meets another only in the exported table.
    InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A"}, {"BarCode", "69000000000019"}});
    InsertRow("MMF", {{"MatID", "M2"}, {"Code", "B"}, {"BarCode", "6900000000001"}});
    InsertRow("Customer", {{"CustomerID", "C0012"}, {"Name", "甲"}});
    InsertRow("Customer", {{"CustomerID", "C001"}, {"Name", "乙"}});
    const QString goods = dir.filePath(QStringLiteral("goods.DBF"));
    // An existing file shows that the refusal comes before the target is touched; both exports are
    // aimed at it.
    ckWrite(goods, "old");
    MsgRecorder msgs;
    EXPECT_FALSE(CKMachineData::ExportGoods(goods));
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), QStringLiteral("导出文件失败: 以下编号截为13位后与其他记录重复,请修改后再导出:\r"
                                          "69000000000019 → 6900000000001"));
    EXPECT_FALSE(CKMachineData::ExportCustomers(goods));
    EXPECT_EQ(msgs.last(), QStringLiteral("导出文件失败: 以下编号截为4位后与其他记录重复,请修改后再导出:\r"
                                          "C0012 → C001"));
    QFile f(goods);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
}

// The table pads a key with blanks and the terminal reads it back without
// them: keys that differ only there are named, as cut keys are.
TEST_F(CKMachineDataDbTest, KeysEqualWithoutTheirBlanksAreNamed)
{
    const QString cutHead = QStringLiteral("以下编号截为13位后与其他记录重复,请修改后再导出:\r");
    const QString blankHead = QStringLiteral("以下编号去掉首尾空格后与其他记录重复,请修改后再导出:\r");
    // If only blanks fall away the key is reported under the blank heading, even when they lie
    // past the width, and quoted so that they can be seen. A real cut and a blank clash in one
    // export give both headings, joined by \r. Empty barcodes do not clash with one another.
    const struct {
        const char* what;
        bool customers;
        QStringList keys;
        QString message; // empty: written
    } cases[] = {
        {"a trailing blank", false, {"B77", "B77 "}, "导出文件失败: " + blankHead + "\"B77 \" → \"B77\""},
        {"a leading blank", false, {" B77", "B77"}, "导出文件失败: " + blankHead + "\" B77\" → \"B77\""},
        {"only a key meeting another is named", false, {"B77  ", "B78", "B78 "},
         "导出文件失败: " + blankHead + "\"B78 \" → \"B78\""},
        {"blanks past the width", false, {"6900000000001", "6900000000001   "},
         "导出文件失败: " + blankHead + "\"6900000000001   \" → \"6900000000001\""},
        {"cut and blanks at once", false, {"69000000000019", "6900000000001", "C5", "C5 "},
         "导出文件失败: " + cutHead + "69000000000019 → 6900000000001\r" + blankHead + "\"C5 \" → \"C5\""},
        {"a customer code", true, {"C01", "C01 "},
         "导出文件失败: " + blankHead + "\"C01 \" → \"C01\""},
        {"a key with blanks meeting none", false, {"B77 ", "B78"}, {}},
        {"goods without a barcode", false, {"", "  ", "B78"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied so that keys of an earlier case cannot meet those of this one.
        ExecuteSQL("DELETE FROM MMF");
        ExecuteSQL("DELETE FROM Customer");
        for (int i = 0; i < c.keys.size(); ++i) {
            // MatID, Code and Name differ from row to row, which leaves the key under test as the
            // one thing that can clash.
            const QString id = QStringLiteral("M%1").arg(i);
            if (c.customers)
                InsertRow("Customer", {{"CustomerID", c.keys[i]}, {"Name", id}});
            else
                InsertRow("MMF", {{"MatID", id}, {"Code", id}, {"BarCode", c.keys[i]}});
        }
        const QString file = dir.filePath(QStringLiteral("keys.DBF"));
        ckWrite(file, "old");
        MsgRecorder msgs;
        const bool written = c.customers ? CKMachineData::ExportCustomers(file) : CKMachineData::ExportGoods(file);
        EXPECT_EQ(written, c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_EQ(msgs.count(), 0);
            // Every key gives a record, goods without a barcode included.
            EXPECT_EQ(ckReadDbf(file).records.size(), c.keys.size());
            continue;
        }
        ASSERT_EQ(msgs.count(), 1);
        EXPECT_EQ(msgs.last(), c.message);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "old");
    }
}

TEST_F(CKMachineDataDbTest, GoodsAndCustomersAreWrittenAsDbfTables)
{
    // 8 Chinese characters (16 bytes) keep 6; 15 letters keep 12.
    InsertRow("MMF", {{"MatID", "M2"}, {"Code", "B"}, {"BarCode", "6900000000002"}, {"Name", "ABCDEFGHIJKLMNO"},
                      {"Price2", "0.5"}});
    // Inserted second but with the lower barcode, so the expected order cannot come from
    // insertion. Cut to 13 digits it becomes 6900000000001, which does not meet the other goods'
    // number.
    InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A"}, {"BarCode", "69000000000019"}, {"Name", "男士纯棉休闲衬衫"},
                      {"MF1", "零售"}, {"Price1", "12.5"}, {"MF4", "会员价格会员价格"}, {"Price4", "123456789.1234"}});
    InsertRow("Customer", {{"CustomerID", "C0012"}, {"Name", "华东服饰贸易有限公司"}});
    InsertRow("Customer", {{"CustomerID", "0001"}, {"Name", "A"}});

    // The name has no extension; the export adds .DBF, and the file is read back under that name.
    const QString goods = dir.filePath(QStringLiteral("goods"));
    MsgRecorder msgs;
    // The second run writes over the first one's file, so fields or records left behind would show
    // in the counts.
    for (int run = 0; run < 2; ++run) { // twice: the same ten fields each time
        ASSERT_TRUE(CKMachineData::ExportGoods(goods));
        const CkDbfTable t = ckReadDbf(goods + ".DBF");
        QStringList fields;
        for (const CkDbfField& f : t.fields)
            fields << QStringLiteral("%1 %2 %3.%4").arg(f.name, QChar(f.type)).arg(f.width).arg(f.decimals);
        EXPECT_EQ(fields, (QStringList{"ItemID C 13.0", "Item C 12.0", "MF1 C 10.0", "Price1 N 14.4", "MF2 C 10.0",
                                       "Price2 N 14.4", "MF3 C 10.0", "Price3 N 14.4", "MF4 C 10.0",
                                       "Price4 N 14.4"}));
        EXPECT_EQ(t.languageDriver, 0x7a); // code page 936
        ASSERT_EQ(t.records.size(), 2); // by barcode
        const QList<QByteArray>& a = t.records[0];
        EXPECT_EQ(a[0], "6900000000001");
        // Widths count GBK bytes: 12 bytes hold six Chinese characters, and the cut must not leave
        // half of one.
        EXPECT_EQ(FromGbk(a[1]), QStringLiteral("男士纯棉休闲"));
        EXPECT_EQ(FromGbk(a[2].trimmed()), QStringLiteral("零售"));
        // Numbers are right-aligned in 14 places with four decimals: 12.5000 takes 7 places after
        // 7 blanks, and 123456789.1234 below fills the field exactly.
        EXPECT_EQ(a[3], "       12.5000");
        EXPECT_EQ(a[5], QByteArray(14, ' ')); // no price stays empty
        EXPECT_EQ(FromGbk(a[8]), QStringLiteral("会员价格会"));
        EXPECT_EQ(a[9], "123456789.1234");
        const QList<QByteArray>& b = t.records[1];
        EXPECT_EQ(b[0], "6900000000002");
        EXPECT_EQ(b[1], "ABCDEFGHIJKL");
        EXPECT_EQ(b[5], "        0.5000");
    }
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_FALSE(QFile::exists(goods)); // only the name with the extension

    // Customers into the same file: a two-field table replaces the goods one.
    ASSERT_TRUE(CKMachineData::ExportCustomers(goods + ".DBF"));
    const CkDbfTable c = ckReadDbf(goods + ".DBF");
    ASSERT_EQ(c.fields.size(), 2);
    EXPECT_EQ(c.fields[0].name, "Client");
    EXPECT_EQ(c.fields[0].width, 4);
    EXPECT_EQ(c.fields[1].name, "Name");
    EXPECT_EQ(c.fields[1].width, 10);
    // Customers are looked up without regard to order. The ten characters of the company name take
    // 20 bytes, so the 10-byte field keeps five of them, and C0012 is cut to C001 with no other
    // customer in its way.
    QStringList rows;
    for (const QList<QByteArray>& r : c.records)
        rows << FromGbk(r[0]).trimmed() + '|' + FromGbk(r[1]).trimmed();
    EXPECT_TRUE(rows.contains(QStringLiteral("0001|A")));
    EXPECT_TRUE(rows.contains(QStringLiteral("C001|华东服饰贸"))) << rows.join(',').toStdString();
    // The count also shows that no working file of the exports is left in the folder, and that a
    // name already ending in .DBF does not get a second extension.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2); // scan.txt, goods.DBF
}

TEST_F(CKMachineDataDbTest, AFailedExportKeepsTheOldFile)
{
    // 9999999999 with four decimals is 9999999999.0000, 15 characters for a field of 14. The
    // export has to fail as a whole rather than write a shortened price.
    InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A"}, {"BarCode", "1"}, {"Price1", "9999999999"}});
    const QString goods = dir.filePath(QStringLiteral("goods.dbf"));
    ckWrite(goods, "old");
    MsgRecorder msgs;
    EXPECT_FALSE(CKMachineData::ExportGoods(goods));
    EXPECT_TRUE(msgs.last().startsWith("导出文件失败")) << msgs.last().toStdString();
    QFile f(goods);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
}

TEST_F(CKMachineDataDbTest, ExportPathsAreWorkstationSettings)
{
    CKMachineData::SaveExportPaths({"/t/goods.dbf", "/t/cust.dbf", "/t/sale.dbf"});
    const CKMachineData::ExportPaths p = CKMachineData::LoadExportPaths();
    EXPECT_EQ(p.ProductFile, "/t/goods.dbf");
    EXPECT_EQ(p.CustomerFile, "/t/cust.dbf");
    EXPECT_EQ(p.SaleFile, "/t/sale.dbf");
    // An overwrite import leaves them alone.
    ASSERT_TRUE(CKMachineData::Import(scan, {}, true, here));
    // Import with overwrite removes this workstation's buffer rows, so the paths must live apart
    // from them.
    EXPECT_EQ(CKMachineData::LoadExportPaths().ProductFile, "/t/goods.dbf");
}

TEST_F(CKMachineDataDbTest, TheUpgradeDropsThePathColumnsAndKeepsTheRows)
{
    // As an account set made before: the path columns in the table, the step not run.
    ExecuteSQL("ALTER TABLE CKMachine ADD COLUMN ProductFile VARCHAR(200)");
    InsertRow("CKMachine", {{"ComputerName", here}, {"BarCode", "B1"}, {"Qty", "2"}});
    ExecuteSQL("UPDATE CKMachine SET ProductFile = 'x'");
    // Setting the step back to 0 makes EnsureSchema run it again on a table that has both the
    // extra column and a row in use.
    ExecuteSQL("UPDATE SchemaVersion SET StepVersion = 0 WHERE Module = 'bills_services'");
    QString error;
    ASSERT_TRUE(EnsureSchema(&error)) << error.toStdString();
    EXPECT_FALSE(ColumnExists("CKMachine", "ProductFile"));
    EXPECT_EQ(ckBuffer(), QStringList{"PC-HERE:B1:2"});
    EXPECT_EQ(SQLFirstValue("SELECT StepVersion FROM SchemaVersion WHERE Module = 'bills_services'"), "1");
    // The identity goes on after the kept row.
    InsertRow("CKMachine", {{"ComputerName", here}, {"BarCode", "B2"}, {"Qty", "1"}});
    // ckBuffer() sorts by ID, so B2 coming last shows that the numbering went on from the kept row
    // instead of starting over.
    EXPECT_EQ(ckBuffer(), (QStringList{"PC-HERE:B1:2", "PC-HERE:B2:1"}));
}
