/*
 * Drives the payables adjustment form of the payment bill window against the test database: its
 * look and defaults, saving and posting, and what becomes of an amount larger than the bills. The
 * fixture stores two providers and a remembered subject and swaps in an opener that only records.
 * Tests insert posted stock-ins and unposted adjustments as plain rows, clear g_bIsNew and load
 * the bill, so the window treats it as an existing one. They then compare the grid rows, the
 * recorded messages and the stored Pay rows.
 */
#include "../../bills/StockBookFixture.h"
#include "HeldWindow.h"
#include "MsgRecorder.h"
#include "PayRows.h"
#include "Registry.h"
#include "WindowOpener.h"
#include "ZStringGrid.h"
#include "fPayAdjustBill.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>

using StockBook::count;
using StockBook::mv;

namespace {

using AdjustWindow = HeldWindow<TfrmPayAdjustBill>;

// Records keyed openings instead of opening them.
class AdjustOpener : public WindowOpener {
public:
    TFormBase* OpenChildForm(const ChildWindowClass&, const QString&, const QString&) override { return nullptr; }
    TFormBase* OpenKeyedForm(const QString& name, const QStringList& keys, const QString&) override
    {
        // One entry is the window name and its keys joined by commas, as in "InBill IN1X".
        keyed << name + QLatin1Char(' ') + keys.join(QLatin1Char(','));
        return nullptr;
    }
    // Only the stock-in bill is reported as known, so a lookup for another keyed window is
    // answered with no.
    bool HasKeyedForm(const QString& name) const override { return name == QLatin1String("InBill"); }
    QStringList keyed;
};

} // namespace

class TfrmPayAdjustBillDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        m_previous = SetWindowOpener(&opener);
        // A remembered subject that differs from the adjustment's 5102, so the first test can tell
        // which of the two wins.
        RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + QStringLiteral("\\对应科目"),
                       TfrmPayAdjustBill::Caption(), "100201");
        InsertRow("Provider", {{"ProviderID", "P1"}, {"Name", "甲供应商"}});
        InsertRow("Provider", {{"ProviderID", "P2"}, {"Name", "乙供应商"}});
    }
    void TearDown() override
    {
        SetWindowOpener(m_previous);
        StockBookFixture::TearDown();
    }
    // Writes a posted bill as a header and a single line holding the whole amount. Nothing is paid
    // on it yet, so the full total is open for writing off.
    static void stockIn(const char* no, const char* providerId, int day, const char* total)
    {
        InsertRow("MatIN", {{"MatIOID", QString::fromUtf8(no)}, {"ProviderID", providerId},
                            {"FillDate", QDate(2026, 12, day)}, {"State", QStringLiteral("已入帐")}});
        InsertRow("MatINList", {{"MatIOID", QString::fromUtf8(no)}, {"MatID", "A1"}, {"InTotal", mv(total)}});
    }
    // A saved, unposted adjustment without lines, as the payment list opens it.
    static void adjustment(const char* no, const char* providerId, const char* total)
    {
        // The remark in Des is what marks the row as an adjustment; the other columns look like
        // those of a normal unposted payment.
        InsertRow("Pay", {{"PayID", QString::fromUtf8(no)}, {"ProviderID", providerId}, {"Total", mv(total)},
                          {"ISPrePay", 0}, {"State", QStringLiteral("未入帐")}, {"PayDate", QDate(2026, 12, 10)},
                          {"Des", PayRows::PayBillMatchedDes}, {"SubjectIDOther", "5102"}});
    }

    AdjustOpener opener;
    WindowOpener* m_previous = nullptr;
};

