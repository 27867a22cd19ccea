/*
 * Pins down the general helpers case by case: amounts in Chinese words, number and date checks,
 * level codes, time differences, pinyin initials, GBK lengths and ini sections. Most tests run a
 * table of inputs and expected results, with weight on the edges: empty text, limits and malformed
 * input. Apart from the ini section, which is written to a file and erased again, the cases keep
 * no state between them.
 */
#include "GeneralRoutines.h"

#include <QSettings>
#include <gtest/gtest.h>

TEST(GeneralRoutines, AmountToChinese)
{
    struct Case { const char* in; const char* out; };
    // Zeros are spelled out place by place, so 100 gives 佰, 拾 and 圆 each with its digit. Thirteen
    // integer digits still fit, fourteen do not; negative or malformed input gives an empty text,
    // not an error.
    const Case cases[] = {
        {"12.5", "壹拾贰圆伍角零分"},
        {"100", "壹佰零拾零圆零角零分"},
        {" 0 ", "零圆零角零分"},
        {"0.005", "零圆零角壹分"},            // rounded to cents
        {"1234567890123.45", "壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零仟壹佰贰拾叁圆肆角伍分"},
        {"12345678901234", ""},              // beyond the unit table
        {"-3", ""},
        {"abc", ""},
        {"", ""},
        {"1.2.3", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountToChinese(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(GeneralRoutines, NumberAndDateTexts)
{
    struct Case { const char* text; bool dot; bool minus; bool str; bool typed; };
    // IsNumberStr judges a finished number, IsNumberText one still being typed: a lone "-" or "."
    // passes only the second. The flags permit a dot and a minus, so "1.5" fails both when dots
    // are off.
    const Case numbers[] = {
        {"-", true, true, false, true},
        {".", true, true, false, true},
        {"+", true, true, false, false},
        {"", true, true, false, false},
        {" 12 ", false, false, true, true},
        {"-1.5", true, true, true, true},
        {"1.5", false, true, false, false},
        {"-1", true, false, false, false},
        {"1.2.3", true, true, false, false},
        {"1-2", true, true, false, false},
        {"1e5", true, true, false, false},
    };
    for (const Case& c : numbers) {
        EXPECT_EQ(IsNumberStr(c.text, c.dot, c.minus), c.str) << "IsNumberStr " << c.text;
        EXPECT_EQ(IsNumberText(c.text, c.dot, c.minus), c.typed) << "IsNumberText " << c.text;
    }

    struct DateCase { const char* text; bool valid; };
    // The form must be exact, with two-digit months and dashes, and the day must exist: 29
    // February passes in 2024 but not in 2023. Outer blanks are ignored.
    const DateCase dates[] = {
        {"2024-02-29", true}, {"2023-02-29", false}, {"2024-04-31", false}, {" 2024-12-31 ", true},
        {"2024-13-01", false}, {"0999-01-01", false}, {"2024/01/01", false}, {"2024-1-01", false},
    };
    for (const DateCase& d : dates)
        EXPECT_EQ(IsValidDateStr(d.text), d.valid) << d.text;

    EXPECT_TRUE(IsDigitsOnly(""));
    EXPECT_FALSE(IsDigitsOnly("1.0"));
}

TEST(GeneralRoutines, CodesAndTimes)
{
    // The digits of "1222" are the widths of the levels, so a three-digit code fills 1+2 and is on
    // level 2. An empty code counts as level 1.
    EXPECT_EQ(LevelOfCode("", "1222"), 1);
    EXPECT_EQ(LevelOfCode("101", "1222"), 2);
    EXPECT_EQ(LevelOfCode("1010", "1222"), 4); // no level that long
    EXPECT_EQ(IndexOfTrimmed({" Code", "SeriesName "}, "SeriesName"), 1);
    EXPECT_EQ(IndexOfTrimmed({"Code"}, "code"), -1);
    EXPECT_TRUE(IntInArray({1, 5}, 5));

    const QDate day(2024, 5, 1);
    struct Case { const char* unit; QTime from; QTime to; int days; double diff; };
    // Minutes, hours and seconds round up: 4 min 40 s gives 5, 2 h 10 min gives 3, 2.1 s gives 3.
    // Two hours within one day are 0 days, and the unit's case does not matter.
    const Case cases[] = {
        {"M", QTime(10, 0, 30), QTime(10, 5, 10), 0, 5},
        {"m", QTime(10, 0, 10), QTime(10, 5, 30), 0, 6},
        {"M", QTime(23, 50, 0), QTime(0, 10, 0), 1, 20},
        {"H", QTime(10, 10), QTime(12, 20), 0, 3},
        {"S", QTime(10, 0, 0, 100), QTime(10, 0, 2, 200), 0, 3},
        {"D", QTime(10, 0), QTime(12, 0), 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateTimeDiff(c.unit, QDateTime(day, c.from), QDateTime(day.addDays(c.days), c.to)), c.diff)
            << c.unit << " " << c.from.toString().toStdString();
}

TEST(GeneralRoutines, PinyinAndGbk)
{
    EXPECT_EQ(PinyinInitials(QStringLiteral("中国a"), 20), QStringLiteral("ZGA"));
    EXPECT_EQ(PinyinInitials(QStringLiteral("北京市朝阳区"), 3), QStringLiteral("BJS"));
    // Digits, punctuation and characters outside the first level add nothing,
    // and never shift the reading of the next character.
    EXPECT_EQ(PinyinInitials(QStringLiteral("1-丄阿"), 20), QStringLiteral("A"));

    // Chinese characters take two bytes and ASCII one, so this is 2+2+1. Cutting never splits a
    // character: of five bytes only four are used below.
    EXPECT_EQ(GbkByteLength(QStringLiteral("货品A")), 5);
    EXPECT_EQ(CutToGbkBytes(QStringLiteral("货品资料表"), 5), QStringLiteral("货品"));
    EXPECT_EQ(CutToGbkBytes(QStringLiteral("ab货"), 3), QStringLiteral("ab"));
    EXPECT_EQ(FromGbk(ToGbk(QStringLiteral("入库单"))), QStringLiteral("入库单"));
}

TEST(GeneralRoutines, IniSections)
{
    {
        // Kept in its own block: the destructor writes the value to disk before the section is
        // looked up.
        QSettings ini(IniFilePath(QStringLiteral("查找条件中间文件")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("入库单条件/edtCode"), QStringLiteral("IN"));
    }
    EXPECT_TRUE(IniSectionExists(QStringLiteral("查找条件中间文件"), QStringLiteral("入库单条件")));
    IniEraseSection(QStringLiteral("查找条件中间文件"), QStringLiteral("入库单条件"));
    EXPECT_FALSE(IniSectionExists(QStringLiteral("查找条件中间文件"), QStringLiteral("入库单条件")));
    EXPECT_FALSE(GetComputerNameStr().isEmpty());
    EXPECT_TRUE(GetExeDir().endsWith('/'));
}
