// The payables balance table window driven offscreen: opening without data,
// the month shown and rebuilt, the state label, the provider filter, 明细帐
// and 付款单, and the find dialog's condition.

#include "../../bills/StockBookFixture.h"
#include "HeldWindow.h"
#include "MsgRecorder.h"
#include "PayMonthData.h"
#include "TestUser.h"
#include "WindowOpener.h"
#include "ZEdit.h"
#include "ZStringGrid.h"
#include "fMonthReportPay.h"
#include "fPayMonthFind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QSpinBox>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using StockBook::mv;

namespace {

// Records what the table asks the frame to open; opens nothing.
class Opener : public WindowOpener {
public:
    TFormBase* OpenChildForm(const ChildWindowClass& formClass, const QString& functionId, const QString&) override
    {
        // One entry is the class name and the function id, as in "TfrmPayList PayBill", so a
        // single comparison checks both.
        opened << QString::fromLatin1(formClass.metaObject->className()) + QLatin1Char(' ') + functionId;
        return nullptr;
    }
    QStringList opened;
};

// Reads column 0 from below the fixed rows to the last row, so the totals row adds an entry of its
// own.
QStringList codes(const TfrmMonthReportPay* w)
{
    QStringList out;
    for (int r = w->grdData->FixedRows(); r < w->grdData->RowCount(); ++r)
        out << w->grdData->Cells(0, r).trimmed();
    return out;
}

// Finds the row by its code, not its position, because the filters and the sort decide where a
// provider stands. A missing provider gives an empty text, which fails a comparison with an
// amount.
QString cell(const TfrmMonthReportPay* w, const QString& provider, int col)
{
    for (int r = w->grdData->FixedRows(); r < w->grdData->RowCount(); ++r)
        if (w->grdData->Cells(0, r).trimmed() == provider)
            return w->grdData->Cells(col, r);
    return {};
}

} // namespace

class TfrmMonthReportPayDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        // The previous opener is kept and put back in TearDown, as the fixture's own one dies with
        // the test.
        m_previous = SetWindowOpener(&opener);
        InsertRow("Provider", {{"ProviderID", "A"}, {"Name", "甲"}});
        // A code with a quote in it, for the filter check; it also serves as a provider without
        // any movement.
        InsertRow("Provider", {{"ProviderID", "A'"}, {"Name", "乙"}});
    }
    void TearDown() override
    {
        SetWindowOpener(m_previous);
        StockBookFixture::TearDown();
    }
    // Gives A an opening 1000 in 202605 and a posted stock-in of 300 in June, so June ends at
    // 1300. It is left out of SetUp because two tests need the table without it.
    static void postOpening()
    {
        ASSERT_EQ(PayMonthData::SaveOpeningBalances("202605", {{"A", "1000"}}), PayMonthData::SaveResult::Saved);
        ASSERT_TRUE(PayMonthData::PostOpeningBalances("202605"));
        InsertRow("MatIN", {{"MatIOID", "IN1"}, {"ProviderID", "A"}, {"FillDate", QDate(2026, 6, 3)},
                            {"State", "已入帐"}});
        InsertRow("MatINList", {{"MatIOID", "IN1"}, {"MatID", "M1"}, {"InTotal", mv("300")}});
    }
    Opener opener;
    WindowOpener* m_previous = nullptr;
    MsgRecorder msgs;
};

TEST_F(TfrmMonthReportPayDbTest, WithoutPayablesDataTheWindowIsInert)
{
    // postOpening is not called, so PayMonth is empty when the window opens.
    HeldWindow<TfrmMonthReportPay> w;
    w->show();
    EXPECT_EQ(msgs.last(), "无初始化数据，请先进行应付初始化!");
    for (QWidget* b : std::initializer_list<QWidget*>{w->btnRefresh, w->btnCode, w->edtName, w->btnConfirm})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_LE(w->grdData->RowCount(), w->grdData->FixedRows() + 1);
}

