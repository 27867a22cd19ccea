// The opening balances window driven offscreen: balances typed into the grid,
// saved and posted, the refusals, and the window as it opens on a posted state.

#include "../../bills/StockBookFixture.h"
#include "MsgRecorder.h"
#include "PayMonthData.h"
#include "ZStringGrid.h"
#include "fPayBegin.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace StockBook;

namespace {

// The window as the main window hands it over, shown and active.
struct PayBeginWindow {
    // QPointer turns null if something else deletes the window first, so the destructor's delete
    // can't free it a second time.
    QPointer<TfrmPayBegin> w = new TfrmPayBegin;
    explicit PayBeginWindow(const QString& rights = QStringLiteral("保存,入帐,撤消入帐,全部清零"))
    {
        // A close() must not delete the window, because the helpers go on reading its fields until
        // this struct is destroyed.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // Rights go in before Create(), so anything decided while the window is built already sees
        // them.
        w->RightsText = rights;
        w->Create();
        w->show();
        QApplication::setActiveWindow(w.data());
        // Keys are sent to QApplication::focusWidget(), which is null until a window of the
        // application is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.data()));
    }
    ~PayBeginWindow() { delete w.data(); }
    TfrmPayBegin* operator->() const { return w.data(); }

    // Row 0 holds the headings and the last row the totals, so the search covers rows 1 to
    // RowCount() - 2: with 6 rows, 1 to 4. A provider not in the grid gives -1, which the callers
    // pass on as a row unchecked.
    int rowOf(const QString& provider) const
    {
        for (int r = 1; r < w->grdData->RowCount() - 1; ++r)
            if (w->grdData->Cells(0, r) == provider)
                return r;
        return -1;
    }
    // Types text into the balance cell of a provider as a user does, then Enter.
    void type(const QString& provider, const QString& text) const
    {
        ZGrid* g = w->grdData;
        g->setFocus();
        // A failed ASSERT in a helper returns from the helper alone; the calling test carries on
        // with its next line.
        ASSERT_TRUE(g->SetCurrentCell(TfrmPayBegin::BalanceCol, rowOf(provider)));
        // The focus widget is looked up again for each character, since the first key can open a
        // cell editor that takes the focus.
        for (QChar ch : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QString balance(const QString& provider) const
    {
        return w->grdData->Cells(TfrmPayBegin::BalanceCol, rowOf(provider));
    }
    // The month is matched by its shown text, so it needs two digits such as "05". A text not in
    // the list gives index -1, which leaves the box without a selection.
    void chooseMonth(int year, const QString& month) const
    {
        w->SpinEditYear->setValue(year);
        w->cbxMonth->setCurrentIndex(w->cbxMonth->findText(month));
    }
};

} // namespace

class TfrmPayBeginDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        // A skip raised in the base SetUp ends only that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        for (const char* id : {"A", "B", "C"})
            InsertRow("Provider", {{"ProviderID", id}, {"Name", QString::fromUtf8(id) + "供应商"}});
    }
    // Saves and posts May 2026 through the data layer, with no window involved: A owes 1000, C
    // stands at -50 and B is left out. The month matches chooseMonth(2026, "05") in the tests.
    static void postOpening()
    {
        ASSERT_EQ(PayMonthData::SaveOpeningBalances("202605", {{"A", "1000"}, {"C", "-50"}}),
                  PayMonthData::SaveResult::Saved);
        ASSERT_TRUE(PayMonthData::PostOpeningBalances("202605"));
    }
    // One recorder serves the whole test, across several windows, so a test clears it before
    // checking a message that an earlier step might have left.
    MsgRecorder msgs;
};

