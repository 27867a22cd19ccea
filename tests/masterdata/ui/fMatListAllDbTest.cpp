// The goods report window driven through its widgets on the delivered layouts
// "frmMatAll", "frmMatSize" and "frmMatColor": category tree, style box, find,
// title sort, price rights, the rename guard, the record pages (code
// conversion, shop check, price arithmetic), the row work, ticks and widths.

#include "../GoodsPickFixtures.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FetchComboBox.h"
#include "FixtureTables.h"
#include "MatListAllData.h"
#include "FormStyle.h"
#include "Globals.h"
#include "GoodsRules.h"
#include "MsgRecorder.h"
#include "SpreadsheetUi.h"
#include "TestUser.h"
#include "ZEdit.h"
#include "ZStringGrid.h"
#include "fFormatSetting.h"
#include "fMMFFind.h"
#include "fMMFFindAll.h"
#include "fMatListAll.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Reads the model from the first row to the last, so a comparison checks the order of the list as
// well as its content.
QStringList listedCodes(const TfrmMatListAll& w)
{
    QStringList out;
    for (int r = 0; r < w.listModel()->rowCount(); ++r)
        out << w.listModel()->value(r, "Code").toString();
    return out;
}

// Node texts end with the code in brackets, so looking for "(12)" at the end does not take 121 for
// 12. Setting the current item does not emit itemClicked, which a mouse click would, so the signal
// is sent by hand. An unknown code records a failure and lets the test go on.
void clickCategory(TfrmMatListAll& w, const QString& code)
{
    for (QTreeWidgetItemIterator it(w.tvwData); *it; ++it)
        if ((*it)->text(0).endsWith("(" + code + ")")) {
            w.tvwData->setCurrentItem(*it);
            emit w.tvwData->itemClicked(*it, 0);
            return;
        }
    ADD_FAILURE() << "no node " << qPrintable(code);
}

// Tells the box that it lost the focus without moving the real focus, so the work done on leaving
// runs at once, even in a window that is not active.
void leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
}

// Reads the buffered value of the current row, which may differ from the database until a save. As
// Money, amounts are compared by value and not by their text.
Money rowMoney(const TfrmMatListAll& w, const char* field)
{
    return Money::fromVariant(w.listModel()->value(w.currentRow(), field));
}

// Each right is a name closed by a comma. Tests take one away with remove() or append one, so the
// comma has to stay with its name.
const char* kAllRights = "显示成本价,显示销售价,显示吊牌价,显示价格管理页面,";

} // namespace

// Category 121 has the tree id 1201 and so lies below 12, and a choice of 12 brings in goods 02
// too. Every goods has the same prices: cost 80, tag 200 and retail 150.
class GoodsReportWindow : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        LoggedInDbTest::SetUp();
        if (IsSkipped())
            return;
        EnsureGoodsPickTables();
        EnsureFixtureTables({FixtureTable("CheckbillList", {"MatID"})});
        AddSeriesNode("12", "12", "上装");
        AddSeriesNode("121", "1201", "衬衫");
        AddSeriesNode("13", "13", "下装");
        AddGoods({"01", "A100", "衬衫甲", "CSJ", "6901", "12"});
        AddGoods({"02", "B200", "衬衫乙", "XA1", "", "121"});
        AddGoods({"03", "C300", "长裤", "CK", "A1Z", "13"});
        AddGoods({"04", "D400", "短裤", "DK", "", "1"});
        AddGoods({"05", "A199", "辅料", "", "", "12"});
        // The mark makes goods 05 auxiliary. Its code A199 and its category 12 would put it into
        // several of the expected lists if the filter on auxiliary goods were lost.
        ExecuteSQL("UPDATE MMF SET IsMatAdd = ? WHERE MatID = '05'", {QStringLiteral("√")});
        // KCode equals Code, so each goods is a style of its own at the start.
        ExecuteSQL("UPDATE MMF SET CostPrice = 80, QuotePrice = 200, RetailPrice = 150, KCode = Code");
        SheetUi::OpenAfterExport = false;
    }
    void TearDown() override
    {
        // These settings are shared by the whole process and would leak into later tests. The
        // export test's PathAsker also holds a reference to a folder local to that test, so it
        // must not stay set.
        SheetUi::PathAsker = nullptr;
        SheetUi::OpenAfterExport = true;
        gSettings.OptNotModifyCode = false;
        LoggedInDbTest::TearDown();
    }
    // The rights and the function id go in before Create() and show(), so the window opens with
    // the columns and pages that these rights allow.
    void open(TfrmMatListAll& w, const QString& rights)
    {
        w.RightsText = rights;
        w.FunctionId = "MMF";
        w.Create();
        w.show();
    }
};

