// The goods list window driven through its widgets on the delivered layout
// "frmMat": category tree and code box, price rights, title sort, find,
// export read back, the closing question, the goods picker's 新增; new, save,
// delete, save as, the field rules, pictures and the batch commands.

#include "../GoodsPickFixtures.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FixtureTables.h"
#include "GoodsRules.h"
#include "HotLink.h"
#include "MatListSave.h"
#include "MsgRecorder.h"
#include "SqlText.h"
#include "SpreadsheetUi.h"
#include "TestUser.h"
#include "TickListModel.h"
#include "ZEdit.h"
#include "ZListView.h"
#include "fBaseData.h"
#include "fBaseDataMMFEx.h"
#include "fMMFFind.h"
#include "fMatList.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Returns the codes in row order, so comparing the result with a literal list checks the sort
// order and the selection together. Only rows the model has read so far are included.
QStringList listedCodes(const TfrmMatList& w)
{
    QStringList out;
    for (int r = 0; r < w.listModel()->rowCount(); ++r)
        out << w.listModel()->value(r, "Code").toString();
    return out;
}

// Finds the node by the "(code)" ending its text, so the title before it does not matter.
// Including the brackets keeps "1" from also matching "(101)". Making the node current is what
// filters the list. A missing node is a test failure, and the selection then stays as it was.
void selectCategory(TfrmMatList& w, const QString& code)
{
    for (QTreeWidgetItemIterator it(w.tvwData); *it; ++it)
        if ((*it)->text(0).endsWith("(" + code + ")")) {
            w.tvwData->setCurrentItem(*it);
            return;
        }
    ADD_FAILURE() << "no node " << qPrintable(code);
}

// Goes through the view rather than the model, so the window sees the same current-row change as
// when a user moves.
void setCurrentRow(TfrmMatList& w, int row)
{
    w.DBGrdData->view()->setCurrentIndex(w.listModel()->index(row, w.listModel()->fieldColumn("Code")));
}

// Each right ends with a comma, the last one too, so a test can remove any of them as "name," and
// leave a well-formed list.
const char* kAllPrices = "显示成本价,显示批发价,显示零售价,显示预售价1,显示预售价2,";

} // namespace

// Four goods chosen so that filters can be told apart: 000001 is in category 101, 000002 in its
// child 109, the other two in category 1. The text "A1" occurs in a code, a bar code and a name,
// each on a different goods.
class GoodsListWindow : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        LoggedInDbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it is checked again here
        // before the tables are touched.
        if (IsSkipped())
            return;
        EnsureGoodsPickTables();
        AddSeriesNode("101", "101", "男装");
        AddSeriesNode("109", "10101", "衬衫");
        AddGoods({"000001", "A100", "男衬衫", "", "6900001", "101"});
        AddGoods({"000002", "B200", "格子衫", "", "A1000", "109"});
        AddGoods({"000003", "C300", "长裤A1", "", "", "1"});
        AddGoods({"000004", "000123", "短裤", "", "", "1"});
        // Five different prices, so a column or editor bound to the wrong price field shows a
        // wrong number.
        ExecuteSQL("UPDATE MMF SET CostPrice = 8, BatchPrice = 10, RetailPrice = 12.5, RetailPrice1 = 11,"
                   " RetailPrice2 = 9");
        AddStock("000001", "101", 3);
        // Keeps an export from opening the finished file during the tests; TearDown turns it on
        // again.
        SheetUi::OpenAfterExport = false;
    }
    void TearDown() override
    {
        // The asker set by the export test captures that test's local variables by reference, so
        // it must not outlive the test.
        SheetUi::PathAsker = nullptr;
        SheetUi::OpenAfterExport = true;
        LoggedInDbTest::TearDown();
    }
    // Rights and function are set before Create, so the window is built and first filled with them
    // in force.
    void open(TfrmMatList& w, const QString& rights)
    {
        w.RightsText = rights;
        w.FunctionId = "MMF";
        w.Create();
        w.show();
    }
};

