// The goods list window driven through its widgets on the delivered layout
// "frmMat": category tree and code box, price rights, title sort, find,
// export read back, the closing question, and the goods picker's 新增.

#include "../GoodsPickFixtures.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "MsgRecorder.h"
#include "SpreadsheetUi.h"
#include "TestUser.h"
#include "TickListModel.h"
#include "ZEdit.h"
#include "fBaseDataMMFEx.h"
#include "fMMFFind.h"
#include "fMatList.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

QStringList listedCodes(const TfrmMatList& w)
{
    QStringList out;
    for (int r = 0; r < w.listModel()->rowCount(); ++r)
        out << w.listModel()->value(r, "Code").toString();
    return out;
}

void selectCategory(TfrmMatList& w, const QString& code)
{
    for (QTreeWidgetItemIterator it(w.tvwData); *it; ++it)
        if ((*it)->text(0).endsWith("(" + code + ")")) {
            w.tvwData->setCurrentItem(*it);
            return;
        }
    ADD_FAILURE() << "no node " << qPrintable(code);
}

void setCurrentRow(TfrmMatList& w, int row)
{
    w.DBGrdData->view()->setCurrentIndex(w.listModel()->index(row, w.listModel()->fieldColumn("Code")));
}

const char* kAllPrices = "显示成本价,显示批发价,显示零售价,显示预售价1,显示预售价2,";

} // namespace

class GoodsListWindow : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        LoggedInDbTest::SetUp();
        if (IsSkipped())
            return;
        EnsureGoodsPickTables();
        AddSeriesNode("101", "101", "男装");
        AddSeriesNode("109", "10101", "衬衫");
        AddGoods({"000001", "A100", "男衬衫", "", "6900001", "101"});
        AddGoods({"000002", "B200", "格子衫", "", "A1000", "109"});
        AddGoods({"000003", "C300", "长裤A1", "", "", "1"});
        AddGoods({"000004", "000123", "短裤", "", "", "1"});
        ExecuteSQL("UPDATE MMF SET CostPrice = 8, BatchPrice = 10, RetailPrice = 12.5, RetailPrice1 = 11,"
                   " RetailPrice2 = 9");
        AddStock("000001", "101", 3);
        SheetUi::OpenAfterExport = false;
    }
    void TearDown() override
    {
        SheetUi::PathAsker = nullptr;
        SheetUi::OpenAfterExport = true;
        LoggedInDbTest::TearDown();
    }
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
    QAbstractItemModelTester tester(w.listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    open(w, kAllPrices);
    EXPECT_EQ(w.windowTitle(), "货品档案");
    EXPECT_TRUE(w.chk100->isChecked());
    EXPECT_EQ(listedCodes(w), QStringList({"000123", "A100", "B200", "C300"}));
    EXPECT_EQ(w.DBGrdData->footerText(w.listModel()->fieldColumn("Code")), "合计:4");

    selectCategory(w, "101");
    EXPECT_EQ(listedCodes(w), QStringList({"A100", "B200"}));
    selectCategory(w, "109");
    EXPECT_EQ(listedCodes(w), QStringList({"B200"}));
    selectCategory(w, "1");
    EXPECT_EQ(listedCodes(w).size(), 4);

    w.cbxID->setEditText("A1");
    QTest::keyClick(w.cbxID->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(listedCodes(w), QStringList({"A100", "B200", "C300"}));

    // The same statement again still reads the table again.
    AddGoods({"000005", "A155", "新衫", "", "", "1"});
    w.btnCode->click();
    EXPECT_EQ(listedCodes(w), QStringList({"A100", "A155", "B200", "C300"}));
    w.chk100->click();
    EXPECT_FALSE(w.chk100->isChecked());
    EXPECT_EQ(listedCodes(w).size(), 4);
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
    EXPECT_EQ(w.DBGrdData->columnWidth(code), 64);
    w.close();
}

TEST_F(GoodsListWindow, PriceRightsHideTheColumnAndMaskTheEditor)
{
    struct Case {
        const char* right;
        const char* field;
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
        for (const Case& other : cases) {
            const bool hidden = &other == &c;
            const int col = w.listModel()->fieldColumn(other.field);
            EXPECT_EQ(w.DBGrdData->view()->isColumnHidden(col), hidden) << c.right << " " << other.field;
            QLineEdit* e = w.*other.editor;
            ASSERT_FALSE(e->text().isEmpty()) << other.field;
            EXPECT_EQ(e->displayText() == QString(e->text().size(), '*'), hidden) << c.right << " " << other.field;
        }
        w.close();
    }
    gLogin.IsSuperUser = true;
    TfrmMatList w;
    open(w, "");
    for (const Case& c : cases)
        EXPECT_FALSE(w.DBGrdData->view()->isColumnHidden(w.listModel()->fieldColumn(c.field))) << c.field;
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
    EXPECT_EQ(w.SortTail(), "MMF.Name");
    w.DBGrdData->header()->sectionClicked(w.listModel()->fieldColumn("SeriesName"));
    EXPECT_EQ(w.SortTail(), "MMF.SeriesID");
    w.close();
}

TEST_F(GoodsListWindow, FindNarrowsTheListThroughTheGoodsFindDialog)
{
    TfrmMatList w;
    open(w, kAllPrices);
    QTimer::singleShot(0, [] {
        auto* find = qobject_cast<TfrmMMFFind*>(QApplication::activeModalWidget());
        ASSERT_NE(find, nullptr);
        find->edtNM->setText("裤");
        find->btnOK->click();
    });
    w.btnLocate->click();
    EXPECT_EQ(listedCodes(w), QStringList({"000123", "C300"}));
    // The code box narrows the found goods further.
    w.cbxID->setEditText("C3");
    w.btnCode->click();
    EXPECT_EQ(listedCodes(w), QStringList({"C300"}));
    w.close();
}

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
    const int code = int(titles.indexOf(QVariant("货号")));
    const int price = int(titles.indexOf(QVariant("零售价")));
    ASSERT_GE(code, 0);
    ASSERT_GE(price, 0);
    EXPECT_EQ(t.cell(SheetFirstDataRow, code), QVariant("000123"));
    EXPECT_EQ(t.cell(SheetFirstDataRow, price).typeId(), QMetaType::Double);
    EXPECT_EQ(t.cell(SheetFirstDataRow, price).toDouble(), 12.5);
    w.close();
}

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
    QTimer::singleShot(0, [&rights] {
        auto* list = qobject_cast<TfrmMatList*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        rights = list->RightsText;
        AddGoods({"000009", "Z900", "新货", "", "", "1"});
        list->close();
    });
    picker.btnNewClick();
    EXPECT_TRUE(rights.contains("显示成本价"));
    EXPECT_EQ(picker.listModel()->rowCount(), before + 1);
}