TEST_F(TfrmPayBeginDbTest, TypedBalancesAreSavedAndPosted)
{
    PayBeginWindow w;
    ZGrid* g = w->grdData;
    EXPECT_EQ(w->windowTitle(), "应付款初始化");
    EXPECT_EQ(g->Cells(2, 0), "期末余额");
    // The three providers of SetUp and one already in the database make 4 records; with the
    // heading and totals rows the grid has 6 rows.
    EXPECT_EQ(g->Cells(0, g->RowCount() - 1), "合计: 4条记录");
    EXPECT_FALSE(w->shpState->isVisible());
    EXPECT_EQ(w->btnConfirm->text(), "入帐");
    w.chooseMonth(2026, "05");

    // The x is dropped while typing, so the cell ends up with 1000 and no message is needed.
    w.type("A", "1000x");
    EXPECT_EQ(w.balance("A"), "1000");
    // Enter moves down a row in the balance column.
    EXPECT_EQ(g->Row(), w.rowOf("B"));
    EXPECT_EQ(g->Col(), TfrmPayBegin::BalanceCol);
    w.type("C", "-50");
    // Not past the last provider.
    EXPECT_EQ(g->Row(), w.rowOf("C"));
    EXPECT_EQ(g->RowCount(), 6);
    // The code and name columns take no typing.
    ASSERT_TRUE(g->SetCurrentCell(1, w.rowOf("B")));
    QTest::keyClick(g, Qt::Key_5);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(g->Cells(1, w.rowOf("B")), "B供应商");
    EXPECT_TRUE(w->BalancesModified());
    // The totals row follows the balances typed.
    auto total = [g] { return Money::fromString(g->Cells(TfrmPayBegin::BalanceCol, g->RowCount() - 1)); };
    // 1000 for A and -50 for C give 950; B's blank cell counts as nothing.
    EXPECT_EQ(total(), m("950"));

    // Posting works from stored balances, so it is refused while the grid holds unsaved ones, and
    // PayMonth stays empty.
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "应付帐款期初余额已被修改，请先保存数据!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayMonth"), 0);
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    EXPECT_FALSE(w->BalancesModified());
    EXPECT_EQ(Money::fromString(LookupFieldValue("Provider", "ProviderID", "C", "EndTotal")), m("-50"));
    // B has no balance typed, yet saving stamps the opening month on it too.
    EXPECT_EQ(LookupFieldValue("Provider", "ProviderID", "B", "BeginMonth"), "202605");

    EXPECT_EQ(total(), m("950"));
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "入帐成功!");
    EXPECT_EQ(total(), m("950"));
    EXPECT_TRUE(w->shpState->isVisible());
    EXPECT_EQ(w->btnConfirm->text(), "撤消入帐");
    EXPECT_EQ(w->mniConfirm->text(), "撤消入帐");
    EXPECT_FALSE(w->SpinEditYear->isEnabled());
    EXPECT_FALSE(w->cbxMonth->isEnabled());
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_EQ(SQLFirstValue("SELECT State FROM PayMonth WHERE YearMonth = '202605' AND ProviderID = 'A'"), "初始化");
    // Posting also leaves a MatIN row for A and for C, keyed by 初始化 followed by the provider code.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN WHERE MatIOID IN ('初始化A', '初始化C')"), 2);
    // Posted: the balances take no typing.
    g->setFocus();
    ASSERT_TRUE(g->SetCurrentCell(2, w.rowOf("B")));
    QTest::keyClick(g, Qt::Key_7);
    EXPECT_EQ(w.balance("B"), "");
    // Read again from the stored balances, the total stays.
    w->btnRefresh->click();
    EXPECT_EQ(total(), m("950"));

    // F4 runs the button of the moment: the undo.
    w->mniConfirm->trigger();
    EXPECT_EQ(msgs.last(), "撤消入帐成功!");
    EXPECT_FALSE(w->shpState->isVisible());
    EXPECT_EQ(w->btnConfirm->text(), "入帐");
    EXPECT_TRUE(w->btnSave->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayMonth"), 0);
}

