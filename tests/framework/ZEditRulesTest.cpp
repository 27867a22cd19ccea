/*
 * Runs the rules for typing into and leaving an edit field, and for reading a list of check-box
 * columns, against tables of cases. The tests call free functions with plain values, so they need
 * no widget, fixture or order among themselves. The key filter judges one character at a time,
 * while the text checks judge a whole string: for emInt both "1" and "-" pass the filter, yet
 * "1-2" is refused on exit. Each expectation prints its case, so a failing row can be told from
 * its neighbours.
 */
#include "GeneralRoutines.h"
#include "ZEditRules.h"

#include <gtest/gtest.h>

namespace {

// Characters named in neither string are left untested for that mask. An empty string gives no
// checks at all, as for emChar's refused list.
struct KeyCase {
    ZarnEditMaskSet mask;
    const char* accepted;
    const char* refused;
};

TEST(ZEditRules, KeyFilterLetsThroughOnlyTheMaskCharacters)
{
    // Backspace passes for every mask here but emNone, and "\r" passes for emChar alone.
    const KeyCase cases[] = {
        {emChar, "aZ9-. \r\b中", ""},
        {emUInt, "0123456789\b", "-.a +\r"},
        {emInt, "09-\b", ".a+\r"},
        {emReal, "09-.\b", "a+,\r"},
        {emUReal, "09.\b", "-a+\r"},
        {emNone, "", "a9-.\b\r"},
    };
    for (const KeyCase& c : cases) {
        // Decoding from UTF-8 makes "中" one QChar; walking the raw bytes would test three
        // meaningless values instead.
        for (QChar ch : QString::fromUtf8(c.accepted))
            EXPECT_TRUE(Zarn::KeyAccepted(c.mask, ch)) << int(c.mask) << " " << int(ch.unicode());
        for (QChar ch : QString::fromUtf8(c.refused))
            EXPECT_FALSE(Zarn::KeyAccepted(c.mask, ch)) << int(c.mask) << " " << int(ch.unicode());
    }
}

TEST(ZEditRules, NumberText)
{
    // A lone "-" or "." passes when its flag allows it, but empty text fails even with both flags
    // set. Blanks around the digits are ignored.
    struct Case {
        const char* text;
        bool dot, minus, expected;
    } cases[] = {
        {"12", false, false, true},   {" 12 ", false, false, true}, {"", true, true, false},
        {"-", true, true, true},      {".", true, true, true},      {"-5", false, true, true},
        {"-5", false, false, false},  {"1-2", true, true, false},   {"1.5", false, true, false},
        {"1.5", true, false, true},   {"1.2.3", true, true, false}, {"+1", true, true, false},
        {"1a", true, true, false},    {"--1", true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNumberText(QString::fromUtf8(c.text), c.dot, c.minus), c.expected) << c.text;
}

TEST(ZEditRules, DateText)
{
    // The year 1900 is not a leap year and 2000 is, so both century rules are covered. Widths
    // count too: "2024-1-01" fails for its one-digit month.
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"2024-02-29", true},  {"2023-02-29", false}, {"2023-02-28", true}, {"1900-02-29", false},
        {"2000-02-29", true},  {"2024-04-31", false}, {"2024-04-30", true}, {"2024-12-31", true},
        {"2024-13-01", false}, {"2024-00-10", false}, {"2024-01-00", false}, {"0999-01-01", false},
        {"2024-1-01", false},  {"2024/01/01", false}, {" 2024-01-05 ", true}, {"--", false},
        {"2024-01-3a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidDateText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(ZEditRules, NumberCheckOnExit)
{
    // skipEmpty matters to the number masks only: emChar and emNone accept empty text without it.
    struct Case {
        ZarnEditMaskSet mask;
        const char* text;
        bool skipEmpty, expected;
    } cases[] = {
        {emInt, "1-2", true, false},   {emInt, "-", true, true},     {emInt, "-12", true, true},
        {emUInt, "-1", true, false},   {emUReal, "1.5", true, true}, {emUReal, "-1.5", true, false},
        {emInt, "1.5", true, false},   {emReal, "-1.5", true, true},
        // TZEdit may be left empty; TZEdit1/TZEdit2 may not.
        {emReal, "  ", true, true},    {emReal, "", false, false},
        {emChar, "", false, true},     {emChar, "x-y", true, true},  {emNone, "abc", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Zarn::NumberTextValidOnExit(c.mask, QString::fromUtf8(c.text), c.skipEmpty), c.expected)
            << int(c.mask) << " '" << c.text << "'";
}

TEST(ZEditRules, CheckBoxColumnList)
{
    // Column 1 is asked for because a search for the bare digit would wrongly find it in "-1".
    for (const char* none : {"-1", "", ",", "-1,", " -1 "}) {
        EXPECT_FALSE(Zarn::HasCheckBoxCols(QString::fromUtf8(none))) << none;
        EXPECT_FALSE(Zarn::IsCheckBoxCol(QString::fromUtf8(none), 1)) << none;
    }
    // Entries must match as whole numbers: "12,5" does not contain column 1, and "2,5" is neither
    // 25 nor 52.
    struct Case {
        const char* list;
        int col;
        bool expected;
    } cases[] = {
        {"2,5", 2, true}, {"2,5", 5, true}, {"2,5", 25, false}, {"2,5", 52, false}, {"25", 2, false},
        {"3", 3, true},   {"3,", 3, true},  {",3", 3, true},    {" 2 , 5 ", 5, true}, {"12,5", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Zarn::IsCheckBoxCol(QString::fromUtf8(c.list), c.col), c.expected) << c.list << " " << c.col;
}

} // namespace
