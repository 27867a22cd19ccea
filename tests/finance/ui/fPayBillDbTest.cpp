/*
 * Drives the supplier payment window against a test database, from choosing a provider through
 * writing off unpaid bills to saving, posting, browsing and printing. Tests seed rows, open the
 * window either held directly or through the recording opener, then compare grid rows, recorded
 * messages and stored rows. Typed header fields take effect when the focus leaves them, so a
 * setText is followed by payLeave where its result matters. In the grid, column 1 is the bill
 * number, 5 the unpaid rest, 6 the tick and 7 the amount written off. The window opener, the login
 * and the adjustment hook are process-wide, so the fixture sets them up and puts them back around
 * each test.
 */
#include "../../bills/StockBookFixture.h"
#include "../PayTestRows.h"
#include "BillNumbering.h"
#include "DesignerAnswer.h"
#include "GeneralRoutines.h"
#include "GrantEditor.h"
#include "HeldWindow.h"
#include "MsgRecorder.h"
#include "PayBillData.h"
#include "PickerHooks.h"
#include "PreviewPdf.h"
#include "Registry.h"
#include "Rights.h"
#include "TestUser.h"
#include "TypedNumberTexts.h"
#include "UInBill.h"
#include "UPayBill.h"
#include "WindowChecks.h"
#include "WindowOpener.h"
#include "ZStringGrid.h"
#include "fBaseData.h"
#include "fPayBill.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using StockBook::mv;

// The payment bill with its modal pickers answered: each records its table
// and return column and picks payPickAnswer.
class PayBillProbe : public TfrmPayBill {
public:
    // One entry per list dialog, as table, return column and MMF or nothing: "Provider 0 MMF", or
    // "PayType 1 " with a trailing blank for a plain list.
    QStringList pickers;
    QString pickAnswer;

protected:
    // Takes the place of running the dialog, which would block the test in a modal loop. The
    // answer goes back through gDialog.PickedValue, where the window reads its choice.
    void ExecPicker(QDialog* dialog) override
    {
        // A dialog of another kind is not recorded but still gets the answer below.
        if (auto* list = qobject_cast<TfrmBaseData*>(dialog))
            pickers << QStringLiteral("%1 %2 %3")
                           .arg(list->f_sTableName)
                           .arg(list->f_iReturnColumn)
                           .arg(qobject_cast<TfrmBaseDataMMF*>(dialog) ? QStringLiteral("MMF") : QString());
        gDialog.PickedValue = pickAnswer;
    }
};

using PayWindow = HeldWindow<PayBillProbe>;

// Opens children as the main window does, with the rights of the logged-in
// user; records keyed openings instead of opening them.
class PayBillOpener : public WindowOpener {
public:
    // Returns null when the logged-in user lacks the function right, before any form is created.
    // Otherwise CheckFunctionRight has filled rights, which the form receives before Create() and
    // PrepareAfterOpen() run.
    TFormBase* OpenChildForm(const ChildWindowClass& formClass, const QString& functionId, const QString&) override
    {
        QString rights;
        if (!CheckFunctionRight(functionId, rights))
            return nullptr;
        auto* form = qobject_cast<TFormBase*>(formClass.create(nullptr));
        // The opener deletes its forms itself, so a close must not do it.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->RightsText = rights;
        form->FunctionId = functionId;
        // Makes the form enforce its button rights. Windows held directly by a test leave this to
        // the test, which sets it by hand where rights matter.
        form->CheckRights = true;
        form->Create();
        form->PrepareAfterOpen();
        form->show();
        opened << form;
        return form;
    }
    TFormBase* OpenKeyedForm(const QString& name, const QStringList& keys, const QString&) override
    {
        // Recorded as the name, a blank and the keys joined by commas, for example "InBill
        // IN2612-0001".
        keyed << name + QLatin1Char(' ') + keys.join(QLatin1Char(','));
        return nullptr;
    }
    bool HasKeyedForm(const QString& name) const override { return keyedNames.contains(name); }

    // The names the opener claims to know. It starts empty, so HasKeyedForm answers false until a
    // test fills it.
    QStringList keyedNames;
    QStringList keyed;
    QList<QPointer<TFormBase>> opened;
    ~PayBillOpener() override
    {
        // A form that is already gone has left a null pointer here, and deleting null does
        // nothing.
        for (const QPointer<TFormBase>& f : opened)
            delete f.data();
    }
};

// Delivers the focus-out as if Tab had been pressed. sendEvent runs the handlers before it
// returns, and the field needs neither the focus nor a visible window.
void payLeave(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Rests put straight into the grid (the write-off does not read the database).
void payRests(TfrmPayBill* w, const QStringList& rests)
{
    // Rows left from an earlier call go first, ticks and amounts included. The rests {"60.00",
    // "70.00"} then become IN1 in row 1 and IN2 in row 2, both unticked.
    w->grdData->ClearRows();
    for (int i = 0; i < rests.size(); ++i) {
        w->grdData->SetCells(1, i + 1, QStringLiteral("IN%1").arg(i + 1));
        w->grdData->SetCells(5, i + 1, rests[i]);
    }
}

// The key under which the window remembers its subject; the value name in it is the window's
// caption.
QString subjectValueKey()
{
    return gSettings.RegBasePath + QStringLiteral("\\对应科目");
}

} // namespace

class TfrmPayBillDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        // The same user code is the target given to GrantEditor in the rights tests, so granted
        // rights apply to this login.
        LogInTestUser(QStringLiteral("007"), QStringLiteral("李四"), QStringLiteral("101"));
        gSettings.OptAllowBillAuto = true;
        // A window writes its subject here when it closes. Removing the value makes a new window
        // start from the first leaf of the chart, whatever ran before.
        RegDeleteValue(RegRoot::CurrentUser, subjectValueKey(), TfrmPayBill::Caption());
        // The opener is a member of this fixture, so the previous one is kept and put back in
        // TearDown; otherwise the global pointer would outlive its object.
        m_previous = SetWindowOpener(&opener);
        TfrmPayBill::PayAdjustmentOpener() = nullptr;
    }
    void TearDown() override
    {
        // A test may have installed a lambda that refers to its own local list, which no longer
        // exists by now.
        TfrmPayBill::PayAdjustmentOpener() = nullptr;
        SetWindowOpener(m_previous);
        gLogin = LoginState();
        StockBookFixture::TearDown();
    }

    static void provider(const char* id, const char* name)
    {
        InsertRow("Provider", {{"ProviderID", id}, {"Name", QString::fromUtf8(name)}});
    }
    // A posted stock-in bill of March 2026 with one line.
    static void stockIn(const char* no, const char* providerId, int day, const char* total)
    {
        // The header row carries no amount. What is owed comes from InTotal of the line, and
        // FillDate decides the place in the grid.
        InsertRow("MatIN", {{"MatIOID", QString::fromUtf8(no)},
                            {"ProviderID", providerId},
                            {"FillDate", QDate(2026, 3, day)},
                            {"State", QStringLiteral("已入帐")}});
        InsertRow("MatINList", {{"MatIOID", QString::fromUtf8(no)}, {"MatID", "A1"}, {"InTotal", mv(total)}});
    }
    // A prepayment is a Pay row marked ISPrePay. It is inserted as posted so that it counts in the
    // provider's balance; a negative total lowers that balance.
    static void prepay(const char* payId, const char* providerId, const char* total)
    {
        InsertRow("Pay", {{"PayID", QString::fromUtf8(payId)}, {"ProviderID", providerId}, {"Total", mv(total)},
                          {"ISPrePay", 1}, {"State", QStringLiteral("已入帐")}, {"PayDate", QDate(2026, 3, 20)}});
    }

    PayBillOpener opener;
    WindowOpener* m_previous = nullptr;
};

