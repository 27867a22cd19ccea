/*
 * Runs the stock-in and stock-out type trees through the same steps, as one window class derives
 * from the other. A small table describes both trees, and the helpers open the matching window and
 * read positions back. The tests cover the limit of two levels below the root, cut and paste,
 * deleting a type that bills use, and renumbering with its own right. A type has a code and
 * separately a TreeID for its place, and the two can drift apart after a move.
 */
#include "CodeTreeFixtures.h"
#include "FixtureTables.h"
#include "TestUser.h"
#include "ZEdit.h"
#include "fEditNumber.h"
#include "fInType.h"
#include "fOutType.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Compared with the whole message, so the \r\r in the middle has to stay as it is.
const QString kInLevel = QStringLiteral(
    "入库类型只有两级，第1级作为月结报表汇总，第2级作为明细\r\r如果确实需要多级入库类型，请与软件供应商联系...");
const QString kOutLevel = QStringLiteral(
    "出货类型只有两级，第1级作为月结报表汇总，第2级作为明细\r\r如果确实需要多级出货类型，请与软件供应商联系...");

// What differs between the two trees. The flag stockIn chooses the window class and the expected
// texts.
struct TypeTree {
    const char* table;
    const char* key;
    bool stockIn;
};
// Some tests take an entry by position, so stock-in has to stay first.
const TypeTree kTypeTrees[] = {{"InType", "InTypeID", true}, {"OutType", "OutTypeID", false}};

// Returned as the base type, which lets every test treat both windows alike.
std::unique_ptr<TfrmInType> openTree(const TypeTree& t)
{
    std::unique_ptr<TfrmInType> w;
    if (t.stockIn)
        w = std::make_unique<TfrmInType>();
    else
        w = std::make_unique<TfrmOutType>();
    w->show();
    return w;
}

QString treeIdOf(const TypeTree& t, const QString& code)
{
    return LookupFieldValue(t.table, t.key, code, "TreeID");
}

// Drives the next modal renumbering window: checks what it was given, types the new code, confirms.
void answerEditNumber(const QString& kind, const QString& oldCode, const QString& newCode, bool* opened)
{
    // Captures by value, because the timer fires after this function has returned. Only "opened"
    // is a pointer, and the caller's variable must still exist at that moment.
    QTimer::singleShot(0, [=] {
        auto* e = qobject_cast<TfrmEditNumber*>(QApplication::activeModalWidget());
        ASSERT_NE(e, nullptr);
        *opened = true;
        EXPECT_EQ(e->CodeKind, kind);
        EXPECT_EQ(e->edtID->text(), oldCode);
        e->edtNewID->setText(newCode);
        e->btnOK->click();
    });
}

} // namespace

class TypeTreeWindows : public CodeTreeWindowTest {
protected:
    void addRows() override
    {
        // The bill tables carry just the type column, which is what the checks on deleting and
        // renumbering look at.
        EnsureFixtureTables({FixtureTable("MatIN", {"InTypeID"}), FixtureTable("MatOut", {"OutTypeID"})});
        // 1 > 11 > 111, and 12, in both trees.
        for (const TypeTree& t : kTypeTrees)
            for (const char* code : {"11", "111", "12"})
                ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2, TreeID, Name) VALUES (?, ?, ?)")
                               .arg(QString::fromLatin1(t.table), QString::fromLatin1(t.key)),
                           {code, code, QStringLiteral("类型") + code});
    }
};

// 1 is the root, 11 the first level and 111 the second, so a new node below 111 is refused and one
// below 11 is allowed.
TEST_F(TypeTreeWindows, TwoLevelsBelowTheRoot)
{
    for (const TypeTree& t : kTypeTrees) {
        auto w = openTree(t);
        EXPECT_EQ(w->tvwData->topLevelItem(0)->text(0), t.stockIn ? "入库类型 (1)" : "出货类型 (1)");
        EXPECT_EQ(w->windowTitle(),
                  t.stockIn ? "入库类型(如生产入库、采购入库、配货入库等)" : "出库类型(如销售出库、配货出库等)");
        EXPECT_EQ(w->btnLocate->text(), "修改编号");
        EXPECT_EQ(w->btnLocate->toolTip(), "修改记录编号");

        w->SelectCode("111");
        msgs.clear();
        w->btnNew->click();
        EXPECT_EQ(msgs.last(), t.stockIn ? kInLevel : kOutLevel) << t.table;
        EXPECT_TRUE(w->pgeData->isHidden()) << t.table;

        w->SelectCode("11");
        msgs.clear();
        w->popNew->trigger();
        EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
        // 111 is taken, so the next code below 11 is 112.
        EXPECT_EQ(w->edtID->text(), "112") << t.table;
        EXPECT_FALSE(w->edtID->isReadOnly());
        w->edtName->setText("外购");
        // Cancel answers the question after saving. The new type is stored nevertheless.
        msgs.answers = {IDCANCEL};
        w->btnOK->click();
        EXPECT_EQ(treeIdOf(t, "112"), "112") << t.table;

        // 修改 keeps the code.
        w->SelectCode("12");
        w->btnEdit->click();
        EXPECT_TRUE(w->edtID->isReadOnly()) << t.table;
    }
}

