/*
 * Drives the goods category window through its own buttons and fields against a test database,
 * then compares the Series and MMF tables, the tree and the recorded messages with what is
 * expected. The fixture starts each test with a superuser login and the same small category tree,
 * and the helpers use plain SQL so that results are read apart from the window. A category is
 * selected before a button is clicked, because the buttons act on the selected node. The login,
 * the settings and the dialog result are globals shared with the window.
 */
#include "Globals.h"
#include "MasterDataWindows.h"
#include "MsgRecorder.h"
#include "TestDb.h"
#include "TestUser.h"
#include "WindowRegistry.h"
#include "ZEdit.h"
#include "fSeries.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

void addSeries(const QString& code, const QString& treeId, const QString& name)
{
    ExecuteSQL("INSERT INTO Series (SeriesID, TreeID, Name) VALUES (?, ?, ?)", {code, treeId, name});
}

// The goods number doubles as its Code, which is enough here because the tests look goods up by
// MatID.
void addGoods(const QString& matId, const QString& seriesId)
{
    ExecuteSQL("INSERT INTO MMF (MatID, Code, SeriesID) VALUES (?, ?, ?)", {matId, matId, seriesId});
}

QString seriesOf(const QString& matId)
{
    return LookupFieldValue("MMF", "MatID", matId, "SeriesID");
}

bool hasSeries(const QString& code)
{
    return KeyValueExists("Series", "SeriesID", code);
}

// The delivered root, 101 男装 with 101001 衬衫 below it, and 102 女装.
void resetCategories()
{
    // The root '1' stays so that the tree keeps its top node. The loop over cases calls this
    // again, so it must also clear what the previous case stored.
    ExecuteSQL("DELETE FROM Series WHERE SeriesID <> '1'");
    ExecuteSQL("DELETE FROM MMF");
    addSeries("101", "101", "男装");
    // SeriesID and TreeID are separate: the code is 101001, while the place in the tree is 10101,
    // below 101 because it begins with 101.
    addSeries("101001", "10101", "衬衫");
    addSeries("102", "102", "女装");
}

} // namespace

class SeriesWindow : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // statements below would run in a skipped test.
        if (IsSkipped())
            return;
        // A superuser passes the button rights, so the other tests don't depend on them; the
        // rights test logs in an ordinary user instead.
        gLogin = LoginState();
        gLogin.IsSuperUser = true;
        resetCategories();
    }
    void TearDown() override
    {
        gLogin = LoginState();
        // The settings outlive the test, and the menu test changes this label.
        gSettings.GoodsCategoryLabel = QStringLiteral("货品分类");
        DbTest::TearDown();
    }
    MsgRecorder msgs;
};

TEST_F(SeriesWindow, OpensFromTheMenuUnderTheCategoryLabel)
{
    gSettings.GoodsCategoryLabel = "商品类别";
    WindowRegistry windows;
    RegisterMasterDataWindows(windows);
    ASSERT_NE(windows.Find("actSeries"), nullptr);
    // Created without a parent, so the unique_ptr alone owns the window.
    std::unique_ptr<QWidget> opened(windows.Find("actSeries")->window.create(nullptr));
    auto* w = qobject_cast<TfrmSeries*>(opened.get());
    ASSERT_NE(w, nullptr);
    w->show();
    EXPECT_EQ(w->windowTitle(), "商品类别");
    EXPECT_EQ(w->pgeData->tabText(0), "商品类别");
    EXPECT_EQ(w->Label1->text(), "编 号");
    ASSERT_NE(w->NodeOfCode("101001"), nullptr);
    // 101 has a child, yet the tree opens with it collapsed.
    EXPECT_FALSE(w->NodeOfCode("101")->isExpanded());
}