TEST_F(TfrmPayBillDbTest, ProviderEntryLoadsPrepaymentAndUnpaidBillsInDateOrder)
{
    provider("P1", "甲供应商");
    provider("P2", "乙供应商");
    // The later bill goes in first, so an order by insertion would show. The third bill belongs to
    // P2 and must not turn up under P1.
    stockIn("IN2603-0002", "P1", 9, "70");
    stockIn("IN2603-0001", "P1", 2, "60");
    stockIn("IN2603-0003", "P2", 1, "10");
    prepay("PRE1", "P1", "30");
    prepay("PRE2", "P1", "20");

    MsgRecorder msgs;
    PayWindow w;
    EXPECT_EQ(w->windowTitle(), "付 款 单");
    EXPECT_EQ(w->edtCode->text(), "");
    EXPECT_TRUE(w->rbnFitMan->isChecked());
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_EQ(w->grdData->RowCount(), 9);
    EXPECT_EQ(w->grdData->Cells(7, 0), "本次冲帐额");
    // The settings' date format in Qt's spelling.
    EXPECT_EQ(w->lblEditDate->text(), "李四 " + QDate::currentDate().toString("yyyy-MM-dd"));

    // The built-in provider needs no name; an unknown code is refused on leaving.
    w->edtCode->setText("000");
    payLeave(w->edtCode);
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(w->edtPrePayTotal->text(), "0.00");
    w->edtCode->setText("P9");
    // The name lookup already follows the text, and an unknown code leaves the name empty. The
    // refusal itself waits until the field is left, then puts the focus back into it.
    EXPECT_EQ(w->edtNM->text(), "");
    payLeave(w->edtCode);
    EXPECT_EQ(msgs.last(), "无此编号，请重输！\r\r空白可退出");
    EXPECT_EQ(w->focusWidget(), w->edtCode);

    msgs.clear();
    w->edtCode->setText("P1");
    EXPECT_EQ(w->edtNM->text(), "甲供应商");
    payLeave(w->edtCode);
    EXPECT_EQ(msgs.count(), 0);
    // 30 and 20 give a balance of 50, and the whole of it is proposed for use.
    EXPECT_EQ(w->edtPrePayTotal->text(), "50.00");
    EXPECT_EQ(w->edtPrePayOK->text(), "50.00");
    // PayGridRows gives a row as number, rest, tick and amount, so an unticked row ends after its
    // rest.
    EXPECT_EQ(PayGridRows(w.w), QStringList({"IN2603-0001 60.00", "IN2603-0002 70.00"}));
    EXPECT_EQ(w->grdData->Cells(2, 1), "2026-03-02");
    EXPECT_EQ(w->grdData->Cells(3, 2), "70.00");
    EXPECT_EQ(w->grdData->Cells(4, 2), "");
    // 60 and 70 make 130 both as the bills' total and as the rest, since nothing has been paid
    // yet.
    EXPECT_EQ(w->lblSum->text(), "130.00");
    EXPECT_EQ(w->lblSum2->text(), "130.00");
    EXPECT_EQ(w->lblQtySum->text(), "0.00");
    EXPECT_TRUE(w->btnSave->isEnabled());
    EXPECT_TRUE(w->edtTaxRate->isEnabled());
    EXPECT_EQ(w->lblTips2->styleSheet(), "color: red");

    // A blank code empties the bill and closes the amount.
    w->edtCode->clear();
    payLeave(w->edtCode);
    EXPECT_TRUE(PayGridRows(w.w).isEmpty());
    EXPECT_FALSE(w->edtTaxRate->isEnabled());
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_EQ(w->edtPrePayOK->text(), "");

    // A shown saved bill only looks the name up.
    w->f_bLoading = true;
    w->edtCode->setText("P1");
    EXPECT_EQ(w->edtNM->text(), "甲供应商");
    EXPECT_TRUE(PayGridRows(w.w).isEmpty());
    // Enter takes the only match by name, or picks among several.
    w->f_bLoading = false;
    // Only one provider name fits 甲, so Enter takes P1 without a picker and the focus moves on.
    w->edtCode->setText("甲");
    w->show();
    w->edtCode->setFocus();
    QTest::keyClick(w->edtCode, Qt::Key_Return);
    EXPECT_TRUE(w->pickers.isEmpty());
    EXPECT_EQ(w->edtCode->text(), "P1");
    EXPECT_EQ(PayGridRows(w.w).size(), 2);
    EXPECT_NE(w->focusWidget(), w->edtCode);
    // "P" fits both P1 and P2, so a picker is needed. Its answer must be ready before the key,
    // because the picker runs inside the key handler.
    w->pickAnswer = "P2";
    w->edtCode->setText("P");
    w->edtCode->setFocus();
    QTest::keyClick(w->edtCode, Qt::Key_Return);
    EXPECT_EQ(w->pickers, QStringList({"Provider 0 MMF"}));
    EXPECT_EQ(w->edtCode->text(), "P2");
    EXPECT_EQ(PayGridRows(w.w), QStringList({"IN2603-0003 10.00"}));
}

