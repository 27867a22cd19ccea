#include "GoodsRules.h"

#include <gtest/gtest.h>

using namespace GoodsRules;

TEST(GoodsRules, CodeAndColourSuffix)
{
    EXPECT_EQ(GoodsCode(" K100 ", " 01 "), "K10001");
    EXPECT_EQ(ColourSuffix("K10003 ", " K100"), "03");
    EXPECT_EQ(ColourSuffix("X20003", "K100"), "");
    EXPECT_TRUE(IsKeyRow(" √ "));
    EXPECT_FALSE(IsKeyRow(""));
}

TEST(GoodsRules, BarcodesFollowTheBarcodeRule)
{
    struct Case {
        const char* rule;
        bool keyRow;
        BarcodeRow row;
        bool serialForKeyRow;
        const char* keyBarcode; // colour rows
        const char* expected;
    };
    const QString byCode = kBarcodeByCode, bySerial = kBarcodeBySerial, typed = kBarcodeTyped;
    const Case cases[] = {
        // 按货号: every row its Code.
        {"按货号", true, {"000001", "K10001", "X", "01", false}, false, "", "K10001"},
        {"按货号", false, {"000002", "K10002", "X", "02", false}, false, "K10001", "K10002"},
        // 按流水号: the key row its MatID only with a purchase-order prefix; other rows always their own.
        {"按流水号", true, {"000001", "K10001", "OLD", "01", false}, true, "", "000001"},
        {"按流水号", true, {"000001", "K10001", "OLD", "01", false}, false, "", "OLD"},
        {"按流水号", false, {"000002", "K10002", "OLD", "02", false}, false, "OLD", "000002"},
        // 手工输入: typed on a new style, on an existing one, a colour row, nothing typed.
        {"手工输入", true, {"000001", "K10001", " 6901 ", "01", true}, false, "", "690101"},
        {"手工输入", true, {"000001", "K10001", "690101", "02", false}, false, "", "690102"},
        {"手工输入", false, {"000002", "K10003", "690101", "03", false}, false, "690102", "690103"},
        {"手工输入", true, {"000001", "K10001", "  ", "01", true}, false, "", "K10001"},
        // Any other rule: the key row as typed, other rows as they are, a created row its Code.
        {"", true, {"000001", "K10001", "T1", "01", true}, false, "", "T1"},
        {"", false, {"000002", "K10002", "B2", "02", false}, false, "T1", "B2"},
        {"", false, {"000003", "K10003", "", "03", true}, false, "T1", "K10003"},
    };
    for (const Case& c : cases) {
        const QString rule = QString::fromUtf8(c.rule);
        const QString got = c.keyRow ? KeyRowBarcode(rule, c.row, c.serialForKeyRow)
                                     : ColourRowBarcode(rule, c.row, QString::fromUtf8(c.keyBarcode));
        EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.rule << " " << qPrintable(c.row.Code);
    }
}

TEST(GoodsRules, SizeBarcodeIsTheNumberOrTheCaption)
{
    EXPECT_EQ(SizeBarcode("6901013", 7, "XL", kSizeBySerial), "690101307");
    EXPECT_EQ(SizeBarcode("6901013", 12, "XL", ""), "690101312");
    EXPECT_EQ(SizeBarcode("6901013 ", 7, " XL", QStringLiteral("按尺码标题")), "6901013XL");
}