TEST_F(TfrmPayBeginDbTest, RefusalsLeaveTheBalancesAsTheyWere)
{
    {
        // Another workstation posts while the window is open.
        PayBeginWindow w;
        postOpening();
        msgs.clear();
        // The window was opened before the posting and still offers 入帐, so the refusal has to come
        // from the database state at the time of the click. The month keeps its 4 rows, one per
        // provider.
        w->btnConfirm->click();
        EXPECT_EQ(msgs.last(), "应付帐款期初余额已经入帐，不能重复入帐");
        EXPECT_EQ(count("SELECT COUNT(*) FROM PayMonth WHERE YearMonth = '202605'"), 4);
    }
    struct Case {
        const char* name;
        // Empty stands for the full set of rights, filled in where the window is opened.
        QString rights;
        std::function<void()> before;                 // before the window opens
        std::function<void(PayBeginWindow&)> action;
        QString message;
    };
    // Closing June, the month after the opening one, is what makes the undo of May impossible.
    auto closeJune = [] { ASSERT_TRUE(PayMonthData::CloseMonth("202606")); };
    // The save case calls btnSaveClick() directly: the button is disabled on a posted state, so
    // click() would do nothing and the refusal inside the handler would go untested.
    const QList<Case> cases{
        {"undo after a close", {}, [&] { postOpening(); closeJune(); },
         [](PayBeginWindow& w) { w->btnConfirm->click(); }, "你已经作过月结，不能撤消初始化入帐操作!"},
        {"save while posted", {}, [] { postOpening(); }, [](PayBeginWindow& w) { w->btnSaveClick(); },
         "已经入帐的单据不能修改!"},
        {"clear while posted", {}, [] { postOpening(); }, [](PayBeginWindow& w) { w->btnDel->click(); },
         "已经入帐的单据不能修改!"},
        {"a cell that is not a number", {}, [] {},
         [](PayBeginWindow& w) {
             // SetCells goes round the key filter. A's valid 5 must not be stored either, as the
             // fingerprint after the action shows, and the cursor must land on B's faulty cell.
             w->grdData->SetCells(2, w.rowOf("A"), "5");
             w->grdData->SetCells(2, w.rowOf("B"), "1-2");
             w->btnSave->click();
             EXPECT_EQ(w->grdData->Row(), w.rowOf("B"));
             EXPECT_EQ(w->grdData->Col(), 2);
         },
         "错误的数字，请重输!"},
        {"cleared and not saved", {}, [] { postOpening(); PayMonthData::UnpostOpeningBalances(); },
         [](PayBeginWindow& w) {
             // Clearing empties the grid but not the table, so it counts as an unsaved change and
             // blocks posting.
             w->btnDel->click();
             EXPECT_EQ(w.balance("A"), "");
             w->btnConfirm->click();
         },
         "应付帐款期初余额已被修改，请先保存数据!"},
        {"undo is no right to post", "撤消入帐,保存", [] {}, [](PayBeginWindow& w) { w->btnConfirm->click(); },
         "你无此按钮的权限!"},
        {"post is no right to undo", "入帐", [] { postOpening(); }, [](PayBeginWindow& w) { w->btnConfirm->click(); },
         "你无此按钮的权限!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the traces of the previous case are removed before the
        // next one prepares its own state.
        ExecuteSQL("DELETE FROM PayMonth");
        ExecuteSQL("DELETE FROM MatIN");
        ExecuteSQL("UPDATE Provider SET State = NULL, EndTotal = NULL, BeginMonth = NULL");
        c.before();
        PayBeginWindow w(c.rights.isEmpty() ? QStringLiteral("保存,入帐,撤消入帐,全部清零") : c.rights);
        w.chooseMonth(2026, "05");
        // A fingerprint of Provider in one string: number of rows, sum of EndTotal with no
        // balances counted as 0, and number of rows whose State is not NULL. Equal strings before
        // and after show that the refusal changed none of the three.
        const QString before = SQLFirstValue("SELECT COUNT(*) || '/' || COALESCE(SUM(EndTotal), 0) || '/' || "
                                             "COUNT(State) FROM Provider");
        const QString months = SQLFirstValue("SELECT COUNT(*) FROM PayMonth");
        msgs.clear();
        c.action(w);
        EXPECT_EQ(msgs.last(), c.message);
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) || '/' || COALESCE(SUM(EndTotal), 0) || '/' || COUNT(State) "
                                "FROM Provider"),
                  before);
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM PayMonth"), months);
    }
}

TEST_F(TfrmPayBeginDbTest, OpensOnThePostedMonthOrTheCurrentOne)
{
    {
        // Saved but not posted: the month shown is today's.
        ASSERT_EQ(PayMonthData::SaveOpeningBalances("202001", {{"A", "3"}}), PayMonthData::SaveResult::Saved);
        PayBeginWindow w;
        EXPECT_EQ(w->MonthKey(), QDate::currentDate().toString("yyyyMM"));
        EXPECT_EQ(w.balance("A"), "3");
    }
    // The balance saved for 202001 was never posted, so the opening can still be saved again for
    // another month.
    postOpening();
    // Balances rebuilt by the balance table after a close do not stop the undo.
    InsertRow("PayMonth", {{"YearMonth", "202606"}, {"ProviderID", "A"}, {"TotalEnd", mv("1000")}});
    // The 202606 row was inserted without CloseMonth, unlike in the case "undo after a close". The
    // undo goes through and removes that row as well, which leaves PayMonth empty.
    PayBeginWindow w;
    EXPECT_EQ(w->MonthKey(), "202605");
    EXPECT_TRUE(w->Posted());
    EXPECT_TRUE(w->lblState->isVisible());
    EXPECT_EQ(w->lblState->text(), "已入帐");
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_EQ(w.balance("C"), "-50");
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "撤消入帐成功!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayMonth"), 0);
}