TEST_F(TfrmPayBillDbTest, WriteOffFollowsTheModeAndTheTicks)
{
    MsgRecorder msgs;
    PayWindow w;
    w->show();
    // With no prepayment in use, the amount paid alone is what gets distributed.
    w->edtPrePayOK->setText("0");
    payRests(w.w, {"60.00", "70.00", "30.00"});

    // Leaving the amount in 手工匹配 empties the ticks.
    w->edtTaxRate->setText("100");
    // A tick and an amount set by hand, to be emptied when the amount is left.
    w->grdData->SetCells(6, 3, "√");
    w->grdData->SetCells(7, 3, "5.00");
    payLeave(w->edtTaxRate);
    EXPECT_EQ(PayGridRows(w.w), QStringList({"IN1 60.00", "IN2 70.00", "IN3 30.00"}));
    EXPECT_EQ(w->lblQtySum->text(), "0.00");

    // A bill the amount no longer reaches is not ticked.
    w->rbnFitAuto->click();
    // 100 is spent from the top: 60 for the first bill, the remaining 40 for the second and
    // nothing for the third, which therefore stays unticked.
    EXPECT_EQ(PayGridRows(w.w), QStringList({"IN1 60.00 √ 60.00", "IN2 70.00 √ 40.00", "IN3 30.00"}));
    EXPECT_EQ(w->lblQtySum->text(), "100.00");
    // Leaving the amount in 自动冲帐 distributes it again.
    w->edtTaxRate->setText("65");
    payLeave(w->edtTaxRate);
    // 65 leaves 5 for the second bill after the first has taken its 60.
    EXPECT_EQ(PayGridRows(w.w), QStringList({"IN1 60.00 √ 60.00", "IN2 70.00 √ 5.00", "IN3 30.00"}));
    w->edtTaxRate->setText("200");
    payLeave(w->edtTaxRate);
    // 200 is more than the 160 owed, so the rows are filled to their rests and 40 stays
    // undistributed.
    EXPECT_EQ(PayGridRows(w.w), QStringList({"IN1 60.00 √ 60.00", "IN2 70.00 √ 70.00", "IN3 30.00 √ 30.00"}));
    w->edtTaxRate->setText("65");
    payLeave(w->edtTaxRate);
    // The third row was ticked a moment ago, so going back to 65 proves that old ticks are removed
    // before the new distribution.
    EXPECT_EQ(PayGridRows(w.w), QStringList({"IN1 60.00 √ 60.00", "IN2 70.00 √ 5.00", "IN3 30.00"}));
    // The double-click on the amount takes the write-off total.
    w->edtTaxRate->clear();
    QTest::mouseDClick(w->edtTaxRate, Qt::LeftButton);
    EXPECT_EQ(w->edtTaxRate->text(), "65.00");

    w->rbnFitCancel->click();
    EXPECT_EQ(PayGridRows(w.w), QStringList({"IN1 60.00", "IN2 70.00", "IN3 30.00"}));
    EXPECT_EQ(w->lblQtySum->text(), "0.00");

    // A negative amount: told, 手工匹配, nothing ticked.
    w->edtTaxRate->setText("-10");
    w->rbnFitAuto->click();
    EXPECT_EQ(msgs.last(), "付款金额为负数时，请手工在需要冲帐的单据上打勾!");
    EXPECT_TRUE(w->rbnFitMan->isChecked());
    EXPECT_EQ(PayGridRows(w.w), QStringList({"IN1 60.00", "IN2 70.00", "IN3 30.00"}));
    EXPECT_EQ(w->lblQtySum->text(), "0.00");

    // By hand: a double-click, Space and a click on the tick column.
    w->edtTaxRate->setText("100");
    ZGrid* g = w->grdData;
    // The model has no heading row or column, so its cell (0, 5) is column 6 of row 1 in the
    // grid's own count.
    const QModelIndex first = g->model()->index(0, 5);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(first).center());
    ASSERT_EQ(g->Col(), 6);
    // A single click selects the cell without ticking it.
    EXPECT_EQ(g->Cells(6, 1), "");
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(first).center());
    EXPECT_EQ(g->Cells(7, 1), "60.00");
    ASSERT_TRUE(g->SetCurrentCell(6, 2));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Space);
    ASSERT_TRUE(g->SetCurrentCell(6, 3));
    w->grdDataDblClick();
    // Ticks set by hand take what is left of the 100: 60, then 40, then nothing. Unlike 自动冲帐, the
    // third row keeps its tick with 0.00.
    EXPECT_EQ(PayGridRows(w.w), QStringList({"IN1 60.00 √ 60.00", "IN2 70.00 √ 40.00", "IN3 30.00 √ 0.00"}));
    // A click recomputes without changing a ticked row.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(first).center());
    EXPECT_EQ(g->Cells(7, 1), "60.00");
    // Unticking empties the row; the total follows.
    ASSERT_TRUE(g->SetCurrentCell(6, 2));
    QTest::keyClick(g, Qt::Key_Space);
    // Unticking the second row frees its 40, but the third row is not refilled; the total falls to
    // 60.
    EXPECT_EQ(PayGridRows(w.w), QStringList({"IN1 60.00 √ 60.00", "IN2 70.00", "IN3 30.00 √ 0.00"}));
    EXPECT_EQ(w->lblQtySum->text(), "60.00");
    // The tick and the columns before it take no typing.
    QTest::keyClick(g, Qt::Key_5);
    ASSERT_TRUE(g->SetCurrentCell(3, 2));
    QTest::keyClick(g, Qt::Key_5);
    EXPECT_EQ(g->Cells(6, 2), "");
    EXPECT_EQ(g->Cells(3, 2), "");
    // The one message is the refusal of the negative amount; ticking by hand adds none.
    EXPECT_EQ(msgs.count(), 1);
}

TEST_F(TfrmPayBillDbTest, TypedAmountsAreTestedWhenTheCursorMoves)
{
    MsgRecorder msgs;
    PayWindow w;
    payRests(w.w, {"80.00", "50.00"});
    ZGrid* g = w->grdData;
    // payRests fills cells without computing totals, so the label gets a known start value here.
    w->lblQtySum->setText("0.00");
    ASSERT_TRUE(g->SetCurrentCell(7, 1));
    // 90 is more than the rest of 80. The test comes when the cursor leaves the cell; the cursor
    // still moves to column 8, but nothing is added to the total.
    g->SetCells(7, 1, "90.00");
    ASSERT_TRUE(g->SetCurrentCell(8, 1));
    EXPECT_EQ(msgs.last(), "冲帐金额不能大于本进货单的未付款金额，请重输!");
    EXPECT_EQ(g->Col(), 8);
    EXPECT_EQ(w->lblQtySum->text(), "0.00");

    // An amount that fits ticks its row; taken also when the cursor leaves
    // for another row.
    msgs.clear();
    g->SetCells(7, 1, "30");
    // The cursor was left in column 8, so it goes back into the cell and out again to have the new
    // amount tested.
    ASSERT_TRUE(g->SetCurrentCell(7, 1));
    ASSERT_TRUE(g->SetCurrentCell(8, 1));
    ASSERT_TRUE(g->SetCurrentCell(7, 2));
    g->SetCells(7, 2, "20.5");
    ASSERT_TRUE(g->SetCurrentCell(2, 1));
    // The cells keep the amounts as typed, "30" and "20.5", while the total is formatted: 50.50.
    EXPECT_EQ(PayGridRows(w.w), QStringList({"IN1 80.00 √ 30", "IN2 50.00 √ 20.5"}));
    EXPECT_EQ(w->lblQtySum->text(), "50.50");
    EXPECT_EQ(msgs.count(), 0);
    // The first two columns are closed to the cursor.
    EXPECT_FALSE(g->SetCurrentCell(1, 1));

    // Typed into the cell's editor and left by an arrow key.
    w->show();
    QApplication::setActiveWindow(w.w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.w));
    g->setFocus();
    ASSERT_TRUE(g->SetCurrentCell(7, 2));
    // Backspace opens the cell's editor with the old 20.5 removed, so the 5 that follows stands
    // alone.
    QTest::keyClick(g, Qt::Key_Backspace);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && g->isAncestorOf(editor));
    QTest::keyClicks(editor, "5");
    // The arrow key closes the editor, stores the 5 and moves up a row. The amount is tested on
    // that move and the total becomes 30 + 5 = 35.
    QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->Cells(7, 2), "5");
    EXPECT_EQ(g->Cells(6, 2), "√");
    EXPECT_EQ(w->lblQtySum->text(), "35.00");
}

