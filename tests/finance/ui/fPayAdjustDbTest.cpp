/*
 * Drives the payables adjustment window, and its receivables twin, from input to posting against
 * the test database. AdjWindow makes and owns a window with a set of button rights, fill enters a
 * valid adjustment, and the click handlers are called directly. Results are read three ways: from
 * the window's controls, from the recorded messages and from the stored rows. The fixture logs in
 * a test user and resets the login and the payment bill's adjustment opener afterwards, since both
 * are global and would reach later tests.
 */
#include "../../bills/StockBookFixture.h"
#include "FinanceWindows.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "Dialect.h"
#include "MsgRecorder.h"
#include "Rights.h"
#include "SqlError.h"
#include "TestUser.h"
#include "WindowOpener.h"
#include "WindowRegistry.h"
#include "fBaseData.h"
#include "fPayAdjust.h"
#include "fPayBill.h"
#include "fRecAdjust.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace {

const QString kSavedMsg = QStringLiteral("存盘 完成！\r\r存盘只是将数据保存，入帐将正式确认单据生效！");
const QString kPostedMsg = QStringLiteral("审核入帐成功！\r\r入帐后的单据不能修改和删除!");

// Gives the messages in the order shown, so a check can also tell that nothing else was said.
QStringList adjTexts(const MsgRecorder& r)
{
    QStringList out;
    for (const MsgBoxRequest& m : r.messages)
        out << m.text;
    return out;
}

// A window that closes without deleting itself, held by a guarded pointer.
template <class W>
struct AdjWindow {
    QPointer<W> w = new W;
    AdjWindow()
    {
        // Without this a close would destroy the window, and later checks would go through a null
        // pointer. The destructor deletes it instead.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->Create();
        // The delivered buttons of the function granted.
        w->RightsText = QStringLiteral("新单,保存,修改,确认入帐,打印");
    }
    ~AdjWindow() { delete w.data(); }
    W* operator->() const { return w.data(); }
};

// Opens children with the logged-in user's rights of the function.
class AdjOpener : public WindowOpener {
public:
    // Follows the steps of a real opening: the function right is checked first and yields the
    // button rights, and a user without the function gets no window. Rights and function id are
    // set before Create, so they already hold while the window is set up.
    TFormBase* OpenChildForm(const ChildWindowClass& formClass, const QString& functionId, const QString&) override
    {
        QString rights;
        if (!CheckFunctionRight(functionId, rights))
            return nullptr;
        // Created without a parent, so this opener owns the window and deletes it in its
        // destructor.
        auto* form = qobject_cast<TFormBase*>(formClass.create(nullptr));
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->RightsText = rights;
        form->FunctionId = functionId;
        form->CheckRights = true;
        form->Create();
        opened << form;
        return form;
    }
    // Guarded pointers, so a window destroyed earlier is not deleted twice.
    QList<QPointer<TFormBase>> opened;
    ~AdjOpener() override
    {
        for (const QPointer<TFormBase>& f : opened)
            delete f.data();
    }
};

// Sends the focus event straight to the input, so its leave check runs at once and does not depend
// on which widget really has the focus offscreen.
void adjLeave(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

} // namespace

class TfrmPayAdjustDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        LogInTestUser(QStringLiteral("007"), QStringLiteral("李四"), QStringLiteral("101"));
        gSettings.OptAutoConfirmVoucher = QStringLiteral("未审核");
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}});
        InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "东方商场"}});
        // 5102 has the child 510201, so only 510201 is a last-level subject that an adjustment may
        // use.
        InsertRow("Subject", {{"SubjectID", "5102"}, {"Name", "管理费用"}});
        InsertRow("Subject", {{"SubjectID", "510201"}, {"Name", "办公费"}});
    }
    void TearDown() override
    {
        // This function object is static and is filled by RegisterFinanceWindows; emptied here, it
        // does not carry over into the next test.
        TfrmPayBill::PayAdjustmentOpener() = nullptr;
        gLogin = LoginState();
        StockBookFixture::TearDown();
    }

    // Fills the inputs of a new adjustment.
    static void fill(TfrmPayAdjust* w, const char* partner, const char* total)
    {
        // The names beside the provider and the subject follow from setting the texts, without
        // leaving the inputs.
        w->edtShortNm->setText(QString::fromUtf8(partner));
        w->edtSubjectID->setText(QStringLiteral("510201"));
        w->edtTotal->setText(QString::fromUtf8(total));
    }
    // Hides the shared helper of the same name to take plain literals, which are read as UTF-8.
    int count(const char* sql, const SqlParams& params = {}) { return StockBook::count(QString::fromUtf8(sql), params); }
};

