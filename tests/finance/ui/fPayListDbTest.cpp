/*
 * Drives the payment list window against database rows and checks what it shows, which editor it
 * asks for, and when it posts, unposts or deletes. A test writes Pay rows with pay(), loads them
 * with december(), picks one with selectNumber() and calls the button handlers directly. Results
 * are read back from grid cells, button captions, the tables, the recorded messages and the opener
 * that stands in for the frame. Selection has to come first, because the single-row handlers act
 * on the grid's current row.
 */
#include "../../bills/StockBookFixture.h"
#include "HeldWindow.h"
#include "MsgRecorder.h"
#include "PayRows.h"
#include "WindowOpener.h"
#include "ZStringGrid.h"
#include "fPayList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

using StockBook::count;
using StockBook::mv;

namespace {

using ListWindow = HeldWindow<TfrmPayList>;

// Records what the list asks the frame to open and to close; opens nothing.
class ListOpener : public WindowOpener {
public:
    TFormBase* OpenChildForm(const ChildWindowClass& formClass, const QString& functionId, const QString&) override
    {
        // Class and function id share one string, such as "TfrmPayBill PayBill", so a wrong id
        // fails the same comparison as a wrong class.
        opened << QString::fromLatin1(formClass.metaObject->className()) + QLatin1Char(' ') + functionId;
        return nullptr;
    }
    bool CloseChildForms(const QMetaObject& formClass) override
    {
        closed << QString::fromLatin1(formClass.className());
        return true;
    }
    QStringList opened, closed;
};

// The grid's data rows as "number state" (summary) or "number bill" (detail).
QStringList rowsOf(const TfrmPayList* w, int col)
{
    QStringList out;
    // Row 0 is the header and the last row holds the totals, so both are skipped. An empty list
    // has RowCount 2 and yields nothing.
    for (int r = 1; r < w->grdData->RowCount() - 1; ++r)
        out << (w->grdData->Cells(0, r) + QLatin1Char(' ') + w->grdData->Cells(col, r)).trimmed();
    return out;
}

// Selects the first data row of the number.
bool selectNumber(TfrmPayList* w, const QString& number)
{
    for (int r = 1; r < w->grdData->RowCount() - 1; ++r)
        if (w->grdData->Cells(0, r).trimmed() == number) {
            w->grdData->SetCurrentCell(0, r);
            // The click handler runs after the move so that captions and enabled states match the
            // new row before a test reads them.
            w->grdDataClick();
            return true;
        }
    return false;
}

} // namespace

class TfrmPayListDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be checked here before
        // the database is touched.
        if (IsSkipped())
            return;
        m_previous = SetWindowOpener(&opener);
        gSettings.OptAutoVoucher = false;
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}});
    }
    void TearDown() override
    {
        // The opener is a member and dies with the test object, so the global pointer must be put
        // back before that.
        SetWindowOpener(m_previous);
        StockBookFixture::TearDown();
    }
    static void pay(const char* id, const char* total, const char* state = "未入帐", const QVariant& des = QVariant(),
                    int prePay = 0, const QDate& date = QDate(2026, 12, 5))
    {
        QVariantMap v{{"PayID", QString::fromUtf8(id)}, {"ProviderID", "P01"},  {"Total", mv(total)},
                      {"PayDate", date},                {"State", QString::fromUtf8(state)}, {"ISPrePay", prePay}};
        // An invalid variant keeps Des out of the insert altogether, instead of writing an empty
        // remark.
        if (des.isValid())
            v.insert("Des", des);
        InsertRow("Pay", v);
    }
    // The list over December 2026.
    static void december(TfrmPayList* w)
    {
        // RefreshList works from these two inputs, so they are set first.
        w->edtBeginDate->setText("2026-12-01");
        w->edtEndDate->setText("2026-12-31");
        w->RefreshList();
    }

    ListOpener opener;
    WindowOpener* m_previous = nullptr;
};