TEST_F(TfrmPayBillDbTest, TypedNumbersNoAmountHoldsAreRefusedByTheirField)
{
    const QString huge = QStringLiteral("99999999999999999999");
    struct Case {
        const char* where; // a line's amount cell, or the box of that name
        QString typed;
        QString message;
    };
    const Case cases[] = {
        {"cell", huge, "第1行本次冲帐额\"" + huge + "\"超出数值范围，请重输!"},
        {"edtTaxRate", huge, "金额\"" + huge + "\"超出数值范围，请重输!"},
        {"edtPrePayOK", huge, "预付款核销\"" + huge + "\"超出数值范围，请重输!"},
        {"edtPrePayOK", "1.2.3", "预付款核销\"1.2.3\"不是数字，请重输!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        MsgRecorder msgs;
        PayWindow w;
        payRests(w.w, {"80.00", "50.00"});
        w->lblQtySum->setText("0.00");
        ZGrid* g = w->grdData;
        if (QString::fromLatin1(c.where) == "cell") {
            ASSERT_TRUE(g->SetCurrentCell(7, 1));
            g->SetCells(7, 1, c.typed);
            // The return value is not checked: what counts here is the message, not whether the
            // cursor was allowed to move.
            g->SetCurrentCell(8, 1);
        } else {
            auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(c.where));
            // Without a provider the amount box is closed, and a disabled field takes no keys, so
            // the test opens it by hand.
            box->setEnabled(true);
            QTest::keyClicks(box, c.typed);
            // Proves that the field let the whole text in, so the refusal comes from reading the
            // number on leaving and not from a key filter.
            ASSERT_EQ(box->text(), c.typed);
            payLeave(box);
            EXPECT_EQ(box->text(), c.typed);
        }
        EXPECT_EQ(msgs.last(), c.message);
        EXPECT_EQ(w->lblQtySum->text(), "0.00");
        // Nothing written off.
        EXPECT_EQ(g->Cells(6, 1) + g->Cells(6, 2) + g->Cells(7, 2), "");
    }
}

// The line's amount typed with keys as a clerk types it, or scanned into it:
// what is no number as written, or beyond any amount, is refused naming the
// line and the column and the cell keeps what it held; a barcode read as an
// amount is more than the bill's rest; nothing is written off by any of them.
TEST_F(TfrmPayBillDbTest, AnAmountTypedWithKeysIsReadAsWritten)
{
    using namespace TypedNumberTexts;
    MsgRecorder msgs;
    PayWindow w;
    payRests(w.w, {"80.00", "50.00"});
    w->lblQtySum->setText("0.00");
    w->show();
    QApplication::setActiveWindow(w.w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.w));
    ZGrid* g = w->grdData;
    // Types into the first row's amount cell by keys alone and leaves by Enter, so the text passes
    // through the editor as it would for a clerk.
    auto type = [&](const QString& text) {
        g->setFocus();
        EXPECT_TRUE(g->SetCurrentCell(7, 1));
        // The first key opens the cell's editor; an empty text is a key typed and taken back.
        typeKey(g, text.isEmpty() ? QChar('9') : text.front());
        QWidget* editor = QApplication::focusWidget();
        // Keys sent to a widget outside the grid would prove nothing about the cell, so typing
        // stops here if no editor has opened.
        ASSERT_TRUE(editor && g->isAncestorOf(editor));
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            typeKeys(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets the event loop run briefly, so that work queued by Enter is finished before the
        // checks.
        QTest::qWait(20);
    };
    for (const Text& t : kTexts) {
        const QString text = QString::fromUtf8(t.text);
        SCOPED_TRACE(t.text);
        // Emptied for each text, so that a refused entry which puts back the old content leaves a
        // blank cell.
        g->SetCells(7, 1, QString());
        msgs.clear();
        type(text);
        const QString head = "第1行本次冲帐额\"" + text + "\"";
        switch (t.read) {
        // These texts pass without a message, yet they still have to meet the checks after the
        // switch: no tick and a total of 0.00.
        case Read::Taken:
            EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
            break;
        case Read::CountOutOfRange:
            // The text reads as a number but exceeds the rest of 80, so it stays in the cell,
            // while the two refusals below put the old content back.
            EXPECT_EQ(g->Cells(7, 1), text);
            EXPECT_EQ(msgs.last(), "冲帐金额不能大于本进货单的未付款金额，请重输!");
            break;
        case Read::NoNumber:
            EXPECT_EQ(g->Cells(7, 1), "");
            EXPECT_EQ(msgs.last(), head + "不是数字，请重输!");
            break;
        case Read::OutOfRange:
            EXPECT_EQ(g->Cells(7, 1), "");
            EXPECT_EQ(msgs.last(), head + "超出数值范围，请重输!");
            break;
        }
        EXPECT_EQ(w->lblQtySum->text(), "0.00");
        EXPECT_EQ(g->Cells(6, 1), "");
    }
    // A good amount typed the same way is written off.
    g->SetCells(7, 1, QString());
    msgs.clear();
    type(QStringLiteral("30"));
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    EXPECT_EQ(g->Cells(7, 1), "30");
    EXPECT_EQ(g->Cells(6, 1), "√");
    EXPECT_EQ(w->lblQtySum->text(), "30.00");
}