TEST_F(TfrmPayAdjustDbTest, NewAdjustmentIsSavedChangedAndPostedThroughTheWindow)
{
    AdjWindow<TfrmPayAdjust> w;
    MsgRecorder msgs;
    EXPECT_EQ(w->windowTitle(), "应付款调整");
    EXPECT_EQ(w->edtShortNm->text(), "000");
    EXPECT_EQ(w->edtDes->text(), "应付款调整");
    EXPECT_EQ(w->edtTotal->text(), "0.00");
    EXPECT_EQ(w->lblBillStatus->text(), "新单");
    EXPECT_FALSE(w->btnConfirm->isEnabled());
    // The defaults just filled in do not count as a change of the user's.
    EXPECT_FALSE(w->p_bIsModified);

    fill(w.w, "P01", "100");
    EXPECT_EQ(w->edtNM->text(), "宏达鞋业");
    EXPECT_EQ(w->edtSubject->text(), "办公费");
    ASSERT_TRUE(w->btnSaveClick());
    EXPECT_EQ(adjTexts(msgs), QStringList{kSavedMsg});
    // The number is given on saving, when the input was empty; the first one in an empty table
    // ends in 0001. From then on it is the record's key and locked.
    EXPECT_EQ(w->edtID->text(), "调付0001");
    EXPECT_FALSE(w->edtID->isEnabled());
    EXPECT_FALSE(w->g_bIsNew);
    EXPECT_EQ(w->lblBillStatus->text(), "已保存,未入帐!");
    EXPECT_TRUE(w->btnConfirm->isEnabled());

    // Unchanged: nothing is stored or said; the amount alone is a change.
    msgs.clear();
    // Saving without changes still returns true, as there is nothing that failed.
    ASSERT_TRUE(w->btnSaveClick());
    EXPECT_EQ(msgs.count(), 0);
    w->edtTotal->setText("120");
    ASSERT_TRUE(w->btnSaveClick());
    EXPECT_EQ(Money::fromString(LookupFieldValue("Pay", "PayID", "调付0001", "Total")), StockBook::m("120"));
    // Saving again replaces the record's line and does not add a second one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayList"), 1);

    // 入帐: confirmed, posted whatever the voucher option, then read-only.
    gSettings.OptAutoVoucher = false;
    msgs.clear();
    w->btnConfirmClick();
    // The question before posting and the result after it.
    EXPECT_EQ(msgs.count(), 2);
    EXPECT_EQ(msgs.last(), kPostedMsg);
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", "调付0001", "State"), "已入帐");
    // Posting also writes a stock-in record under the adjustment's own number, and a voucher whose
    // id puts 记 in front of it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN WHERE MatIOID = ?", {"调付0001"}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?", {"记调付0001"}), 1);
    EXPECT_EQ(w->lblBillStatus->text(), "已入帐");
    EXPECT_FALSE(w->PanelRight->isEnabled());
    EXPECT_FALSE(w->btnSave->isEnabled());
    // isHidden asks whether the mark itself was hidden, which works although the window has not
    // been shown.
    EXPECT_FALSE(w->shpState->isHidden());
    msgs.clear();
    // The handler is called directly, so its own check for a posted record is reached whatever the
    // state of the button.
    w->btnConfirmClick();
    EXPECT_EQ(adjTexts(msgs), QStringList{"此单已经入帐，不能重复执行[入帐]操作!"});

    // Shown again in a fresh window: read-only with the mark.
    AdjWindow<TfrmPayAdjust> again;
    again->ShowRecord("调付0001");
    EXPECT_EQ(again->edtTotal->text(), "120.00");
    EXPECT_FALSE(again->PanelRight->isEnabled());
    EXPECT_TRUE(again->lblState->isVisibleTo(again.w));
    // 新单 opens everything again.
    again->btnNewClick();
    EXPECT_TRUE(again->PanelRight->isEnabled());
    EXPECT_TRUE(again->edtID->isEnabled());
    EXPECT_TRUE(again->g_bIsNew);
    EXPECT_EQ(again->lblBillStatus->text(), "新单");
    // A window just opened starts with 000 as the provider, while 新单 leaves the provider empty.
    EXPECT_TRUE(again->edtShortNm->text().isEmpty());
}

