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
#include "ReportTemplate.h"
#include "Spreadsheet.h"
#include "SpreadsheetUi.h"
#include "fMatList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// Gives goods 03 a name with an apostrophe, which has to survive the queue and the prints
// unchanged.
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
    // A queue row of another user and workstation, planted to show that a run replaces only its
    // own rows.
    const ScopeOwner other{QStringLiteral("007"), QStringLiteral("收银台2")};
    ExecuteSQL("INSERT INTO Pos_BarCode (UsrID, ComputerName, Code) VALUES (?, ?, 'X')", {other.UsrID, other.ComputerName});
    TfrmMatList w;
    open(w);
    ASSERT_EQ(w.listModel()->rowCount(), 3);
    LabelQtyPanel* p = w.Printing->PanelQty();
    // Row 1 has no stock, so the panel proposes no quantity and confirming it at once is refused.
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
    // Quantity 3 makes three pages and three queue rows, one label each.
    ASSERT_EQ(printed[0].pages.size(), 3);
    for (const char* text : {"衬衫甲", "A10002", "尺码：", "规格：蓝", "￥59.00"})
        EXPECT_TRUE(printed[0].pages[2].contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(p->isVisible());
    const QList<QStringList> rows = QueueRows();
    ASSERT_EQ(rows.size(), 3);
    // The queue holds the bare price 59, which the label prints as ￥59.00. The first column is
    // empty, as this run is made without sizes.
    EXPECT_EQ(rows[0], (QStringList{"", "A10002", "59", "蓝", "衬衫甲", "Shirt", "CSJ"}));

    // A later run replaces the rows, printed at once; the other workstation's stay.
    selectRow(w, 2);
    w.popLabelBatch->trigger();
    // Preview is preselected, so printing at once has to be chosen.
    p->rbnDirect->setChecked(true);
    p->edtQty->setEditText("1");
    p->btnOK->click();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_FALSE(printed[1].preview);
    EXPECT_TRUE(printed[1].pages.value(0).contains("O'Neil 衬衫"));
    // One row and not four: the three of the first run are gone.
    EXPECT_EQ(QueueRows().size(), 1);
    EXPECT_EQ(QueueRows(other).size(), 1);

    selectRow(w, 0);
    w.popLabelBatch->trigger();
    // The 2 in stock of goods 01 is proposed in place of the 1 typed for the last run.
    EXPECT_EQ(p->edtQty->currentText(), "2");
}

TEST_F(GoodsListPrint, LabelsAndList)
{
    TfrmMatList w;
    open(w, "打印,设置,显示零售价,"); // labels print the retail price only for a user who may see it
    EXPECT_TRUE(w.chkSingle->isChecked());
    EXPECT_TRUE(w.btnPrint->isEnabled());
    selectRow(w, 2);
    // The box is still checked here, so only the current row 2 prints. After it is unchecked the
    // same label covers all three goods, and the list follows as the third print.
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
    // A right that has nothing to do with printing, so prints and designs alike must be refused.
    open(w, "新增,");
    MsgRecorder msgs;
    w.btnPrint->click();
    EXPECT_EQ(msgs.count(), 1);
    // The button is refused before its menu opens.
    EXPECT_FALSE(w.Printing->PrintMenu->isVisible());
    for (QAction* a : {w.popLabel, w.Printing->mniList, w.Printing->mniListSet, w.Printing->mniLabelSet})
        a->trigger();
    // One refusal from the button and one from each of the four entries.
    EXPECT_EQ(msgs.count(), 5);
    for (const MsgBoxRequest& m : msgs.messages)
        EXPECT_EQ(m.text, "你无此按钮的权限!");
    EXPECT_TRUE(printed.isEmpty());
}

// Printed at once on a workstation without printer: told, the queue kept.
TEST_F(GoodsListPrint, DirectPrintWithoutPrinterIsTold)
{
    // Without the catching hook the run takes the real way to a printer, which the empty catalogue
    // then denies it.
    GoodsPrinter::Output = nullptr;
    // The catalogue in use is kept to be put back, as the replacement would otherwise outlast this
    // test.
    const PrinterCatalogue previous = SetPrinterCatalogue([] { return QList<PrinterDesc>{}; });
    TfrmMatList w;
    open(w);
    selectRow(w, 0);
    w.popLabelBatch->trigger();
    LabelQtyPanel* p = w.Printing->PanelQty();
    p->rbnDirect->setChecked(true);
    MsgRecorder msgs;
    // The quantity is left as proposed, 2 from the stock, which gives the two queue rows checked
    // below.
    p->btnOK->click();
    // Put back before the checks, so a failing one cannot leave the empty catalogue in place.
    SetPrinterCatalogue(previous);
    EXPECT_EQ(msgs.last(), "本系统未安装打印机，请先行安装!");
    EXPECT_EQ(QueueRows().size(), 2);
    EXPECT_FALSE(p->isVisible());
}