TEST_F(GoodsListWindow, ListsTheCategorySubtreeAndTheCodeBox)
{
    TfrmMatList w;
    // Attached before the window is opened, so the first load and every later reload are checked
    // for consistent model signals. In Fatal mode a violation ends the run at once.
    QAbstractItemModelTester tester(w.listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    open(w, kAllPrices);
    EXPECT_EQ(w.windowTitle(), "货品档案");
    EXPECT_TRUE(w.chk100->isChecked());
    // The list is ordered by code, and digits come before letters: 000123 is first although its
    // MatID is the last one.
    EXPECT_EQ(listedCodes(w), QStringList({"000123", "A100", "B200", "C300"}));
    EXPECT_EQ(w.DBGrdData->footerText(w.listModel()->fieldColumn("Code")), "合计:4");

    selectCategory(w, "101");
    // Category 101 also lists B200, which belongs to its child 109, while 109 alone lists just
    // B200. Selecting 1 brings back all four goods.
    EXPECT_EQ(listedCodes(w), QStringList({"A100", "B200"}));
    selectCategory(w, "109");
    EXPECT_EQ(listedCodes(w), QStringList({"B200"}));
    selectCategory(w, "1");
    EXPECT_EQ(listedCodes(w).size(), 4);

    w.cbxID->setEditText("A1");
    QTest::keyClick(w.cbxID->lineEdit(), Qt::Key_Return);
    // "A1" is searched in several fields: A100 matches by its code, B200 by its bar code A1000,
    // and C300 by its name 长裤A1. 000123 has it nowhere and drops out.
    EXPECT_EQ(listedCodes(w), QStringList({"A100", "B200", "C300"}));

    // The same statement again still reads the table again.
    AddGoods({"000005", "A155", "新衫", "", "", "1"});
    w.btnCode->click();
    EXPECT_EQ(listedCodes(w), QStringList({"A100", "A155", "B200", "C300"}));
    w.chk100->click();
    EXPECT_FALSE(w.chk100->isChecked());
    EXPECT_EQ(listedCodes(w).size(), 4);
    // A limit of 0 means the statement has no row limit once the box is unticked. The four goods
    // alone could not show this, as they fit within 100 either way.
    EXPECT_EQ(w.listModel()->limit(), 0);

    // The delivered layout: titles, grey read-only columns, one frozen column.
    const int code = w.listModel()->fieldColumn("Code");
    EXPECT_EQ(w.listModel()->headerData(code, Qt::Horizontal).toString(), "货号");
    EXPECT_TRUE(w.DBGrdData->view()->isColumnHidden(w.listModel()->fieldColumn("SeriesID")));
    EXPECT_FALSE(w.DBGrdData->view()->isColumnHidden(w.listModel()->fieldColumn("StockQty")));
    EXPECT_EQ(w.DBGrdData->frozenColumns(), 1);
    for (const char* f : {"PYDM", "MatID", "BeginQty", "SeriesName", "StockQty"}) {
        EXPECT_TRUE(w.ColumnMarks().IsReadOnly(f)) << f;
        EXPECT_TRUE(w.ColumnMarks().IsShaded(f)) << f;
    }
    EXPECT_FALSE(w.ColumnMarks().IsReadOnly("Name"));
    // The layout's delivered width, not the empty default.
    EXPECT_EQ(w.DBGrdData->columnWidth(code), 90);
    w.close();
}

// Each pass takes one right away and checks all five prices, so a right that hides a neighbour's
// column fails as well as one that hides nothing.
TEST_F(GoodsListWindow, PriceRightsHideTheColumnAndMaskTheEditor)
{
    struct Case {
        const char* right;
        const char* field;
        // A pointer to member, because every pass creates a new window and the editors do not
        // exist until its price page is built.
        QLineEdit* TfrmMatList::*editor;
    };
    const Case cases[] = {
        {"显示成本价", "CostPrice", &TfrmMatList::edtCostPrice},
        {"显示批发价", "BatchPrice", &TfrmMatList::DBEditEh15},
        {"显示零售价", "RetailPrice", &TfrmMatList::edtRetailPrice},
        {"显示预售价1", "RetailPrice1", &TfrmMatList::DBEditEh10},
        {"显示预售价2", "RetailPrice2", &TfrmMatList::DBEditEh11},
    };
    for (const Case& c : cases) {
        const QString rights = QString::fromUtf8(kAllPrices).remove(QString::fromUtf8(c.right) + ",");
        TfrmMatList w;
        open(w, rights);
        // The price page is built when first shown.
        EXPECT_EQ(w.edtCostPrice, nullptr);
        w.pgeData->setCurrentIndex(1);
        for (const Case& other : cases) {
            const bool hidden = &other == &c;
            const int col = w.listModel()->fieldColumn(other.field);
            EXPECT_EQ(w.DBGrdData->view()->isColumnHidden(col), hidden) << c.right << " " << other.field;
            QLineEdit* e = w.*other.editor;
            // An empty text would equal a mask of zero stars and pass as hidden, so a value is
            // required first.
            ASSERT_FALSE(e->text().isEmpty()) << other.field;
            // The mask is one star for each character: the text itself stays readable to the
            // program and only its display changes.
            EXPECT_EQ(e->displayText() == QString(e->text().size(), '*'), hidden) << c.right << " " << other.field;
        }
        w.close();
    }
    gLogin.IsSuperUser = true;
    TfrmMatList w;
    // A super user sees every price without holding a single right.
    open(w, "");
    for (const Case& c : cases)
        EXPECT_FALSE(w.DBGrdData->view()->isColumnHidden(w.listModel()->fieldColumn(c.field))) << c.field;
    w.pgeData->setCurrentIndex(1);
    EXPECT_EQ(w.edtCostPrice->displayText(), w.edtCostPrice->text());
    w.close();
}

TEST_F(GoodsListWindow, TitleClicksCycleTheOrder)
{
    TfrmMatList w;
    open(w, kAllPrices);
    const int name = w.listModel()->fieldColumn("Name");
    const QStringList up{"000004", "000002", "000001", "000003"};
    QStringList down = up;
    std::reverse(down.begin(), down.end());
    // The names change after the list was read, so the expected order can only come from reading
    // the table again on a click. The single letters a to d sort alike under any collation: a is
    // 000004, b is 000002, c is 000001 and d is 000003.
    ExecuteSQL("UPDATE MMF SET Name = CASE MatID WHEN '000004' THEN 'a' WHEN '000002' THEN 'b'"
               " WHEN '000001' THEN 'c' ELSE 'd' END");
    auto ids = [&w] {
        QStringList out;
        for (int r = 0; r < w.listModel()->rowCount(); ++r)
            out << w.listModel()->value(r, "MatID").toString();
        return out;
    };
    // The first click sets the descending arrow, which orders up.
    const QList<QStringList> expected{up, down, up};
    for (int i = 0; i < expected.size(); ++i) {
        w.DBGrdData->header()->sectionClicked(name);
        EXPECT_EQ(ids(), expected[i]) << i;
    }
    // Three clicks give up, down, up, so the order ends ascending and the tail carries no DESC.
    EXPECT_EQ(w.SortTail(), "MMF.Name");
    w.DBGrdData->header()->sectionClicked(w.listModel()->fieldColumn("SeriesName"));
    // The category title sorts by the SeriesID stored in the goods, not by the name that is shown.
    EXPECT_EQ(w.SortTail(), "MMF.SeriesID");
    w.close();
}

TEST_F(GoodsListWindow, FindNarrowsTheListThroughTheGoodsFindDialog)
{
    TfrmMatList w;
    open(w, kAllPrices);
    // Queued before the click because the dialog is modal: the click does not return until it
    // closes, and the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto* find = qobject_cast<TfrmMMFFind*>(QApplication::activeModalWidget());
        ASSERT_NE(find, nullptr);
        find->edtNM->setText("裤");
        find->btnOK->click();
    });
    w.btnLocate->click();
    // 裤 occurs in 短裤 (000123) and 长裤A1 (C300), and in neither of the two shirts.
    EXPECT_EQ(listedCodes(w), QStringList({"000123", "C300"}));
    // The code box narrows the found goods further.
    w.cbxID->setEditText("C3");
    w.btnCode->click();
    EXPECT_EQ(listedCodes(w), QStringList({"C300"}));
    w.close();
}

