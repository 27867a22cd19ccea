/*
 * Exercises opening balances and monthly closes of supplier payables against a test database. The
 * fixture seeds three providers, and its helpers insert bills, payments and month rows directly,
 * so each expected sum can be worked out from the rows above it. The path through the months is
 * fixed: balances are saved, posted into an opening month, then later months are closed one after
 * another, each starting from the closing balance before it. Undoing runs backwards, and the
 * opening can be withdrawn once no closed month stands on it. The State column of PayMonth tells
 * opening, closed and open rows apart, and refusals are checked by message and by unchanged rows.
 */
#include "../bills/StockBookFixture.h"
#include "MsgRecorder.h"
#include "PayMonthData.h"

#include <functional>

using namespace StockBook;
using namespace PayMonthData;

// Each test starts with providers A, B and C besides the built-in "000", which is why row counts
// of a month are one higher than the providers a test names.
class PayMonthDataDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        // A skip raised in the base SetUp ends that function alone, so this one has to stop by
        // itself before it inserts rows.
        if (IsSkipped())
            return;
        for (const char* id : {"A", "B", "C"})
            provider(id);
    }

    static void provider(const char* id)
    {
        InsertRow("Provider", {{"ProviderID", QString::fromUtf8(id)}, {"Name", QString::fromUtf8(id) + "供应商"}});
    }
    // A stock-in bill of one line.
    static void stockIn(const char* no, const char* provider, const QDateTime& date, const char* total,
                        const QVariantMap& more = {})
    {
        // The bill is posted by default, because unposted bills stay out of a close. The header
        // gets no amount; that sits on the line row.
        QVariantMap h{{"MatIOID", QString::fromUtf8(no)}, {"ProviderID", QString::fromUtf8(provider)},
                      {"FillDate", date}, {"State", "已入帐"}};
        // insert replaces an existing key, so a caller can override a default, as IN3 does with
        // State "未入帐", or add a column such as IsSupply.
        for (auto it = more.begin(); it != more.end(); ++it)
            h.insert(it.key(), it.value());
        InsertRow("MatIN", h);
        InsertRow("MatINList", {{"MatIOID", QString::fromUtf8(no)}, {"MatID", "M1"}, {"InTotal", mv(total)}});
    }
    static void pay(const char* id, const char* provider, const QDate& date, const char* total,
                    const QVariantMap& more = {})
    {
        // By default a posted ordinary payment. ISPrePay 1 moves the amount from TotalPay to
        // TotalPayPre, and Des decides whether a row is a write-off.
        QVariantMap v{{"PayID", QString::fromUtf8(id)}, {"ProviderID", QString::fromUtf8(provider)},
                      {"PayDate", date}, {"Total", mv(total)}, {"ISPrePay", 0}, {"State", "已入帐"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        InsertRow("Pay", v);
    }
    // A PayMonth row as the balance table rebuilds an open month: no state.
    static void stateless(const char* month, const char* provider, const char* end)
    {
        // State is left out on purpose: a row without it does not count as closed, whatever its
        // month or balance.
        InsertRow("PayMonth", {{"YearMonth", QString::fromUtf8(month)}, {"ProviderID", QString::fromUtf8(provider)},
                               {"TotalEnd", mv(end)}});
    }

    // Saves and posts A 1000, B 0, C -50 for 202605.
    static void postOpening()
    {
        // A failing ASSERT returns from this helper and not from the calling test, which then runs
        // on with a recorded failure. The blank balance of B is accepted and posts as 0.
        ASSERT_EQ(SaveOpeningBalances("202605", {{"A", "1000"}, {"B", ""}, {"C", "-50"}}), SaveResult::Saved);
        ASSERT_TRUE(PostOpeningBalances("202605"));
    }

    static QString monthValue(const char* month, const char* provider, const char* column)
    {
        // A column name cannot be bound as a parameter, so it is put into the text; callers pass
        // fixed literals. Month and provider are bound.
        return SQLFirstValue(QStringLiteral("SELECT %1 FROM PayMonth WHERE YearMonth = ? AND ProviderID = ?")
                                 .arg(QString::fromLatin1(column)),
                             {QString::fromUtf8(month), QString::fromUtf8(provider)});
    }
    static Money monthAmount(const char* month, const char* provider, const char* column)
    {
        // Compares as an amount, so "1000" and "1000.00" in the column would be equal in a test.
        return Money::fromString(monthValue(month, provider, column));
    }
    static int monthRows(const char* month)
    {
        return count("SELECT COUNT(*) FROM PayMonth WHERE YearMonth = ?", {QString::fromUtf8(month)});
    }

    // Collects the messages that calls show. A success is expected to leave count() at 0, and a
    // refusal is identified by last().
    MsgRecorder msgs;
};

TEST_F(PayMonthDataDbTest, OpeningBalancesPostIntoTheOpeningMonthAndComeBackOut)
{
    postOpening();
    EXPECT_EQ(monthRows("202605"), 4); // the built-in provider "000" too
    // The first element spells out std::pair to fix the element type; the bare braces after it
    // could not be deduced alone.
    for (const auto& [id, end] : {std::pair{"A", "1000"}, {"B", "0"}, {"C", "-50"}}) {
        EXPECT_EQ(monthAmount("202605", id, "TotalEnd"), m(end)) << id;
        EXPECT_EQ(monthValue("202605", id, "State"), "初始化") << id;
        EXPECT_EQ(monthValue("202605", id, "Operator"), "tester") << id;
        EXPECT_EQ(LookupFieldValue("Provider", "ProviderID", id, "State"), "已入帐") << id;
        EXPECT_EQ(LookupFieldValue("Provider", "ProviderID", id, "BeginMonth"), "202605") << id;
    }
    // The list goes in as column names and comes back holding the values in the same order.
    QStringList a{"ProviderID", "InTotal", "LocateID", "State", "Des", "FillDate"};
    ASSERT_TRUE(TableFindKeyValues("MatIN", "MatIOID", "初始化A", a));
    // FillDate comes back with a time part; ten characters keep the date. An opening bill is dated
    // on the last day of its month, here 2026-05-31.
    a.last() = a.last().left(10);
    EXPECT_EQ(a, (QStringList{"A", "1000", "1", "已入帐", "应付帐款初始化生成记录", "2026-05-31"}));
    // A nonzero balance of either sign becomes a stock-in bill named "初始化" plus the provider, so C
    // gets one of -50. B has a balance of 0 and gets none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN WHERE MatIOID = '初始化C' AND InTotal = -50"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN WHERE MatIOID = '初始化B'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatINList WHERE MatIOID = '初始化A' AND MatID = '应付帐款初始化' "
                    "AND Total = 1000 AND InTotal = 1000"),
              1);
    // The posted state, the opening month and the next month to close have to agree: opening in
    // 202605 makes 202606 the next one.
    const OpeningState state = ReadOpeningState();
    EXPECT_TRUE(state.posted);
    EXPECT_EQ(state.beginMonth, "202605");
    EXPECT_EQ(OpeningPayMonth(), "202605");
    EXPECT_EQ(NextOpenPayMonth(), "202606");
    EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();

    // Undone: rows and records gone, then posted again for another month with new balances.
    ASSERT_TRUE(UnpostOpeningBalances());
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayMonth"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatINList"), 0);
    EXPECT_EQ(LookupFieldValue("Provider", "ProviderID", "A", "State"), "未入帐");
    EXPECT_FALSE(ReadOpeningState().posted);
    // The blank replaces the 1000 saved earlier for A. B and C are now the nonzero balances, hence
    // two MatIN bills below.
    ASSERT_EQ(SaveOpeningBalances("202604", {{"A", ""}, {"B", "20.5"}, {"C", "-50"}}), SaveResult::Saved);
    ASSERT_TRUE(PostOpeningBalances("202604"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayMonth WHERE YearMonth <> '202604'"), 0);
    EXPECT_EQ(monthAmount("202604", "B", "TotalEnd"), m("20.5"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN"), 2);
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", "初始化B", "FillDate").left(10), "2026-04-30");
}

TEST_F(PayMonthDataDbTest, OpeningRefusalsWriteNothing)
{
    // setUp builds the state and action makes the call, returning true on success. message is the
    // expected refusal; done marks the one case that must succeed.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<bool()> action;
        QString message;
        bool done;
    };
    // The lambda returns void because ASSERT_TRUE needs that. Without a posted opening the close
    // of 202606 still succeeds, which the "post over closed months" case builds on.
    auto closeJune = [] { ASSERT_TRUE(CloseMonth("202606")); };
    const QList<Case> cases{
        {"post twice", postOpening, [] { return PostOpeningBalances("202605"); },
         "应付帐款期初余额已经入帐，不能重复入帐", false},
        {"save while posted", postOpening,
         [] { return SaveOpeningBalances("202605", {{"A", "1"}}) == SaveResult::Saved; }, "已经入帐的单据不能修改!", false},
        {"undo after a close", [&] { postOpening(); closeJune(); }, [] { return UnpostOpeningBalances(); },
         "你已经作过月结，不能撤消初始化入帐操作!", false},
        {"undo after a stateless rebuild",
         [] {
             // The rebuilt 202606 row has no state, so it is not a close and does not block the
             // undo.
             postOpening();
             stateless("202606", "A", "1000");
         },
         [] { return UnpostOpeningBalances(); }, QString(), true},
        {"undo when not posted", [] {}, [] { return UnpostOpeningBalances(); },
         "应付帐款期初余额未入帐，不能撤消入帐", false},
        {"post over closed months", [&] { closeJune(); }, [] { return PostOpeningBalances("202605"); },
         "已有月结数据,请先撤消月结后再进行初始化入帐!", false},
        {"post without a month", [] {}, [] { return PostOpeningBalances(""); }, "月份不能为空!", false},
        {"save without a month", [] {},
         [] { return SaveOpeningBalances("2026", {{"A", "1"}}) == SaveResult::Saved; }, "月份不能为空!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so month rows, generated bills and the providers' opening
        // fields are reset before each; otherwise an earlier posting would change the next answer.
        ExecuteSQL("DELETE FROM PayMonth");
        ExecuteSQL("DELETE FROM MatIN");
        ExecuteSQL("DELETE FROM MatINList");
        ExecuteSQL("UPDATE Provider SET State = NULL, EndTotal = NULL, BeginMonth = NULL");
        c.setUp();
        // Row count and balance sum in one text, taken after setUp, so that a row added, removed
        // or changed in total shows up. SUM over no rows is NULL, which COALESCE turns into 0.
        const QString before = SQLFirstValue("SELECT COUNT(*) || '/' || COALESCE(SUM(TotalEnd), 0) FROM PayMonth");
        const QString providers = SQLFirstValue("SELECT COUNT(*) FROM Provider WHERE State = '已入帐'");
        msgs.clear();
        EXPECT_EQ(c.action(), c.done);
        // The successful undo does remove rows, so the unchanged checks below do not apply to it.
        if (c.done) {
            EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
            continue;
        }
        EXPECT_EQ(msgs.last(), c.message);
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) || '/' || COALESCE(SUM(TotalEnd), 0) FROM PayMonth"), before);
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM Provider WHERE State = '已入帐'"), providers);
    }
}

TEST_F(PayMonthDataDbTest, BalancesSaveAsNumbersInOneUnitOrNotAtAll)
{
    // Receives the zero-based position of the entry that is not a number: "12x" is second, so 1.
    int bad = -1;
    EXPECT_EQ(SaveOpeningBalances("202605", {{"A", "1,234.5"}, {"B", "12x"}, {"C", "3"}}, &bad),
              SaveResult::BadNumber);
    EXPECT_EQ(bad, 1);
    EXPECT_EQ(msgs.last(), "错误的数字，请重输!");
    // The valid entry for A before the bad one must not be stored either: the list is saved whole
    // or not at all.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Provider WHERE EndTotal IS NOT NULL OR BeginMonth IS NOT NULL"), 0);

    // A code typed as SQL is only a value.
    EXPECT_EQ(SaveOpeningBalances("202605", {{"A", " 1,234.5 "}, {"B", "-0.0001"}, {"C'--", "9"}}),
              SaveResult::Saved);
    // Surrounding blanks and the thousands comma are dropped, so " 1,234.5 " is stored as 1234.5,
    // and four decimals survive for B.
    EXPECT_EQ(Money::fromString(LookupFieldValue("Provider", "ProviderID", "A", "EndTotal")), m("1234.5"));
    EXPECT_EQ(Money::fromString(LookupFieldValue("Provider", "ProviderID", "B", "EndTotal")), m("-0.0001"));
    // "C'--" matches no provider, so C stays empty and the save still reports success. Two
    // providers carry the month, A and B.
    EXPECT_EQ(LookupFieldValue("Provider", "ProviderID", "C", "EndTotal"), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Provider WHERE BeginMonth = '202605'"), 2);
}

TEST_F(PayMonthDataDbTest, CloseSumsTheMonthForEveryProvider)
{
    postOpening();
    const QDateTime june(QDate(2026, 6, 10), QTime(9, 30));
    // For A, IN1 and IN5 count: 450 + 50 = 500. IN2 is a supply bill, IN3 is unposted, and IN4
    // falls on the first instant of July.
    stockIn("IN1", "A", june, "450");
    stockIn("IN2", "A", june, "70", {{"IsSupply", "√"}});
    stockIn("IN3", "A", june, "40", {{"State", "未入帐"}});
    stockIn("IN4", "A", QDateTime(QDate(2026, 7, 1), QTime(0, 0)), "60");
    stockIn("IN5", "A", QDateTime(QDate(2026, 6, 30), QTime(23, 59)), "50");
    // P1 and P2 make TotalPay 300. P2P is flagged as prepayment and goes to TotalPayPre as -30, P3
    // is unposted, and P4 is left out as an automatic write-off.
    pay("P1", "A", QDate(2026, 6, 5), "200", {{"Des", "付款"}});
    pay("P2", "A", QDate(2026, 6, 6), "100");
    pay("P2P", "A", QDate(2026, 6, 6), "-30", {{"Des", "预付款冲帐"}, {"ISPrePay", 1}});
    pay("P3", "A", QDate(2026, 6, 7), "15", {{"State", "未入帐"}});
    pay("P4", "A", QDate(2026, 6, 8), "7", {{"Des", "预付款自动冲帐"}});
    // Amounts whose float sum is not exact, and a later prepayment counted without a date limit.
    provider("D");
    // D was added after the opening and has no 202605 row. This older balance of 999 must not be
    // carried, so D begins at 0.
    stateless("202604", "D", "999");
    for (const auto& [no, total] : {std::pair{"IN6", "0.1"}, {"IN7", "0.2"}, {"IN8", "0.0001"}})
        stockIn(no, "D", june, total);
    pay("P5", "D", QDate(2026, 8, 1), "80", {{"ISPrePay", 1}});
    provider("E");

    ASSERT_TRUE(CheckClose("202606"));
    ASSERT_TRUE(CloseMonth("202606"));
    EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
    struct Row {
        const char* provider;
        const char* begin, *in, *pay, *pre, *end;
    };
    // End is begin + in - pay; the prepayment column stays outside it. For A: 1000 + 500 - 300 =
    // 1200, with the -30 not entering. For D: 0.1 + 0.2 + 0.0001 = 0.3001 exactly, despite the 80
    // prepaid.
    const QList<Row> rows{{"A", "1000", "500", "300", "-30", "1200"},
                          {"B", "0", "0", "0", "0", "0"},
                          {"C", "-50", "0", "0", "0", "-50"},
                          {"D", "0", "0.3001", "0", "80", "0.3001"},
                          {"E", "0", "0", "0", "0", "0"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.provider);
        EXPECT_EQ(monthAmount("202606", r.provider, "TotalBegin"), m(r.begin));
        EXPECT_EQ(monthAmount("202606", r.provider, "TotalIn"), m(r.in));
        EXPECT_EQ(monthAmount("202606", r.provider, "TotalPay"), m(r.pay));
        EXPECT_EQ(monthAmount("202606", r.provider, "TotalPayPre"), m(r.pre));
        EXPECT_EQ(monthAmount("202606", r.provider, "TotalEnd"), m(r.end));
        EXPECT_EQ(monthValue("202606", r.provider, "State"), "月结成功");
    }
    // Five named providers and the built-in "000"; E has no movement at all and still gets its
    // row.
    EXPECT_EQ(monthRows("202606"), 6);
    EXPECT_EQ(NextOpenPayMonth(), "202607");

    // The next close carries the closing balances forward.
    ASSERT_TRUE(CloseMonth("202607"));
    EXPECT_EQ(monthAmount("202607", "A", "TotalBegin"), m("1200"));
    // IN4, dated 1 July at midnight and left out of June, is counted here: 1200 + 60 = 1260.
    EXPECT_EQ(monthAmount("202607", "A", "TotalIn"), m("60"));
    EXPECT_EQ(monthAmount("202607", "A", "TotalEnd"), m("1260"));
}

TEST_F(PayMonthDataDbTest, CloseAndUndoFollowTheOrderOfMonths)
{
    postOpening();
    ASSERT_TRUE(CloseMonth("202606"));
    // Rows the balance table rebuilt for an open month carry no state.
    stateless("202607", "A", "1200");
    stateless("202608", "A", "1200");
    // The stateless rows of 202607 and 202608 do not move the next open month; 202606 is the last
    // one with a closed state.
    EXPECT_EQ(NextOpenPayMonth(), "202607");
    EXPECT_EQ(LastClosedPayMonth(), "202606");

    struct Case {
        const char* name;
        std::function<bool()> action;
        QString message;
    };
    // The opening month has two sides: closing it is refused as already closed, while undoing it
    // as a close is refused as never closed. It is withdrawn through UnpostOpeningBalances
    // instead.
    const QList<Case> refusals{
        {"month after the next open one", [] { return ChooseMonth("202608") != MonthChoice::TooLate; },
         "月结月份不能大于202607!"},
        {"close after the next open one", [] { return CheckClose("202608"); }, "月结月份不能大于202607!"},
        {"close again", [] { return CloseMonth("202606"); }, "已作月结，不能重复月结!"},
        {"close the opening month", [] { return CloseMonth("202605"); }, "已作月结，不能重复月结!"},
        {"close before the opening month", [] { return CloseMonth("202604"); }, "月结月份不能小于初始化月份!"},
        {"undo an open month", [] { return UndoMonthClose("202607"); }, "未作月结，不能进行撤消操作!"},
        {"undo the opening month", [] { return UndoMonthClose("202605"); }, "未作月结，不能进行撤消操作!"},
        {"undo a bad month", [] { return UndoMonthClose("2026-6"); }, "未作月结，不能进行撤消操作!"},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        const QString before = SQLFirstValue("SELECT COUNT(*) FROM PayMonth");
        msgs.clear();
        EXPECT_FALSE(c.action());
        EXPECT_EQ(msgs.last(), c.message);
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM PayMonth"), before);
    }
    msgs.clear();
    EXPECT_EQ(ChooseMonth("202606"), MonthChoice::Closed);
    EXPECT_EQ(ChooseMonth("202605"), MonthChoice::Closed);
    EXPECT_EQ(ChooseMonth("202607"), MonthChoice::Open);
    // Choosing a month before the opening is answered with Open and no message; the refusal for
    // such a month comes from CloseMonth, as with 202604 above.
    EXPECT_EQ(ChooseMonth("202601"), MonthChoice::Open);
    EXPECT_EQ(msgs.count(), 0);

    // Closing 202607 rebuilds it and removes the later months.
    ASSERT_TRUE(CloseMonth("202607"));
    EXPECT_EQ(monthRows("202608"), 0);
    EXPECT_EQ(monthValue("202607", "A", "State"), "月结成功");
    // Closes come off from the latest backwards, since 202607 begins with the closing balance of
    // 202606. After 202607 is undone, the same call for 202606 succeeds.
    EXPECT_FALSE(UndoMonthClose("202606"));
    EXPECT_EQ(msgs.last(), "最近月结时间为202607,只能撤消最近一次所作的月结操作!");
    ASSERT_TRUE(UndoMonthClose("202607"));
    EXPECT_EQ(monthRows("202607"), 0);
    ASSERT_TRUE(UndoMonthClose("202606"));
    EXPECT_EQ(NextOpenPayMonth(), "202606");
    // Undoing the closes leaves the opening rows in place.
    EXPECT_EQ(monthRows("202605"), 4);
}

TEST_F(PayMonthDataDbTest, ClosingDaySetsThePeriodSummed)
{
    // With day 26, the month 202606 runs from 26 May 00:00 up to, but not including, 26 June
    // 00:00.
    gSettings.OptBeginDay = 26;
    // Each amount is a different power of ten, so the sum shows which bills were counted: 110 is
    // IN2 and IN3, the two inside the period.
    for (const auto& [no, date, total] :
         {std::tuple{"IN1", QDateTime(QDate(2026, 5, 25), QTime(18, 0)), "1"},
          {"IN2", QDateTime(QDate(2026, 5, 26), QTime(0, 0)), "10"},
          {"IN3", QDateTime(QDate(2026, 6, 25), QTime(23, 0)), "100"},
          {"IN4", QDateTime(QDate(2026, 6, 26), QTime(0, 0)), "1000"}})
        stockIn(no, "A", date, total);
    pay("P1", "A", QDate(2026, 5, 26), "3");
    pay("P2", "A", QDate(2026, 6, 26), "4");
    // The first close may be any month; nothing is carried.
    ASSERT_TRUE(CloseMonth("202606"));
    EXPECT_EQ(monthAmount("202606", "A", "TotalIn"), m("110"));
    EXPECT_EQ(monthAmount("202606", "A", "TotalPay"), m("3"));
    // 0 + 110 - 3 = 107; P2 on 26 June already belongs to the next period.
    EXPECT_EQ(monthAmount("202606", "A", "TotalEnd"), m("107"));
}
