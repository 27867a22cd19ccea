// The stocktaking terminal's file formats without a database: scan lines,
// their layouts, and the names the dBASE exports are written under.

#include "CKMachineData.h"
#include "GeneralRoutines.h"

#include <gtest/gtest.h>

TEST(CKMachineDataTest, ScanTextSplitsIntoTrimmedLines)
{
    struct Case {
        const char* text;
        QStringList lines;
    };
    const Case cases[] = {
        {"A1\r\nB2\nC3\rD4", {"A1", "B2", "C3", "D4"}},
        {"A1\r\n", {"A1"}},            // a final break adds no line
        {"A1\n\nB2", {"A1", "", "B2"}}, // an empty line is a line
        {"A1\r\n\r\n", {"A1", ""}},
        {"\n", {""}},
        {"", {}},
        {" \tA1 \x01\r\n\x02 B 2\x7f", {"A1", "B 2\x7f"}}, // blanks and controls at the ends only
        {"A1\r\r\nB2", {"A1", "", "B2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKMachineData::ScanLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

// A file is GBK unless its mark says UTF-8; only bytes that are no text in
// that encoding are refused as such, and a control character inside a line
// is refused for what it is.
TEST(CKMachineDataTest, ScanFileBytesAreReadInTheirEncodingOrRefusedForWhatIsWrong)
{
    const QByteArray bom("\xEF\xBB\xBF");
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList lines; // when read
        int badLine;       // else
        const char* error;
    };
    const Case cases[] = {
        {"GBK that also reads as UTF-8", ToGbk(QStringLiteral("6901,1\r\n女装-M,3\r\n皮鞋,2")),
         {QStringLiteral("6901,1"), QStringLiteral("女装-M,3"), QStringLiteral("皮鞋,2")}, 0, ""},
        {"GBK alone", ToGbk(QStringLiteral("男鞋-黑色-42,1\n")), {QStringLiteral("男鞋-黑色-42,1")}, 0, ""},
        {"UTF-8 without the mark is GBK", QByteArray("\xC5\xAE"), {QStringLiteral("女")}, 0, ""},
        {"marked UTF-8", bom + QStringLiteral("女装-M,3").toUtf8(), {QStringLiteral("女装-M,3")}, 0, ""},
        {"an emoji in marked UTF-8", bom + QStringLiteral("69\U0001F600,1").toUtf8(),
         {QStringLiteral("69\U0001F600,1")}, 0, ""},
        {"blanks and controls at the ends", QByteArray("\t6901,1 \x01\n"), {QStringLiteral("6901,1")}, 0, ""},
        {"a byte no GBK character starts", QByteArray("6901,1\n\xFF,1"), {}, 2, "不是有效的GBK文字"},
        {"a GBK lead byte without its trail", QByteArray("6901,1\n69\xC5\n"), {}, 2, "不是有效的GBK文字"},
        {"a lead byte before a blank", QByteArray("\x81\x20,1"), {}, 1, "不是有效的GBK文字"},
        {"GB18030 beyond GBK", QByteArray("\x81\x30\x81\x30"), {}, 1, "不是有效的GBK文字"},
        {"GBK after the UTF-8 mark", bom + QByteArray("6901\n\xC5\xAE\xD7"), {}, 2, "不是有效的UTF-8文字"},
        {"a broken UTF-8 sequence", bom + QByteArray("\xC3\x28"), {}, 1, "不是有效的UTF-8文字"},
        {"a tab inside a GBK line", ToGbk(QStringLiteral("6901\t3")), {}, 1, "含有制表符"},
        {"a tab inside a UTF-8 line", bom + QByteArray("6901,1\n69\t01,1"), {}, 2, "含有制表符"},
        {"a NUL inside", QByteArray("69\x00" "01", 5), {}, 1, "含有控制字符(0x00)"},
        {"a DEL inside", QByteArray("69\x7F" "01"), {}, 1, "含有控制字符(0x7F)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines;
        int badLine = 0;
        QString error;
        const bool ok = CKMachineData::DecodeScanFile(c.bytes, lines, badLine, error);
        EXPECT_EQ(ok, c.badLine == 0);
        if (ok) {
            EXPECT_EQ(lines, c.lines);
        } else {
            EXPECT_EQ(badLine, c.badLine);
            EXPECT_EQ(error, QString::fromUtf8(c.error));
        }
    }
}

TEST(CKMachineDataTest, LinesBecomeRowsByTheLayout)
{
    struct Case {
        const char* line;
        const char* separator;
        bool withQty;
        bool ok;
        const char* barCode;
        const char* qty;
    };
    const Case cases[] = {
        {"X,3", ",", true, true, "X", "3"},
        {"X,3", ",", false, true, "X,3", "1"},
        {"X::2", "::", true, true, "X", "2"},
        {"A:B::2", "::", true, true, "A:B", "2"},   // the whole separator, at its first occurrence
        {"X::2::5", "::", true, false, "", ""},      // the quantity is all after the first one
        {"X;-2.5", ";", true, true, "X", "-2.5"},
        {"X,", ",", true, true, "X", "0"},           // an empty quantity is 0
        {",5", ",", true, true, "", "5"},
        {"", ",", true, true, "", "0"},
        {"", ",", false, true, "", "1"},
        {"X,3", "", true, true, "X", "3"},           // no separator given: ","
        {"X,abc", ",", true, false, "", ""},
        {"X3", ",", true, false, "", ""},            // no separator while quantities are expected
        {"X3", ",", false, true, "X3", "1"},
        // Quantities are read as written: no grouping, no exponent, no third field.
        {"6901234567892,3,9", ",", true, false, "", ""},
        {"X;1,000", ";", true, false, "", ""},
        {"X,1e3", ",", true, false, "", ""},
        {"X,0x10", ",", true, false, "", ""},
        {"X, 2.50", ",", true, true, "X", "2.5"},
        {"X,.5", ",", true, true, "X", "0.5"},
        {"X,1000000000000000", ",", true, false, "", ""}, // past every quantity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CKMachineData::ScanRow row;
        QString error;
        const bool ok = CKMachineData::ParseLine(QString::fromLatin1(c.line),
                                                 {QString::fromLatin1(c.separator), c.withQty}, row, error);
        ASSERT_EQ(ok, c.ok);
        if (!ok) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(row.BarCode, QString::fromLatin1(c.barCode));
        EXPECT_EQ(row.Qty, Money::fromString(QString::fromLatin1(c.qty)));
    }

    // The buffer holds 50 characters of a barcode.
    CKMachineData::ScanRow row;
    QString error;
    EXPECT_TRUE(CKMachineData::ParseLine(QString(50, QChar(0x6761)), {}, row, error));
    EXPECT_FALSE(CKMachineData::ParseLine(QString(51, QLatin1Char('9')) + ",1", {",", true}, row, error));
}

TEST(CKMachineDataTest, ExportsGetTheDbfExtensionOnlyWithoutOne)
{
    struct Case {
        const char* path;
        const char* file;
        const char* name;
    };
    const Case cases[] = {
        {"/tmp/t/goods", "/tmp/t/goods.DBF", "goods.DBF"},
        {"/tmp/t/goods.dbf", "/tmp/t/goods.dbf", "goods.dbf"},
        {"/tmp/t/goods.txt", "/tmp/t/goods.txt", "goods.txt"},
        {"/tmp/t.d/goods", "/tmp/t.d/goods.DBF", "goods.DBF"}, // a dot in the folder is no extension
        {" /tmp/t/a.b.c ", "/tmp/t/a.b.c", "a.b.c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CKMachineData::DbfFilePath(QString::fromLatin1(c.path)), QString::fromLatin1(c.file)) << c.path;
        EXPECT_EQ(CKMachineData::DbfFileName(QString::fromLatin1(c.path)), QString::fromLatin1(c.name)) << c.path;
    }
}