// The first window lacks the 导出 right and must refuse; the second holds it, and its file is read
// back to check the type of each cell as well as its value.
TEST_F(GoodsListWindow, ExportKeepsCodesAsTextAndNeedsItsRight)
{
    QTemporaryDir dir;
    int asked = 0;
    SheetUi::PathAsker = [&](QWidget*, const QString&) {
        ++asked;
        return dir.filePath("goods.xlsx");
    };
    {
        MsgRecorder msgs;
        TfrmMatList w;
        open(w, kAllPrices);
        w.btnExport->click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
        // The right is checked before a path is asked for, so the user is not led through a file
        // dialog only to be refused.
        EXPECT_EQ(asked, 0);
        w.close();
    }
    TfrmMatList w;
    open(w, QString::fromUtf8(kAllPrices) + "导出,");
    w.cbxID->setEditText("000123");
    w.btnCode->click();
    ASSERT_EQ(w.ExportToExcel(), SheetResult::Ok);
    SheetTable t;
    ASSERT_TRUE(ReadSheetFile(dir.filePath("goods.xlsx"), t));
    EXPECT_EQ(t.text(SheetTitleRow, 3), "货品档案");
    const QVariantList titles = t.rows.value(SheetHeaderRow);
    // Columns are found by their titles, so the test does not depend on the column order. A title
    // that is absent gives -1, which the two assertions below catch before it is used as an index.
    const int code = int(titles.indexOf(QVariant("货号")));
    const int price = int(titles.indexOf(QVariant("零售价")));
    ASSERT_GE(code, 0);
    ASSERT_GE(price, 0);
    // As a number, 000123 would lose its leading zeros. The price must stay a real number, so that
    // the sheet can calculate with it.
    EXPECT_EQ(t.cell(SheetFirstDataRow, code), QVariant("000123"));
    EXPECT_EQ(t.cell(SheetFirstDataRow, price).typeId(), QMetaType::Double);
    EXPECT_EQ(t.cell(SheetFirstDataRow, price).toDouble(), 12.5);
    w.close();
}

// Takes the closing question through Cancel, which keeps the window and its edit, and then No,
// which closes it without writing.
TEST_F(GoodsListWindow, ClosingAfterAnEditAsksAndAnEmptyNewRowLeaves)
{
    MsgRecorder msgs;
    TfrmMatList w;
    open(w, kAllPrices);
    EXPECT_TRUE(w.IsSaved());
    // An edit in the grid.
    w.listModel()->setData(w.listModel()->index(0, w.listModel()->fieldColumn("Name")), "改名");
    EXPECT_FALSE(w.IsSaved());

    msgs.answers = {IDCANCEL};
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(msgs.last(), "货品档案已修改,要保存吗？");

    // A new row never given a code goes when the user moves on.
    const int rows = w.listModel()->rowCount();
    const int added = w.listModel()->appendRow({});
    setCurrentRow(w, added);
    setCurrentRow(w, 0);
    // Lets queued work run before the rows are counted, so the empty row is also found gone if its
    // removal was deferred.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.listModel()->rowCount(), rows);

    msgs.answers = {IDNO};
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE Name = '改名'"), "0");
}

TEST_F(GoodsListWindow, KeysInAnEmptyListAskForNew)
{
    MsgRecorder msgs;
    AddSeriesNode("102", "102", "空类");
    TfrmMatList w;
    open(w, kAllPrices);
    selectCategory(w, "102");
    ASSERT_EQ(w.listModel()->rowCount(), 0);
    // Without a current goods the editor pages are disabled, so nothing can be typed into a row
    // that does not exist.
    EXPECT_FALSE(w.pgeData->isEnabled());
    QTest::keyClick(w.DBGrdData->view(), Qt::Key_A);
    EXPECT_EQ(msgs.last(), "请单击[新增],再输入数据!");
    w.close();
}