TEST_F(TfrmPayBillDbTest, UsablePrepaymentStaysWithinTheBalance)
{
    provider("P1", "甲供应商");
    prepay("PRE1", "P1", "50");
    MsgRecorder msgs;
    {
        PayWindow w;
        w->edtCode->setText("P1");
        payLeave(w->edtCode);
        ASSERT_EQ(w->edtPrePayTotal->text(), "50.00");
        // 80 is more than the balance of 50, so the field is set back to 50.00. The 20 after it
        // fits and stays exactly as typed.
        w->edtPrePayOK->setText("80");
        payLeave(w->edtPrePayOK);
        EXPECT_EQ(msgs.last(), "预付款核销不能大于预付款余额!");
        EXPECT_EQ(w->edtPrePayOK->text(), "50.00");
        w->edtPrePayOK->setText("20");
        payLeave(w->edtPrePayOK);
        EXPECT_EQ(w->edtPrePayOK->text(), "20");
    }
    // A saved payment that used all 50: its companion row took the balance
    // to 0, and the 50 it uses stays allowed.
    InsertRow("Pay", {{"PayID", "PAY1"}, {"ProviderID", "P1"}, {"Total", mv("0")}, {"ISPrePay", 0},
                      {"State", QStringLiteral("未入帐")}, {"PayDate", QDate(2026, 3, 21)}});
    // The companion row has the payment's number with P added. Its -50 cancels the prepayment of
    // 50, and the balance is 0.
    prepay("PAY1P", "P1", "-50");
    // A new bill may use the bare balance of 0. For PAY1 its own 50 is added back, so its limit is
    // 50 again.
    EXPECT_EQ(PayBillData::PrepayLimit("P1", ""), Money::fromInt(0));
    EXPECT_EQ(PayBillData::PrepayLimit("P1", "PAY1"), Money::fromInt(50));
    msgs.clear();
    PayWindow w;
    // Loading mode makes setText look up the name only, so the state of a shown saved bill can be
    // set up field by field.
    w->f_bLoading = true;
    w->g_bIsNew = false;
    w->f_sCurrentNo = "PAY1";
    w->edtCode->setText("P1");
    w->edtPrePayTotal->setText(w->PayBill()->PrepayBalance("P1"));
    w->edtPrePayOK->setText("50.00");
    payLeave(w->edtPrePayOK);
    EXPECT_EQ(w->edtPrePayTotal->text(), "0.00");
    EXPECT_EQ(w->edtPrePayOK->text(), "50.00");
    EXPECT_EQ(msgs.count(), 0);
    // A negative use adds to the prepayment instead of drawing on it, so the limit does not apply.
    w->edtPrePayOK->setText("-10");
    payLeave(w->edtPrePayOK);
    EXPECT_EQ(msgs.count(), 0);
    // 60 is beyond the limit of 50 even with the bill's own use added back, so the field returns
    // to 50.00.
    w->edtPrePayOK->setText("60");
    payLeave(w->edtPrePayOK);
    EXPECT_EQ(msgs.last(), "预付款核销不能大于预付款余额!");
    EXPECT_EQ(w->edtPrePayOK->text(), "50.00");
}

TEST_F(TfrmPayBillDbTest, DoubleClickOpensTheRowsBill)
{
    provider("P1", "甲供应商");
    stockIn("IN2612-0001", "P1", 3, "40");
    stockIn("调付0001", "P1", 4, "-5");
    QStringList adjustments;
    // Collects the numbers in place of opening an adjustment; the reference to the local list
    // stays valid through the loop.
    TfrmPayBill::PayAdjustmentOpener() = [&adjustments](const QString& no) { adjustments << no; };
    const struct {
        const char* number;
        // Whether the opener knows an InBill window. Without one, a double-click on a stock-in
        // bill does nothing and gives no message.
        bool inBillBound;
        const char* message;
        const char* keyed;
        const char* adjustment;
    } cases[] = {
        {"X1", true, "请先选中进货单号!", "", ""},
        {"", true, "请先选中进货单号!", "", ""},
        {"调付0001", true, "", "", "调付0001"},
        {"IN2612-0001", true, "", "InBill IN2612-0001", ""},
        {"IN2612-0001", false, "", "", ""},
    };
    for (const auto& c : cases) {
        MsgRecorder msgs;
        opener.keyed.clear();
        opener.keyedNames = c.inBillBound ? QStringList{"InBill"} : QStringList{};
        adjustments.clear();
        PayWindow w;
        w->grdData->SetCells(1, 1, QString::fromUtf8(c.number));
        // Column 2 is used because the cursor can't enter column 1, and a double-click in column 6
        // would tick the row instead.
        ASSERT_TRUE(w->grdData->SetCurrentCell(2, 1));
        w->grdDataDblClick();
        // With no message recorded, last() is empty, so an empty expectation means that nothing
        // was said.
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.number;
        // value(0) of an empty list is an empty string, so the same line covers "opened" and "not
        // opened".
        EXPECT_EQ(opener.keyed.value(0), QString::fromUtf8(c.keyed)) << c.number;
        EXPECT_EQ(adjustments.value(0), QString::fromUtf8(c.adjustment)) << c.number;
    }
}

TEST_F(TfrmPayBillDbTest, PickersAndTheRememberedSubject)
{
    // The chart: root "0" with the delivered first-level subjects; a leaf
    // under the first of them comes first.
    const QString firstTop = SQLFirstValue("SELECT TreeID FROM Subject WHERE SubjectID <> '0' ORDER BY TreeID");
    ASSERT_FALSE(firstTop.isEmpty());
    // Its TreeID is the parent's with 01 added, which places it directly below the first subject
    // and makes it the first leaf.
    InsertRow("Subject", {{"SubjectID", "100101"}, {"TreeID", firstTop + "01"}, {"Name", QStringLiteral("现金明细")}});
    EXPECT_EQ(PayBillData::FirstSubjectLeaf(), "100101");
    {
        PayWindow w;
        EXPECT_EQ(w->edtSubjectID->text(), "100101");
        EXPECT_EQ(w->edtSubject->text(), "现金明细");
        // The blanks around the code are dropped on the way to the registry; closing the window is
        // what stores it.
        w->edtSubjectID->setText(" 5102 ");
        w->show();
        w->close();
    }
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, subjectValueKey(), TfrmPayBill::Caption()), "5102");
    // A second window now starts with the remembered 5102 instead of the first leaf.
    PayWindow w;
    EXPECT_EQ(w->edtSubjectID->text(), "5102");

    provider("P1", "甲供应商");
    w->show();
    // The picker is a process-wide hook reached by reference, so the previous one is kept and put
    // back after use.
    const CodePicker previous = SubjectPicker();
    SubjectPicker() = [](QWidget*) { return QStringLiteral("100101"); };
    QTest::mouseDClick(w->edtSubjectID, Qt::LeftButton);
    EXPECT_EQ(w->edtSubjectID->text(), "100101");
    SubjectPicker() = previous;
    w->pickAnswer = "现金";
    QTest::mouseDClick(w->edtType, Qt::LeftButton);
    EXPECT_EQ(w->edtType->text(), "现金");
    w->pickAnswer = "P1";
    w->edtCode->setText("P");
    QTest::mouseDClick(w->edtCode, Qt::LeftButton);
    EXPECT_EQ(w->edtCode->text(), "P1");
    // The subject double-click is missing from this list because it went through its own hook and
    // not through ExecPicker.
    EXPECT_EQ(w->pickers, QStringList({"PayType 1 ", "Provider 0 MMF"}));
    // Nothing opens on a posted bill.
    w->ShowPosted(true);
    w->edtType->setFocus();
    // The list still has its two earlier entries, so the lookup opened nothing although the field
    // has the focus.
    w->LookupHeaderField();
    EXPECT_EQ(w->pickers.size(), 2);
}