TEST_F(TfrmPayListDbTest, EachRowOpensInTheEditorOfItsKindInBothViews)
{
    pay("调付0001", "10", "未入帐", QStringLiteral("应付款对单调整 差额"));
    pay("PAY1", "100", "未入帐", QStringLiteral("货款"));
    pay("PAY1P", "20", "已入帐", PayRows::CompanionDes, 1);
    pay("PAY2", "30", "未入帐", PayRows::PayBillMatchedDes, 1);
    pay("YF01", "40", "已入帐", QVariant(), 1);
    // Only PAY1 gets a detail row, which is why the detail view further down has a single line.
    InsertRow("PayList", {{"PayID", "PAY1"}, {"MatIOID", "IN1"}, {"Total", mv("80")}, {"InTotal", mv("80")}});
    MsgRecorder msgs;
    ListWindow w;
    EXPECT_EQ(w->windowTitle(), "付款单查询");
    // Without this tick the companion payment PAY1P would be left out of the list.
    w->chkAll->setChecked(true);
    december(w.w);
    // Rows come by number, not by insertion: 调付0001 is inserted first and listed last.
    EXPECT_EQ(rowsOf(w.w, 7), QStringList({"PAY1 未入帐", "PAY1P 已入帐", "PAY2 未入帐", "YF01 已入帐", "调付0001 未入帐"}));
    EXPECT_EQ(w->grdData->Cells(0, w->grdData->RowCount() - 1), "合计: 5条记录");
    // 10 + 100 + 20 + 30 + 40 = 200, so prepayments and posted rows count towards the total too.
    EXPECT_EQ(Money::fromString(w->grdData->Cells(4, w->grdData->RowCount() - 1)).toString(2), "200.00");
    // Row 2 is PAY1P, whose ISPrePay is 1.
    EXPECT_EQ(w->grdData->Cells(3, 2), "√");

    const struct {
        const char* number;
        const char* editor;
        const char* edit;
    } rows[] = {
        {"调付0001", "TfrmPayAdjust PayBill", "修改"},
        {"PAY2", "TfrmPayAdjustBill PayBill", "修改"},
        {"PAY1P", "TfrmPrePayBill PrePayBill", "浏览"},
        {"YF01", "TfrmPrePayBill PrePayBill", "浏览"},
        {"PAY1", "TfrmPayBill PayBill", "修改"},
    };
    for (const auto& r : rows) {
        opener.opened.clear();
        opener.closed.clear();
        ASSERT_TRUE(selectNumber(w.w, QString::fromUtf8(r.number))) << r.number;
        EXPECT_EQ(w->btnSave->text(), QString::fromUtf8(r.edit)) << r.number;
        // The expected caption follows from the edit text: a row that can be modified is unposted
        // and offers 入帐, one that can only be browsed offers 撤消入帐. The std::string makes this a
        // comparison of text, not of pointers.
        EXPECT_EQ(w->btnConfirm->text(), r.edit == std::string("修改") ? "入帐" : "撤消入帐") << r.number;
        w->btnSaveClick();
        // Both bill editors are asked to close whichever editor the row opens, even for the two
        // adjustment forms.
        EXPECT_EQ(opener.closed, QStringList({"TfrmPayBill", "TfrmPrePayBill"})) << r.number;
        EXPECT_EQ(opener.opened, QStringList({QString::fromUtf8(r.editor)})) << r.number;
    }

    // The detail view judges the payment as stored, not by its cells.
    w->rbnList->click();
    // Column 3 holds the bill number in this view, so the row does not show the state in that
    // cell.
    EXPECT_EQ(rowsOf(w.w, 3), QStringList({"PAY1 IN1"}));
    ASSERT_TRUE(selectNumber(w.w, "PAY1"));
    EXPECT_EQ(w->btnConfirm->text(), "入帐");
    opener.opened.clear();
    w->btnSaveClick();
    EXPECT_EQ(opener.opened, QStringList({"TfrmPayBill PayBill"}));
    w->btnConfirmClick();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(w->btnConfirm->text(), "撤消入帐");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", "PAY1", "State"), "已入帐");
    // The recorder was never cleared, so the count covers the whole test: opening editors and
    // switching views raised no message, and posting raised two.
    EXPECT_EQ(msgs.count(), 2) << qPrintable(msgs.messages.first().text);
}