// A stored template that names the cost prints no cost for a user without the
// cost right, in the goods list and in a label; the export leaves it out too.
// The discount on the tag price goes with the retail price; the presale
// prices print empty without their own rights.
TEST_F(GoodsListPrint, WithheldPricesReachNoPrintAndNoExport)
{
    // Each price gets digits of its own, so that finding them in a page's text tells which price
    // was printed. The retail price stays at 59.
    ExecuteSQL("UPDATE MMF SET CostPrice = 777.25, Discount = 83.5, RetailPrice1 = 66.75, RetailPrice2 = 64.25");
    QTemporaryDir dir;
    RptBand band;
    // The single band names all the prices directly, so whatever is missing in the print was
    // withheld from the data and not left out by the layout.
    band.dataset = GoodsReports::kList;
    band.objects << RptTextObject(
        "Memo1", "[Code] 成本[CostPrice] 零售[RetailPrice] 折[Discount] 预[RetailPrice1] 预[RetailPrice2]",
        QRectF(0, 0, 180, 6));
    RptPage page;
    page.bands << band;
    RptTemplate layout;
    layout.pages << page;
    const QString file = dir.filePath("cost.kvr");
    ASSERT_TRUE(SaveRptTemplate(layout, file));
    const QString caption = QStringLiteral("货品档案");
    const QStringList suffixes{QString(), GoodsReports::kLabelSlot};
    // The same file serves the list and the label, so both prints are tested with one template.
    for (const QString& suffix : suffixes)
        WriteTemplatePath(caption, file, suffix);
    // The export must neither ask for a path nor open the finished file during a test. Both
    // settings outlive the window and are set back at the end.
    SheetUi::OpenAfterExport = false;
    SheetUi::PathAsker = [&](QWidget*, const QString&) { return dir.filePath("goods.xlsx"); };

    // Cost and retail are granted separately and then together, which shows that neither right
    // brings the other.
    const struct {
        const char* rights;
        bool cost, retail;
    } cases[] = {{"打印,设置,导出,显示零售价,", false, true},
                 {"打印,设置,导出,显示零售价,显示成本价,", true, true},
                 {"打印,设置,导出,显示成本价,", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights);
        printed.clear();
        TfrmMatList w;
        open(w, QString::fromUtf8(c.rights));
        // The templates are stored under this caption; under another title the window would not
        // find them and the missing prices would prove nothing.
        ASSERT_EQ(w.windowTitle(), caption);
        selectRow(w, 0);
        w.Printing->mniList->trigger();
        w.popLabel->trigger();
        ASSERT_EQ(printed.size(), 2);
        for (const Printed& p : printed) {
            const QString text = p.pages.join("");
            // The code shows that the page was filled; on an empty page the missing prices would
            // pass unnoticed.
            EXPECT_TRUE(text.contains("A10001")) << text.toStdString();
            // Compared without the last digit of 777.25, so the check does not depend on how the
            // second decimal is shown.
            EXPECT_EQ(text.contains("777.2"), c.cost) << text.toStdString();
            for (const char* retail : {"零售59", "83.5"})
                EXPECT_EQ(text.contains(QString::fromUtf8(retail)), c.retail) << retail << " " << text.toStdString();
            // None of the three cases grants the presale rights, so these two must be missing each
            // time.
            for (const char* presale : {"66.75", "64.25"})
                EXPECT_FALSE(text.contains(presale)) << presale << " " << text.toStdString();
        }
        ASSERT_EQ(w.ExportToExcel(), SheetResult::Ok);
        SheetTable sheet;
        ASSERT_TRUE(ReadSheetFile(dir.filePath("goods.xlsx"), sheet));
        // Every cell is searched, as the check does not rely on the place of the cost column.
        bool costExported = false;
        for (const QVariantList& row : sheet.rows)
            for (const QVariant& cell : row)
                costExported = costExported || cell.toString().startsWith("777.2");
        EXPECT_EQ(costExported, c.cost);
        w.close();
    }
    // Empties both slots again; the file they name goes away with the temporary directory.
    for (const QString& suffix : suffixes)
        WriteTemplatePath(caption, QString(), suffix);
    SheetUi::OpenAfterExport = true;
    SheetUi::PathAsker = nullptr;
}
