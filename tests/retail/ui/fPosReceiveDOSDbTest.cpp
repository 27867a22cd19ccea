// The payment dialog "收款确认" driven offscreen on the delivered pay types:
// change, the refusals of OK, vouchers, the card row of the several pay
// types; then a whole sale paid from the cashier window by voucher, card and
// cash, and a save that fails because another till spent the voucher.

#include "DbTrans.h"
#include "MsgRecorder.h"
#include "RetailWindowOpener.h"
#include "Schema.h"
#include "SqlServices.h"
#include "fPosBillDOS.h"
#include "fPosReceiveDOS.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <utility>

// Drives the payment dialog alone and from the cashier window, against a database seeded with a
// shirt, a member whose card holds 150 and a voucher worth 50. The dialog hands its outcome over
// through the global gDialog, so the tests that read it reset it first. The sale tests give the
// window an ExecPaymentDialog function, which fills in the dialog in place of a cashier and
// returns its result; btnOKClick then saves or refuses, and the tables are read back. Message
// boxes go to the recorder, except where a test sets its own presenter to look at the moment a box
// appears.
class TfrmPosReceiveDOSTest : public RetailWindowTest {
protected:
    void SetUp() override
    {
        RetailWindowTest::SetUp();
        // A skip raised in the base's SetUp only leaves that function, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        // The second amount is the price the shirt is sold at: the sale tests see 180.00 due for
        // one piece.
        CashierShirtInStock(200, 180);
        InsertRow("Customer", {{"CustomerID", "V01"}, {"Name", "会员甲"}, {"VipTotal", 150}, {"VipNumber", "K1"}});
        // The validity dates lie far apart so that the voucher is good on whatever day the test
        // runs.
        InsertRow("CashPaper", {{"CashPaperID", "Q1"}, {"TOtal", 50}, {"begindate", "2000-01-01"},
                                {"enddate", "2999-12-31"}});
    }
    void TearDown() override
    {
        // The window goes before the base takes down what it was opened on; for a test without a
        // window this deletes null, which does nothing.
        delete window;
        RetailWindowTest::TearDown();
    }
    // Finds a pay type by the text in column 0 and returns -1 when there is none. Several callers
    // pass the row straight to item(), which gives null for -1, so they rely on the pay type being
    // in the grid.
    static int payRow(TfrmPosReceiveDOS& d, const char* name)
    {
        for (int r = 0; r < d.grdPayType->rowCount(); ++r)
            if (d.grdPayType->item(r, 0)->text() == QString::fromUtf8(name))
                return r;
        return -1;
    }
    // Enter is what makes the dialog take the number; setting the text alone adds nothing to the
    // voucher total.
    static void voucher(TfrmPosReceiveDOS& d, const char* id)
    {
        d.edtCashPaperID->setText(QString::fromLatin1(id));
        QTest::keyClick(d.edtCashPaperID, Qt::Key_Return);
    }

    // After clear(), last() gives an empty text, which is how a case with an empty message checks
    // that no box came up.
    MsgRecorder msgs;
    // Owned by the fixture. A test that deletes it early must set it back to null, or TearDown
    // deletes it a second time.
    TfrmPosBillDOS* window = nullptr;
};