TEST_F(TfrmPayListDbTest, PostingAndUnpostingAreRefusedByStateAndRemark)
{
    // The first five are posted and differ in remark, which decides whether unposting is refused.
    // PAY5 has an ordinary remark and is the one that may be unposted.
    pay("PAY1", "100", "已入帐", QStringLiteral("进货即付"));
    pay("PAY2", "100", "已入帐", PayRows::CompanionDes, 1);
    pay("PAY3", "100", "已入帐", PayRows::AutoWriteOffDes, 1);
    pay("PAY4", "100", "已入帐", PayRows::DepositDes, 1);
    pay("PAY5", "100", "已入帐", QStringLiteral("十二月货款"));
    pay("PAY6", "100", "未入帐");
    MsgRecorder msgs;
    ListWindow w;
    w->chkAll->setChecked(true);
    december(w.w);
    const struct {
        const char* number;
        const char* message;
    } cases[] = {
        {"PAY1", "此付款记录是根据进货时实付款情况生成的,不能撤消入帐!"},
        {"PAY2", "此付款记录是付款单入帐时生成的预付款冲帐记录,不能撤消入帐!"},
        {"PAY3", "此付款记录是付款单入帐时生成的预付款冲帐记录,不能撤消入帐!"},
        {"PAY4", "此付款记录是根据采购订单的预付款自动生成的,不能撤消入帐!"},
        {"PAY5", "撤消入帐成功！\r\r撤消入帐后的单据可以进行修改!"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(selectNumber(w.w, QString::fromUtf8(c.number)));
        EXPECT_EQ(w->btnConfirm->text(), "撤消入帐");
        // Clearing per case leaves only the messages of PAY5 after the loop, so the first one
        // checked below is its confirmation question.
        msgs.clear();
        w->btnConfirmClick();
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.number;
    }
    EXPECT_EQ(msgs.messages.first().text, "确认将此付款单撤消入帐吗");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", "PAY5", "State"), "未入帐");
    // PAY5 sits in row 5, and its state cell has changed without the test calling RefreshList.
    EXPECT_EQ(w->grdData->Cells(7, 5), "未入帐");
    EXPECT_EQ(w->btnConfirm->text(), "入帐");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", "PAY2", "State"), "已入帐");

    // A stale cell: another workstation posted PAY6 meanwhile.
    ASSERT_TRUE(selectNumber(w.w, "PAY6"));
    // The grid is not reloaded, so the window still offers 入帐 and only the stored state can stop a
    // second posting.
    ExecuteSQL("UPDATE Pay SET State = '已入帐' WHERE PayID = 'PAY6'");
    w->btnConfirmClick();
    EXPECT_EQ(msgs.last(), "已经入帐的单据不能重复入帐!");
    ExecuteSQL("UPDATE Pay SET State = '未入帐' WHERE PayID = 'PAY6'");
    ASSERT_TRUE(selectNumber(w.w, "PAY6"));
    // The caption decides the direction of the handler. Setting it by hand asks for unposting
    // while the stored state is 未入帐.
    w->btnConfirm->setText("撤消入帐");
    w->btnConfirmClick();
    EXPECT_EQ(msgs.last(), "未入帐的单据不能撤消入帐!");
    // The totals row has no number.
    w->grdData->SetCurrentCell(0, w->grdData->RowCount() - 1);
    w->grdDataClick();
    EXPECT_FALSE(w->btnConfirm->isEnabled());
    // Calling the handler directly gets past the disabled button, so this checks the handler's own
    // test for an empty number.
    w->btnConfirmClick();
    EXPECT_EQ(msgs.last(), "你选中的单号为空或无选择单号,不能进行[入帐]操作!");
}

TEST_F(TfrmPayListDbTest, DeleteBatchPostAndTheListInputs)
{
    pay("PAY1", "100", "未入帐", QStringLiteral("货款"));
    pay("PAY1P", "20", "已入帐", PayRows::CompanionDes, 1);
    InsertRow("PayList", {{"PayID", "PAY1"}, {"MatIOID", "IN1"}, {"Total", mv("80")}});
    pay("PAY2", "50", "已入帐");
    pay("PAY3", "60");
    pay("PAY4", "70", "未入帐", QVariant(), 0, QDate(2026, 12, 20));
    pay("PAY5", "80", "未入帐", QVariant(), 0, QDate(2026, 12, 21));
    InsertRow("PayMonth", {{"ProviderID", "P01"}, {"YearMonth", "202612"}, {"State", PayRows::MonthClosed}});
    ExecuteSQL("UPDATE PayMonth SET YearMonth = '202612'");
    MsgRecorder msgs;
    ListWindow w;
    december(w.w);
    // PAY1P lies within the dates but is missing, because chkAll is not ticked.
    EXPECT_EQ(rowsOf(w.w, 7), QStringList({"PAY1 未入帐", "PAY2 已入帐", "PAY3 未入帐", "PAY4 未入帐", "PAY5 未入帐"}));
    // chkAll shows the companion row.
    w->chkAll->click();
    // Five payments plus the companion row; the click alone reloads the list.
    EXPECT_EQ(rowsOf(w.w, 7).size(), 6);
    w->chkAll->click();

    ASSERT_TRUE(selectNumber(w.w, "PAY2"));
    EXPECT_FALSE(w->btnDel->isEnabled());
    w->btnDelClick();
    EXPECT_EQ(msgs.last(), "你选中的单据已经审核入帐,不能进行删除操作!");
    ASSERT_TRUE(selectNumber(w.w, "PAY1"));
    EXPECT_TRUE(w->btnDel->isEnabled());
    w->btnDelClick();
    // The question is also the last message, so a successful delete reports nothing more.
    EXPECT_EQ(msgs.last(), "确定要删除“PAY1”?");
    // Deleting PAY1 takes its companion PAY1P and its PayList row with it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay WHERE PayID IN ('PAY1', 'PAY1P')"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayList"), 0);
    EXPECT_EQ(rowsOf(w.w, 7), QStringList({"PAY2 已入帐", "PAY3 未入帐", "PAY4 未入帐", "PAY5 未入帐"}));
    EXPECT_EQ(w->grdData->Cells(0, w->grdData->RowCount() - 1), "合计: 4条记录");

    // Batch: the month is locked, so every unposted row is refused by the posting.
    msgs.clear();
    w->SpeedButton1Click();
    EXPECT_EQ(msgs.messages.first().text, "确认进行批量入帐操作吗?");
    EXPECT_EQ(msgs.last(), "批量入帐完成!");
    // Two messages are the question and the closing text, three are the refusals of PAY3, PAY4 and
    // PAY5. PAY2 is already posted and adds none.
    EXPECT_EQ(msgs.count(), 2 + 3);
    ExecuteSQL("DELETE FROM PayMonth");
    msgs.clear();
    w->SpeedButton1Click();
    // With the month row gone nothing is refused, so only the question and the closing text
    // remain.
    EXPECT_EQ(msgs.count(), 2);
    EXPECT_EQ(rowsOf(w.w, 7), QStringList({"PAY2 已入帐", "PAY3 已入帐", "PAY4 已入帐", "PAY5 已入帐"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay WHERE State = '已入帐'"), 4);

    // Inputs: a bad date, an empty range.
    w->edtBeginDate->setText("2026-13-01");
    w->RefreshList();
    EXPECT_EQ(msgs.last(), "日期格式不对,请重输!");
    w->edtBeginDate->setText("2027-01-01");
    w->edtEndDate->setText("2027-01-31");
    w->RefreshList();
    // Header and totals row only, which puts the totals in row 1.
    EXPECT_EQ(w->grdData->RowCount(), 2);
    EXPECT_EQ(w->grdData->Cells(0, 1), "合计: 0条记录");
    EXPECT_FALSE(w->btnConfirm->isEnabled());

    // New rows open through the frame; the mouse over 新单 offers both.
    QEvent enter(QEvent::Enter);
    // The event is delivered synchronously to the button, so the panel can be checked at once and
    // no real mouse is needed.
    QApplication::sendEvent(w->btnNew, &enter);
    EXPECT_TRUE(w->PanelNew->isVisible());
    w->PanelNew->hide();
    opener.opened.clear();
    w->btnBlueBill->trigger();
    w->btnRedBill->trigger();
    EXPECT_EQ(opener.opened, QStringList({"TfrmPayBill PayBill", "TfrmPrePayBill PrePayBill"}));
}