TEST_F(GoodsListWindow, ThePickersNewOpensTheListWithTheGoodsRights)
{
    MsgRecorder msgs;
    grant("MMF", "新增,显示成本价,");
    TfrmBaseDataMMFEx picker;
    picker.SetUp("货品清单", "Code", "Code", 0, "MMF");
    picker.show();
    const int before = picker.listModel()->rowCount();
    QString rights;
    // The list window opens modally from the picker's button, so everything done in it has to be
    // queued beforehand. The rights are copied out while the window still exists.
    QTimer::singleShot(0, [&rights] {
        auto* list = qobject_cast<TfrmMatList*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        rights = list->RightsText;
        AddGoods({"000009", "Z900", "新货", "", "", "1"});
        list->close();
    });
    picker.btnNewClick();
    EXPECT_TRUE(rights.contains("显示成本价"));
    // The goods was inserted straight into the table while the list was open, so the extra row
    // shows that the picker reads its list again afterwards.
    EXPECT_EQ(picker.listModel()->rowCount(), before + 1);
}

// --- Editing, saving, deleting and the batch commands ---

namespace {

const char* kEditRights = "新增,修改,删除,显示成本价,显示批发价,显示零售价,显示预售价1,显示预售价2,";

// Gives -1 when the code is not listed, which the delete test uses to see that a row is gone.
int rowOfCode(const TfrmMatList& w, const QString& code)
{
    return int(listedCodes(w).indexOf(code));
}

// Reads the table, not the list, so it shows what was really saved. The field name is put into the
// SQL text because a column name cannot be a bound parameter; the MatID is bound.
QString storedField(const QString& matId, const QString& field)
{
    return SQLFirstValue(QStringLiteral("SELECT %1 FROM MMF WHERE MatID = ?").arg(field), {matId});
}

// The goods is its own key row.
void expectOwnKeyRow(const QString& matId, const QString& code)
{
    // A goods that is its own key row repeats its own code in KCode, carries the key mark, and
    // points KeyMatID at itself.
    EXPECT_EQ(storedField(matId, "KCode"), code);
    EXPECT_EQ(storedField(matId, "IsKey"), "√");
    EXPECT_EQ(storedField(matId, "KeyMatID"), matId);
}

// Sends the focus-out event directly, so no real focus is needed. sendEvent returns after the
// event is handled, so the rules run on leaving a field have finished when the caller checks the
// result.
void leave(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w, &out);
}

} // namespace

// Adds what the editing tests need to the same four goods: a warehouse on every goods, the code
// numbering settings kept for restoring, and the picture file asker cleared at the end.
class GoodsEditWindow : public GoodsListWindow {
protected:
    void SetUp() override
    {
        GoodsListWindow::SetUp();
        if (IsSkipped())
            return;
        ExecuteSQL("UPDATE MMF SET LocateID = '1'");
        // The tests switch between manual and running numbers through these global settings, so
        // the values found here are kept for TearDown.
        savedRule = gSettings.OptMatCodeRule;
        savedLen = gSettings.OptMatLen;
    }
    void TearDown() override
    {
        gSettings.OptMatCodeRule = savedRule;
        gSettings.OptMatLen = savedLen;
        TfrmMatList::PictureFileAsker() = nullptr;
        GoodsListWindow::TearDown();
    }
    QString savedRule;
    int savedLen = 0;
};

TEST_F(GoodsEditWindow, NewGoodsGetsItsCodeAndBecomesItsOwnKeyRow)
{
    MsgRecorder msgs;
    TfrmMatList w;
    open(w, kEditRights);
    selectCategory(w, "101");
    EXPECT_TRUE(w.btnNew->isEnabled());
    gSettings.OptMatCodeRule = "人工编号";
    w.btnNew->click();
    int row = w.currentRow();
    // With manual numbering the code is left for the user to fill in, while the category already
    // comes from the selected node. Saving in this state is refused, and the row is removed so
    // that the next case starts without it.
    EXPECT_EQ(w.listModel()->value(row, "Code").toString(), "");
    EXPECT_EQ(w.listModel()->value(row, "SeriesID").toString(), "101");
    w.btnPageSetup->click();
    EXPECT_EQ(msgs.last(), "货品编号不能为空,请重输!");
    w.listModel()->removeRowAt(row);

    gSettings.OptMatCodeRule = "电脑流水号";
    gSettings.OptMatLen = 2;
    w.btnNew->click();
    row = w.currentRow();
    // The running number continues from 000123, the only all-digit code among the goods, and keeps
    // its six characters although OptMatLen is 2.
    EXPECT_EQ(w.DBEditEh1->text(), "000124");
    EXPECT_EQ(w.listModel()->value(row, "UnitRate").toString(), "1");
    w.DBEditEh2->setText("新款衬衫");
    leave(w.DBEditEh2);
    // Leaving the name fills the empty mnemonic with the pinyin initials: 新款衬衫 is xin kuan chen
    // shan, so XKCS.
    EXPECT_EQ(w.listModel()->value(row, "PYDM").toString(), "XKCS");
    // The price page, built when first shown, edits the same row.
    w.pgeData->setCurrentIndex(1);
    w.DBEditEh27->setText("新款");
    leave(w.DBEditEh27);
    EXPECT_EQ(w.listModel()->value(row, "Des").toString(), "新款");
    w.btnPageSetup->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    EXPECT_TRUE(w.IsSaved());
    // The list is read again: the saved goods stays current and shows its category's name.
    row = w.currentRow();
    const QString id = w.listModel()->value(row, "MatID").toString();
    EXPECT_EQ(id, "000005");
    EXPECT_EQ(w.listModel()->value(row, "SeriesName").toString(),
              SQLFirstValue("SELECT Name FROM Series WHERE SeriesID = '101'"));
    expectOwnKeyRow(id, "000124");
    EXPECT_EQ(storedField(id, "SeriesID"), "101");
    EXPECT_EQ(storedField(id, "Des"), "新款");
    w.close();
}