TEST_F(GoodsReportWindow, CategoryStyleBoxFindAndRowCount)
{
    TfrmMatListAll w;
    // In fatal mode the tester aborts on an inconsistent row count, index or signal, so each
    // reload below also checks the model. It is declared after the window and is therefore
    // destroyed first.
    QAbstractItemModelTester tester(w.listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    open(w, kAllRights);
    EXPECT_EQ(w.windowTitle(), "货品档案例表");
    EXPECT_FALSE(w.chk100->isChecked());
    EXPECT_TRUE(w.chkShowPic->isChecked());
    // Goods 05 is missing because it is auxiliary, so the footer counts four rows and not five.
    EXPECT_EQ(listedCodes(w), QStringList({"A100", "B200", "C300", "D400"}));
    EXPECT_EQ(w.dbgrdData->footerText(w.listModel()->fieldColumn("Code")), "合计:4");
    EXPECT_EQ(w.dbgrdData->frozenColumns(), 1);
    EXPECT_EQ(w.listModel()->headerData(w.listModel()->fieldColumn("KCode"), Qt::Horizontal).toString(), "款号");

    clickCategory(w, "12");
    // The category takes in its branch: A100 lies in 12 itself, B200 in 121 below it.
    EXPECT_EQ(listedCodes(w), QStringList({"A100", "B200"}));
    EXPECT_EQ(w.dbgrdData->footerText(w.listModel()->fieldColumn("Code")), "合计:2");
    clickCategory(w, "1");
    w.cbxID->setEditText("A1");
    QTest::keyClick(w.cbxID->lineEdit(), Qt::Key_Return);
    // The text is looked for anywhere in several fields: A100 matches by its code, B200 by XA1 and
    // C300 by A1Z. A199 would match as well but is auxiliary.
    EXPECT_EQ(listedCodes(w), QStringList({"A100", "B200", "C300"}));
    // The style box is emptied and applied again, because its text would otherwise narrow the find
    // that follows.
    w.cbxID->setEditText("");
    w.btnCode->click();

    // A confirmed find stays in force for the next categories.
    QTimer::singleShot(0, [] {
        // The find dialog is modal, so this runs from a timer inside the dialog's event loop while
        // the click on btnLocate is still waiting.
        auto* find = qobject_cast<TfrmMMFFindAll*>(QApplication::activeModalWidget());
        ASSERT_NE(find, nullptr);
        find->edtNM->setText("衬衫");
        find->btnOK->click();
    });
    w.btnLocate->click();
    EXPECT_EQ(listedCodes(w), QStringList({"A100", "B200"}));
    clickCategory(w, "121");
    EXPECT_EQ(listedCodes(w), QStringList({"B200"}));
    // Category 13 holds only 长裤, which fails the name condition still in force, so the list is
    // empty.
    clickCategory(w, "13");
    EXPECT_EQ(listedCodes(w), QStringList());
    w.close();
}

// The name and style boxes read nothing at open; a typed prefix offers the
// matching names (not those of auxiliary goods) and styles, opening the list
// reads its first matches.
TEST_F(GoodsReportWindow, NameAndStyleBoxesReadAsTheUserTypes)
{
    TfrmMatListAll w;
    open(w, kAllRights);
    EXPECT_EQ(w.edtName->count(), 0);
    EXPECT_EQ(w.cbxID->count(), 0);
    struct Case {
        FetchComboBox* box;
        const char* typed;
        QStringList offered;
    };
    // A lower-case letter finds an upper-case code. The percent sign is looked for as a plain
    // character, since as a wildcard it would offer every style, and an empty text offers nothing.
    const Case cases[] = {
        {w.edtName, "衬衫", {"衬衫乙", "衬衫甲"}},
        {w.edtName, "长", {"长裤"}},
        {w.edtName, "辅", {}},
        {w.cbxID, "a", {"A100"}},
        {w.cbxID, "%", {}},
        {w.cbxID, "", {}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty box, because the committed text is inserted into what is
        // already there.
        c.box->lineEdit()->clear();
        // An input method commit enters the Chinese text as a user's typing would. A plain setText
        // would not emit textEdited and so would not count as typing.
        QInputMethodEvent typing;
        typing.setCommitString(QString::fromUtf8(c.typed));
        QApplication::sendEvent(c.box->lineEdit(), &typing);
        EXPECT_EQ(c.box->offered(), c.offered) << c.typed;
    }
    w.cbxID->setEditText("C");
    w.cbxID->showPopup();
    EXPECT_EQ(w.cbxID->count(), 1);
    // Filling the list on opening must leave the typed text alone; it may not jump to the match
    // C300.
    EXPECT_EQ(w.cbxID->currentText(), "C");
    w.cbxID->hidePopup();
    w.cbxID->setEditText("");
    w.cbxID->showPopup();
    // With nothing typed the list offers the first styles, here all four without the auxiliary
    // A199.
    EXPECT_EQ(w.cbxID->count(), 4);
    w.cbxID->hidePopup();
    // The second argument limits the number of names: two begin with 衬, and only the first in
    // order is returned.
    EXPECT_EQ(MatListAllData::NameList("衬", 1), QStringList({"衬衫乙"}));
    w.close();
}

// The first click on a title orders ascending, the second descending and the third ascending
// again. SortTail() gives the ORDER BY text that produces the order.
TEST_F(GoodsReportWindow, TitleClicksOrderDescendingAscendingDescending)
{
    TfrmMatListAll w;
    open(w, kAllRights);
    const int name = w.listModel()->fieldColumn("Name");
    // By name: 短裤 < 衬衫乙 ... ordered by the engine; compare with the reverse.
    w.dbgrdData->header()->sectionClicked(name);
    const QStringList first = listedCodes(w);
    EXPECT_EQ(w.SortTail(), "MMF.Name");
    // The four names all differ, so there are no ties and the descending order is exactly the
    // ascending one turned round.
    QStringList reversed = first;
    std::reverse(reversed.begin(), reversed.end());
    w.dbgrdData->header()->sectionClicked(name);
    EXPECT_EQ(w.SortTail(), "MMF.Name DESC");
    EXPECT_EQ(listedCodes(w), reversed);
    w.dbgrdData->header()->sectionClicked(name);
    EXPECT_EQ(listedCodes(w), first);
    // Another title starts again at ascending. The column shows the category name but is ordered
    // by the category code.
    w.dbgrdData->header()->sectionClicked(w.listModel()->fieldColumn("SeriesName"));
    EXPECT_EQ(w.SortTail(), "MMF.SeriesID");
    w.close();
}

TEST_F(GoodsReportWindow, PriceRightsAndTheFormatRight)
{
    MsgRecorder msgs;
    {
        TfrmMatListAll w;
        // Without the cost right the column is hidden and the box shows asterisks, while text()
        // still holds the real price behind them.
        open(w, QString::fromUtf8(kAllRights).remove("显示成本价,"));
        EXPECT_TRUE(w.dbgrdData->view()->isColumnHidden(w.listModel()->fieldColumn("CostPrice")));
        EXPECT_FALSE(w.dbgrdData->view()->isColumnHidden(w.listModel()->fieldColumn("RetailPrice")));
        ASSERT_FALSE(w.edtCostPrice->text().isEmpty());
        EXPECT_EQ(w.edtCostPrice->displayText(), QString(w.edtCostPrice->text().size(), '*'));
        EXPECT_EQ(w.edtRetailPrice->displayText(), w.edtRetailPrice->text());
        // One missing price right makes the whole list read-only, so every column is tried and not
        // just the prices.
        for (int c = 0; c < w.listModel()->columnCount(); ++c)
            EXPECT_FALSE(w.listModel()->flags(w.listModel()->index(0, c)) & Qt::ItemIsEditable) << c;
        EXPECT_TRUE(w.pgeData->isTabVisible(w.pgeData->indexOf(w.tabPrice)));
        w.btnFormSet->click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
        w.close();
    }
    {
        TfrmMatListAll w;
        open(w, QString::fromUtf8(kAllRights).remove("显示价格管理页面,").remove("显示销售价,"));
        EXPECT_FALSE(w.pgeData->isTabVisible(w.pgeData->indexOf(w.tabPrice)));
        // The discount and its amount go with the sales price, since they would give it away: a
        // tag price of 200 and a discount of 75 lead straight to 150.
        for (const char* f : {"BatchPrice", "RetailPrice", "Discount", "DiscountTotal"})
            EXPECT_TRUE(w.dbgrdData->view()->isColumnHidden(w.listModel()->fieldColumn(f))) << f;
        EXPECT_FALSE(w.dbgrdData->view()->isColumnHidden(w.listModel()->fieldColumn("CostPrice")));
        w.close();
    }
    // With every price right the list edits, but never its grey columns.
    TfrmMatListAll w;
    open(w, kAllRights);
    // The masked item flags are a QFlags value, so they are turned into a bool for the
    // expectations.
    const auto editable = [&w](const char* f) {
        return bool(w.listModel()->flags(w.listModel()->index(0, w.listModel()->fieldColumn(f))) & Qt::ItemIsEditable);
    };
    EXPECT_TRUE(editable("Name"));
    for (const char* f : {"Code", "BarCode", "PYDM", "Model", "SeriesName", "LocateQty"})
        EXPECT_FALSE(editable(f)) << f;
    w.close();
}

TEST_F(GoodsReportWindow, RenameGuardRestoresTheStyleCode)
{
    MsgRecorder msgs;
    gSettings.OptNotModifyCode = true;
    struct Case {
        const char* table;
        const char* message;
    };
    // The two messages differ only in the closing exclamation marks, which shows which table
    // stopped the rename.
    const Case cases[] = {
        {"CheckbillList", "此款号已经被使用,不能再修改款号!"},
        {"MatOutList", "此款号已经被使用,不能再修改款号!!"},
    };
    for (const Case& c : cases) {
        // Only one of the two tables holds goods 01 at a time, so each case meets its own check.
        // The row is removed again at the end of the pass.
        ExecuteSQL(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.table)));
        ExecuteSQL(QStringLiteral("INSERT INTO %1 (MatID) VALUES ('01')").arg(QLatin1String(c.table)));
        TfrmMatListAll w;
        open(w, kAllRights);
        ASSERT_EQ(w.listModel()->value(0, "Code").toString(), "A100");
        // The rename is tried by both ways a user has, the style box and then the cell in the
        // list. Afterwards the cell and the box must both show the old code.
        w.DBEditEh7->setText("Z900");
        leave(w.DBEditEh7);
        w.listModel()->setData(w.listModel()->index(0, w.listModel()->fieldColumn("KCode")), "Z900");
        EXPECT_EQ(msgs.last(), c.message);
        EXPECT_EQ(w.listModel()->value(0, "KCode").toString(), "A100");
        EXPECT_EQ(w.DBEditEh7->text(), "A100");
        ExecuteSQL(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.table)));
        w.close();
    }
    // An unused style may be renamed.
    msgs.messages.clear();
    TfrmMatListAll w;
    open(w, kAllRights);
    // Row 1 is goods 02, which was never entered in either table, so its new code is accepted
    // without a message.
    w.listModel()->setData(w.listModel()->index(1, w.listModel()->fieldColumn("KCode")), "Z900");
    EXPECT_TRUE(msgs.messages.isEmpty());
    EXPECT_EQ(w.listModel()->value(1, "KCode").toString(), "Z900");
    w.close();
}

