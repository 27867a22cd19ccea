// The payables balance table's data: the rebuild of an open month, the stored
// closed months, the state label, the list statement and its find conditions.

#include "../bills/StockBookFixture.h"
#include "MonthReportPayData.h"
#include "MsgRecorder.h"
#include "PayMonthData.h"

using namespace StockBook;
using namespace MonthReportPayData;

class MonthReportPayDataDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        InsertRow("Provider", {{"ProviderID", "A"}, {"Name", "甲"}, {"PurchaseID", "E1"}, {"ProvTypeID", "T1"}});
        // The quote in the code makes any statement that pastes it in as text fail. This provider
        // has no buyer and no type, so it also shows the blank buyer column and drops out of those
        // conditions.
        InsertRow("Provider", {{"ProviderID", "A'"}, {"Name", "乙"}});
        InsertRow("Personnel", {{"PersonnelID", "E1"}, {"Name", "张三"}});
        InsertRow("ProvType", {{"ProvTypeID", "T1"}, {"ProvType", "鞋类"}});
    }
    // Saves the opening balance first and then posts it, which makes 202605 the last closed month
    // and 202606 the first that can be rebuilt. A failed ASSERT leaves this helper but not the
    // calling test.
    static void postOpening()
    {
        ASSERT_EQ(PayMonthData::SaveOpeningBalances("202605", {{"A", "1000"}}), PayMonthData::SaveResult::Saved);
        ASSERT_TRUE(PayMonthData::PostOpeningBalances("202605"));
    }
    static void stockIn(const char* no, const QDate& date, const char* total, const QVariant& supply = {})
    {
        InsertRow("MatIN", {{"MatIOID", QString::fromUtf8(no)}, {"ProviderID", "A"}, {"FillDate", date},
                            {"State", "已入帐"}, {"IsSupply", supply}});
        InsertRow("MatINList", {{"MatIOID", QString::fromUtf8(no)}, {"MatID", "M1"}, {"InTotal", mv(total)},
                                {"Total", mv(total)}});
    }
    static void pay(const char* id, const QDate& date, const char* total, int prePay, const QVariant& des = {})
    {
        InsertRow("Pay", {{"PayID", QString::fromUtf8(id)}, {"ProviderID", "A"}, {"PayDate", date},
                          {"Total", mv(total)}, {"ISPrePay", prePay}, {"State", "已入帐"}, {"Des", des}});
    }
    // The list's rows, columns joined by "|", amounts as money texts.
    static QStringList list(const QString& month, const QString& provider = {}, const FindFilter* find = nullptr)
    {
        ListSqlParts parts = ListParts(month, provider, false);
        // The find condition is merged with the base condition, so the month and the provider box
        // stay in force.
        if (find)
            parts.WhereSql = MergeWhere(parts.BaseWhere, FindCondition(*find));
        const SqlCondition full = parts.Assemble();
        QStringList out;
        QSqlQuery q = OpenPassedOn(full.sql, full.params);
        while (q.next()) {
            QStringList r{q.value(0).toString(), q.value(1).toString()};
            // The six amounts follow code and name, so in the joined text section 2 is the opening
            // balance, 3 the stock-in and 5 the closing balance.
            for (int c = BeginCol; c <= PrepaidCol; ++c)
                r << Money::fromVariant(q.value(c)).toString(2);
            r << q.value(BuyerCol).toString();
            out << r.join('|');
        }
        return out;
    }
    MsgRecorder msgs;
};