TEST_F(GoodsEditWindow, SaveNeedsTheRightAndWritesEveryEditedRow)
{
    MsgRecorder msgs;
    {
        TfrmMatList w;
        open(w, "新增,删除,");
        // Shows that the rights to add and delete do not include saving a change. The window below
        // holds only 保存, which is enough on its own.
        w.listModel()->setValue(0, "Name", "改名");
        w.btnPageSetup->click();
        EXPECT_EQ(msgs.last(), "对不起，您无修改保存权限!");
        msgs.answers = {IDNO};
        w.close();
    }
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE Name = '改名'"), "0");

    TfrmMatList w;
    open(w, "保存,");
    CachedTableModel* m = w.listModel();
    const int name = m->fieldColumn("Name");
    for (int r = 0; r < 3; ++r)
        m->setData(m->index(r, name), QStringLiteral("批%1").arg(r));
    // A duplicate code on the second row: nothing is written, that row is current.
    m->setData(m->index(1, m->fieldColumn("Code")), "c300");
    // Row 2 is made current so that ending on row 1 can only be the work of the refused save.
    setCurrentRow(w, 2);
    w.btnPageSetup->click();
    EXPECT_EQ(msgs.last(), "此货品编号已经存在,不能保存!");
    EXPECT_EQ(w.currentRow(), 1);
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE Name LIKE '批%'"), "0");
    m->setData(m->index(1, m->fieldColumn("Code")), "A101");
    setCurrentRow(w, 2);
    w.btnPageSetup->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    // All three edited rows are written by one save, not just the current one.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE Name LIKE '批%'"), "3");
    w.close();
}

TEST_F(GoodsEditWindow, DeleteAndSaveAs)
{
    MsgRecorder msgs;
    EnsureFixtureTables({FixtureTable("POList", {"POID", "MatID"})});
    // An order line referring to 000001 is enough to block its deletion; 000003 appears in no
    // order and can go after the question.
    ExecuteSQL("INSERT INTO POList (POID, MatID) VALUES ('PO1', '000001')");
    MatListSave::WritePackUnits("000002", {{"箱", "12"}, {"盒", "6"}});
    TfrmMatList w;
    open(w, QString::fromUtf8(kEditRights));
    setCurrentRow(w, rowOfCode(w, "A100"));
    w.btnDel->click();
    EXPECT_EQ(msgs.last(), "此货品已经被使用,不能删除!");
    EXPECT_EQ(rowOfCode(w, "A100") >= 0, true);

    setCurrentRow(w, rowOfCode(w, "C300"));
    msgs.answers = {IDYES};
    w.btnDel->click();
    EXPECT_TRUE(msgs.last().startsWith("确认删除"));
    EXPECT_EQ(rowOfCode(w, "C300"), -1);
    // The row is gone from the table without a save: a confirmed deletion is carried out at once.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE MatID = '000003'"), "0");

    // Save as: the panel, its refusals, then a copy with the two pack units.
    setCurrentRow(w, rowOfCode(w, "B200"));
    w.SpeedButton1->click();
    ASSERT_TRUE(w.pnlSaveAs->isVisible());
    // The panel starts with the code of the source goods, which has to be changed since it is
    // already taken.
    EXPECT_EQ(w.edtSaveAsCode->text(), "B200");
    const struct {
        // Both refusals leave the panel open for another try. "a100" is refused against A100, so
        // this check ignores case just like the save.
        const char* code;
        const char* message;
    } refusals[] = {{"", "新编号不能为空,请重输!"}, {"a100", "此货品编号已经存在,不能保存!"}};
    for (const auto& c : refusals) {
        w.edtSaveAsCode->setText(c.code);
        w.btnSaveAsOK->click();
        EXPECT_EQ(msgs.last(), c.message) << c.code;
        EXPECT_TRUE(w.pnlSaveAs->isVisible());
    }
    w.edtSaveAsCode->setText("B201");
    w.btnSaveAsOK->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    EXPECT_FALSE(w.pnlSaveAs->isVisible());
    const QString id = SQLFirstValue("SELECT MatID FROM MMF WHERE Code = 'B201'");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMFUnit WHERE MatID = ?", {id}), "2");
    // The copy takes over the bar code and the pack units, but its key fields must name the copy
    // itself and not B200.
    expectOwnKeyRow(id, "B201");
    EXPECT_EQ(storedField(id, "BarCode"), "A1000");
    w.close();
}

