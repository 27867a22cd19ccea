// The printing of the goods list window on the delivered layout "frmMat": the
// label run through its quantity panel, labels of the current or every listed
// goods, the goods list, the rights and the label template's slot.

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GoodsPrintFixtures.h"
#include "GoodsReports.h"
#include "LabelQtyPanel.h"
#include "MatListPrint.h"
#include "MsgRecorder.h"
#include "PageSettings.h"
#include "fMatList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

class GoodsListPrint : public GoodsPrintTest {
protected:
    void SetUp() override
    {
        GoodsPrintTest::SetUp();
        if (!IsSkipped())
            ExecuteSQL("UPDATE MMF SET Name = ? WHERE MatID = '03'", {QStringLiteral("O'Neil 衬衫")});
    }
    static void selectRow(TfrmMatList& w, int row)
    {
        w.DBGrdData->view()->setCurrentIndex(w.listModel()->index(row, 1));
    }
};

TEST_F(GoodsListPrint, LabelRunThroughTheQueue)
{
    const ScopeOwner other{QStringLiteral("007"), QStringLiteral("收银台2")};
    ExecuteSQL("INSERT INTO Pos_BarCode (UsrID, ComputerName, Code) VALUES (?, ?, 'X')", {other.UsrID, other.ComputerName});
    TfrmMatList w;
    open(w);
    ASSERT_EQ(w.listModel()->rowCount(), 3);
    LabelQtyPanel* p = w.Printing->PanelQty;
    selectRow(w, 1);
    w.popLabelBatch->trigger();
    ASSERT_TRUE(p->isVisible());
    EXPECT_EQ(p->edtQty->currentText(), "");  // no stock
    EXPECT_TRUE(p->rbnPreview->isChecked());
    MsgRecorder msgs;
    // Enter in the box confirms.
    QTest::keyClick(p->edtQty->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(msgs.last(), "条码打印数量不能为空!");
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(printed.isEmpty());

    p->edtQty->setEditText("3");
    p->btnOK->click();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].preview);
    EXPECT_EQ(printed[0].title, "通用报表 - 货品档案");
    ASSERT_EQ(printed[0].pages.size(), 3);
    for (const char* text : {"衬衫甲", "A10002", "尺码：", "规格：蓝", "￥59.00"})
        EXPECT_TRUE(printed[0].pages[2].contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(p->isVisible());
    const QList<QStringList> rows = QueueRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QStringList{"", "A10002", "59", "蓝", "衬衫甲", "Shirt", "CSJ"}));

    // A later run replaces the rows, printed at once; the other workstation's stay.
    selectRow(w, 2);
    w.popLabelBatch->trigger();
    p->rbnDirect->setChecked(true);
    p->edtQty->setEditText("1");
    p->btnOK->click();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_FALSE(printed[1].preview);
    EXPECT_TRUE(printed[1].pages.value(0).contains("O'Neil 衬衫"));
    EXPECT_EQ(QueueRows().size(), 1);
    EXPECT_EQ(QueueRows(other).size(), 1);

    selectRow(w, 0);
    w.popLabelBatch->trigger();
    EXPECT_EQ(p->edtQty->currentText(), "2");
}

TEST_F(GoodsListPrint, LabelsAndList)
{
    TfrmMatList w;
    open(w);
    EXPECT_TRUE(w.chkSingle->isChecked());
    EXPECT_TRUE(w.btnPrint->isEnabled());
    selectRow(w, 2);
    w.popLabel->trigger();
    w.chkSingle->setChecked(false);
    w.Printing->mniLabel->trigger();
    w.Printing->mniList->trigger();
    ASSERT_EQ(printed.size(), 3);
    ASSERT_EQ(printed[0].pages.size(), 1);
    for (const char* text : {"O'Neil 衬衫", "A10003", "英文名：Shirt", "规格：黑", "￥59.00"})
        EXPECT_TRUE(printed[0].pages[0].contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(printed[1].pages.size(), 3);
    const QString list = printed[2].pages.join("");
    EXPECT_TRUE(HasGoodsListTitle(list));
    for (const char* text : {"款号", "订货点", "A10001", "A10003", "操作员："})
        EXPECT_TRUE(list.contains(QString::fromUtf8(text))) << text;
}

TEST_F(GoodsListPrint, RightsOfPrintsAndDesigns)
{
    TfrmMatList w;
    open(w, "新增,");
    MsgRecorder msgs;
    w.btnPrint->click();
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_FALSE(w.Printing->PrintMenu->isVisible());
    for (QAction* a : {w.popLabel, w.Printing->mniList, w.Printing->mniListSet, w.Printing->mniLabelSet})
        a->trigger();
    EXPECT_EQ(msgs.count(), 5);
    for (const MsgBoxRequest& m : msgs.messages)
        EXPECT_EQ(m.text, "你无此按钮的权限!");
    EXPECT_TRUE(printed.isEmpty());
}

// Printed at once on a workstation without printer: told, the queue kept.
TEST_F(GoodsListPrint, DirectPrintWithoutPrinterIsTold)
{
    GoodsPrinter::Output = nullptr;
    const PrinterCatalogue previous = SetPrinterCatalogue([] { return QList<PrinterDesc>{}; });
    TfrmMatList w;
    open(w);
    selectRow(w, 0);
    w.popLabelBatch->trigger();
    LabelQtyPanel* p = w.Printing->PanelQty;
    p->rbnDirect->setChecked(true);
    MsgRecorder msgs;
    p->btnOK->click();
    SetPrinterCatalogue(previous);
    EXPECT_EQ(msgs.last(), "本系统未安装打印机，请先行安装!");
    EXPECT_EQ(QueueRows().size(), 2);
    EXPECT_FALSE(p->isVisible());
}