TEST_F(GoodsReportWindow, PriceBoxesComputeOnLeaving)
{
    TfrmMatListAll w;
    open(w, kAllRights);
    w.pgeData->setCurrentWidget(w.tabPrice);
    const auto m = [](const char* t) { return Money::fromString(QString::fromLatin1(t)); };

    // Tag 200, retail 150: leaving either box.
    for (QLineEdit* box : {w.edtQuotePrice, w.edtRetailPrice}) {
        // Both boxes are filled again in each pass, so leaving the tag box and leaving the retail
        // box start from the same prices and must give the same result: 200 - 150 = 50 off, and
        // 150 / 200 = 75 percent.
        w.edtQuotePrice->setText("200");
        w.edtRetailPrice->setText("150");
        leave(box);
        EXPECT_EQ(rowMoney(w, "DiscountTotal"), m("50"));
        EXPECT_EQ(rowMoney(w, "Discount"), m("75"));
        EXPECT_EQ(Money::fromString(w.edtDiscount->text()), m("75"));
    }
    // Tag 0: leaving the retail box sets 0; a later retail change keeps the discount.
    w.edtQuotePrice->setText("0");
    w.edtRetailPrice->setText("120");
    leave(w.edtRetailPrice);
    // A tag price of 0 allows no division, so the discount becomes 0 instead of a ratio.
    EXPECT_EQ(rowMoney(w, "Discount"), m("0"));
    // Values set in the model take the path of an edit in the list. With the tag price still 0
    // nothing can be derived, so the entered 40 survives the change of the retail price.
    w.listModel()->setValue(w.currentRow(), "Discount", "40");
    w.listModel()->setValue(w.currentRow(), "RetailPrice", "99");
    EXPECT_EQ(rowMoney(w, "Discount"), m("40"));

    // Tag 199, discount 33.
    w.edtQuotePrice->setText("199");
    // The tag box is left first, so the price of 199 is taken over before the discount is applied
    // to it.
    leave(w.edtQuotePrice);
    w.edtDiscount->setText("33");
    leave(w.edtDiscount);
    // 33 percent of 199 is 65.67, and 199 - 65.67 leaves 133.33 as the amount off.
    EXPECT_EQ(w.edtRetailPrice->text(), "65.67");
    EXPECT_EQ(rowMoney(w, "DiscountTotal"), m("133.33"));
    // A retail change in the list re-derives the discount.
    w.listModel()->setValue(w.currentRow(), "RetailPrice", "99.5");
    // 99.5 is half of 199, so the discount becomes 50.
    EXPECT_EQ(rowMoney(w, "Discount"), m("50"));
    // Nothing reached the database: the buffer holds it.
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT RetailPrice FROM MMF WHERE MatID = '01'")), m("150"));
    w.close();
}

