// The payables month close window driven offscreen: the month choice and its
// marks, the close and its undo, and the refusals.

#include "../../bills/StockBookFixture.h"
#include "MsgRecorder.h"
#include "PayMonthData.h"
#include "fMonthConfirmPay.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace StockBook;

namespace {

// Owns one window for the length of a scope. The guarded pointer turns null if the window is
// destroyed earlier, so the delete in the destructor then does nothing.
struct MonthCloseWindow {
    QPointer<TfrmMonthConfirmPay> w = new TfrmMonthConfirmPay;
    explicit MonthCloseWindow(const QString& rights = QStringLiteral("确认月结,撤消月结"))
    {
        // The rights are set before show, so whatever runs on showing already works with them.
        w->setProperty("RightsText", rights);
        w->show();
    }
    ~MonthCloseWindow() { delete w.data(); }
    TfrmMonthConfirmPay* operator->() const { return w.data(); }

    // Takes a yyyyMM key: "202606" puts 2026 in the year box and picks the entry "06" by its text.
    // A month the box does not hold gives index -1 and so clears the choice.
    void choose(const QString& key) const
    {
        w->SpinEditYear->setValue(key.left(4).toInt());
        w->cbxMonth->setCurrentIndex(w->cbxMonth->findText(key.mid(4)));
    }
    // Closed mark, 确认月结, 撤消月结 as "mark/ok/undo" with 1 for shown or enabled.
    QString marks() const
    {
        // isVisible is true only while the window itself is shown, so the mark can be read only
        // after the constructor's show. An open month that may be closed reads "0/1/0".
        return QStringLiteral("%1/%2/%3")
            .arg(int(w->shpState->isVisible()))
            .arg(int(w->btnOK->isEnabled()))
            .arg(int(w->btnDel->isEnabled()));
    }
};

} // namespace

class TfrmMonthConfirmPayDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        // A skip raised in the base SetUp leaves only that function. Without this return the
        // inserts below would still run.
        if (IsSkipped())
            return;
        InsertRow("Provider", {{"ProviderID", "A"}, {"Name", "甲"}});
        // Opening balance of 1000 in 202605, posted, which makes 202606 the first month that can
        // be closed. The posted June payment of 200 below then leaves 800 at the end of June.
        ASSERT_EQ(PayMonthData::SaveOpeningBalances("202605", {{"A", "1000"}}), PayMonthData::SaveResult::Saved);
        ASSERT_TRUE(PayMonthData::PostOpeningBalances("202605"));
        InsertRow("Pay", {{"PayID", "P1"}, {"ProviderID", "A"}, {"PayDate", QDate(2026, 6, 3)}, {"Total", mv("200")},
                          {"ISPrePay", 0}, {"State", "已入帐"}});
    }
    static QString state(const char* month)
    {
        return SQLFirstValue("SELECT State FROM PayMonth WHERE YearMonth = ? AND ProviderID = 'A'",
                             {QString::fromLatin1(month)});
    }
    // A fixture member outlives the windows local to a test, so messages shown on opening and
    // closing are recorded too.
    MsgRecorder msgs;
};

TEST_F(TfrmMonthConfirmPayDbTest, ClosesTheNextMonthAndUndoesIt)
{
    MonthCloseWindow w;
    EXPECT_EQ(w->windowTitle(), "应付款月结");
    // Opens on the month before the current one.
    EXPECT_EQ(w->MonthKey(), QDate::currentDate().addMonths(-1).toString("yyyyMM"));

    w.choose("202606");
    EXPECT_EQ(w.marks(), "0/1/0");
    // A question answered No writes nothing.
    msgs.answers = {IDNO};
    // The single No is spent on this click: Enter below closes the month without a new answer
    // being set.
    w->btnOK->click();
    EXPECT_EQ(msgs.last(), "月结将统计和审核所有进销存数据，月结后不能再对本月数据进行操作\r\r确认进行月结吗?");
    EXPECT_EQ(state("202606"), "");
    // Enter acts as 确认月结.
    QTest::keyClick(w.w.data(), Qt::Key_Return);
    EXPECT_EQ(msgs.last(), "月结成功!");
    EXPECT_EQ(w.marks(), "1/0/1");
    EXPECT_EQ(state("202606"), "月结成功");
    // 1000 opening less 200 paid is 800. Comparing as Money keeps the number of stored decimals
    // out of the check.
    EXPECT_EQ(Money::fromString(
                  SQLFirstValue("SELECT TotalEnd FROM PayMonth WHERE YearMonth = '202606' AND ProviderID = 'A'")),
              m("800"));

    msgs.clear();
    // With 202606 closed, 202607 is the latest month that may follow. Choosing 202608 is refused
    // at once, without a click, and leaves both buttons disabled.
    w.choose("202608");
    EXPECT_EQ(msgs.last(), "月结月份不能大于202607!");
    EXPECT_EQ(w.marks(), "0/0/0");
    // The opening month carries the closed mark and an enabled 撤消月结 although it was never closed;
    // the click itself is refused, as the table of refusals below shows.
    w.choose("202605");
    EXPECT_EQ(w.marks(), "1/0/1");
    w.choose("202606");
    w->btnDel->click();
    EXPECT_EQ(msgs.last(), "月结撤消操作成功!");
    EXPECT_EQ(w.marks(), "0/1/0");
    EXPECT_EQ(state("202606"), "");
    // Esc clicks 返回.
    QTest::keyClick(w.w.data(), Qt::Key_Escape);
    // Reading through the pointer needs the window to exist still: Esc hides it and does not
    // destroy it.
    EXPECT_FALSE(w->isVisible());
}