TEST_F(TfrmPosReceiveDOSTest, ChangeRefusalsAndVouchers)
{
    // The field "change" is the text shown in the dialog, while payReceived and payChange are the
    // amounts handed over in gDialog; a flag of 1 means the payment was accepted.
    struct Case {
        const char *due, *voucher, *received;
        const char* change;
        int flag;
        QString message;
        const char *payReceived, *payChange;
    };
    // 100 for 86 gives 14 back. For 90, the voucher's 50 and 30 in cash make 80, which is 10
    // short: the dialog asks, and the payment still goes through with 80 received and no change.
    // An empty amount is refused even when nothing is due, and gDialog keeps its zeros.
    const Case cases[] = {
        {"86", nullptr, "100", "14.00", 1, "", "100", "14"},
        {"90", "Q1", "30", "", 1, "实收金额小于应收金额,确认收款吗!", "80", "0"},
        {"0", nullptr, "", "", 0, "实收金额不能为空!", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.due);
        msgs.clear();
        // gDialog outlives the dialog. Without a fresh one, the flag 1 left by the second case
        // would be found by the third, which expects 0.
        gDialog = DialogChannels();
        TfrmPosReceiveDOS d;
        EXPECT_EQ(d.windowTitle(), "收款确认");
        EXPECT_EQ(d.cbxType->currentText(), "现金");
        d.SetDue(Money::fromString(c.due));
        if (c.voucher) {
            d.cbxType->setCurrentText("现金券");
            voucher(d, c.voucher);
            EXPECT_EQ(d.edtCashPaperTotal->text(), "50.00");
            EXPECT_EQ(d.edtCashPaperIDList->toPlainText(), "Q1");
            voucher(d, c.voucher); // the same number counts once
            EXPECT_EQ(msgs.last(), "现金券号已输入,请重输!");
            EXPECT_EQ(d.edtCashPaperTotal->text(), "50.00");
        }
        // The cash is typed after the voucher because taking a voucher refills this field with the
        // rest due (the sale test below sees 130.00 for 180 less 50), which would overwrite an
        // amount typed earlier.
        d.Edit2->setText(QString::fromLatin1(c.received));
        EXPECT_EQ(d.Edit3->text(), QString::fromLatin1(c.change));
        // Enter in this field works as OK: it checks the amount, asks if it is too small and fills
        // gDialog.
        QTest::keyClick(d.Edit2, Qt::Key_Return);
        EXPECT_EQ(gDialog.DataSavedFlag, c.flag);
        EXPECT_EQ(msgs.last(), c.message);
        EXPECT_EQ(gDialog.PayReceived, Money::fromString(c.payReceived));
        EXPECT_EQ(gDialog.PayChange, Money::fromString(c.payChange));
        // The voucher's share is also handed over by itself with its number, although PayReceived
        // already includes it: 80 holds the 50.
        if (c.voucher) {
            EXPECT_EQ(gDialog.PayVoucherTotal, Money::fromInt(50));
            EXPECT_EQ(gDialog.PayVoucherIds, "Q1");
        }
    }
}

