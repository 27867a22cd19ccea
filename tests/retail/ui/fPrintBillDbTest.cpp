// The receipt after a sale paid in the cashier window, the cash drawer, the
// reprint of the till's bills, and the counter list opened by Ctrl+F7: its
// right, its rows, the till-side editor and the delete.

#include "DataGrid.h"
#include "FormStyle.h"
#include "MsgRecorder.h"
#include "OutListPosData.h"
#include "PosBillDOSData.h"
#include "ReceiptPrinter.h"
#include "ReportPdf.h"
#include "RetailWindowOpener.h"
#include "SqlListModel.h"
#include "SqlServices.h"
#include "fOutBillLeagueEx.h"
#include "fOutListPosFront.h"
#include "fPosBillDOS.h"
#include "fPosReceiveDOS.h"
#include "fPrintBill.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

// Pays a sale in the cashier window and follows what comes after it: the receipt, the drawer
// signal, the reprint, the preview and the counter list. Nothing reaches a printer or a drawer:
// ReceiptPrinter::Output collects each report's text with its preview flag, and the drawer device
// is a file in a temporary folder. Each test starts with sell(), which leaves one paid bill in
// MatOut and the cashier window open, and the later steps work from that bill.
class TfrmPrintBillTest : public RetailWindowTest {
protected:
    void SetUp() override
    {
        RetailWindowTest::SetUp();
        if (IsSkipped())
            return;
        CashierShirtInStock(100, 86);
        // Output is shared by the whole program and this function holds the fixture's address, so
        // TearDown must clear it before the fixture goes.
        ReceiptPrinter::Output = [this](const RptReport& r, bool preview) {
            printed << ReportPdfText(r);
            previews << preview;
        };
        // Opened just to create the file that stands in for the drawer; it is closed again when
        // SetUp ends, before the till writes to it.
        QFile device(dir.filePath("lp0"));
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        PosBillDOSData::SetDrawerDevice(device.fileName());
    }
    void TearDown() override
    {
        ReceiptPrinter::Output = nullptr;
        // Lists and editors opened by a test stand as windows of their own and are not deleted
        // with a member. Deleting one may take another with it; its QPointer then turns null and
        // the second delete does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmOutListPosFront*>(w) || qobject_cast<TfrmOutBillLeagueEx*>(w))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        delete window;
        RetailWindowTest::TearDown();
    }
    // A sale of one A100 (86) paid 100 in cash from the cashier window.
    QString sell()
    {
        // The window stays open after the sale because the tests go on working from it; TearDown
        // deletes it.
        window = new TfrmPosBillDOS;
        window->show();
        window->chkPrintReceipt->setChecked(true);
        window->chkOpenDrawer->setChecked(true);
        window->edtSaler->setText("王五");
        window->edtMatCode->setText("A100");
        QTest::keyClick(window->edtMatCode, Qt::Key_Return);
        window->ExecPaymentDialog = [](TfrmPosReceiveDOS& d) {
            d.cbxType->setCurrentText("现金");
            d.Edit2->setText("100");
            d.btnOKClick();
            return d.result();
        };
        window->btnOKClick();
        // Empty when the sale was not saved, which is what the callers check first.
        return SQLFirstValue("SELECT MatIOID FROM MatOut");
    }
    static QList<TfrmOutListPosFront*> counterLists()
    {
        QList<TfrmOutListPosFront*> lists;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<TfrmOutListPosFront*>(w))
                lists << l;
        return lists;
    }

    QTemporaryDir dir;
    MsgRecorder msgs;
    QStringList printed;
    QList<bool> previews;
    TfrmPosBillDOS* window = nullptr;
};

TEST_F(TfrmPrintBillTest, SaleReceiptDrawerAndReprint)
{
    const QString number = sell();
    ASSERT_FALSE(number.isEmpty()) << qPrintable(msgs.last());
    // The bill carries the number of its till, by which the reprint below picks its bills.
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", number, "TabNM"), window->MachineNo);
    QFile drawer(dir.filePath("lp0"));
    ASSERT_TRUE(drawer.open(QIODevice::ReadOnly));
    // The whole content is compared, so the signal must have been sent once and nothing else
    // written to the device.
    EXPECT_EQ(drawer.readAll(), QByteArray::fromHex("1b70003232"));

    // Printed at once through the built-in receipt.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_FALSE(previews.first());
    // 14.00 is the change from 100 for a shirt at 86.
    for (const char* shown : {"100.00", "14.00", "衬衫", "收银员：李四"})
        EXPECT_TRUE(printed.first().contains(QString::fromUtf8(shown))) << shown << printed.first().toStdString();

    // The reprint lists the till's bills of today and prints the chosen one.
    InsertRow("MatOut", {{"MatIOID", "OTHER-1"}, {"TabNM", "999"}, {"FillDate", QDate::currentDate()}});
    // Tells the reprint window which till's bills to list, so it is set before the window is
    // created.
    gDialog.PickedValue = window->MachineNo;
    TfrmPrintBill reprint(window);
    reprint.show();
    QStringList buttons;
    for (const QToolButton* b : reprint.PanelLeft->findChildren<QToolButton*>())
        if (b->isVisible())
            buttons << b->text().trimmed();
    EXPECT_EQ(buttons, (QStringList{"打印", "返回"}));
    // The other bill is also from today but belongs to till 999, so it is left out.
    EXPECT_EQ(reprint.grdBills->model()->rowCount(), 1);
    EXPECT_EQ(reprint.ChosenBill(), number);
    reprint.btnOKClick();
    ASSERT_EQ(printed.size(), 2);
    for (const char* shown : {"100.00", "14.00"})
        EXPECT_TRUE(printed.last().contains(QString::fromUtf8(shown))) << shown;

    // No bill to choose.
    gDialog.PickedValue = "999-NONE";
    TfrmPrintBill empty(window);
    empty.show();
    // This till number has no bills: the command must refuse with a message and print nothing, so
    // the count stays at 2.
    empty.btnOKClick();
    EXPECT_EQ(msgs.last(), "请选中要重打的单号!");
    EXPECT_EQ(printed.size(), 2);
}