TEST_F(TfrmPayAdjustBillDbTest, LooksAsAnAdjustmentAndStartsWithItsDefaults)
{
    AdjustWindow w;
    EXPECT_EQ(w->windowTitle(), "应付款调整单");
    EXPECT_EQ(w->lblTitle->text(), "应付款调整单");
    EXPECT_EQ(w->lblTaxRate->text(), "调整金额");
    // This window is never shown, so isVisible would be false for everything. isVisibleTo tells
    // whether a control would appear once its window does.
    for (QWidget* hidden : std::initializer_list<QWidget*>{w->edtType, w->lblType, w->edtPrePayTotal, w->edtPrePayOK,
                                                           w->lblPrePayOK, w->edtBillDate, w->lblBillDate})
        EXPECT_FALSE(hidden->isVisibleTo(w.w)) << qPrintable(hidden->objectName());
    for (QToolButton* shown : {w->btnNowPage, w->btnCopy, w->btnPaste})
        EXPECT_TRUE(shown->isVisibleTo(w.w)) << qPrintable(shown->objectName());
    // The remembered subject gives way to the adjustment's.
    EXPECT_EQ(w->edtSubjectID->text(), "5102");
    EXPECT_EQ(w->edtDes->toPlainText(), "应付款对单调整");
    EXPECT_FALSE(w->grdData->isEnabled());
    EXPECT_EQ(w->RemarkMark(), "应付款对单调整");

    // A provider without unpaid bills leaves the grid closed; one with them opens it.
    stockIn("IN1", "P1", 2, "60");
    // The stock-in was added after the window was made. It is still found, because the unpaid
    // bills are read when the provider is entered.
    w->edtCode->setText("P2");
    EXPECT_FALSE(w->grdData->isEnabled());
    w->edtCode->setText("P1");
    EXPECT_TRUE(w->grdData->isEnabled());
    EXPECT_EQ(w->edtPrePayOK->text(), "");

    // A ticked return within a negative amount takes its whole rest (the
    // payment bill gives the amount there).
    w->edtTaxRate->setText("-10");
    // Row 2 is filled by hand with a number in column 1 and a rest of -30.00 in column 5. Ticked
    // with an amount of only -10, it still writes off -30.00 in column 7 and is not cut to the
    // amount.
    w->grdData->SetCells(1, 2, "IN9");
    w->grdData->SetCells(5, 2, "-30.00");
    w->RecomputeRow(2, true);
    EXPECT_EQ(w->grdData->Cells(7, 2), "-30.00");
    EXPECT_EQ(w->lblQtySum->text(), "-30.00");
}

// The amount of 100 covers IN1's 60 in full and 40 of IN2's 70. Nothing is left over, so no
// prepayment ADJ1P may appear.
TEST_F(TfrmPayAdjustBillDbTest, AdjustmentWithoutLeftOverPostsTheAdjustmentVoucher)
{
    stockIn("IN1", "P1", 2, "60");
    stockIn("IN2", "P1", 5, "70");
    adjustment("ADJ1", "P1", "100");
    // With the automatic voucher option off, the voucher found at the end shows that posting an
    // adjustment writes one regardless.
    gSettings.OptAutoVoucher = false;
    MsgRecorder msgs;
    AdjustWindow w;
    // Cleared before loading, so the saves below change the stored ADJ1.
    w->g_bIsNew = false;
    w->LoadPayBill("ADJ1");
    w->show();
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    // The number and the provider are fixed: the amount takes the focus.
    EXPECT_EQ(w->focusWidget(), w->edtTaxRate);
    EXPECT_TRUE(w->grdData->isEnabled());
    EXPECT_EQ(w->lblBillStatus->text(), "未入帐");
    EXPECT_EQ(w->edtPrePayOK->text(), "0.00");
    EXPECT_EQ(w->edtPrePayTotal->text(), "");
    w->rbnFitAuto->click();
    // Each text is the bill number, its open rest, the tick and the amount written off.
    EXPECT_EQ(PayGridRows(w.w), QStringList({"IN1 60.00 √ 60.00", "IN2 70.00 √ 40.00"}));
    w->btnSaveClick();
    EXPECT_EQ(msgs.last(), "存盘 完成！\r\r存盘只是将数据保存，入帐将正式确认单据生效！");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", "ADJ1", "Des"), "应付款对单调整");
    EXPECT_FALSE(KeyValueExists("Pay", "PayID", "ADJ1P"));
    w->btnConfirmClick();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Voucher WHERE ID = ?", {"ADJ1"}), 1);

    // A posted adjustment shown again: the grid keeps its state.
    AdjustWindow v;
    // A second window loads the record from the database, so what it shows does not come from the
    // first one's state. The open rest is now blank and only the amounts written off remain.
    v->g_bIsNew = false;
    v->LoadPayBill("ADJ1");
    EXPECT_EQ(PayGridRows(v.w), QStringList({"IN1  √ 60.00", "IN2  √ 40.00"}));
    EXPECT_FALSE(v->grdData->isEnabled());
}