// Moves whole branches. Both trees refuse a target on the second level, but only stock-in also
// counts the levels that the moved node brings along.
TEST_F(TypeTreeWindows, PastingAFirstLevelTypeWithChildren)
{
    for (const TypeTree& t : kTypeTrees) {
        auto w = openTree(t);
        // Below a second-level type: refused in both.
        w->SelectCode("12");
        w->btnCutClick();
        w->SelectCode("111");
        msgs.clear();
        w->btnPasteClick();
        EXPECT_EQ(msgs.last(), t.stockIn ? kInLevel : kOutLevel) << t.table;
        EXPECT_EQ(treeIdOf(t, "12"), "12");

        // 11 with its child below 12: refused for stock-in, a third level for stock-out.
        w->SelectCode("11");
        w->btnCutClick();
        w->SelectCode("12");
        msgs.clear();
        w->btnPasteClick();
        if (t.stockIn) {
            // The reason comes first and is followed by the general text on the two levels.
            EXPECT_EQ(msgs.last(), QStringLiteral("你剪切或复制的节点带有下级，粘贴后级数会大于2!\r\r") + kInLevel);
            EXPECT_EQ(treeIdOf(t, "11"), "11");
            EXPECT_EQ(treeIdOf(t, "111"), "111");
        } else {
            EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
            // 11 becomes the first child of 12 and gets TreeID 121, and its own child follows as
            // 1211. The codes 11 and 111 stay, so the nodes are still found by them.
            EXPECT_EQ(treeIdOf(t, "11"), "121");
            EXPECT_EQ(treeIdOf(t, "111"), "1211");
            ASSERT_NE(w->NodeOfCode("111"), nullptr);
            EXPECT_EQ(w->NodeOfCode("111")->parent(), w->NodeOfCode("11"));
            EXPECT_EQ(w->NodeOfCode("11")->parent(), w->NodeOfCode("12"));
        }
    }
}

// Each tree looks only at its own bill table. Type 12 is used by a stock-out bill, so it stays
// there but can be deleted as a stock-in type.
TEST_F(TypeTreeWindows, DeleteIsRefusedWhileABillHeaderNamesTheType)
{
    ExecuteSQL("INSERT INTO MatIN (InTypeID) VALUES ('111')");
    ExecuteSQL("INSERT INTO MatOut (OutTypeID) VALUES ('12')");
    auto in = openTree(kTypeTrees[0]);
    // 11 only through its child.
    expectDeleteRefused(*in, {"111", "11"}, "此入库类型已经使用,不能删除");
    auto out = openTree(kTypeTrees[1]);
    expectDeleteRefused(*out, {"12"}, "此进货类型已经使用,不能删除");
    // Stock-in type 12 is named only as a stock-out type: it goes.
    expectDeleted(*in, "12");
}

// The user holds only the right 修改编号 at first, and later other rights without it, so the button is
// shown to depend on exactly this one.
TEST_F(TypeTreeWindows, RenumberingNeedsItsOwnButtonRight)
{
    ExecuteSQL("INSERT INTO MatIN (InTypeID) VALUES ('11')");
    // From here on a named user with granted rights is logged in, so each button depends on the
    // grants below.
    LogInTestUser("007", "李四", "101");
    GrantTestFunction("007", "InType", "修改编号,");
    {
        TfrmInType w;
        w.f_bPickMode = true;
        w.show();
        w.SelectCode("11");
        bool opened = false;
        answerEditNumber("InType", "11", "19", &opened);
        w.btnLocate->click();
        EXPECT_TRUE(opened);
        EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
        EXPECT_EQ(w.NodeOfCode("11"), nullptr);
        ASSERT_NE(w.NodeOfCode("19"), nullptr);
        EXPECT_EQ(w.NodeOfCode("19")->text(0).trimmed(), "类型11 (19)");
        // The child keeps its code 111 and hangs below the renumbered parent.
        EXPECT_EQ(w.NodeOfCode("111")->parent(), w.NodeOfCode("19"));
        EXPECT_EQ(w.tvwData->topLevelItem(0)->text(0), "入库类型 (1)");
        // The bill that named 11 now names 19.
        EXPECT_EQ(SQLFirstValue("SELECT InTypeID FROM MatIN"), "19");

        // The root keeps its code.
        w.SelectCode("1");
        // The right is there, so the refusal comes from the root alone.
        w.popLocate->trigger();
        EXPECT_EQ(msgs.last(), "根节点编号不能修改!");
    }

    // 查找 is not 修改编号.
    ExecuteSQL("DELETE FROM GrantFunc");
    // The old grants were deleted first, so 修改编号 is no longer among the user's rights.
    GrantTestFunction("007", "InType", "查找,新增,");
    TfrmInType w;
    w.f_bPickMode = true;
    w.show();
    w.SelectCode("19");
    // A renumbering window that opened anyway is closed and reported.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* opened = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a window opened: " << opened->metaObject()->className();
            opened->close();
        }
    });
    // The button and the menu entry are separate ways to the same action, and each must be
    // refused.
    for (auto press : {std::function<void()>([&] { w.btnLocate->click(); }),
                       std::function<void()>([&] { w.popLocate->trigger(); })}) {
        msgs.clear();
        // Started before the press, because a window that did open would block there and only the
        // timer could close it.
        guard.start(0);
        press();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    }
    // The code from the first half is still in place after both refused attempts.
    EXPECT_TRUE(KeyValueExists("InType", "InTypeID", "19"));
}