TEST_F(TfrmPayBillDbTest, FreshDatabaseOpensForTheRightAndWritesOffTwoPostedBills)
{
    // Without the right the payment list's 新单 opens nothing.
    {
        MsgRecorder msgs;
        EXPECT_EQ(OpenChildWindow<TfrmPayBill>("PayBill"), nullptr);
        EXPECT_TRUE(msgs.anyStartsWith("对不起,你没有操作本功能的权限!"));
    }
    // Rights of a function hang below its node, so their TreeIDs begin with this one; the prefix
    // picks out the payment bill's own 新单 from others of that name.
    const QString payBill = SQLFirstValue("SELECT TreeID FROM FunctionEx WHERE FunctionID = ?", {"PayBill"});
    ASSERT_FALSE(payBill.isEmpty());
    GrantEditor editor;
    ASSERT_TRUE(editor.SetTarget("007"));
    for (int i = 0; i < editor.Nodes().size(); ++i)
        if (editor.Nodes()[i].TreeID.startsWith(payBill) && editor.Nodes()[i].Name == "新单") {
            editor.Select(i);
            editor.Choose(GrantEditor::Grant);
        }
    ASSERT_TRUE(editor.Save());

    provider("P1", "甲供应商");
    goods("A1", {{"CostPrice", mv("8")}});
    // At a price of 10, the quantities 6 and 10 make bills of 60 and 100.
    for (const auto& [no, day, qty] : {std::tuple{"IN2603-0001", 5, "6"}, std::tuple{"IN2603-0002", 9, "10"}}) {
        InsertRow("MatIN", {{"MatIOID", QString::fromLatin1(no)}, {"ProviderID", "P1"}, {"LocateID", "101"},
                            {"FillDate", QDate(2026, 3, day)}, {"State", QStringLiteral("未入帐")}});
        InsertRow("MatINList", {{"MatIOID", QString::fromLatin1(no)}, {"MatID", "A1"}, {"LocateID", "101"}, {"Qty", mv(qty)},
                                {"Size1", mv(qty)}, {"Price", mv("10")},
                                {"Total", QVariant::fromValue(StockBook::m(qty) * StockBook::m("10"))},
                                {"InTotal", QVariant::fromValue(StockBook::m(qty) * StockBook::m("10"))}});
        // The bills go in as 未入帐 and are posted by the stock-in code itself, so the window reads
        // what a real posting leaves behind.
        ASSERT_TRUE(TUInBill().PostBill(QString::fromLatin1(no), true));
    }

    MsgRecorder msgs;
    auto* w = OpenChildWindow<TfrmPayBill>("PayBill");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(HasButtonRight(w->RightsText, "新单"));
    w->edtCode->setText("P1");
    payLeave(w->edtCode);
    EXPECT_EQ(PayGridRows(w), QStringList({"IN2603-0001 60.00", "IN2603-0002 100.00"}));
    // Leaving the amount in 手工匹配 ticks nothing; the click on 自动冲帐 distributes it: 60, then the
    // remaining 40 of the 100.
    w->edtTaxRate->setText("100");
    payLeave(w->edtTaxRate);
    w->rbnFitAuto->click();
    EXPECT_EQ(PayGridRows(w), QStringList({"IN2603-0001 60.00 √ 60.00", "IN2603-0002 100.00 √ 40.00"}));
    EXPECT_EQ(w->lblQtySum->text(), "100.00");
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());

    // As the user first sees it.
    for (const QString& offence : WindowChecks::ReadableOnFirstOpen(w) + WindowChecks::NoInvisibleShortcuts(w))
        ADD_FAILURE() << qPrintable(offence);
}

namespace {

// Provider P1 taken, the amount paid distributed by 自动冲帐 without prepayment.
void payEnter(TfrmPayBill* w, const char* paid)
{
    // The order matters: leaving the code loads the bills and proposes the whole prepayment, so
    // the 0 must come after it. The amount must be in place before the click, which distributes it
    // at once.
    w->edtCode->setText("P1");
    payLeave(w->edtCode);
    w->edtPrePayOK->setText("0");
    w->edtTaxRate->setText(QString::fromLatin1(paid));
    w->rbnFitAuto->click();
}

} // namespace

TEST_F(TfrmPayBillDbTest, SavedThenPostedAndShownAgainAsPosted)
{
    provider("P1", "甲供应商");
    stockIn("IN2603-0001", "P1", 2, "60");
    stockIn("IN2603-0002", "P1", 9, "70");
    MsgRecorder msgs;
    PayWindow w;
    payEnter(w.w, "100");
    ASSERT_EQ(PayGridRows(w.w), QStringList({"IN2603-0001 60.00 √ 60.00", "IN2603-0002 70.00 √ 40.00"}));

    w->btnConfirmClick();
    EXPECT_EQ(msgs.last(), "此单是新单，在入帐之前，请先执行[保存]操作!");
    w->btnSaveClick();
    EXPECT_EQ(msgs.last(), "存盘 完成！\r\r存盘只是将数据保存，入帐将正式确认单据生效！");
    // The number is given during the first save; until then the field is empty.
    const QString number = w->edtBillID->text();
    EXPECT_TRUE(number.startsWith("Pay")) << qPrintable(number);
    EXPECT_EQ(w->f_sCurrentNo, number);
    EXPECT_EQ(w->lblBillStatus->text(), "已保存,未入帐!");
    EXPECT_FALSE(w->edtCode->isEnabled());
    EXPECT_TRUE(w->btnConfirm->isEnabled());
    EXPECT_FALSE(w->g_bIsNew);
    EXPECT_EQ(StoredPayLines(number), QStringList({"IN2603-0001 60.00", "IN2603-0002 40.00"}));
    // The 100 was written off in full, 60 and 40, so no surplus needs a prepayment row.
    EXPECT_FALSE(KeyValueExists("Pay", "PayID", number + "P"));

    // A change must be saved before posting.
    w->edtDes->setPlainText("三月货款");
    w->btnConfirmClick();
    EXPECT_EQ(msgs.last(), "付款单已被修改，请先保存付款单");
    w->btnSaveClick();
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", number, "Des"), "三月货款");
    // Cancelled at the question: nothing posted.
    msgs.answers = {IDCANCEL};
    w->btnConfirmClick();
    EXPECT_EQ(msgs.last(), "单据确认入帐后，将正式生效\r\r入帐后单据不能再作删除或修改，确认此单据进行入帐吗?");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", number, "State"), "未入帐");
    w->btnConfirmClick();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", number, "State"), "已入帐");
    EXPECT_EQ(w->lblBillStatus->text(), "已入帐");
    EXPECT_TRUE(w->lblState->isVisibleTo(w.w));
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_FALSE(w->rbnFitAuto->isEnabled());
    // The handlers are called directly because the buttons are disabled by now; the refusals
    // inside them must hold all the same.
    w->btnSaveClick();
    EXPECT_EQ(msgs.last(), "已经确认入帐的单据不能再作修改!\r\r如确有必要，可撤消入帐后继续修改!");
    w->btnConfirmClick();
    EXPECT_EQ(msgs.last(), "已经确认入帐的单据不能再作入帐!\r\r如有必要，可撤消入帐!");

    // Shown again: its own lines only, without what others paid.
    msgs.clear();
    PayWindow v;
    // The window starts out as a new bill, so it is told otherwise before a saved one is loaded.
    v->g_bIsNew = false;
    v->LoadPayBill(number);
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    // The two blanks in a row come from the empty rest: a posted bill shows what it paid but no
    // open amount.
    EXPECT_EQ(PayGridRows(v.w), QStringList({"IN2603-0001  √ 60.00", "IN2603-0002  √ 40.00"}));
    EXPECT_EQ(v->grdData->Cells(4, 1), "");
    EXPECT_EQ(v->grdData->Cells(3, 2), "70.00");
    EXPECT_EQ(v->lblsum1->text(), "");
    EXPECT_EQ(v->lblSum2->text(), "");
    EXPECT_EQ(v->lblQtySum->text(), "100.00");
    EXPECT_EQ(v->edtNM->text(), "甲供应商");
    EXPECT_EQ(v->edtTaxRate->text(), "100.00");
    EXPECT_EQ(v->edtDes->toPlainText(), "三月货款");
    EXPECT_EQ(v->lblBillStatus->text(), "已入帐");
    EXPECT_TRUE(v->lblState->isVisibleTo(v.w));
    EXPECT_FALSE(v->btnConfirm->isEnabled());
    EXPECT_EQ(v->edtPrePayTotal->text(), "");
    // A number that does not exist gives the load error message.
    v->LoadPayBill("NONE");
    EXPECT_EQ(msgs.last(), "数据装载失败，请重试!\r\r仍有问题，请与软件供应商联系");
}

