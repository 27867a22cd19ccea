// The two stocktaking-terminal windows driven offscreen: the import dialog
// with its remembered file and separator, its modes and refusals, and the
// export dialog with its remembered paths, the overwrite question and the
// results told.

#include "CKMachineData.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "fCKMachine.h"
#include "fCKMachineEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

void ckuWrite(const QString& path, const QByteArray& bytes)
{
    // The QFile closes when it leaves scope, so the bytes are on disk before the caller lets a
    // window read them. A failed ASSERT ends only this helper; the calling test runs on.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray ckuRead(const QString& path)
{
    // A file that cannot be opened reads as empty bytes, so a missing file still fails a
    // comparison with "old".
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int ckuRows()
{
    // Counts only the rows stored under this computer's name, the same key the import test sums
    // its quantities by.
    return SQLFirstValue("SELECT COUNT(*) FROM CKMachine WHERE ComputerName = ?", {GetComputerNameStr()}).toInt();
}

} // namespace

class TfrmCKMachineTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\CKMachineTest");
        ASSERT_TRUE(dir.isValid());
        scan = dir.filePath("scan.dat");
        // The separator is ";" while the dialog starts with ",", so the import has to use the one
        // entered. The quantities add up to 2 + 3 = 5.
        ckuWrite(scan, "A1;2\nA2;3\n");
    }
    QTemporaryDir dir;
    QString scan;
    MsgRecorder msgs;
};

TEST_F(TfrmCKMachineTest, ImportReadsTheFileAndConfirms)
{
    // 2 is neither of the values the dialog sets, so the 0 found after construction shows that the
    // constructor itself resets the flag. Without it a leftover 0 would prove nothing.
    gDialog.DialogConfirmed = 2;
    {
        TfrmCKMachine w;
        EXPECT_EQ(gDialog.DialogConfirmed, 0);
        EXPECT_EQ(w.windowTitle(), "盘点机接口");
        EXPECT_EQ(w.edtFile->text(), "");
        EXPECT_EQ(w.cboTag->currentText(), ","); // nothing kept yet
        EXPECT_FALSE(w.chkQty->isChecked());
        EXPECT_TRUE(w.rbn1->isChecked());
        QStringList items;
        for (int i = 0; i < w.cboTag->count(); ++i)
            items << w.cboTag->itemText(i);
        EXPECT_EQ(items, (QStringList{",", ";", ":", "/", "\\", "|"}));

        // The blanks around the path and the separator must be cut off: the import finds the file
        // all the same, and the next window shows both values without them.
        w.edtFile->setText(" " + scan + " ");
        w.cboTag->setCurrentText(" ; ");
        w.chkQty->setChecked(true);
        w.btnImport->click();
        EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
        EXPECT_EQ(gDialog.DialogConfirmed, 1);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(SQLFirstValue("SELECT SUM(Qty) FROM CKMachine WHERE ComputerName = ?", {GetComputerNameStr()})
                      .toDouble(),
                  5.0);
    }

    // The next open shows the file and separator kept; 并入 appends.
    TfrmCKMachine w;
    EXPECT_EQ(w.edtFile->text(), scan);
    EXPECT_EQ(w.cboTag->currentText(), ";");
    w.rbn2->setChecked(true);
    w.btnImport->click();
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    // Two rows from the first import plus two appended make 4; replacing the buffer would leave 2.
    EXPECT_EQ(ckuRows(), 4); // without quantities: each line once more, quantity 1
}

