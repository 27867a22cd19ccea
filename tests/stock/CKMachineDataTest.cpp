// The stocktaking terminal's file formats without a database: scan lines,
// their layouts, and the names the dBASE exports are written under.

#include "CKMachineData.h"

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