TEST_F(TfrmPayBillDbTest, UnpostedBillShowsTheRestBeforeItAndNewBillKeepsTheProvider)
{
    provider("P1", "甲供应商");
    stockIn("IN2603-0001", "P1", 2, "80");
    MsgRecorder msgs;
    QString number;
    {
        PayWindow w;
        // 100 paid against a single bill of 80 leaves 20 over.
        payEnter(w.w, "100");
        w->btnSaveClick();
        // The question about the surplus comes before the message that the save is done, so it is
        // the first one recorded.
        EXPECT_EQ(msgs.messages.value(0).text, "实付金额大于冲帐总额,多余金额将作为预付款,确认存盘吗?");
        number = w->edtBillID->text();
        EXPECT_EQ(w->edtDes->toPlainText(), "预付款增加 20.00 元,单号为 " + number + "P");
    }
    // The companion row is posted as soon as it is saved, while the payment itself is still
    // unposted.
    ASSERT_EQ(LookupFieldValue("Pay", "PayID", number + "P", "State"), "已入帐");

    msgs.clear();
    PayWindow w;
    w->g_bIsNew = false;
    w->LoadPayBill(number);
    // The rest is shown as it was before this payment, 80 and not 0, so that the amount can still
    // be changed against it.
    EXPECT_EQ(PayGridRows(w.w), QStringList({"IN2603-0001 80.00 √ 80.00"}));
    EXPECT_EQ(w->grdData->Cells(4, 1), "0.00");
    EXPECT_EQ(w->lblBillStatus->text(), "未入帐");
    EXPECT_EQ(w->edtPrePayTotal->text(), "20.00");
    // A negative use means an addition: this bill brought the 20 that now make up the balance.
    EXPECT_EQ(w->edtPrePayOK->text(), "-20.00");
    EXPECT_FALSE(w->edtCode->isEnabled());
    EXPECT_TRUE(w->btnConfirm->isEnabled());
    EXPECT_FALSE(w->lblState->isVisibleTo(w.w));
    EXPECT_FALSE(w->f_bModified);
    // Saved again unchanged: asks nothing, the companion row written anew.
    w->btnSaveClick();
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), "存盘 完成！\r\r存盘只是将数据保存，入帐将正式确认单据生效！");
    // The payment and its companion: saving again replaced the companion row and did not add a
    // second one.
    EXPECT_EQ(StockBook::count("SELECT COUNT(*) FROM Pay"), 2);

    // 新单 without the right changes nothing.
    w->CheckRights = true;
    // A rights text with 修改 but without 新单, so the button is refused and the shown bill stays as
    // it is.
    w->RightsText = "-1;修改";
    w->btnNewClick();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_EQ(w->edtBillID->text(), number);
    EXPECT_EQ(PayGridRows(w.w).size(), 1);
    // With it: the same provider again, a fresh bill.
    w->RightsText = "-1;新单";
    ASSERT_TRUE(w->btnNewClick());
    EXPECT_EQ(w->lblBillStatus->text(), "录入");
    EXPECT_TRUE(w->g_bIsNew);
    EXPECT_EQ(w->edtBillID->text(), "");
    EXPECT_TRUE(w->edtBillID->isEnabled());
    EXPECT_EQ(w->edtCode->text(), "P1");
    EXPECT_TRUE(w->edtCode->isEnabled());
    EXPECT_EQ(w->edtTaxRate->text(), "0");
    EXPECT_EQ(w->edtDes->toPlainText(), "");
    // The 20 come from the companion row of the bill before, which is already posted.
    EXPECT_EQ(w->edtPrePayTotal->text(), "20.00");
    EXPECT_TRUE(PayGridRows(w.w).isEmpty()); // the bill is paid in full
    EXPECT_FALSE(w->btnConfirm->isEnabled());
}

