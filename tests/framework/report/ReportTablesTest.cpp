#include "ReportTables.h"

#include <gtest/gtest.h>
#include <iterator>

TEST(ReportTables, BillFieldsRunThreeToARow)
{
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
