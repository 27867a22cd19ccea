/*
 * Checks the two helpers that lay out printed tables: one turns a list of bill fields into
 * positioned text objects, the other shrinks column widths to a given total. Both are driven by
 * small case tables and compared index by index, so the order of the returned objects and columns
 * counts as much as their values. No window, database or printer is involved.
 */
#include "ReportTables.h"

#include <gtest/gtest.h>
#include <iterator>

TEST(ReportTables, BillFieldsRunThreeToARow)
{
    // The 12 is the top of the first row. Cells are 62 wide and 5 high, columns step by 64 (0, 64,
    // 128) and rows by 6, so the fourth field wraps to x 0, y 18. FillDate has a label that
    // differs from its field name, which shows that the second string is printed and the third
    // goes inside the brackets.
    const QList<RptObject> objects = RptBillFieldRows(QStringLiteral("Query1"),
                                                      {{"BillNo", "单号", "单号"},
                                                       {"OutLocate", "调出仓库", "调出仓库"},
                                                       {"InLocate", "调入仓库", "调入仓库"},
                                                       {"FillDate", "日期", "填发日期"}},
                                                      12);
    struct Case {
        const char* name;
        const char* text;
        QRectF rect;
    };
    const Case cases[] = {
        {"BillNo", "单号：[Query1.单号]", {0, 12, 62, 5}},
        {"OutLocate", "调出仓库：[Query1.调出仓库]", {64, 12, 62, 5}},
        {"InLocate", "调入仓库：[Query1.调入仓库]", {128, 12, 62, 5}},
        {"FillDate", "日期：[Query1.填发日期]", {0, 18, 62, 5}},
    };
    // The loop reads objects by case index, so a wrong count has to stop the test here.
    ASSERT_EQ(objects.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // A plain text object of the default font, left-aligned.
        EXPECT_TRUE(objects.at(int(i)) ==
                    RptTextObject(QString::fromLatin1(cases[i].name), QString::fromUtf8(cases[i].text), cases[i].rect));
    }
}

TEST(ReportTables, NoFieldsNoObjects)
{
    EXPECT_TRUE(RptBillFieldRows(QStringLiteral("Query1"), {}, 0).isEmpty());
}

// Too wide a table gives room from its widest texts first, so a narrow text
// column keeps the width its words need; numbers give only what texts cannot.
TEST(ReportTables, FittedColumnsNarrowTheWidestTextsFirst)
{
    struct Case {
        const char* what;
        QList<RptTableColumn> columns;
        double width;
        QList<double> expected;
    };
    const auto text = [](double w) { return RptTableColumn{QStringLiteral("T"), QString(), w, false}; };
    const auto number = [](double w) { return RptTableColumn{QStringLiteral("N"), QString(), w, true}; };
    // Second case: 90 must shrink to 80, so 30 and 26 level out at (56 - 10) / 2 = 23 while 14 is
    // untouched. Last case: 90 must shrink to 40; the text gives 20 and stops at 10, and the
    // number gives the other 30.
    const Case cases[] = {
        {"fits", {text(30), text(14), number(20)}, 64, {30, 14, 20}},
        {"the widest gives", {text(30), text(26), text(14), number(20)}, 80, {23, 23, 14, 20}},
        {"all texts give alike", {text(30), text(14), number(20)}, 40, {10, 10, 20}},
        {"numbers give the rest", {text(30), number(60)}, 40, {10, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<RptTableColumn> fitted = RptFitColumns(c.columns, c.width);
        ASSERT_EQ(fitted.size(), c.expected.size());
        for (int i = 0; i < fitted.size(); ++i)
            EXPECT_NEAR(fitted[i].width, c.expected[i], 1e-9) << "column " << i;
    }
}