TEST_F(GoodsReportWindow, RecordBoxesConvertCheckAndGuard)
{
    MsgRecorder msgs;
    ExecuteSQL("INSERT INTO Model2 (ModelID, Name) VALUES ('B1', '品牌一')");
    TfrmMatListAll w;
    open(w, kAllRights);
    w.activateWindow();

    struct Case {
        const char* typed;
        const char* shown;
    };
    // A code known in Model2 is replaced by its name on Enter, while text that is no code is kept
    // as the user typed it.
    for (const Case& c : {Case{"B1", "品牌一"}, Case{"不是编号", "不是编号"}}) {
        w.edtModel1->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(w.edtModel1, Qt::Key_Return);
        EXPECT_EQ(w.edtModel1->text(), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(w.edtSeriesNM->text(), "上装");

    // A shop code without a warehouse row is refused and emptied.
    w.EdtDeptID->setText("999");
    leave(w.EdtDeptID);
    EXPECT_EQ(msgs.last(), "不存在此门店编号，请重新输入！");
    EXPECT_EQ(w.EdtDeptID->text(), "");
    EXPECT_EQ(w.listModel()->value(0, "DeptID").toString(), "");
    msgs.messages.clear();
    w.EdtDeptID->setText("101");
    // The shop name appears as soon as the code is set, before the box is left; leaving a known
    // code then gives no message.
    EXPECT_FALSE(w.EdtDeptNM->text().isEmpty());
    leave(w.EdtDeptID);
    EXPECT_TRUE(msgs.messages.isEmpty());

    // Keys into an empty list.
    AddSeriesNode("14", "14", "空类");
    // Category 14 is added after the window was opened, so the tree is loaded again with the
    // window's own settings before the node can be clicked.
    w.LoadTree(w.tvwData, w.f_tblTree, w.f_aTreeFields, w.f_sTreeRule);
    clickCategory(w, "14");
    ASSERT_EQ(w.listModel()->rowCount(), 0);
    // Three places where a user might start typing: the list, the style box and the brand box.
    // With no row to take the data, each must ask for a new record first.
    for (QWidget* target : {static_cast<QWidget*>(w.dbgrdData->view()), static_cast<QWidget*>(w.DBEditEh7),
                            static_cast<QWidget*>(w.edtModel1)}) {
        msgs.messages.clear();
        QTest::keyClick(target, Qt::Key_A);
        EXPECT_EQ(msgs.last(), "请单击[新增],再输入数据!") << target->objectName().toStdString();
    }
    w.close();
}

TEST_F(GoodsReportWindow, RowWorkTicksAndPicture)
{
    ExecuteSQL("INSERT INTO MMFColor (MatID, ColorID, ColorNM, IsCheck) VALUES ('02', '01', '红', 0), "
               "('02', '02', '蓝', 1)");
    // A small picture is encoded in memory and stored as bytes, so goods 02 has one to show while
    // goods 01 has none.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    ExecuteSQL("UPDATE MMF SET Picture = ? WHERE MatID = '02'", {jpeg});

    TfrmMatListAll w;
    open(w, kAllRights);
    EXPECT_EQ(w.EnteredStyleCode(), "A100");
    // The first row is current after opening, and its goods has exactly one size row.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM mmfsize WHERE MatID = '01'"), "1");
    EXPECT_TRUE(w.MatImage->pixmap().isNull());
    // Changing the current row drives everything that follows it: the entered style code, the
    // colours, the sizes and the picture.
    w.setCurrentRow(1);
    EXPECT_EQ(w.EnteredStyleCode(), "B200");
    ASSERT_EQ(w.colorModel()->rowCount(), 2);
    EXPECT_EQ(w.colorModel()->value(1, "ColorNM").toString(), "蓝");
    // Only the tick of a colour can change.
    const auto editable = [&w](const char* f) {
        // A tick column may be marked as checkable and not as editable, so the mask accepts either
        // flag.
        return bool(w.colorModel()->flags(w.colorModel()->index(0, w.colorModel()->fieldColumn(f))) &
                    (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
    };
    EXPECT_TRUE(editable("IsCheck"));
    EXPECT_EQ(w.colorModel()->index(0, w.colorModel()->fieldColumn("IsCheck")).data(Qt::CheckStateRole).toInt(),
              Qt::Unchecked);
    EXPECT_FALSE(editable("ColorNM"));
    EXPECT_EQ(w.sizeModel()->rowCount(), 1);
    EXPECT_FALSE(w.MatImage->pixmap().isNull());
    // Turning the tick off only empties the box. The picture returns when it is turned on again,
    // so the bytes are still available.
    w.chkShowPic->setChecked(false);
    EXPECT_TRUE(w.MatImage->pixmap().isNull());
    w.chkShowPic->setChecked(true);
    EXPECT_FALSE(w.MatImage->pixmap().isNull());

    // Picture menu: deleting clears the box and the file name in the buffer only.
    w.listModel()->setValue(1, "PictureFileName", "/tmp/x.jpg");
    w.mniDeletePicture->trigger();
    EXPECT_TRUE(w.PictureChanged());
    EXPECT_TRUE(w.MatImage->pixmap().isNull());
    EXPECT_EQ(w.listModel()->value(1, "PictureFileName").toString(), "");
    // The stored picture is still there, because the deletion waits in the buffer for a save.
    EXPECT_FALSE(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE MatID = '02' AND Picture IS NOT NULL") == "0");
    QTemporaryDir dir;
    const QString file = dir.filePath("p.png");
    ASSERT_TRUE(image.save(file));
    ASSERT_TRUE(w.LoadPictureFile(file));
    EXPECT_EQ(w.listModel()->value(1, "PictureFileName").toString(), file);
    EXPECT_FALSE(w.PictureBytes().isEmpty());
    EXPECT_TRUE(w.SavePictureAs(dir.filePath("out.jpg")));

    // Ticks: every listed row in the buffer; the marks table waits for the save.
    w.SetAllChecked(true);
    for (int r = 0; r < w.listModel()->rowCount(); ++r)
        EXPECT_EQ(w.listModel()->value(r, "IsCheck").toString(), "1") << r;
    // Row 1 was current before; ticking all rows leaves the list on the first one.
    EXPECT_EQ(w.currentRow(), 0);
    EXPECT_TRUE(GoodsRules::Marked().isEmpty());
    w.SetAllChecked(false);
    EXPECT_EQ(w.listModel()->value(2, "IsCheck").toString(), "0");
    w.close();
}

TEST_F(GoodsReportWindow, WidthsAndTheSizeLayoutStay)
{
    {
        TfrmMatListAll w;
        // The right 格式 is added because btnFormSet refuses to open the layout window without it.
        open(w, QString::fromUtf8(kAllRights) + "格式,");
        ASSERT_GT(w.priceTypeModel()->columnCount(), 0);
        const int c = w.priceTypeModel()->fieldColumn("Name");
        ASSERT_GE(c, 0);
        // The width is set in the first window and looked for in the second one below, so it has
        // to be stored by the time the first is gone.
        w.grdPriceType()->setColumnWidth(c, 133);
        const int size1 = w.sizeModel()->fieldColumn("Size1");
        EXPECT_EQ(w.grdSize()->header()->model()->headerData(size1, Qt::Horizontal).toString(), "XXS|34|80");

        // The page is forced visible, since a hidden tab could not be brought to the front for the
        // focus below.
        w.pgeData->setTabVisible(w.pgeData->indexOf(w.tabSize), true);
        w.pgeData->setCurrentWidget(w.tabSize);
        w.grdSize()->view()->setFocus();
        w.activateWindow();
        QApplication::processEvents();
        // The layout button works on the grid that has the focus, so the size grid must hold it;
        // only then does "frmMatSize" open.
        ASSERT_TRUE(w.grdSize()->isAncestorOf(w.focusWidget()));
        // Saving "frmMatSize" in the layout window reloads the size grid's titles.
        QTimer::singleShot(0, [] {
            // Runs inside the modal layout window: it changes the title cell and saves. The title
            // in the still open goods window has to change without a restart.
            auto* f = qobject_cast<TfrmFormatSetting*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->FrmID(), "frmMatSize");
            f->grdData->SetCells(2, 1, "甲|乙");
            f->btnSaveClick();
        });
        w.btnFormSetClick();
        EXPECT_EQ(w.grdSize()->header()->model()->headerData(size1, Qt::Horizontal).toString(), "甲|乙");
        w.close();
    }
    TfrmMatListAll w;
    open(w, kAllRights);
    // This window has no 格式 right and still gets the width, so stored widths apply to users who
    // may not change the layout.
    EXPECT_EQ(w.grdPriceType()->columnWidth(w.priceTypeModel()->fieldColumn("Name")), 133);
    w.close();
}

// The detail grids wait for their page: the window opens with none built, and
// a page shown by a click on its tab gets its grid with the stored widths.
TEST_F(GoodsReportWindow, ADetailGridIsBuiltWhenItsPageFirstShows)
{
    const char* detailGrids[] = {"grdPriceType", "grdColor",       "grdSize", "grdBom",
                                 "grdReturnRate", "grdReturnRateP", "grdAlarm"};
    // Clicks the middle of the tab with the mouse, as a user does, and then processes the pending
    // events so that the work of the page change is done before the checks.
    auto clickTab = [](TfrmMatListAll& w, QWidget* page) {
        QTabBar* bar = w.pgeData->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(w.pgeData->indexOf(page)).center());
        QApplication::processEvents();
    };
    // The first window lives in a lambda that is called at once, so it is closed and destroyed
    // before the second one opens. The lambda returns a value, where ASSERT cannot be used, so -1
    // reports the failure and is checked outside.
    const int colourId = [&] {
        TfrmMatListAll w;
        open(w, kAllRights);
        QApplication::processEvents();
        // findChild only looks for the grid by name. The window's own accessors are avoided here,
        // so the look itself cannot cause a grid to be built.
        for (const char* name : detailGrids)
            EXPECT_EQ(w.findChild<DataGrid*>(name), nullptr) << name;
        clickTab(w, w.tabColor);
        auto* colours = w.findChild<DataGrid*>("grdColor");
        EXPECT_NE(colours, nullptr);
        if (!colours)
            return -1;
        EXPECT_TRUE(colours->isVisible());
        EXPECT_EQ(w.grdColor(), colours);
        const int c = w.colorModel()->fieldColumn("ColorID");
        EXPECT_GE(c, 0);
        // The second window below must show this width when its colour page is first opened, which
        // proves that a grid built late still reads the stored widths.
        colours->setColumnWidth(c, 121);
        // The other pages' grids still wait.
        EXPECT_EQ(w.findChild<DataGrid*>("grdSize"), nullptr);
        w.close();
        return c;
    }();
    ASSERT_GE(colourId, 0);

    TfrmMatListAll w;
    open(w, kAllRights);
    QApplication::processEvents();
    EXPECT_EQ(w.findChild<DataGrid*>("grdColor"), nullptr);
    clickTab(w, w.tabColor);
    ASSERT_NE(w.findChild<DataGrid*>("grdColor"), nullptr);
    EXPECT_EQ(w.findChild<DataGrid*>("grdColor")->columnWidth(colourId), 121);
    // The price page's grid of price types comes with the page, hidden as ever.
    clickTab(w, w.tabPrice);
    auto* prices = w.findChild<DataGrid*>("grdPriceType");
    ASSERT_NE(prices, nullptr);
    // The grid exists once its page is shown but stays hidden, so its existence and its visibility
    // are checked separately.
    EXPECT_FALSE(prices->isVisible());
    // A move to another row reads the size set of that row into the grid shown later.
    w.setCurrentRow(1);
    clickTab(w, w.tabSize);
    auto* sizes = w.findChild<DataGrid*>("grdSize");
    ASSERT_NE(sizes, nullptr);
    EXPECT_TRUE(sizes->isVisible());
    EXPECT_EQ(sizes->view()->model()->rowCount(), w.sizeModel()->rowCount());
    // The sizes shown belong to the goods of the new row. Both keys are trimmed, so padding in
    // either table does not matter.
    EXPECT_EQ(w.sizeModel()->value(0, "MatID").toString().trimmed(),
              w.listModel()->value(1, "MatID").toString().trimmed());
    const int size1 = w.sizeModel()->fieldColumn("Size1");
    EXPECT_EQ(sizes->header()->model()->headerData(size1, Qt::Horizontal).toString(), "XXS|34|80");
    w.close();
}

TEST_F(GoodsReportWindow, LeavingANewStyleOffersTheSaveAndMovesOn)
{
    MsgRecorder msgs;
    TfrmMatListAll w;
    open(w, kAllRights);
    // The MatID "NEW" marks a style that has not been saved. The row is put straight into the
    // list, without the command 新增, and carries no KCode.
    const int added = w.listModel()->appendRow({{"MatID", "NEW"}, {"Code", "N1"}});
    w.setCurrentRow(added);
    // No and Yes both end on row 0 with the new row still listed. The difference is the second
    // message, which comes from the save that Yes starts.
    for (int answer : {IDNO, IDYES}) {
        msgs.messages.clear();
        msgs.answers = {answer};
        w.setCurrentRow(0);
        ASSERT_FALSE(msgs.messages.isEmpty());
        EXPECT_EQ(msgs.messages.first().text, "此款号为新增款号,请保存后再进行其它款号的修改\r\r,确认保存吗?");
        // Yes runs the save, which refuses a style without code; the row stays in the list.
        EXPECT_EQ(msgs.messages.size(), answer == IDYES ? 2 : 1);
        if (answer == IDYES)
            EXPECT_EQ(msgs.last(), "款号不能为空,请输入款号!");
        EXPECT_EQ(w.currentRow(), 0);
        EXPECT_EQ(w.listModel()->value(added, "MatID").toString(), "NEW");
        // Goes back to the new style, so the next pass has it to leave again.
        w.setCurrentRow(added);
    }
    // This leave asks once more, so an answer is queued; after it the current row is an ordinary
    // one.
    msgs.answers = {IDNO};
    w.setCurrentRow(0);
    // Other rows ask nothing.
    msgs.messages.clear();
    w.setCurrentRow(1);
    w.setCurrentRow(0);
    EXPECT_TRUE(msgs.messages.isEmpty());
    // The pending style wrote nothing, not even a size row.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM mmfsize WHERE MatID = 'NEW'"), "0");
    w.close();
}

TEST_F(GoodsReportWindow, ExportNeedsItsRightAndKeepsCodesAsText)
{
    QTemporaryDir dir;
    // Replaces the file dialog with a fixed path, so the export runs without a user. The lambda
    // holds the folder by reference, and TearDown clears it.
    SheetUi::PathAsker = [&dir](QWidget*, const QString&) { return dir.filePath("report.xlsx"); };
    MsgRecorder msgs;
    TfrmMatListAll w;
    open(w, kAllRights);
    w.btnExport->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_FALSE(QFile::exists(dir.filePath("report.xlsx")));
    // The right is added while the window is open and counts at the next click, so the button
    // checks the rights when it is pressed.
    w.RightsText += "导出,";
    // Narrows the list to a single row, so the first data row of the sheet must be C300.
    w.cbxID->setEditText("C300");
    w.btnCode->click();
    w.btnExport->click();
    SheetTable t;
    ASSERT_TRUE(ReadSheetFile(dir.filePath("report.xlsx"), t));
    EXPECT_EQ(t.text(SheetTitleRow, 3), "货品档案例表");
    const QVariantList titles = t.rows.value(SheetHeaderRow);
    // Columns are found by their titles and not by number, so the test does not depend on the
    // order of the layout. A missing title gives -1 and stops the test below.
    const int code = int(titles.indexOf(QVariant("货号")));
    const int price = int(titles.indexOf(QVariant("吊牌价")));
    ASSERT_GE(code, 0);
    ASSERT_GE(price, 0);
    // The code must come back as text, while the price must be a number that can be calculated
    // with.
    EXPECT_EQ(t.cell(SheetFirstDataRow, code), QVariant("C300"));
    EXPECT_EQ(t.cell(SheetFirstDataRow, price).toDouble(), 200.0);
    w.close();
}

namespace {

// Adds the rights for the commands new, save and delete to those for the prices; without them the
// commands answer with the message about missing rights.
const char* kStyleRights = "显示成本价,显示销售价,显示吊牌价,显示价格管理页面,新增,保存,删除,";

// Returns -1 when the colour is not listed. Tests use this to check that a deleted colour is gone.
int colourRow(const TfrmMatListAll& w, const QString& id)
{
    for (int r = 0; r < w.colorModel()->rowCount(); ++r)
        if (w.colorModel()->value(r, "ColorID").toString() == id)
            return r;
    return -1;
}

// A tick set in the colour grid, as the user's click does.
void tickColour(TfrmMatListAll& w, const QString& id, bool on)
{
    const int r = colourRow(w, id);
    ASSERT_GE(r, 0) << qPrintable(id);
    w.colorModel()->setData(w.colorModel()->index(r, w.colorModel()->fieldColumn("IsCheck")), on ? "1" : "0");
}

// The old text is selected first, so the typed keys replace it instead of being added to it.
// Leaving the box then hands the code to the row.
void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    leave(box);
}

void nameStyle(TfrmMatListAll& w, const QString& name)
{
    w.edtName->setEditText(name);
    leave(w.edtName);
}

} // namespace

// Adds what the style commands need: two colours in Model1, the order table POList that can mark a
// goods as used, and a home warehouse that a new style takes as its shop.
class StyleCommands : public GoodsReportWindow {
protected:
    void SetUp() override
    {
        GoodsReportWindow::SetUp();
        if (IsSkipped())
            return;
        EnsureFixtureTables({FixtureTable("POList", {"MatID"})});
        gLogin.HomeLocateId = "101";
        for (const auto& [id, name] : {std::pair{"01", "红"}, {"02", "蓝"}})
            ExecuteSQL("INSERT INTO Model1 (ModelID, Name) VALUES (?, ?)", {id, name});
    }
    // Finds a row by value, because a save reads the list again and row numbers from before may no
    // longer fit. Returns -1 if there is none.
    int rowOf(const TfrmMatListAll& w, const QString& field, const QString& value) const
    {
        for (int r = 0; r < w.listModel()->rowCount(); ++r)
            if (w.listModel()->value(r, field).toString() == value)
                return r;
        return -1;
    }
    // 新增, the style code and name typed, colours ticked, 保存.
    void newStyle(TfrmMatListAll& w, const QString& code, const QStringList& colours)
    {
        w.popNew->trigger();
        // A failed ASSERT ends only this helper, so callers check the message of the save
        // themselves before they go on.
        ASSERT_EQ(w.currentRow(), w.NewStyleRow());
        typeInto(w.DBEditEh7, code);
        nameStyle(w, "款名");
        for (const QString& c : colours)
            tickColour(w, c, true);
        w.popSave->trigger();
    }
};

TEST_F(StyleCommands, NewAndSaveMakeTheStyleWithItsColourRows)
{
    MsgRecorder msgs;
    {
        TfrmMatListAll w;
        open(w, kAllRights);
        const int rows = w.listModel()->rowCount();
        w.popNew->trigger();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
        EXPECT_EQ(w.listModel()->rowCount(), rows);
        w.close();
    }
    TfrmMatListAll w;
    open(w, kStyleRights);
    // The category chosen before 新增 decides the new style's SeriesID, and its name 上装 becomes the
    // first proposal for the style's name.
    clickCategory(w, "12");
    w.popNew->trigger();
    const int added = w.currentRow();
    ASSERT_EQ(added, w.NewStyleRow());
    EXPECT_EQ(w.DBEditEh7->text(), "新增款号");
    EXPECT_EQ(w.listModel()->value(added, "SeriesID").toString(), "12");
    EXPECT_EQ(w.listModel()->value(added, "Name").toString(), "上装");
    EXPECT_EQ(w.listModel()->value(added, "DeptID").toString(), "101");
    // Every colour, unticked; the size set of the goods shown before.
    ASSERT_EQ(w.colorModel()->rowCount(), 2);
    EXPECT_EQ(w.colorModel()->value(0, "IsCheck").toString(), "0");
    ASSERT_EQ(w.sizeModel()->rowCount(), 1);
    EXPECT_EQ(w.sizeModel()->value(0, "MatID").toString(), "NEW");

    msgs.clear();
    // With no colour ticked the save is refused and the new style stays open, so the same row can
    // be completed and saved below.
    w.popSave->trigger();
    EXPECT_EQ(msgs.last(), "颜色组的颜色不能为空!");
    typeInto(w.DBEditEh7, "S1");
    tickColour(w, "01", true);
    tickColour(w, "02", true);
    w.popSave->trigger();
    EXPECT_EQ(msgs.last(), "保存成功!");
    // The list is read again and shows the key row of the saved style.
    const QString key = w.listModel()->value(w.currentRow(), "MatID").toString();
    EXPECT_NE(key, "NEW");
    // The code of a goods row is the style code followed by the colour: S1 with colour 01 gives
    // S101, and with 02 S102.
    EXPECT_EQ(w.listModel()->value(w.currentRow(), "Code").toString(), "S101");
    EXPECT_EQ(w.NewStyleRow(), -1);
    // Saving makes one goods row for each ticked colour. Both carry the style code S1 and point
    // with KeyMatID to the row of the first colour.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE KCode = 'S1' AND KeyMatID = ?", {key}), "2");
    // Both rows belong to every warehouse, as the goods list stores goods.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE KCode = 'S1' AND LocateID = '1'"), "2");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMFColor WHERE MatID = ?", {key}), "2");
    EXPECT_GE(rowOf(w, "Code", "S102"), 0);
    w.close();
    // The mark "NEW" exists only in the buffers and is replaced by a real key on saving.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE MatID = 'NEW'"), "0");
}

TEST_F(StyleCommands, LeavingTheNewStyleKeepsItsBuffersAndYesSavesIt)
{
    MsgRecorder msgs;
    TfrmMatListAll w;
    open(w, kStyleRights);
    w.popNew->trigger();
    const int added = w.currentRow();
    typeInto(w.DBEditEh7, "T1");
    nameStyle(w, "款名");
    tickColour(w, "02", true);
    // With No the style is neither saved nor dropped; its buffers have to survive until the user
    // comes back to it.
    msgs.answers = {IDNO};
    w.setCurrentRow(0);
    EXPECT_EQ(w.colorModel()->rowCount(), 0); // the goods of row 0 has no colours
    // Back on the new style: its ticks are there again.
    w.setCurrentRow(added);
    ASSERT_EQ(w.colorModel()->rowCount(), 2);
    EXPECT_EQ(w.colorModel()->value(colourRow(w, "02"), "IsCheck").toString(), "1");
    // A second 新增 elsewhere goes back to the style being prepared.
    msgs.answers = {IDNO};
    w.setCurrentRow(1);
    w.popNew->trigger();
    EXPECT_EQ(w.currentRow(), added);
    // The new style is still the last row, so the count shows that the second 新增 added nothing.
    EXPECT_EQ(w.listModel()->rowCount(), added + 1);

    // The key of the target is remembered and not its row number, because the save reads the list
    // again before the move is finished.
    const QString target = w.listModel()->value(2, "MatID").toString();
    msgs.clear();
    msgs.answers = {IDYES};
    w.setCurrentRow(2);
    EXPECT_EQ(msgs.last(), "保存成功!");
    EXPECT_EQ(w.listModel()->value(w.currentRow(), "MatID").toString(), target);
    // Only colour 02 was ticked, so the style has the single code T102 and no T101.
    EXPECT_EQ(SQLFirstValue("SELECT Code FROM MMF WHERE KCode = 'T1'"), "T102");
    w.close();
}

TEST_F(StyleCommands, ColourGuardsAndDeletes)
{
    MsgRecorder msgs;
    TfrmMatListAll w;
    open(w, kStyleRights);
    newStyle(w, "U1", {"01", "02"});
    ASSERT_EQ(msgs.last(), "保存成功!");
    const QString key = w.listModel()->value(w.currentRow(), "MatID").toString();
    const QString blue = SQLFirstValue("SELECT MatID FROM MMF WHERE Code = 'U102'");
    // An order for the blue goods makes colour 02 count as used, while colour 01 is protected
    // because it is the key colour of the style.
    ExecuteSQL("INSERT INTO POList (MatID) VALUES (?)", {blue});

    // Unticking: the key colour and a used colour come back ticked.
    struct Case {
        const char* colour;
        const char* message;
    };
    for (const Case& c : {Case{"01", "此颜色不能取消,只能双击修改成别的颜色!"},
                          Case{"02", "此款号此颜色已经被使用,不能取消!"}}) {
        // The change goes into the model as a click would, and the refusal has to put the tick
        // back, so the cell is read again after the message.
        tickColour(w, c.colour, false);
        EXPECT_EQ(msgs.last(), c.message);
        EXPECT_EQ(w.colorModel()->value(colourRow(w, c.colour), "IsCheck").toString(), "1") << c.colour;
    }

    // Ctrl+D in the colour grid deletes the colour; a used one is refused.
    w.pgeData->setTabVisible(w.pgeData->indexOf(w.tabColor), true);
    w.pgeData->setCurrentWidget(w.tabColor);
    w.activateWindow();
    w.grdColor()->view()->setFocus();
    QApplication::processEvents();
    // The delete command acts on the grid that has the focus. With the focus in the list it would
    // go for the whole style and not for one colour.
    ASSERT_TRUE(w.grdColor()->isAncestorOf(w.focusWidget()));
    w.grdColor()->view()->setCurrentIndex(w.colorModel()->index(colourRow(w, "02"), 0));
    w.popDel->trigger();
    EXPECT_EQ(msgs.last(), "此款号此颜色已经被使用,不能删除!");
    // With the order gone, the same command on the same colour now goes through, so the use alone
    // was the obstacle.
    ExecuteSQL("DELETE FROM POList");
    w.popDel->trigger();
    EXPECT_EQ(colourRow(w, "02"), -1);
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE MatID = ?", {blue}), "0");
    EXPECT_EQ(rowOf(w, "MatID", blue), -1);
    // Removing the colour's goods row from the list must not move the user off the style being
    // worked on.
    EXPECT_EQ(w.listModel()->value(w.currentRow(), "MatID").toString(), key);
    w.close();
}

TEST_F(StyleCommands, DeleteAndCopyOfAStyle)
{
    MsgRecorder msgs;
    TfrmMatListAll w;
    open(w, kStyleRights);
    newStyle(w, "V1", {"01"});
    ASSERT_EQ(msgs.last(), "保存成功!");
    const QString source = w.listModel()->value(w.currentRow(), "MatID").toString();

    // 另存 of a new row is refused; of a saved style it prepares a copy.
    w.popNew->trigger();
    // The row just added has not been saved, so it cannot serve as the source of a copy.
    w.popCopy->trigger();
    EXPECT_EQ(msgs.last(), "当前无有效记录或未存盘,不能根据其生成新记录.");
    // Ctrl+D on the new row only takes it out of the list.
    const int rows = w.listModel()->rowCount();
    w.dbgrdData->view()->setFocus();
    w.popDel->trigger();
    EXPECT_EQ(w.listModel()->rowCount(), rows - 1);
    EXPECT_EQ(w.NewStyleRow(), -1);

    w.setCurrentRow(rowOf(w, "MatID", source));
    msgs.answers = {IDYES};
    w.popCopy->trigger();
    EXPECT_EQ(msgs.messages.at(msgs.count() - 1).text, "确定根据当前记录生成新的货品档案吗？");
    const int copy = w.currentRow();
    ASSERT_EQ(copy, w.NewStyleRow());
    // The copy starts with the style code of its source and with the same colour ticked. The code
    // is replaced below before saving, so V2 becomes a style beside V1.
    EXPECT_EQ(w.listModel()->value(copy, "KCode").toString(), "V1");
    EXPECT_EQ(w.colorModel()->value(colourRow(w, "01"), "IsCheck").toString(), "1");
    typeInto(w.DBEditEh7, "V2");
    w.popSave->trigger();
    EXPECT_EQ(msgs.last(), "保存成功!");
    // V201 is the style V2 with colour 01, the only tick taken over from the source.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMFColor WHERE MatID = (SELECT MatID FROM MMF WHERE Code = 'V201')"),
              "1");

    // 删除 of the style: the question, then its rows go.
    w.dbgrdData->view()->setFocus();
    // The saved copy is the current row at this point, so the source is selected by its key before
    // the delete.
    w.setCurrentRow(rowOf(w, "MatID", source));
    msgs.answers = {IDYES};
    w.popDel->trigger();
    EXPECT_TRUE(msgs.anyStartsWith("确认删除款号V1 吗?"));
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE KCode = 'V1'"), "0");
    EXPECT_EQ(rowOf(w, "MatID", source), -1);
    // The copy has rows of its own, so deleting V1 must leave V2 untouched.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE KCode = 'V2'"), "1");
    w.close();
}