TEST_F(MonthReportPayDataDbTest, RebuildsAnOpenMonthAndKeepsClosedOnes)
{
    postOpening();
    stockIn("IN1", QDate(2026, 6, 3), "300");
    stockIn("IN2", QDate(2026, 6, 4), "-40");        // red: counts negative
    stockIn("SUP", QDate(2026, 6, 5), "50", "1");    // supply: never counts
    pay("P1", QDate(2026, 6, 10), "200", 0);         // no remark: counts
    pay("P2", QDate(2026, 6, 11), "100", 1, "订金"); // prepayment: paid and prepaid
    // Carries the remark of a prepayment offset and is not counted: the paid column expects 300
    // and not 330, and the prepaid one stays at 100.
    pay("P3", QDate(2026, 6, 12), "30", 0, "预付款冲帐");
    EXPECT_EQ(LastClosedMonth(), "202605");

    for (int pass = 0; pass < 2; ++pass) { // a second showing replaces the rows
        // For provider A: stock-in is 300 - 40 = 260, paid is 200 + 100 = 300, and the balance is
        // 1000 + 260 - 300 = 960. Adding the prepaid 100 back gives 1060.
        ASSERT_EQ(RebuildMonth("202606"), Rebuild::Rebuilt);
        EXPECT_EQ(list("202606"), (QStringList{"000||0.00|0.00|0.00|0.00|0.00|0.00|", // the built-in provider
                                               "A|甲|1000.00|260.00|300.00|960.00|1060.00|100.00|张三",
                                               "A'|乙|0.00|0.00|0.00|0.00|0.00|0.00|"}));
    }
    // A rebuilt month has rows but no state, which keeps it open to the next rebuild.
    EXPECT_EQ(MonthState("202606"), "");
    EXPECT_EQ(StateLabel(MonthState("202606")), "");
    // The month after carries the rebuilt balance forward.
    ASSERT_EQ(RebuildMonth("202607"), Rebuild::Rebuilt);
    EXPECT_EQ(list("202607", "A'"), (QStringList{"A'|乙|0.00|0.00|0.00|0.00|0.00|0.00|"}));
    // The provider box takes a name as well as a code. Section 2 is July's opening balance, equal
    // to June's closing 960.
    EXPECT_EQ(list("202607", "甲").value(0).section('|', 2, 2), "960.00");

    // Closed and opening months are shown as stored.
    EXPECT_EQ(RebuildMonth("202605"), Rebuild::Stored);
    EXPECT_EQ(StateLabel(MonthState("202605")), "初始化");
    ASSERT_TRUE(PayMonthData::CloseMonth("202606"));
    // Booked into June after the close. The stored 260 must stay; a rebuild would have made it
    // 265.
    stockIn("IN3", QDate(2026, 6, 20), "5");
    EXPECT_EQ(RebuildMonth("202606"), Rebuild::Stored);
    EXPECT_EQ(list("202606", "A").value(0).section('|', 3, 3), "260.00");
    EXPECT_EQ(StateLabel(MonthState("202606")), "已月结");
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(MonthReportPayDataDbTest, WithoutOpeningNothingIsRebuilt)
{
    EXPECT_EQ(LatestMonth(), "");
    // A month row without a state counts for LatestMonth but not as an opening, so the rebuild
    // below is refused.
    InsertRow("PayMonth", {{"YearMonth", "202606"}, {"ProviderID", "A"}, {"TotalEnd", mv("7")}});
    EXPECT_EQ(LatestMonth(), "202606");
    EXPECT_EQ(RebuildMonth("202606"), Rebuild::NotInitialised);
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), "请先进行应付款初始化,才能浏览月结报表");
    // The refused rebuild has changed nothing: the row stands as inserted, its unset amounts read
    // as 0.00, and the other providers have gained no rows.
    EXPECT_EQ(list("202606"), (QStringList{"A|甲|0.00|0.00|0.00|7.00|7.00|0.00|张三"}));
}

TEST_F(MonthReportPayDataDbTest, FindConditions)
{
    postOpening();
    ASSERT_EQ(RebuildMonth("202606"), Rebuild::Rebuilt);
    // Reduces the list to its provider codes, so each case below compares which rows pass and not
    // their amounts.
    auto codes = [](const FindFilter& f) {
        QStringList c;
        for (const QString& r : list("202606", {}, &f))
            c << r.section('|', 0, 0);
        return c.join(',');
    };
    struct Case {
        const char* name;
        FindFilter filter;
        QString codes;
    };
    // Provider A alone has an opening balance, a type and a buyer, so most conditions leave just
    // that row. The type "x'" must give an empty list and not an SQL error, and the last case
    // shows that conditions are joined by AND.
    const QList<Case> cases{
        {"none", {}, "000,A,A'"},
        {"named only", {.namedOnly = true}, "A,A'"},
        {"zero hidden", {.hideZero = true}, "A"},
        {"type", {.provType = "鞋类"}, "A"},
        {"unknown type", {.provType = "x'"}, ""},
        {"buyer", {.buyer = "张三"}, "A"},
        {"named and zero", {.namedOnly = true, .hideZero = true}, "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes(c.filter), c.codes) << c.name;
    // The provider box binds its text: a quote is a plain character.
    EXPECT_EQ(list("202606", "A'").size(), 1);
}
