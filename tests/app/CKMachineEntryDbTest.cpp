// The stocktaking terminal's windows as the program reaches them on a fresh
// database: a bill window's terminal import (盘点机数据导入) opens the import
// dialog for a user granted the terminal right and turns the scan into lines;
// the goods list's 导出资料到盘点机 opens the export dialog, which writes the
// goods file.

#include "CachedTableModel.h"
#include "MainMenu.h"
#include "MainWindowTest.h"
#include "PickerBindings.h"
#include "fCKMachine.h"
#include "fCKMachineEx.h"
#include "fMatList.h"
#include "fMoveBill.h"
#include "fNewBaseBill.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Runs the terminal's import and export dialogs from the windows that open them, with real files
// in a temporary folder. SetUp stores two goods and binds the program's pickers; each test then
// queues a lambda that fills in and presses the buttons of the modal dialog, and triggers the menu
// action that shows it. The import is judged by the lines the bill window holds afterwards, the
// export by the bytes of the file written.
class CKMachineEntry : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A1"}, {"KeyMatID", "M1"}, {"Name", "衬衫"},
                          {"BarCode", "6901"}, {"CostPrice", 8}});
        InsertRow("MMF", {{"MatID", "M2"}, {"Code", "B2"}, {"KeyMatID", "M2"}, {"Name", "长裤"},
                          {"BarCode", "6902"}, {"CostPrice", 5}});
        for (const char* mat : {"M1", "M2"})
            InsertRow("mmfsize", {{"MatID", mat}, {"Size1", 1}});
        BindProgramPickers();
    }
    void TearDown() override
    {
        // Both hooks are globals that outlive the fixture, so they are cleared lest a later test
        // inherit them.
        BillImportUi::CKMachineDialog = nullptr;
        MatListUi::CKMachineExportDialog = nullptr;
        MainWindowTest::TearDown();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(CKMachineEntry, ABillWindowImportsTheScanFileThroughTheTerminalDialog)
{
    const QString scan = dir.filePath("scan.dat");
    {
        // The file lives in its own block so that it is closed, and its text written out, before
        // the dialog reads it.
        QFile f(scan);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One code and quantity per line: A1 with 3 pieces, B2 with 1.
        f.write("A1,3\r\nB2,1\r\n");
    }
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    grant("MoveBill", "保存");
    f->findChild<QAction*>("actMoveBill")->trigger();
    auto* bill = f->findChild<TfrmMoveBill*>();
    ASSERT_NE(bill, nullptr);
    bill->chkBarCode->setChecked(true);

    // Without the terminal right the dialog does not open.
    bill->N116->trigger();
    EXPECT_EQ(msgs.last(), "对不起,你没有操作本功能的权限!");

    grant("ChkMachine", "");
    bool shown = false;
    // Queued before the trigger, because the modal dialog holds the trigger call until it closes;
    // the lambda runs inside the dialog's own event loop. A failed ASSERT leaves only the lambda,
    // so shown tells the test whether it got past that point.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TfrmCKMachine*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        shown = true;
        dlg->edtFile->setText(scan);
        dlg->chkQty->setChecked(true);
        dlg->btnImport->click();
    });
    // Drops the refusal recorded above, so that a count of 0 means the import itself raised no
    // message.
    msgs.clear();
    bill->N116->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
    ASSERT_EQ(bill->qryList->rowCount(), 2);
    EXPECT_EQ(bill->qryList->value(0, "Code").toString(), "A1");
    // The scan names no size; its 3 pieces land in Size1, the one size SetUp gives the goods.
    EXPECT_EQ(Money::fromVariant(bill->qryList->value(0, "Size1")), Money::fromInt(3));
    EXPECT_EQ(bill->qryList->value(1, "Code").toString(), "B2");
    EXPECT_EQ(Money::fromVariant(bill->qryList->value(1, "Qty")), Money::fromInt(1));
    bill->Modified = false;
}

TEST_F(CKMachineEntry, TheGoodsListExportsToTheTerminal)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    grant("MMF", "");
    f->RunEntry(*FindMainMenuEntry("actMatList"));
    auto* list = f->findChild<TfrmMatList*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->popCKMachine->isEnabled());

    const QString goods = dir.filePath("goods.dbf");
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TfrmCKMachineEx*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // Read while the dialog is open, since it may be gone once the trigger returns. If the
        // lambda never runs, owner stays null and the comparison with the main window fails.
        owner = dlg->parentWidget();
        dlg->edtProduct->setText(goods);
        dlg->btnProductExport->click();
        dlg->btnOK->click();
    });
    list->popCKMachine->trigger();
    EXPECT_EQ(owner, f);
    EXPECT_EQ(msgs.last(), "产品资料导出成功！");
    QFile file(goods);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Looks for the second goods' barcode in the raw bytes, without reading the file's table
    // structure.
    EXPECT_TRUE(file.readAll().contains("6902"));
    list->close();
}