TEST_F(TfrmPayBillDbTest, FailedSaveKeepsTheWindowAndBrowsingSkipsPrepayments)
{
    provider("P1", "甲供应商");
    stockIn("IN2603-0001", "P1", 2, "80");
    // Occupies the number that the companion row of PAYX would need, so a save of PAYX with a
    // surplus has to fail.
    prepay("PAYXP", "P1", "5");
    MsgRecorder msgs;
    {
        PayWindow w;
        payEnter(w.w, "100");
        // A number typed by hand is used for the save, and 100 against 80 leaves the surplus that
        // leads to the clash.
        w->edtBillID->setText("PAYX");
        w->btnSaveClick();
        EXPECT_EQ(msgs.last(), "存盘 失败！");
        // The payment row must not remain when its companion can't be written. The window keeps
        // its rows and is still a new bill, so the clerk can try again.
        EXPECT_FALSE(KeyValueExists("Pay", "PayID", "PAYX"));
        EXPECT_EQ(w->lblBillStatus->text(), "新单");
        EXPECT_TRUE(w->g_bIsNew);
        EXPECT_EQ(w->edtDes->toPlainText(), "");
        EXPECT_EQ(PayGridRows(w.w), QStringList({"IN2603-0001 80.00 √ 80.00"}));
    }

    InsertRow("Pay", {{"PayID", "PA1"}, {"ProviderID", "P1"}, {"Total", mv("1")}, {"ISPrePay", 0},
                      {"State", QStringLiteral("未入帐")}, {"PayDate", QDate(2026, 3, 20)}});
    InsertRow("Pay", {{"PayID", "PA2"}, {"ProviderID", "P1"}, {"Total", mv("2")}, {"ISPrePay", 0},
                      {"State", QStringLiteral("已入帐")}, {"PayDate", QDate(2026, 3, 21)}});
    prepay("PA2P", "P1", "3");
    PayWindow w;
    const struct {
        const char* where;
        const char* shown;
        // The steps run in one window and build on each other: a new bill has no next one, PRIOR
        // goes to the last payment PA2, and a step beyond either end leaves the shown bill in
        // place.
        const char* message;
    } steps[] = {{"NEXT", "", "这是最后一页!"},
                 {"PRIOR", "PA2", ""},
                 {"NEXT", "PA2", "已经到了记录的最后页，不能后移!"},
                 {"FIRST", "PA1", ""},
                 {"PRIOR", "PA1", "已经到了记录的最前页，不能前移!"},
                 {"LAST", "PA2", ""}};
    for (const auto& s : steps) {
        msgs.clear();
        w->GotoBill(QString::fromLatin1(s.where));
        EXPECT_EQ(w->edtBillID->text(), s.shown) << s.where;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(s.message)) << s.where;
    }
    EXPECT_EQ(w->lblBillStatus->text(), "已入帐");
}

TEST_F(TfrmPayBillDbTest, FreshDatabaseSavesPostsAndPrintsForTheGrantedUser)
{
    const QString payBill = SQLFirstValue("SELECT TreeID FROM FunctionEx WHERE FunctionID = ?", {"PayBill"});
    ASSERT_FALSE(payBill.isEmpty());
    GrantEditor editor;
    ASSERT_TRUE(editor.SetTarget("007"));
    // The right to change is left out on purpose; the second save further down depends on that.
    const QStringList granted{"新单", "确认入帐", "打印"};
    QStringList found;
    for (int i = 0; i < editor.Nodes().size(); ++i)
        if (editor.Nodes()[i].TreeID.startsWith(payBill) && granted.contains(editor.Nodes()[i].Name)) {
            found << editor.Nodes()[i].Name;
            editor.Select(i);
            editor.Choose(GrantEditor::Grant);
        }
    // If one of the three names had no node, the failure would show here with the names found, and
    // not later as a puzzling refusal.
    ASSERT_EQ(found.size(), granted.size()) << qPrintable(found.join(','));
    ASSERT_TRUE(editor.Save());
    provider("P1", "甲供应商");
    const QString leafTop = SQLFirstValue("SELECT TreeID FROM Subject WHERE SubjectID <> '0' ORDER BY TreeID");
    InsertRow("Subject", {{"SubjectID", "100101"}, {"TreeID", leafTop + "01"}, {"Name", QStringLiteral("现金明细")}});
    goods("A1", {{"CostPrice", mv("8")}});
    InsertRow("MatIN", {{"MatIOID", "IN2603-0001"}, {"ProviderID", "P1"}, {"LocateID", "101"},
                        {"FillDate", QDate::currentDate()}, {"State", QStringLiteral("未入帐")}});
    InsertRow("MatINList", {{"MatIOID", "IN2603-0001"}, {"MatID", "A1"}, {"LocateID", "101"}, {"Qty", mv("6")},
                            {"Size1", mv("6")}, {"Price", mv("10")}, {"Total", mv("60")}, {"InTotal", mv("60")}});
    ASSERT_TRUE(TUInBill().PostBill("IN2603-0001", true));

    MsgRecorder msgs;
    auto* w = OpenChildWindow<TfrmPayBill>("PayBill");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->edtSubjectID->text(), "100101");
    payEnter(w, "60");
    // Asked for before the save, which must then use the same number; asking alone does not use it
    // up.
    const QString first = GetNewBillNo("Pay", "PayID", "Pay");
    w->btnSaveClick();
    ASSERT_EQ(msgs.last(), "存盘 完成！\r\r存盘只是将数据保存，入帐将正式确认单据生效！");
    const QString number = w->edtBillID->text();
    EXPECT_EQ(number, first);
    EXPECT_TRUE(number.startsWith("Pay")) << qPrintable(number);
    // Changing a saved bill needs the right to change it.
    w->edtDes->setPlainText("改");
    w->btnSaveClick();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    // Loading again discards the refused change. With the change still in the window, posting
    // would ask for a save first.
    w->LoadPayBill(number);
    w->btnConfirmClick();
    ASSERT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");

    // The mouse over 打印 offers 模板打印 and 模板设置; 模板打印 previews the built-in layout.
    QEvent enter(QEvent::Enter);
    // The panel opens on the mouse entering the button, so the event is sent directly without
    // moving a pointer.
    QApplication::sendEvent(w->btnPrint, &enter);
    EXPECT_TRUE(w->PanelPrint->isVisible());
    EXPECT_EQ(w->SpeedButton2->text(), "模板打印");
    EXPECT_EQ(w->SpeedButton3->text(), "模板设置");
    w->PanelPrint->hide();
    const QString text = PreviewPdfText([&w] { w->SpeedButton2->trigger(); });
    // Blanks are removed before the search because the title may be printed with gaps between its
    // characters.
    EXPECT_TRUE(QString(text).remove(QLatin1Char(' ')).contains("付款单")) << qPrintable(text);
    EXPECT_TRUE(text.contains(number)) << qPrintable(text);
    EXPECT_TRUE(text.contains("IN2603-0001")) << qPrintable(text);
    // The printed bill also states its amount of 60 in Chinese words.
    EXPECT_TRUE(text.contains(AmountToChinese("60.00"))) << qPrintable(text);
}

TEST_F(TfrmPayBillDbTest, PageSetupKeepsTheSavedTemplateThatPrintThenUses)
{
    PayWindow w;
    QTemporaryDir dir;
    const QString file = dir.filePath("pay.kvr");
    bool saved = false;
    // The answer is arranged before the trigger, since the designer has already finished when
    // trigger() returns.
    AnswerDesignerSavingAs(file, QStringLiteral("设过的付款单"), saved);
    w->SpeedButton3->trigger();
    ASSERT_TRUE(saved);
    // The path is kept under the bill's caption, and PrepareReport then loads the report from the
    // same file.
    EXPECT_EQ(ReadTemplatePath(w->BillCaption()), file);
    RptReport report;
    ASSERT_TRUE(w->PrepareReport(report));
    EXPECT_EQ(report.fileName(), file);
    EXPECT_EQ(report.title, QStringLiteral("报表 - ") + file);
    // The file vanishes with the temporary directory at the end of the test, so the stored path is
    // emptied; otherwise a later print would look for a missing template.
    WriteTemplatePath(w->BillCaption(), QString());
}