TEST_F(TfrmPrintBillTest, PreviewRightAfterASaleShowsThatSale)
{
    // The till clears after the payment, as delivered.
    const QString number = sell();
    ASSERT_FALSE(number.isEmpty()) << qPrintable(msgs.last());
    // The preview is only put to the test if the screen was cleared: with no number and no lines
    // left there, it has to come from the sale last paid.
    ASSERT_TRUE(window->chkNewAfterPay->isChecked());
    EXPECT_TRUE(window->edtID->text().trimmed().isEmpty());
    ASSERT_EQ(printed.size(), 1);

    // The title's double-click previews the receipt printed at the payment, whole.
    QTest::mouseDClick(window->lblTitle, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_TRUE(previews.last());
    // The same text as the receipt from the payment, with its lines and amounts, although this one
    // went out as a preview.
    EXPECT_EQ(printed.last(), printed.first());
    for (const QString& shown : {QStringLiteral("单号：") + number, QStringLiteral("衬衫"), QStringLiteral("合计：86.00"),
                                 QStringLiteral("100.00"), QStringLiteral("14.00")})
        EXPECT_TRUE(printed.last().contains(shown)) << shown.toStdString() << "\n" << printed.last().toStdString();
}

TEST_F(TfrmPrintBillTest, CounterListFromTheCashier)
{
    const QString number = sell();
    ASSERT_FALSE(number.isEmpty());
    // These rights are the cashier window's own; the list asks for the right to its own function,
    // which is granted further down.
    window->RightsText = "-1;查单";
    // Without the function's right the list is refused.
    QTest::keyClick(window->edtMatCode, Qt::Key_F7, Qt::ControlModifier);
    EXPECT_TRUE(counterLists().isEmpty());
    EXPECT_FALSE(msgs.last().isEmpty());

    grant("OutBillPos", "修改,查询,删除,打印,设置,格式");
    QTest::keyClick(window->edtMatCode, Qt::Key_F7, Qt::ControlModifier);
    QTest::keyClick(window->edtMatCode, Qt::Key_F7, Qt::ControlModifier);
    ASSERT_EQ(counterLists().size(), 2); // each press opens a further list
    TfrmOutListPosFront* list = counterLists().first();
    EXPECT_EQ(list->windowTitle(), "POS销售单查询");
    EXPECT_TRUE(list->isMaximized() || list->windowState() & Qt::WindowMaximized);
    // Only the sale made above is in the table, so the first row is also the current one.
    ASSERT_EQ(list->qrydata->rowCount(), 1);
    EXPECT_EQ(list->CurrentValue("MatIOID"), number);
    QStringList shown;
    for (const DataGridColumn& c : list->DBGrdData->columns())
        if (c.visible)
            shown << c.fieldName;
    // The layout's columns, less those the price rights hide.
    const QStringList layout = FormStyle::GetVisibleFieldNames(OutListPosData::LayoutId);
    EXPECT_TRUE(shown.contains("MatIOID") && shown.contains("State"));
    for (const QString& f : shown)
        EXPECT_TRUE(layout.contains(f)) << qPrintable(f);

    // Returns the editor it opened, or null when it opened none; the editor takes over the list's
    // rights.
    TfrmOutBillLeagueEx* editor = list->btnModifyClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->RightsText, list->RightsText);
    EXPECT_TRUE(editor->isVisible());
    delete editor;

    // A bill posted meanwhile on another workstation is not deleted.
    {
        auto other = TestDb::OpenSecondSession();
        ASSERT_TRUE(other);
        // Within this block ExecuteSQL runs on the second session. The list knows nothing of the
        // change and still shows the bill as not posted, so the delete has to look at the state in
        // the database.
        DbScope scope(other.get());
        ExecuteSQL("UPDATE MatOut SET State = '已入帐' WHERE MatIOID = ?", {number});
    }
    // Answers the question whether to delete with yes, so that the refusal comes from the bill's
    // state and not from the answer.
    msgs.answers = {IDYES};
    list->btnDeleteClick();
    EXPECT_EQ(msgs.last(), "出货单已经审核,不能删除,如确需删除，请先撤消入帐!");
    EXPECT_TRUE(SQLHasRows("SELECT MatIOID FROM MatOut WHERE MatIOID = ?", {number}));

    // Back to the state in which a bill may be deleted, so the same command now goes through.
    ExecuteSQL("UPDATE MatOut SET State = '未审核' WHERE MatIOID = ?", {number});
    msgs.answers = {IDYES};
    list->btnDeleteClick();
    // The bill, its lines and its payments must go together; rows left in one of the tables would
    // belong to no bill.
    for (const char* t : {"MatOut", "MatOutList", "MatOutPayType"})
        EXPECT_FALSE(SQLHasRows(QStringLiteral("SELECT MatIOID FROM %1 WHERE MatIOID = ?").arg(t), {number})) << t;
    EXPECT_EQ(list->qrydata->rowCount(), 0);
}