TEST_F(TfrmMonthConfirmPayDbTest, RefusalsWriteNothing)
{
    struct Case {
        const char* name;
        // Empty stands for both rights; the loop fills them in.
        QString rights;
        std::function<void()> before;
        const char* month;
        std::function<void(MonthCloseWindow&)> action;
        QString message;
    };
    // An ASSERT inside a lambda leaves only the lambda, so a failed close is reported and the case
    // still runs on.
    auto close = [](const char* month) { ASSERT_TRUE(PayMonthData::CloseMonth(QString::fromLatin1(month))); };
    // A disabled button ignores click(). Where choosing the month disables the button, the case
    // calls the handler directly to reach the refusal inside it.
    const QList<Case> cases{
        {"close again", {}, [&] { close("202606"); }, "202606", [](MonthCloseWindow& w) { w->btnOKClick(); },
         "已作月结，不能重复月结!"},
        {"undo not the latest", {}, [&] { close("202606"); close("202607"); }, "202606",
         [](MonthCloseWindow& w) { w->btnDel->click(); }, "最近月结时间为202607,只能撤消最近一次所作的月结操作!"},
        {"undo an open month", {}, [] {}, "202606", [](MonthCloseWindow& w) { w->btnDelClick(); },
         "未作月结，不能进行撤消操作!"},
        {"undo the opening month", {}, [] {}, "202605", [](MonthCloseWindow& w) { w->btnDel->click(); },
         "未作月结，不能进行撤消操作!"},
        {"close before the opening month", {}, [] {}, "202604", [](MonthCloseWindow& w) { w->btnOK->click(); },
         "月结月份不能小于初始化月份!"},
        {"close without the right", "撤消月结", [] {}, "202606", [](MonthCloseWindow& w) { w->btnOK->click(); },
         "你无此按钮的权限!"},
        {"undo without the right", "确认月结", [&] { close("202606"); }, "202606",
         [](MonthCloseWindow& w) { w->btnDel->click(); }, "你无此按钮的权限!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the months closed by the case before and keeps the opening month from SetUp.
        // Comparing as text is enough, since yyyyMM keys sort by date.
        ExecuteSQL("DELETE FROM PayMonth WHERE YearMonth > '202605'");
        c.before();
        MonthCloseWindow w(c.rights.isEmpty() ? QStringLiteral("确认月结,撤消月结") : c.rights);
        w.choose(QString::fromLatin1(c.month));
        // Row count and latest month together act as a fingerprint of the table. It is taken after
        // the month is chosen, so only what the action writes can change it. COALESCE keeps the
        // text from turning null on an empty table.
        const QString before = SQLFirstValue("SELECT COUNT(*) || '/' || COALESCE(MAX(YearMonth), '') FROM PayMonth");
        msgs.clear();
        c.action(w);
        EXPECT_EQ(msgs.last(), c.message);
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) || '/' || COALESCE(MAX(YearMonth), '') FROM PayMonth"), before);
    }
}

TEST_F(TfrmMonthConfirmPayDbTest, AMonthRebuiltWithoutStateStaysTheNextOpenOne)
{
    ASSERT_TRUE(PayMonthData::CloseMonth("202606"));
    // The balance table rebuilds open months without a state.
    InsertRow("PayMonth", {{"YearMonth", "202607"}, {"ProviderID", "A"}, {"TotalEnd", mv("800")}});
    // The 202607 row just inserted has no State, so it must not count as a close: the month has to
    // stay closable, and its close must then move the next open month on to 202608.
    MonthCloseWindow w;
    msgs.clear();
    w.choose("202607");
    EXPECT_EQ(w.marks(), "0/1/0");
    w->btnOK->click();
    EXPECT_EQ(msgs.last(), "月结成功!");
    EXPECT_EQ(state("202607"), "月结成功");
    w.choose("202608");
    EXPECT_EQ(w.marks(), "0/1/0");
}