TEST_F(GoodsEditWindow, FieldRulesOnTheEditor)
{
    MsgRecorder msgs;
    TfrmMatList w;
    open(w, kEditRights);
    setCurrentRow(w, rowOfCode(w, "A100"));
    const int row = w.currentRow();
    CachedTableModel* m = w.listModel();
    // A starting rate that none of the cases produces, so the first one cannot pass by leaving the
    // field alone.
    m->setValue(row, "UnitRate", "5");
    const struct {
        const char* brand;
        const char* rate;
    } cases[] = {{"1*12", "12"}, {"6", "6"}, {"×24", "24"}, {"纸箱", "24"}};
    for (const auto& c : cases) {
        m->setData(m->index(row, m->fieldColumn("Model1")), QString::fromUtf8(c.brand));
        EXPECT_EQ(m->value(row, "UnitRate").toString(), c.rate) << c.brand;
    }
    const struct {
        QLineEdit* TfrmMatList::*edit;
        const char* field;
        const char* message;
    } leaves[] = {{&TfrmMatList::edtSeriesID, "SeriesID", "分类不存在!"},
                  {&TfrmMatList::edtLocateID, "LocateID", "仓库不存在!"}};
    for (const auto& c : leaves) {
        (w.*c.edit)->setText("999");
        leave(w.*c.edit);
        EXPECT_EQ(msgs.last(), c.message);
        // An unknown category falls back to "1", not to the previous value: A100 was in 101 before
        // this.
        EXPECT_EQ(m->value(row, c.field).toString(), "1");
        EXPECT_EQ((w.*c.edit)->text(), "1");
    }
    w.edtSeriesID->setText("109");
    // setText does not emit textEdited, so the signal is sent by hand to stand for typing. The
    // name follows while typing, before the field is left.
    emit w.edtSeriesID->textEdited("109");
    EXPECT_EQ(w.edtSeriesNM->text(), "衬衫");
    // The name keeps a mnemonic already given.
    m->setValue(row, "PYDM", "OWN");
    w.DBEditEh2->setText("新名");
    leave(w.DBEditEh2);
    EXPECT_EQ(m->value(row, "PYDM").toString(), "OWN");
    msgs.answers = {IDNO};
    w.close();
}

TEST_F(GoodsEditWindow, LoadedPictureIsStoredAsJpegForItsGoodsOnly)
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath("p.bmp");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(bmp, "BMP"));
    // Stands in for the file dialog. The path is captured by value, so the asker does not depend
    // on the local variable.
    TfrmMatList::PictureFileAsker() = [bmp](QWidget*) { return bmp; };
    QUrl opened;
    const auto opener = LinkOpener();
    LinkOpener() = [&opened](const QUrl& u) {
        opened = u;
        return true;
    };
    MsgRecorder msgs;
    TfrmMatList w;
    open(w, kEditRights);
    w.chkShowPic->setChecked(true);
    setCurrentRow(w, rowOfCode(w, "A100"));
    w.LoadPictureClick();
    EXPECT_FALSE(w.MatImage->pixmap().isNull());
    w.btnPageSetup->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    const QByteArray stored = MatListSave::ReadPicture("000001");
    ASSERT_GE(stored.size(), 2);
    // JPEG data begins with the bytes FF D8, whereas the chosen file is a BMP, so the picture was
    // converted before it was stored. PictureFile still keeps the path of the original.
    EXPECT_EQ(stored.left(2), QByteArray("\xFF\xD8", 2));
    EXPECT_EQ(storedField("000001", "PictureFile"), bmp);
    w.BrowsePictureClick();
    EXPECT_EQ(opened, QUrl::fromLocalFile(bmp));

    setCurrentRow(w, rowOfCode(w, "B200"));
    // Moving to a goods without a picture must clear the image. Otherwise the save below could
    // store the picture of A100 under 000002.
    EXPECT_TRUE(w.MatImage->pixmap().isNull());
    w.listModel()->setValue(w.currentRow(), "Name", "又改");
    w.btnPageSetup->click();
    EXPECT_TRUE(MatListSave::ReadPicture("000002").isEmpty());
    // Only a picture file goes to the viewer.
    opened.clear();
    w.listModel()->setValue(w.currentRow(), "PictureFile", dir.filePath("run.sh"));
    w.BrowsePictureClick();
    EXPECT_TRUE(opened.isEmpty());
    LinkOpener() = opener;
    msgs.answers = {IDNO};
    w.close();
}