TEST_F(TfrmCKMachineTest, RefusalsKeepTheDialogOpenAndUnconfirmed)
{
    const QString bad = dir.filePath("bad.dat");
    // The first two lines are good and only the third fails, so the row count of 0 checked below
    // means that a refused file leaves none of its lines behind.
    ckuWrite(bad, "B1,1\nB2,2\nB3,abc\n");
    struct Case {
        QString path;
        bool withQty;
        const char* message;
    };
    const Case cases[] = {
        {dir.filePath("none.dat"), false, "盘点接口文件不存在,请重输"},
        {bad, true, "盘点接口文件第3行数量\"abc\"不是数字"},
    };
    for (const Case& c : cases) {
        msgs.clear();
        TfrmCKMachine w;
        // The window has to be shown first, as the check after the refusal is that it is still
        // visible.
        w.show();
        w.edtFile->setText(c.path);
        w.chkQty->setChecked(c.withQty);
        w.btnImport->click();
        EXPECT_TRUE(msgs.last().startsWith(QString::fromUtf8(c.message))) << msgs.last().toStdString();
        EXPECT_EQ(gDialog.DialogConfirmed, 0);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(ckuRows(), 0);
        // A refused path is not remembered either: the stored path stays empty for the next open.
        EXPECT_EQ(SQLFirstValue("SELECT CKFilePath FROM SoftUserMsg WHERE SoftUserID = '000'"), "");
    }

    TfrmCKMachine w;
    w.show();
    w.edtFile->setText(scan);
    w.btnCancel->click();
    EXPECT_EQ(gDialog.DialogConfirmed, 0);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(ckuRows(), 0);
}

TEST_F(TfrmCKMachineTest, ExportAsksBeforeReplacingAndKeepsPathsOnOK)
{
    InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A"}, {"BarCode", "6901"}, {"Name", "衬衫"}});
    // Given without an extension on purpose: the export writes goods.DBF, while the path kept for
    // the next open is the text as entered.
    const QString goods = dir.filePath("goods");
    const QString customers = dir.filePath("cust.dbf");
    gDialog.DialogConfirmed = 2;
    {
        TfrmCKMachineEx w;
        EXPECT_EQ(gDialog.DialogConfirmed, 0);
        EXPECT_EQ(w.windowTitle(), "盘点机接口");
        QStringList pages;
        for (int i = 0; i < w.PageControl1->count(); ++i)
            pages << w.PageControl1->tabText(i);
        EXPECT_EQ(pages, (QStringList{"产品资料", "客户档案", "销售记录"}));
        EXPECT_EQ(w.edtProduct->text(), "");

        w.btnProductExport->click();
        EXPECT_EQ(msgs.last(), "请输入数据库文件!");

        w.edtProduct->setText(goods);
        w.edtCustomer->setText(customers);
        w.edtSale->setText("/t/sale.dbf");
        msgs.clear();
        w.btnProductExport->click();
        EXPECT_EQ(msgs.last(), "产品资料导出成功！");
        EXPECT_EQ(msgs.count(), 1);
        ASSERT_TRUE(QFile::exists(goods + ".DBF"));
        w.btnCustomerExport->click();
        EXPECT_EQ(msgs.last(), "客户资料导出成功！");

        // An existing file: No (and Cancel) keep it; Yes replaces it.
        ckuWrite(goods + ".DBF", "old");
        // Both answers must leave the bytes "old" in place and give no message beyond the question
        // itself.
        for (int answer : {int(IDNO), int(IDCANCEL)}) {
            msgs.clear();
            msgs.answers = {answer};
            w.btnProductExport->click();
            ASSERT_EQ(msgs.count(), 1);
            EXPECT_EQ(msgs.last(), "goods.DBF 文件已经存在,要覆盖吗？");
            EXPECT_EQ(ckuRead(goods + ".DBF"), "old");
        }
        msgs.clear();
        msgs.answers = {IDYES};
        w.btnProductExport->click();
        // Two messages: the overwrite question, answered Yes, and then the success.
        EXPECT_EQ(msgs.count(), 2);
        EXPECT_EQ(msgs.last(), "产品资料导出成功！");
        EXPECT_NE(ckuRead(goods + ".DBF"), "old");
        w.btnOK->click();
        EXPECT_EQ(gDialog.DialogConfirmed, 1);
    }

    // The paths come back on the next open, also with an empty buffer; 取消 keeps nothing.
    ASSERT_EQ(ckuRows(), 0);
    {
        TfrmCKMachineEx w;
        EXPECT_EQ(w.edtProduct->text(), goods);
        EXPECT_EQ(w.edtCustomer->text(), customers);
        EXPECT_EQ(w.edtSale->text(), "/t/sale.dbf");
        // A changed path followed by 取消 must not reach the store; the last check of the test still
        // reads the goods path kept by OK.
        w.edtProduct->setText("/t/other.dbf");
        w.btnCancel->click();
        EXPECT_EQ(gDialog.DialogConfirmed, 0);
    }
    EXPECT_EQ(CKMachineData::LoadExportPaths().ProductFile, goods);
}