TEST_F(TfrmMonthReportPayDbTest, ShowsStoredAndRebuiltMonthsAndOpensLedgerAndPayments)
{
    postOpening();
    HeldWindow<TfrmMonthReportPay> w;
    EXPECT_EQ(w->windowTitle(), "应付款余额表");
    w->show();
    // Only the opening month is stored at this point, and the window opens on it, not on the
    // current month.
    EXPECT_EQ(w->MonthKey(), "202605");
    EXPECT_TRUE(w->shpState->isVisible());
    EXPECT_EQ(w->lblState->text(), "初始化");
    EXPECT_EQ(cell(w.w, "A", 5), "1000");

    // The open month after it is rebuilt on showing.
    w->cbxMonth->setCurrentIndex(5);
    // Index 5 is the sixth entry, June. Nothing has closed 202606, so the mark goes.
    EXPECT_FALSE(w->shpState->isVisible());
    EXPECT_EQ(cell(w.w, "A", 2), "1000");
    EXPECT_EQ(cell(w.w, "A", 3), "300");
    // 1000 carried over plus 300 received makes 1300.
    EXPECT_EQ(cell(w.w, "A", 5), "1300");
    // The rebuild writes a row each for 000, A and A', so providers without movements are stored
    // as well.
    EXPECT_EQ(StockBook::count("SELECT COUNT(*) FROM PayMonth WHERE YearMonth = '202606'"), 3);

    // The provider box's text is bound: a quote is a plain character.
    w->edtName->setText("A'");
    // The filter works on the click, not while typing. Pasted into the SQL text, the quote would
    // end the literal early.
    w->btnCode->click();
    EXPECT_EQ(codes(w.w).mid(0, 1), QStringList{"A'"});
    w->edtName->clear();
    // Showing all providers again matters for the search below, which has no end check and relies
    // on A being in the grid.
    w->btnCode->click();

    // 明细帐 needs its button right, then opens the ledger under its own function.
    w->CheckRights = true;
    w->RightsText = "打印";
    int row = w->grdData->FixedRows();
    while (w->grdData->Cells(0, row).trimmed() != "A")
        ++row;
    w->grdData->SetCurrentCell(0, row);
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_TRUE(opener.opened.isEmpty());
    w->RightsText = "明细帐";
    // The login is global, so it is kept here and put back before the checks that follow the
    // opening.
    const LoginState login = gLogin;
    LogInTestUser("007", "李四", "101");
    // Without the ledger's function its refusal stands.
    msgs.clear();
    w->btnConfirm->click();
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(msgs.count(), 1);
    // No button names are granted: holding the function is enough to open the ledger.
    GrantTestFunction("007", "ProviderList", "");
    w->btnConfirm->click();
    gLogin = login;
    EXPECT_EQ(opener.opened, QStringList{"TfrmProviderList ProviderList"});
    // The totals row opens nothing.
    w->grdData->SetCurrentCell(0, w->grdData->RowCount() - 1);
    w->btnConfirm->click();
    EXPECT_EQ(opener.opened.size(), 1);
    // value(1) gives an empty text if nothing was opened, so a failure is reported and not an
    // index out of range.
    w->SpeedButton1->click();
    EXPECT_EQ(opener.opened.value(1), "TfrmPayList PayBill");

    // A closed month is shown as stored, marked 已月结.
    ASSERT_TRUE(PayMonthData::CloseMonth("202606"));
    // The month was closed behind the window's back, through the data functions, so the window has
    // to be refreshed to see it.
    w->btnRefresh->click();
    EXPECT_TRUE(w->shpState->isVisible());
    EXPECT_EQ(w->lblState->text(), "已月结");
}

TEST_F(TfrmMonthReportPayDbTest, WithoutClosedMonthNothingIsRebuilt)
{
    // There is a row here but none with a State. That gives another message than the empty table
    // does, and the row is still listed as stored.
    InsertRow("PayMonth", {{"YearMonth", "202606"}, {"ProviderID", "A"}, {"TotalEnd", mv("7")}});
    HeldWindow<TfrmMonthReportPay> w;
    w->show();
    EXPECT_EQ(msgs.last(), "请先进行应付款初始化,才能浏览月结报表");
    EXPECT_EQ(codes(w.w).value(0), "A");
}

TEST_F(TfrmMonthReportPayDbTest, FindDialogNarrowsTheTable)
{
    postOpening();
    HeldWindow<TfrmMonthReportPay> w;
    w->show();
    w->cbxMonth->setCurrentIndex(5);
    EXPECT_EQ(codes(w.w).mid(0, 3), (QStringList{"000", "A", "A'"}));
    bool seen = false;
    // The dialog runs its own event loop inside the click below, so the code that fills it in must
    // be queued beforehand. If no such dialog comes up, seen stays false and the test fails.
    QTimer::singleShot(0, [&seen] {
        auto* d = qobject_cast<TfrmPayMonthFind*>(QApplication::activeModalWidget());
        if (!d)
            return;
        seen = true;
        EXPECT_EQ(d->windowTitle(), "更多查询条件");
        // 000 and A' have neither an opening balance nor a stock-in, so this box drops them, while
        // A stays with its 1000 and 300.
        d->chkZero->setChecked(true);
        d->btnOK->click();
    });
    w->btnFindCondition->click();
    EXPECT_TRUE(seen);
    // Only the provider with movements stays, above the totals row.
    EXPECT_EQ(codes(w.w).value(0), "A");
    EXPECT_EQ(codes(w.w).size(), 2);
}