// The cashier types the cash as the dialog opens: the digits go into 实收,
// not into the read-only 应收 where they were lost.
TEST_F(TfrmPosReceiveDOSTest, CashTypedAsTheDialogOpensIsReceived)
{
    gDialog = DialogChannels();
    TfrmPosReceiveDOS d;
    d.SetDue(Money::fromInt(86));
    d.show();
    // Lets the events of the showing run first, so that the focus is read where the dialog finally
    // leaves it.
    QApplication::processEvents();
    // The keys below go to whichever widget has the focus, not to Edit2 by name, so the test fails
    // here if the dialog opens on another field.
    ASSERT_EQ(d.focusWidget(), d.Edit2);
    QTest::keyClicks(d.focusWidget(), "100");
    // Exactly 100: an amount already standing in the field must be replaced by the typing, not
    // lengthened by it.
    EXPECT_EQ(d.Edit2->text(), "100");
    EXPECT_EQ(d.Edit3->text(), "14.00");
    QTest::keyClick(d.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(gDialog.DataSavedFlag, 1);
    EXPECT_EQ(gDialog.PayReceived, Money::fromInt(100));
    EXPECT_EQ(gDialog.PayChange, Money::fromInt(14));
}

TEST_F(TfrmPosReceiveDOSTest, CardRowIsHeldToTheBalance)
{
    struct Case {
        const char* member;
        const char* typed;
        const char* shown;
        QString message;
    };
    // The card holds 150, so 200 is cut to 150.00 with a message that names the balance. Without a
    // member there is no card and the cell is emptied. 120 is within the balance and stays as
    // typed, without added decimals.
    const Case cases[] = {
        {"V01", "200", "150.00", "储值卡余额不足!\r\r现有余额：150.00"},
        {"", "30", "", "无有效储值卡!"},
        {"V01", "120", "120", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        msgs.clear();
        TfrmPosReceiveDOS d;
        d.CustomerID = QString::fromLatin1(c.member);
        d.SetDue(Money::fromInt(200));
        d.Edit2->setText("200");
        // F8 opens the panel of several pay types, and the amount received so far moves into its
        // cash row, formatted as 200.00.
        QTest::keyClick(d.Edit2, Qt::Key_F8);
        ASSERT_TRUE(d.PayPanelShown());
        EXPECT_EQ(d.grdPayType->item(payRow(d, "现金"), 1)->text(), "200.00");
        const int card = payRow(d, "储值卡");
        ASSERT_GE(card, 0);
        // Setting the item's text signals the change at once and no cell editor is open, so the
        // correction and the message are already there on the next lines. The last test of this
        // file covers the way through an editor.
        d.grdPayType->item(card, 1)->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(d.grdPayType->item(card, 1)->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(msgs.last(), c.message);
    }
}

TEST_F(TfrmPosReceiveDOSTest, SalePaidByVoucherCardAndCash)
{
    window = new TfrmPosBillDOS;
    window->show();
    window->edtCustomerID->setText("V01");
    window->edtSaler->setText("王五");
    window->edtMatCode->setText("A100");
    QTest::keyClick(window->edtMatCode, Qt::Key_Return);
    ASSERT_EQ(window->Sale().Lines.size(), 1);
    // Runs where the window would otherwise wait for the cashier, so it must be set before
    // btnOKClick. Its return value tells the window whether the payment was accepted.
    window->ExecPaymentDialog = [this](TfrmPosReceiveDOS& d) {
        EXPECT_EQ(d.Edit1->text(), "180.00");
        d.cbxType->setCurrentText("现金券");
        voucher(d, "Q1");
        // 180 less the voucher's 50.
        EXPECT_EQ(d.Edit2->text(), "130.00");
        // The first call opens the panel and the second one closes it and takes the amounts over.
        // 30 in cash and 100 by card make the same 130, so the received amount does not move.
        d.popPayTypeClick();
        d.grdPayType->item(payRow(d, "现金"), 1)->setText("30");
        d.grdPayType->item(payRow(d, "储值卡"), 1)->setText("100");
        d.popPayTypeClick();
        EXPECT_EQ(d.Edit2->text(), "130.00");
        d.cbxType->setCurrentText("现金");
        d.btnOKClick();
        return d.result();
    };
    window->btnOKClick();
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    // No condition is needed, as this sale is the only one in the fresh table.
    const QString number = SQLFirstValue("SELECT MatIOID FROM MatOut");
    EXPECT_TRUE(number.startsWith("A101-")) << qPrintable(number);
    QStringList rows;
    ReadPrepared("SELECT PayTypeID, Total FROM MatOutPayType WHERE MatIOID = ?", {number}, [&](QSqlQuery& q) {
        while (q.next())
            rows << FieldText(q, 0) + "=" + Money::fromVariant(q.value(1)).toString(2);
    });
    // The query has no ORDER BY, so the rows are sorted before comparing. The three parts, 100, 30
    // and 50, add up to the 180 due.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"储值卡=100.00", "现金=30.00", "现金券=50.00"}));
    // 150 less the 100 paid by card. The save also writes the sale's number into the voucher and
    // counts all three pay types in ReceiveTotal, not just the cash.
    EXPECT_EQ(Money::fromString(LookupFieldValue("Customer", "CustomerID", "V01", "VipTotal")), Money::fromInt(50));
    EXPECT_EQ(LookupFieldValue("CashPaper", "CashPaperID", "Q1", "MatIoID"), number);
    EXPECT_EQ(Money::fromString(LookupFieldValue("MatOut", "MatIOID", number, "ReceiveTotal")), Money::fromInt(180));
    // The next sale is on screen.
    EXPECT_TRUE(window->edtID->text().isEmpty());
    EXPECT_TRUE(window->Sale().Lines.isEmpty());
}

TEST_F(TfrmPosReceiveDOSTest, FailedSaveKeepsTheSaleOnScreen)
{
    window = new TfrmPosBillDOS;
    window->show();
    window->edtSaler->setText("王五");
    window->edtMatCode->setText("A100");
    QTest::keyClick(window->edtMatCode, Qt::Key_Return);
    // The voucher is still unused when the dialog accepts it and is marked as spent right after,
    // so only the check made while saving can notice it.
    window->ExecPaymentDialog = [this](TfrmPosReceiveDOS& d) {
        d.cbxType->setCurrentText("现金券");
        voucher(d, "Q1");
        // Another till spends it meanwhile.
        ExecuteSQL("UPDATE CashPaper SET IsUsed = 1, UsedDate = '2026-12-12' WHERE CashPaperID = 'Q1'");
        d.Edit2->setText("130");
        d.btnOKClick();
        return d.result();
    };
    window->btnOKClick();
    EXPECT_EQ(msgs.last(), "现金券号已经使用，请重输!(使用日期为：2026-12-12)");
    // The failed save leaves no number behind on the screen, while the scanned line stays for
    // another try.
    EXPECT_TRUE(window->edtID->text().isEmpty());
    EXPECT_EQ(window->Sale().Lines.size(), 1);
    // Neither the bill nor its payments may remain: a row in one of the two tables would mean a
    // sale saved by half.
    EXPECT_FALSE(SQLHasRows("SELECT MatIOID FROM MatOut"));
    EXPECT_FALSE(SQLHasRows("SELECT MatIOID FROM MatOutPayType"));

    // The salesman is required unless the options allow none.
    window->edtSaler->clear();
    window->btnOKClick();
    EXPECT_EQ(msgs.last(), "业务员不允许为空,不能收款!\r\r(可设置系统参数允许业务员为空)");
}

TEST_F(TfrmPosReceiveDOSTest, ShortageQuestionOfAPostedSaleStandsOutsideItsUnit)
{
    // A sale saved and posted at once while another till sells the same
    // goods: the till's shortage question is asked with no unit open, asked
    // again when the stock changed while it stood, and a no keeps nothing.
    gSettings.OptAllowNegativeStock = true;
    InsertRow("MMF", {{"MatID", "000102"}, {"Code", "B200"}, {"KeyMatID", "000102"}, {"Name", "裤子"},
                      {"Model", "黑"}, {"Unit", "条"}, {"QuotePrice", 100}, {"RetailPrice", 100}});
    InsertRow("Stock", {{"MatID", "000102"}, {"LocateID", "101"}, {"Qty", 6}, {"Size1", 6}});
    const char* const question = "库存不足,是否负库存入帐!";
    // Keeps, with each text, whether a unit was open at the moment the box came up; once the call
    // has returned this can no longer be seen.
    struct Box {
        QString text;
        bool unitOpen;
    };
    QList<Box> boxes;
    QList<int> answers;
    std::function<void()> whileAsked;
    // Takes the place of the recorder's presenter for this test, as it has to act while the
    // question stands, not just answer it.
    const MsgBoxPresenter previous = SetMsgBoxPresenter([&](const MsgBoxRequest& r) {
        boxes << Box{r.text, AnyUnitOpen()};
        // Other boxes are answered with OK and do not use up an answer meant for the question.
        if (!r.text.contains(QString::fromUtf8(question)))
            return int(IDOK);
        // The exchange empties whileAsked before running it, so the stock is changed during the
        // first question only, and a second question finds nothing to run.
        if (whileAsked)
            std::exchange(whileAsked, nullptr)();
        // Yes, unless the test has lined up another answer.
        return answers.isEmpty() ? int(IDYES) : answers.takeFirst();
    });
    // Scans both goods and prepares the payment but does not press OK, so that the stock can be
    // changed between the scan and the posting.
    auto sell = [&] {
        window = new TfrmPosBillDOS;
        window->show();
        window->chkAutoPost->setChecked(true);
        window->edtSaler->setText("王五");
        for (const char* code : {"A100", "B200"}) {
            window->edtMatCode->setText(QString::fromLatin1(code));
            QTest::keyClick(window->edtMatCode, Qt::Key_Return);
        }
        window->ExecPaymentDialog = [](TfrmPosReceiveDOS& d) {
            // Covers both goods, 180 and 100, so no question about a short payment gets among the
            // boxes.
            d.Edit2->setText("300");
            d.btnOKClick();
            return d.result();
        };
    };
    auto stockOf = [](const char* matId) {
        return Money::fromString(SQLFirstValue("SELECT Qty FROM Stock WHERE MatID = ?", {QString::fromLatin1(matId)}));
    };

    // Another till sells the last shirts; while the question stands it sells the trousers too.
    sell();
    ASSERT_EQ(window->Sale().Lines.size(), 2);
    ExecuteSQL("UPDATE Stock SET Qty = 0, Size1 = 0 WHERE MatID = '000101'");
    // Runs while the question about the shirts stands. The yes was given for a shortage without
    // the trousers, so the till has to ask again, now naming B200.
    whileAsked = [] { ExecuteSQL("UPDATE Stock SET Qty = 0, Size1 = 0 WHERE MatID = '000102'"); };
    window->btnOKClick();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes.at(0).text.contains("货号:A100")) << qPrintable(boxes.at(0).text);
    EXPECT_TRUE(boxes.at(1).text.contains("货号:B200")) << qPrintable(boxes.at(1).text);
    for (const Box& b : boxes) {
        EXPECT_TRUE(b.text.contains(QString::fromUtf8(question))) << qPrintable(b.text);
        EXPECT_FALSE(b.unitOpen) << qPrintable(b.text);
    }
    const QString number = SQLFirstValue("SELECT MatIOID FROM MatOut");
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", number, "State"), "已入帐");
    // Both stocks stood at 0 when the sale of one piece each was posted.
    EXPECT_EQ(stockOf("000101"), Money::fromInt(-1));
    EXPECT_EQ(stockOf("000102"), Money::fromInt(-1));
    // Asking twice must not save the sale twice.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatOut"), "1");
    // Sets the member to null as well, so it never points to the deleted window before sell()
    // opens the next one.
    delete std::exchange(window, nullptr);

    // No to the question: nothing of the sale is kept and it stays on screen.
    ExecuteSQL("UPDATE Stock SET Qty = 6, Size1 = 6");
    boxes.clear();
    answers = {IDNO};
    sell();
    ExecuteSQL("UPDATE Stock SET Qty = 0, Size1 = 0 WHERE MatID = '000101'");
    window->btnOKClick();
    // The question answered with no, then the notice that the posting failed; there is no second
    // question.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes.at(0).text.contains(QString::fromUtf8(question))) << qPrintable(boxes.at(0).text);
    EXPECT_EQ(boxes.at(1).text, "单据入帐失败！");
    for (const Box& b : boxes)
        EXPECT_FALSE(b.unitOpen) << qPrintable(b.text);
    EXPECT_EQ(window->Sale().Lines.size(), 2);
    // Still only the sale of the first part. The shirts stay at 0 and the trousers at 6, so the
    // refused sale has moved no stock either.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatOut"), "1");
    EXPECT_EQ(stockOf("000101"), Money());
    EXPECT_EQ(stockOf("000102"), Money::fromInt(6));
    // The presenter refers to this function's local variables and must not stay in place after
    // they are gone.
    SetMsgBoxPresenter(previous);
}

TEST_F(TfrmPosReceiveDOSTest, CardRefusalWaitsUntilTheCellEditorHasGone)
{
    // Typed into the card cell and taken by Enter, by the panel's button and
    // by leaving the cell: the refusal comes once the editor has gone, and
    // the panel stays open on the corrected amount.
    enum class Take { Enter, PanelButton, OtherCell };
    for (Take take : {Take::Enter, Take::PanelButton, Take::OtherCell}) {
        SCOPED_TRACE(int(take));
        TfrmPosReceiveDOS d;
        d.CustomerID = "V01";
        d.SetDue(Money::fromInt(200));
        d.Edit2->setText("200");
        d.show();
        QList<bool> editorOpen;
        // Adds to the recorder's own list, so msgs.count() and msgs.last() keep working, and notes
        // for each box whether the current cell still has an editor.
        const MsgBoxPresenter previous = SetMsgBoxPresenter([&](const MsgBoxRequest& r) {
            msgs.messages << r;
            editorOpen << (d.grdPayType->indexWidget(d.grdPayType->currentIndex()) != nullptr);
            return int(IDOK);
        });
        msgs.clear();
        QTest::keyClick(d.Edit2, Qt::Key_F8);
        ASSERT_TRUE(d.PayPanelShown());
        const int card = payRow(d, "储值卡");
        d.grdPayType->setCurrentCell(card, 1);
        // Opens a real editor. The text set in it below reaches the cell only when the editor is
        // committed, which each of the three ways does differently.
        d.grdPayType->editItem(d.grdPayType->item(card, 1));
        auto* editor = qobject_cast<QLineEdit*>(d.grdPayType->indexWidget(d.grdPayType->currentIndex()));
        ASSERT_TRUE(editor);
        editor->setText("200");
        if (take == Take::Enter)
            QTest::keyClick(editor, Qt::Key_Return);
        else if (take == Take::PanelButton)
            d.popPayTypeClick();
        else
            d.grdPayType->setCurrentCell(payRow(d, "现金"), 1);
        // The refusal arrives through the event loop, not inside the call above. The rounds are
        // limited so that a missing message fails the count below instead of hanging the test.
        for (int i = 0; i < 10 && msgs.messages.isEmpty(); ++i)
            QCoreApplication::processEvents();
        SetMsgBoxPresenter(previous);
        ASSERT_EQ(msgs.count(), 1);
        EXPECT_EQ(msgs.last(), "储值卡余额不足!\r\r现有余额：150.00");
        // One box, and no editor in the cell when it came up.
        EXPECT_EQ(editorOpen, QList<bool>{false});
        EXPECT_EQ(d.grdPayType->item(card, 1)->text(), "150.00");
        EXPECT_TRUE(d.PayPanelShown());
        // Enter closes the panel with the corrected amounts (a second one when
        // the refusal came after the panel's command).
        for (int i = 0; i < 2 && d.PayPanelShown(); ++i)
            QTest::keyClick(d.grdPayType, Qt::Key_Return);
        EXPECT_FALSE(d.PayPanelShown());
        // 200 in cash and the corrected 150 by card: the panel hands over the plain sum, even
        // though only 200 is due.
        EXPECT_EQ(d.Edit2->text(), "350.00");
    }
}