TEST_F(TfrmPayAdjustDbTest, ClosedMonthRefusesThePost)
{
    AdjWindow<TfrmPayAdjust> w;
    MsgRecorder msgs;
    fill(w.w, "P01", "100");
    ASSERT_TRUE(w->btnSaveClick());
    // Marks the current month as opened after the adjustment was saved in it. The row belongs to
    // another provider, P99, and blocks the post all the same: the month counts as a whole.
    InsertRow("PayMonth", {{"YearMonth", QDate::currentDate().toString("yyyyMM")}, {"ProviderID", "P99"}, {"State", "初始化"}});
    msgs.clear();
    w->btnConfirmClick();
    const QStringList texts = adjTexts(msgs);
    // The question, the reason and the failure. The reason comes before the general failure text,
    // so checking only the last message would miss it.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[1], "本月已作月结或初始化,不能再入帐或撤消入帐!");
    EXPECT_EQ(texts[2], "审核入帐失败!");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", "调付0001", "State"), "未入帐");
    EXPECT_TRUE(w->PanelRight->isEnabled());
}

TEST_F(TfrmPayAdjustDbTest, FailedSaveKeepsTheNewRecordAndItsInputs)
{
    // The trigger refuses the line but not the Pay row, so the save fails halfway. SQLite takes
    // the body within the trigger, while the other database needs a function for it first.
    if (RequireSession().dialect().type() == DbType::SQLite)
        ExecuteSQL("CREATE TRIGGER RefuseAdjLine BEFORE INSERT ON PayList BEGIN SELECT RAISE(ABORT, 'refused'); END");
    else {
        ExecuteSQL("CREATE FUNCTION refuse_adj_line() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                   "LANGUAGE plpgsql");
        ExecuteSQL("CREATE TRIGGER RefuseAdjLine BEFORE INSERT ON PayList FOR EACH ROW EXECUTE FUNCTION refuse_adj_line()");
    }
    AdjWindow<TfrmPayAdjust> w;
    MsgRecorder msgs;
    fill(w.w, "P01", "100");
    EXPECT_FALSE(w->btnSaveClick());
    EXPECT_EQ(msgs.last(), "存盘 失败！");
    EXPECT_TRUE(w->g_bIsNew);
    EXPECT_TRUE(w->p_bIsModified);
    // The number is not kept after a failure, so the next attempt is a new record again and not a
    // change of one that does not exist.
    EXPECT_TRUE(w->edtID->text().isEmpty());
    EXPECT_EQ(w->edtTotal->text(), "100");
    EXPECT_EQ(w->lblBillStatus->text(), "新单");
    // No Pay row may stay behind without its line: the whole save is rolled back, and the check
    // below makes sure that no transaction is left open.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 0);
    EXPECT_FALSE(InDbTrans());
}

TEST_F(TfrmPayAdjustDbTest, RefusalsKeepTheRecordAndFocusTheInput)
{
    AdjWindow<TfrmPayAdjust> w;
    w->show();
    MsgRecorder msgs;
    // Each case has one wrong input and names the control that must get the focus.
    const struct {
        const char* total;
        const char* subject;
        const char* number;
        const char* message;
        const char* focus;
    } cases[] = {
        {"0", "510201", "", "调整金额不能为零，请重新输入!", "edtTotal"},
        {"", "510201", "", "调整金额不能为空，请重新输入!", "edtTotal"},
        {"100", "5102", "", "管理费用存在子级科目，请选择最末一级科目!", "edtSubjectID"},
        {"100", "510201", "付0001", "调整单号必须以调付开头!", "edtID"},
    };
    w->btnNewClick();
    for (const auto& c : cases) {
        msgs.clear();
        // All four inputs are set in every round, so a wrong value from the case before cannot
        // cause the refusal. The code 000 passes although the fixture has no provider row for it.
        w->edtShortNm->setText("000");
        w->edtID->setText(QString::fromUtf8(c.number));
        w->edtSubjectID->setText(QString::fromUtf8(c.subject));
        w->edtTotal->setText(QString::fromUtf8(c.total));
        EXPECT_FALSE(w->btnSaveClick()) << c.message;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
        // Without a focused widget the name is empty, which fails the comparison and does not
        // crash the test.
        EXPECT_EQ(w->focusWidget() ? w->focusWidget()->objectName() : QString(), QString::fromUtf8(c.focus));
        EXPECT_TRUE(w->p_bIsModified);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 0);

    // Leaving the provider: the built-in one passes, an unknown code is told.
    msgs.clear();
    w->edtShortNm->setText("000");
    adjLeave(w->edtShortNm);
    EXPECT_EQ(msgs.count(), 0);
    w->edtShortNm->setText("P99");
    adjLeave(w->edtShortNm);
    EXPECT_EQ(msgs.last(), "无此供应商编号，请重输！\r\r缺省值为000");
}

TEST_F(TfrmPayAdjustDbTest, RightsAreExactButtonNames)
{
    // Saving is allowed by any one of 新单, 修改 or 保存, while starting a new bill needs 新单 itself. 新增
    // only resembles it and allows neither.
    const struct {
        const char* rights;
        bool saves;
        bool news;
    } cases[] = {
        {"新增,刷新", false, false},
        {"新单", true, true},
        {"修改", true, false},
        {"保存", true, false},
    };
    for (const auto& c : cases) {
        AdjWindow<TfrmPayAdjust> w;
        MsgRecorder msgs;
        w->CheckRights = true;
        w->RightsText = QString::fromUtf8(c.rights);
        w->btnNewClick();
        // The refusal must appear exactly when the right is missing, so one comparison covers both
        // directions.
        EXPECT_EQ(msgs.last() == "你无此按钮的权限!", !c.news) << c.rights;
        // Otherwise a refusal of 新单 could be taken for one of the save below.
        msgs.clear();
        w->edtShortNm->setText("000");
        w->edtSubjectID->setText("510201");
        w->edtTotal->setText("5");
        EXPECT_EQ(w->btnSaveClick(), c.saves) << c.rights;
        EXPECT_EQ(msgs.last() == "你无此按钮的权限!", !c.saves) << c.rights;
        // Each case has to start from empty tables, as those before it may have stored an
        // adjustment.
        ExecuteSQL("DELETE FROM PayList");
        ExecuteSQL("DELETE FROM Pay");
    }
}

TEST_F(TfrmPayAdjustDbTest, MovesRunOverAdjustmentsOnly)
{
    // P0001 is a normal payment stored between the two adjustments; Next from 调付0001 has to pass
    // over it.
    for (const char* id : {"调付0001", "P0001", "调付0002"})
        InsertRow("Pay", {{"PayID", QString::fromUtf8(id)}, {"ProviderID", "P01"}, {"Total", StockBook::mv("5")},
                          {"SubjectIDOther", "510201"}, {"PayDate", QDate(2026, 12, 1)}, {"State", "未入帐"}});
    AdjWindow<TfrmPayAdjust> w;
    MsgRecorder msgs;
    w->MoveToRecord("First");
    EXPECT_EQ(w->edtID->text(), "调付0001");
    EXPECT_FALSE(w->g_bIsNew);
    w->MoveToRecord("Next");
    EXPECT_EQ(w->edtID->text(), "调付0002");
    // At the end the window stays on the record it has and says so.
    w->MoveToRecord("Next");
    EXPECT_EQ(w->edtID->text(), "调付0002");
    EXPECT_EQ(msgs.last(), "已经到了记录的最后页，不能后移!");
    // A number without a row leaves the window as it was.
    msgs.clear();
    w->ShowRecord("调付0099");
    EXPECT_EQ(w->edtID->text(), "调付0002");
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(TfrmPayAdjustDbTest, PaymentBillRowOpensTheAdjustmentWithItsRights)
{
    PayAdjustData::Adjustment a;
    a.partnerId = "P01";
    a.subjectId = "510201";
    a.total = "30";
    a.date = QDate(2026, 12, 1);
    {
        MsgRecorder quiet;
        // Saved through the data functions, not a window, so the record exists before the payment
        // bill asks for it. The recorder is there only for this block.
        ASSERT_EQ(PayAdjustData::Save(PayAdjustData::Side::Payables, a, true), PayAdjustData::Check::Ok);
    }
    // The rights are granted on the payment bill's function, because the adjustment opened from it
    // runs under that function and has these buttons.
    GrantTestFunction("007", "PayBill", "保存,确认入帐");
    AdjOpener opener;
    WindowOpener* previous = SetWindowOpener(&opener);
    WindowRegistry windows;
    RegisterFinanceWindows(windows);
    ASSERT_TRUE(TfrmPayBill::PayAdjustmentOpener());
    // The first pair of parentheses fetches the stored function object, the second calls it with
    // the number.
    TfrmPayBill::PayAdjustmentOpener()("调付0001");
    // Put back before the checks: a failing ASSERT returns at once and would leave the global
    // pointing at a local opener that is gone.
    SetWindowOpener(previous);
    ASSERT_EQ(opener.opened.size(), 1);
    auto* w = qobject_cast<TfrmPayAdjust*>(opener.opened.first().data());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->FunctionId, "PayBill");
    EXPECT_TRUE(HasButtonRight(w->RightsText, "确认入帐"));
    EXPECT_EQ(w->edtID->text(), "调付0001");
    EXPECT_EQ(w->edtTotal->text(), "30.00");
    EXPECT_FALSE(w->g_bIsNew);
    // A loaded record shows its stored state, unlike the longer text that follows a save in the
    // same window.
    EXPECT_EQ(w->lblBillStatus->text(), "未入帐");
    EXPECT_TRUE(w->btnConfirm->isEnabled());
    // The receivables twin is a menu entry.
    ASSERT_TRUE(windows.Find("actRecAdjust"));
}

TEST_F(TfrmPayAdjustDbTest, ReceivablesTwinSavesAgainstACustomer)
{
    AdjWindow<TfrmRecAdjust> w;
    MsgRecorder msgs;
    EXPECT_EQ(w->windowTitle(), "应收款调整");
    EXPECT_EQ(w->edtDes->text(), "应收款调整");
    // Clears the default partner, so the save meets an empty customer. The message names the
    // customer where the payables window speaks of the provider.
    w->edtShortNm->setText("");
    w->edtSubjectID->setText("510201");
    w->edtTotal->setText("80");
    EXPECT_FALSE(w->btnSaveClick());
    EXPECT_EQ(msgs.last(), "客户不能为空，请重新输入!");
    w->edtShortNm->setText("C01");
    EXPECT_EQ(w->edtNM->text(), "东方商场");
    ASSERT_TRUE(w->btnSaveClick());
    EXPECT_EQ(w->edtID->text(), "调收0001");
    // The line refers to the adjustment's own number as its bill, so the adjustment is settled
    // against itself.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReceiveList WHERE ReceiveID = ? AND MatIOID = ?", {"调收0001", "调收0001"}), 1);
    msgs.clear();
    w->btnConfirmClick();
    EXPECT_EQ(msgs.last(), kPostedMsg);
    EXPECT_EQ(LookupFieldValue("Receive", "ReceiveID", "调收0001", "State"), "已入帐");
}