TEST_F(GoodsEditWindow, BatchCommands)
{
    MsgRecorder msgs;
    // Adds 105 goods, 000010 to 000114 with codes Z10 to Z114, which makes 109 in all. That is
    // more than the 100 the list takes, so a batch on the listed goods differs from one on the
    // whole table.
    for (int i = 10; i < 115; ++i)
        AddGoods({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Z%1").arg(i), "批量", "", "", "1"});
    {
        TfrmMatList w;
        open(w, "新增,");
        w.popBatchEdit->trigger();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
        // The panel is built when first needed, so after a refusal it may not exist at all.
        EXPECT_TRUE(!w.pnlField || !w.pnlField->isVisible());
        w.popRecalcCost->trigger();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
        w.close();
    }
    TfrmMatList w;
    open(w, kEditRights);
    // The list opens on its first page; the batch still covers all 100 listed goods.
    ASSERT_EQ(w.listModel()->rowCount(), std::min(100, int(CachedTableModel::FirstPage)));
    w.popBatchEdit->trigger();
    ASSERT_TRUE(w.pnlField->isVisible());
    EXPECT_EQ(w.edtField->count(), 8);
    w.edtField->setCurrentIndex(2);
    w.edtValue->setText("99");
    w.chkBatchEdit->setChecked(true);
    w.btnFieldOK->click();
    EXPECT_EQ(msgs.last(), "批量更新成功!");
    EXPECT_FALSE(w.pnlField->isVisible());
    // Exactly 100 of the 109 goods changed: the batch reaches listed goods not read into the model
    // yet, but not those beyond the list's limit.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE RetailPrice = 99"), "100");

    w.popBatchSeries->trigger();
    ASSERT_TRUE(w.pnlSeries->isVisible());
    w.edtSeriesIDEdit->setText("777");
    w.chkBatch->setChecked(true);
    w.btnSeriesOK->click();
    EXPECT_EQ(msgs.last(), "分类不存在!");
    EXPECT_TRUE(w.pnlSeries->isVisible());
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE SeriesID = '777'"), "0");
    w.edtSeriesIDEdit->setText("109");
    EXPECT_EQ(w.edtSeriesNMEdit->text(), "衬衫");
    // Without the tick only the current goods moves. C300 joins B200 in category 109, which makes
    // the count of 2 below.
    w.chkBatch->setChecked(false);
    setCurrentRow(w, rowOfCode(w, "C300"));
    w.btnSeriesOK->click();
    EXPECT_EQ(msgs.last(), "货品分类更新成功!");
    EXPECT_EQ(storedField("000003", "SeriesID"), "109");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE SeriesID = '109'"), "2");

    // Ticks wait for the save; No at closing leaves the stored marks.
    GoodsRules::SetMarked({"000002"}, true);
    w.popCheckAll->trigger();
    EXPECT_FALSE(w.IsSaved());
    msgs.answers = {IDNO};
    w.close();
    EXPECT_EQ(msgs.last(), "货品档案已修改,要保存吗？");
    EXPECT_EQ(GoodsRules::Marked(), QStringList({"000002"}));
}

TEST_F(GoodsEditWindow, TicksReachTheMarksWithASaveAndPinyinIsForTheBuiltInUsersOnly)
{
    MsgRecorder msgs;
    TfrmMatList w;
    open(w, kEditRights);
    // isVisibleTo asks whether the button itself is hidden inside its window, whatever the state
    // of the window on the screen.
    EXPECT_FALSE(w.btnLast->isVisibleTo(&w));
    w.popCheckAll->trigger();
    w.btnPageSetup->click();
    EXPECT_EQ(GoodsRules::Marked().size(), 4);
    w.popCheckNone->trigger();
    w.btnPageSetup->click();
    EXPECT_TRUE(GoodsRules::Marked().isEmpty());
    w.close();

    gLogin.CurrentUserId = "SysAdmin";
    gLogin.IsSuperUser = true;
    TfrmMatList admin;
    open(admin, "");
    EXPECT_TRUE(admin.btnLast->isVisibleTo(&admin));
    admin.btnLast->click();
    EXPECT_EQ(msgs.last(), "确定升级拼音代码吗？");
    // 格子衫 is ge zi shan, so GZS. The command fills the rows of the list, and the save that follows
    // is checked in the table.
    EXPECT_EQ(admin.listModel()->value(rowOfCode(admin, "B200"), "PYDM").toString(), "GZS");
    admin.btnPageSetup->click();
    EXPECT_EQ(storedField("000002", "PYDM"), "GZS");
    admin.close();
}

TEST_F(GoodsEditWindow, PickersFillTheirFields)
{
    MsgRecorder msgs;
    for (const char* table : {"Model1", "Model2", "Model3"})
        ExecuteSQL(QStringLiteral("INSERT INTO %1 (ModelID, Name) VALUES ('M1', '甲号')").arg(table));
    ExecuteSQL("INSERT INTO Unit (UnitID, Name) VALUES ('箱', '纸箱')");
    TfrmMatList w;
    open(w, kEditRights);
    setCurrentRow(w, rowOfCode(w, "A100"));
    const int row = w.currentRow();
    CachedTableModel* m = w.listModel();
    QString caption;
    // Serves every picker: it notes the caption, selects the entry M1 or 箱, whichever the dialog
    // offers, and confirms. The caption is kept outside because the dialog has closed by the time
    // it is checked.
    auto pickOurs = [&caption] {
        auto* p = qobject_cast<TfrmBaseData*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        caption = p->windowTitle();
        for (int i = 0; i < p->lvwData->topLevelItemCount(); ++i)
            if (p->lvwData->topLevelItem(i)->text(0) == "M1" || p->lvwData->topLevelItem(i)->text(0) == "箱")
                p->lvwData->setCurrentItem(p->lvwData->topLevelItem(i));
        p->btnOK->click();
    };
    const struct {
        QLineEdit* TfrmMatList::*edit;
        const char* caption;
        const char* field;
        // What is taken over differs: Model receives the name 甲号, while Model1 and PackUnit
        // receive the ID, M1 and 箱, and not the name 纸箱.
        const char* value;
    } cases[] = {
        {&TfrmMatList::edtModel, "选择", "Model", "甲号"},
        {&TfrmMatList::edtModel1, "选择品牌", "Model1", "M1"},
        {&TfrmMatList::edtPackUnit, "单位", "PackUnit", "箱"},
    };
    for (const auto& c : cases) {
        caption.clear();
        // The timer fires once, so it is set anew for each dialog, and before the key press that
        // opens it.
        QTimer::singleShot(0, pickOurs);
        QTest::keyClick(w.*c.edit, Qt::Key_F2);
        EXPECT_EQ(caption, c.caption) << c.field;
        EXPECT_EQ(m->value(row, c.field).toString(), c.value) << c.field;
    }
    QTimer::singleShot(0, pickOurs);
    emit w.DBGrdData->view()->doubleClicked(m->index(row, m->fieldColumn("Model3")));
    EXPECT_EQ(caption, "选择品牌");
    EXPECT_EQ(m->value(row, "Model3").toString(), "M1");
    msgs.answers = {IDNO};
    w.close();
}

// "显示前100条记录" unticked over 100,000 goods: the first screen reads a few
// pages, the footer counts and sums the whole condition, scrolling to the end
// reads the rest, and an edit in row 5 and a new goods made before the scroll
// are saved.
TEST_F(GoodsEditWindow, UntickedListPagesAndSavesAcrossPages)
{
    constexpr int kMore = 100000;
    // PostgreSQL has generate_series; the other branch counts up with a recursive query. Both give
    // the numbers 1 to kMore in a column g.
    const QString numbers = RequireSession().isPostgres()
                                ? QStringLiteral("SELECT g FROM generate_series(1, %1) g").arg(kMore)
                                : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s "
                                                 "WHERE g < %1) SELECT g FROM s").arg(kMore);
    // Adding 1000000 gives every number seven digits, P1000001 to P1100000, so sorting the codes
    // as text is also their numeric order. The 0.25 in the price is exact in binary, so the large
    // sum gathers no rounding error.
    ExecuteSQL(QStringLiteral("INSERT INTO MMF (MatID, Code, Name, SeriesID, LocateID, RetailPrice, CostPrice) "
                              "SELECT 'P' || CAST(g + 1000000 AS TEXT), 'P' || CAST(g + 1000000 AS TEXT), '批量', '101', "
                              "'1', g % 100 + 0.25, g % 7 FROM (%1) n").arg(numbers));
    MsgRecorder msgs;
    TfrmMatList w;
    open(w, kEditRights);
    if (w.chk100->isChecked())
        w.chk100->click();
    ASSERT_FALSE(w.chk100->isChecked());
    CachedTableModel* m = w.listModel();
    // At most four pages may be read for the first screen; a window that loads everything would
    // fail here.
    EXPECT_LE(m->rowCount(), 4 * CachedTableModel::FirstPage);
    EXPECT_TRUE(m->canFetchMore());

    // The footer: the first shown column counts, the total columns sum, all in SQL.
    const QString rows = WithoutTrailingOrderBy(w.FullSql.sql);
    const int listed = SQLFirstValue("SELECT COUNT(*) FROM (" + rows + ") q", w.FullSql.params).toInt();
    const int stored = SQLFirstValue("SELECT COUNT(*) FROM MMF").toInt();
    EXPECT_GE(listed, kMore);
    for (const DataGridColumn& c : w.DBGrdData->columns()) {
        const int column = w.DBGrdData->columnOfField(c.fieldName);
        // Columns that are hidden, or whose field is not in the grid, have no footer to compare.
        if (!c.visible || column < 0)
            continue;
        if (c.footerCount)
            EXPECT_EQ(w.DBGrdData->footerText(column),
                      c.footerText.arg(listed));
        else if (c.footerSum)
            EXPECT_EQ(w.DBGrdData->footerText(column),
                      Money::fromString(SQLFirstValue(QStringLiteral("SELECT SUM(q.%1) FROM (%2) q").arg(c.fieldName, rows),
                                                      w.FullSql.params))
                          .toString(c.decimals))
                << qPrintable(c.fieldName);
    }

    // Reading on is no change.
    m->fetchMore();
    EXPECT_TRUE(w.IsSaved());
    // The MatID is kept because a row number does not identify a goods once the list is read
    // again.
    const QString fifth = m->value(5, "MatID").toString();
    m->setValue(5, "Name", "第五行");
    gSettings.OptMatCodeRule = "人工编号";
    // The new row is added while most pages are still unread, so the later pages have to arrive
    // without overwriting or losing it.
    w.btnNew->click();
    const int added = w.currentRow();
    m->setValue(added, "Code", "NEW1");
    m->setValue(added, "Name", "新货");
    m->setValue(added, "SeriesID", "101");
    EXPECT_EQ(m->value(added, "Code").toString(), "NEW1");

    QScrollBar* bar = w.DBGrdData->view()->verticalScrollBar();
    // Moving the bar to its end asks for more rows, and the new rows extend its range, so the
    // maximum is taken anew each time. The bound of 100 ends the loop if nothing more arrives.
    for (int i = 0; i < 100 && m->canFetchMore(); ++i) {
        bar->setValue(bar->maximum());
        QApplication::processEvents();
    }
    EXPECT_FALSE(m->canFetchMore());
    // The count of the whole condition was taken before the new goods, hence one more. Any other
    // number would mean a page read twice or skipped, or the new row lost.
    EXPECT_EQ(m->rowCount(), listed + 1);
    w.btnPageSetup->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    EXPECT_EQ(storedField(fifth, "Name"), "第五行");
    EXPECT_EQ(SQLFirstValue("SELECT Name FROM MMF WHERE Code = 'NEW1'"), "新货");
    // One more goods than before: the new row was inserted once, and the edited row was updated,
    // not added again.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF"), QString::number(stored + 1));
    w.close();
}
