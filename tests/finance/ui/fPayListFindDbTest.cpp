/*
 * Checks the find dialog of the payment list from two sides. The first test opens it through the
 * list, lets a queued timer fill and confirm it, and compares the numbers left in the grid. The
 * second shows a probe subclass on its own and exercises date checks, code lookups and pickers.
 * Remembered find inputs and gDialog outlive a single dialog, so SetUp empties the former and the
 * probe answers pickers through the latter.
 */
#include "../../bills/StockBookFixture.h"
#include "FindInputMemory.h"
#include "GeneralRoutines.h"
#include "HeldWindow.h"
#include "MsgRecorder.h"
#include "WindowOpener.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "ZStringGrid.h"
#include "fBaseData.h"
#include "fPayList.h"
#include "fPayListFind.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

using StockBook::mv;

namespace {

// The find dialog with its pickers answered: each records its table and
// returned column, then picks pickAnswer.
class FindProbe : public TfrmPayListFind {
public:
    QStringList pickers;
    QString pickAnswer;

protected:
    void ExecPicker(QDialog* dialog) override
    {
        // Recorded as table, returned column and second title, for example "Provider 0 供应商名称". A
        // dialog of another type would be answered but not recorded.
        if (auto* list = qobject_cast<TfrmBaseData*>(dialog))
            pickers << QStringLiteral("%1 %2 %3").arg(list->f_sTableName).arg(list->f_iReturnColumn).arg(
                           list->f_aTitles.value(1));
        // The dialog is never run, so nothing blocks; the answer is left where the find dialog
        // picks it up.
        gDialog.PickedValue = pickAnswer;
    }
};

QStringList numbersOf(const TfrmPayList* w)
{
    QStringList out;
    for (int r = 1; r < w->grdData->RowCount() - 1; ++r)
        out << w->grdData->Cells(0, r).trimmed();
    return out;
}

// Confirms the dialog the list opens after set has filled it.
void answerFindDialog(const std::function<void(TfrmPayListFind*)>& set)
{
    // Call this before opening the dialog: the opening click blocks until the dialog closes, and
    // the zero timer fires inside its event loop. The callback is captured by value because this
    // function has returned by then.
    QTimer::singleShot(0, [set] {
        auto* d = qobject_cast<TfrmPayListFind*>(QApplication::activeModalWidget());
        if (!d)
            return;
        set(d);
        d->btnOK->click();
    });
}

} // namespace

class TfrmPayListFindDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        // The inputs of an earlier test are not restored.
        FindInputMemory::Save(QStringLiteral("付款单查询条件"), {});
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}, {"ShortName", "宏达"}});
        InsertRow("Provider", {{"ProviderID", "P02"}, {"Name", "百丽"}});
        InsertRow("PayType", {{"PayTypeID", "01"}, {"PayType", "现金"}});
        // One payment per provider, so a provider condition separates PAY1 from PAY2.
        for (const char* id : {"PAY1", "PAY2"})
            InsertRow("Pay", {{"PayID", id}, {"ProviderID", id == std::string("PAY1") ? "P01" : "P02"},
                              {"Total", mv("10")}, {"PayDate", QDate(2026, 12, 3)}, {"State", "未入帐"}, {"ISPrePay", 0}});
    }
};

TEST_F(TfrmPayListFindDbTest, ConfirmedInputsNarrowTheListAndEmptyInputsClearIt)
{
    MsgRecorder msgs;
    HeldWindow<TfrmPayList> list;
    list->edtBeginDate->setText("2026-12-01");
    list->edtEndDate->setText("2026-12-31");
    list->RefreshList();
    ASSERT_EQ(numbersOf(list.w), QStringList({"PAY1", "PAY2"}));

    answerFindDialog([](TfrmPayListFind* d) { d->edtProviderID->setText("P02"); });
    list->btnLocateClick();
    EXPECT_EQ(numbersOf(list.w), QStringList({"PAY2"}));
    // Quote and comment characters are a value like any other.
    answerFindDialog([](TfrmPayListFind* d) { d->edtProviderID->setText("%'--"); });
    // The second button leads to the same dialog, here through a real click.
    list->btnFindCondition->click();
    EXPECT_EQ(numbersOf(list.w), QStringList());
    answerFindDialog([](TfrmPayListFind* d) {
        // The casts give the initializer list one common pointer type.
        for (QLineEdit* e : {static_cast<QLineEdit*>(d->edtProviderID), static_cast<QLineEdit*>(d->edtPayID)})
            e->clear();
        d->ChkNilName->setChecked(false);
        d->chkBillDate->setChecked(false);
    });
    list->btnLocateClick();
    EXPECT_EQ(numbersOf(list.w), QStringList({"PAY1", "PAY2"}));
    // No round raised a message, not even the one that found nothing.
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

TEST_F(TfrmPayListFindDbTest, DatesCodesAndPickers)
{
    MsgRecorder msgs;
    FindProbe probe;
    FindProbe* d = &probe;
    // Shown without a modal loop, so the test keeps control and clicks OK itself.
    d->show();
    EXPECT_EQ(d->windowTitle(), "付款单查询条件");
    EXPECT_TRUE(IsValidDateStr(d->edtFillDateBegin->text()));
    // With year, month and day in this order, comparing the text compares the dates.
    EXPECT_LT(d->edtFillDateBegin->text(), d->edtFillDateEnd->text());

    // The dates must hold even when the invoice date is not asked for.
    d->edtFillDateEnd->setText("2026-02-30");
    d->btnOK->click();
    EXPECT_EQ(msgs.last(), "日期格式不对,请重输!");
    EXPECT_NE(gDialog.DialogConfirmed, 1);
    d->edtFillDateEnd->setText("2026-12-31");

    // Typed codes show their names; an unknown one is told on leaving.
    d->edtProviderID->setText("P01");
    // The name appears as soon as the code is set; no focus change is needed.
    EXPECT_EQ(d->edtProvider->text(), "宏达鞋业");
    d->edtPayTypeID->setText("01");
    EXPECT_EQ(d->edtPayType->text(), "现金");
    msgs.clear();
    for (TZEdit* code : {d->edtProviderID, d->edtPayTypeID}) {
        // X9 is in neither table. The focus-out event is sent by hand, so the check runs without
        // moving the real focus.
        code->setText("X9");
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(code, &out);
        EXPECT_EQ(msgs.last(), "无此编号，请重输！\r\r缺省值为000");
        // 000 is the default the message names, and leaving with it is accepted silently. That
        // keeps the count below at two, one per field.
        code->setText("000");
        QApplication::sendEvent(code, &out);
    }
    EXPECT_EQ(msgs.count(), 2);

    // Pickers: the provider's code or short name, the type's code, the payer's name.
    d->pickAnswer = "PICKED";
    for (QLineEdit* e : {static_cast<QLineEdit*>(d->edtProviderID), static_cast<QLineEdit*>(d->edtNM),
                         static_cast<QLineEdit*>(d->edtPayTypeID), static_cast<QLineEdit*>(d->edtDeliverNM)}) {
        e->setFocus();
        QApplication::processEvents();
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        // Delivery is synchronous, so the picker has been answered and the field filled when the
        // call returns.
        QApplication::sendEvent(e, &dbl);
        EXPECT_EQ(e->text(), "PICKED");
    }
    // Four entries for four double clicks, in loop order. Both provider fields use the same table
    // and differ in the returned column: 0 for the code, 1 for the short name.
    EXPECT_EQ(d->pickers, QStringList({"Provider 0 供应商名称", "Provider 1 供应商简称", "PayType 0 付款方式",
                                       "Personnel 1 姓名"}));
}