// The adjustment is 100 and the only bill 80, so 20 is left over and goes into a prepayment
// numbered after the adjustment with a P added.
TEST_F(TfrmPayAdjustBillDbTest, LeftOverKeepsTheMarkAndNewBillRestoresIt)
{
    stockIn("IN1", "P1", 2, "80");
    adjustment("ADJ2", "P1", "100");
    adjustment("ADJ3", "P2", "10");
    MsgRecorder msgs;
    {
        // Nothing to write off: the grid stays closed.
        AdjustWindow w;
        w->g_bIsNew = false;
        w->LoadPayBill("ADJ3");
        // P2 has no stock-in, so even a loaded adjustment does not open the grid.
        EXPECT_FALSE(w->grdData->isEnabled());
    }
    AdjustWindow w;
    w->g_bIsNew = false;
    w->LoadPayBill("ADJ2");
    w->rbnFitAuto->click();
    EXPECT_EQ(PayGridRows(w.w), QStringList({"IN1 80.00 √ 80.00"}));
    w->btnSaveClick();
    // Searched among all messages, because this question is not the last one: the save goes on
    // after it.
    EXPECT_TRUE(msgs.anyStartsWith("实付金额大于冲帐总额,多余金额将作为预付款,确认存盘吗?"));
    const QString remark = LookupFieldValue("Pay", "PayID", "ADJ2", "Des");
    EXPECT_EQ(remark, "应付款对单调整 预付款增加 20.00 元,单号为 ADJ2P");
    // Still routed to this window and posted as an adjustment.
    EXPECT_TRUE(IsPayBillMatchedAdjustment(remark));
    // 100 less 80 written off.
    EXPECT_EQ(Money::fromString(LookupFieldValue("Pay", "PayID", "ADJ2P", "Total")).toString(2), "20.00");

    // Every number opens the stock-in bill window, an adjustment record's too.
    opener.keyed.clear();
    // The X makes new numbers, since IN1 is already a stock-in. The second number starts like an
    // adjustment record's and must open the same window.
    for (const char* no : {"IN1", "调付0001"}) {
        InsertRow("MatIN", {{"MatIOID", QString::fromUtf8(no) + "X"}, {"ProviderID", "P1"}, {"State", "已入帐"}});
        w->grdData->SetCells(1, 1, QString::fromUtf8(no) + "X");
        // The current cell is in column 2 while the number sits in column 1: the double click goes
        // by the row.
        ASSERT_TRUE(w->grdData->SetCurrentCell(2, 1));
        w->grdDataDblClick();
    }
    EXPECT_EQ(opener.keyed, QStringList({"InBill IN1X", "InBill 调付0001X"}));

    // The cells set above count as edits of the grid, and the window keeps a flag of its own. Both
    // are cleared so that 新单 starts without pending changes.
    w->f_bModified = false;
    w->grdData->Modified = false;
    ASSERT_TRUE(w->btnNewClick());
    EXPECT_EQ(w->lblBillStatus->text(), "录入");
    EXPECT_EQ(w->edtDes->toPlainText(), "应付款对单调整");
    // 新单 keeps the provider, so the grid state below depends on P1's bills as they stand after the
    // save.
    EXPECT_EQ(w->edtCode->text(), "P1");
    // P1's only bill is written off in full: nothing to tick.
    EXPECT_FALSE(w->grdData->isEnabled());
}