// Renaming a category's code must carry its goods along or leave both as they were. Each case
// edits 101 and compares the goods and the category afterwards.
TEST_F(SeriesWindow, ACodeChangeTakesTheCategorysOwnGoodsInTheSameSave)
{
    struct Case {
        const char* what;
        const char* code;       // typed over 101
        const char* name;
        bool goodsUpdateFails;
        const char* goodsOf101; // the category of 101's goods afterwards
        const char* category;   // the code the category has afterwards
    };
    const Case cases[] = {
        {"new code", "109", "男装", false, "109", "109"},
        {"name only", "101", "男士", false, "101", "101"},
        {"goods update fails", "109", "男装", true, "101", "101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetCategories();
        addGoods("G1", "101");
        addGoods("G2", "101001");
        if (c.goodsUpdateFails) {
            // Goods filed under a code the category is about to take: the move collides.
            addGoods("G3", "109");
            // The index can be created because G1, G2 and G3 still have the different categories
            // 101, 101001 and 109. Moving G1 to 109 then makes a second row with 109 and fails.
            ExecuteSQL("CREATE UNIQUE INDEX UX_MMF_Series ON MMF (SeriesID)");
        }
        TfrmSeries w;
        w.show();
        w.SelectCode("101");
        w.btnEdit->click();
        w.edtID->setText(c.code);
        w.edtName->setText(c.name);
        msgs.clear();
        w.btnOK->click();
        EXPECT_EQ(seriesOf("G1"), c.goodsOf101);
        EXPECT_EQ(seriesOf("G2"), "101001"); // only exact matches move
        EXPECT_TRUE(hasSeries(c.category));
        // The old code survives only where the category kept it: after 101 became 109 it is gone,
        // after the name change or the failed save it is still there.
        EXPECT_EQ(hasSeries("101"), QString(c.category) == "101");
        if (c.goodsUpdateFails) {
            EXPECT_TRUE(msgs.anyStartsWith("SQL语句执行失败!"));
            EXPECT_EQ(msgs.last(), "数据保存失败!");
            ASSERT_NE(w.NodeOfCode("101"), nullptr);
            // The index has to go before the next test, whose goods could otherwise not share a
            // category.
            ExecuteSQL("DROP INDEX UX_MMF_Series");
            continue;
        }
        EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
        ASSERT_NE(w.NodeOfCode(c.category), nullptr);
        // The node shows the name with the code in brackets, for example "男装 (109)".
        EXPECT_EQ(w.NodeOfCode(c.category)->text(0), QString::fromUtf8(c.name) + " (" + c.category + ")");

        // A new child confirmed after the edit moves nothing.
        w.SelectCode(c.category);
        w.btnNew->click();
        w.edtName->setText("新品");
        // Cancel answers the question put on confirming; the new category is expected in the table
        // all the same.
        msgs.answers = {IDCANCEL};
        w.btnOK->click();
        EXPECT_TRUE(hasSeries(w.edtID->text()));
        EXPECT_EQ(seriesOf("G1"), c.goodsOf101);
        EXPECT_EQ(seriesOf("G2"), "101001");
    }
}

TEST_F(SeriesWindow, ACategoryWithGoodsBelowItStays)
{
    addGoods("G2", "101001");
    addGoods("G3", "102");
    TfrmSeries w;
    w.show();
    const char* refusal = "该系列下以经有货品,不能删除,删除后货品信息会丢失!";
    w.SelectCode("101");
    w.btnDel->click();
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), refusal);
    EXPECT_TRUE(hasSeries("101"));
    EXPECT_TRUE(hasSeries("101001"));
    EXPECT_NE(w.NodeOfCode("101"), nullptr);

    // 102 moved below 101 keeps its code: its goods still hold 101 back.
    ExecuteSQL("DELETE FROM MMF WHERE MatID = 'G2'");
    w.SelectCode("102");
    w.btnCutClick();
    w.SelectCode("101");
    w.btnPasteClick();
    // The move changes the parent in the tree but not the code. As 102 doesn't begin with 101,
    // goods below 101 can't be found by comparing code prefixes.
    ASSERT_EQ(w.NodeOfCode("102")->parent(), w.NodeOfCode("101"));
    w.SelectCode("101");
    msgs.clear();
    w.btnDel->click();
    EXPECT_EQ(msgs.last(), refusal);
    EXPECT_TRUE(hasSeries("102"));

    // Without goods the category goes with its subtree after the question.
    ExecuteSQL("DELETE FROM MMF");
    w.SelectCode("101");
    msgs.clear();
    w.btnDel->click();
    EXPECT_EQ(msgs.last(), "确定要删除“101”?");
    // No answer was queued, so the recorder's default one let the deletion run. It takes 102 as
    // well, which now belongs to the subtree.
    for (const char* code : {"101", "101001", "102"})
        EXPECT_FALSE(hasSeries(code)) << code;
    EXPECT_TRUE(hasSeries("1"));
}

TEST_F(SeriesWindow, ThePickerKeepsTheCategoryRights)
{
    LogInTestUser("007", "李四", "101");
    // A right can only be granted for a button that has its own row below the Series function,
    // matched here by the start of TreeID.
    for (const char* button : {"新增", "修改", "删除", "打印", "查找"})
        EXPECT_TRUE(SQLHasRows("SELECT f.FunctionID FROM FunctionEx f, FunctionEx w WHERE w.FunctionID = 'Series' "
                               "AND f.TreeID LIKE w.TreeID || '%' AND f.Name = ?",
                               {QString::fromUtf8(button)}))
            << button;
    // 新增 is left out on purpose, so the same login shows one refused and one permitted button.
    GrantTestFunction("007", "Series", "修改,删除");
    TfrmSeries w;
    w.f_bPickMode = true;
    w.show();
    w.SelectCode("101");
    w.btnNew->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_FALSE(w.pgeData->isVisibleTo(&w));
    // The one child is 101001, so the refused click added no node.
    EXPECT_EQ(w.NodeOfCode("101")->childCount(), 1);

    // 修改 is granted; the picker still returns the chosen code.
    msgs.clear();
    w.btnEdit->click();
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_TRUE(w.pgeData->isVisibleTo(&w));
    w.btnExit->click();
    EXPECT_EQ(gDialog.PickedValue, "101");
}
