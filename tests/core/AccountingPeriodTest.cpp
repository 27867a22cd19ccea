/*
 * Checks how a date maps to an accounting period that need not begin on the first of the month.
 * OptBeginDay sets where a period starts and OptBeginMonth which month names it. The period
 * functions take both from gSettings, so the tests set them before calling, and the fixture
 * restores the defaults afterwards.
 */
#include "AccountingPeriod.h"
#include "Globals.h"
#include "MsgRecorder.h"

#include <gtest/gtest.h>

class AccountingPeriod : public ::testing::Test {
protected:
    void TearDown() override { SetDefaultGlobals(); }
};

TEST_F(AccountingPeriod, MapsDatesToPeriods)
{
    struct Case {
        int beginDay; const char* rule; QDate date;
        const char* yearMonth; const char* begin; const char* end;
    };
    // With day 26, 10 January 2024 lies in the period from 26 December to 25 January. 本月 names
    // that period after the month it begins in, 202312, and 上月 after the next one, 202401. With
    // day 1 both rules agree.
    const Case cases[] = {
        {26, "本月", QDate(2024, 1, 10), "202312", "2023-12-26", "2024-01-25"},
        {26, "本月", QDate(2024, 1, 26), "202401", "2024-01-26", "2024-02-25"},
        {26, "上月", QDate(2023, 12, 28), "202401", "2023-12-26", "2024-01-25"},
        {26, "上月", QDate(2023, 12, 25), "202312", "2023-11-26", "2023-12-25"},
        {1, "本月", QDate(2024, 2, 10), "202402", "2024-02-01", "2024-02-29"},
        {1, "上月", QDate(2024, 2, 10), "202402", "2024-02-01", "2024-02-29"},
        {26, "其它", QDate(2024, 1, 28), "202401", "2024-01-26", "2024-02-25"},
        // A closing day past the month's end closes February on its last day.
        {31, "本月", QDate(2024, 2, 15), "202401", "2024-01-31", "2024-02-28"},
        {31, "本月", QDate(2024, 2, 29), "202402", "2024-02-29", "2024-03-30"},
        {30, "上月", QDate(2023, 2, 28), "202303", "2023-02-28", "2023-03-29"},
    };
    for (const Case& c : cases) {
        gSettings.OptBeginDay = c.beginDay;
        gSettings.OptBeginMonth = QString::fromUtf8(c.rule);
        const std::string where = c.date.toString(Qt::ISODate).toStdString() + " day " + std::to_string(c.beginDay);
        EXPECT_EQ(GetPeriodYearMonth(0, c.date), c.yearMonth) << where;
        // Both parts are text, so + joins them, and the month must keep its leading zero.
        EXPECT_EQ(GetPeriodYear(c.date) + GetPeriodMonth(c.date), c.yearMonth) << where;
        EXPECT_EQ(GetPeriodBegin(0, c.date), c.begin) << where;
        EXPECT_EQ(GetPeriodEnd(0, c.date), c.end) << where;
        EXPECT_TRUE(QDate::fromString(GetPeriodBegin(0, c.date), Qt::ISODate).isValid()) << where;
    }
}

TEST_F(AccountingPeriod, ShiftsByMonthsAndReadsTexts)
{
    gSettings.OptBeginDay = 26;
    gSettings.OptBeginMonth = QStringLiteral("本月");
    // 10 January still belongs to 202312, so one month on is 202401.
    EXPECT_EQ(GetPeriodYearMonth(1, QDate(2024, 1, 10)), "202401");
    EXPECT_EQ(GetPeriodBeginStr("2024-01-10", -1), "2023-11-26");
    EXPECT_EQ(GetPeriodEndStr("2024-1-10 08:30", 0), "2024-01-25");
    EXPECT_EQ(GetYearStr("2024-01-10"), "2024");
    EXPECT_EQ(GetMonthStr("2024-01-10"), "01");

    MsgRecorder rec;
    // A day that does not exist and a text that is no date each give an empty result and one
    // message, hence the count of 2.
    EXPECT_EQ(GetPeriodYearMonthStr("2024-02-30", 0), "");
    EXPECT_EQ(GetPeriodMonthStr("abc"), "");
    ASSERT_EQ(rec.count(), 2);
    EXPECT_EQ(rec.last(), QStringLiteral("传入的日期有错，请检查核对或与软件供应商联系!"));
}
