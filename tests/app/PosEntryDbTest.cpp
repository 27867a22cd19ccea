// 销售管理 → 商品销售 as the program binds it on a fresh database: the cashier
// window opens as a top-level window in hold slot 0 under the right "Pos",
// the main window waits disabled while other windows still take keys, and
// closing the cashier window gives the main window back; its keys follow the
// right words granted under "Pos".

#include "DataGrid.h"
#include "FormStyle.h"
#include "HeldBills.h"
#include "MainMenu.h"
#include "MainWindowTest.h"
#include "Schema.h"
#include "SqlServices.h"
#include "fGrant.h"
#include "fPosBillDOS.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>

namespace {

class PosEntry : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        gLogin.HomeLocateId = QStringLiteral("101");
        InsertRow("MMF", {{"MatID", "P1"}, {"Code", "S100"}, {"KeyMatID", "P1"}, {"Name", "衬衫"}, {"BarCode", "6901"},
                          {"RetailPrice", "99"}, {"QuotePrice", "120"}});
    }
    static TfrmPosBillDOS* cashierWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* pos = qobject_cast<TfrmPosBillDOS*>(w); pos && pos->isVisible())
                return pos;
        return nullptr;
    }
    // What the test checks while the cashier window is open.
    void whileOpen(TfrmPosBillDOS* pos)
    {
        ASSERT_NE(pos, nullptr);
        EXPECT_FALSE(form->isEnabled());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(pos->property("PosWindowIndex").toInt(), 0);
        EXPECT_EQ(pos->HoldSlot, 0);
        EXPECT_EQ(pos->RightsText.left(2), "-1");
        EXPECT_EQ(pos->parentWidget(), nullptr);

        QStringList shown;
        for (const DataGridColumn& c : pos->grdList->columns())
            if (c.visible)
                shown << c.fieldName;
        EXPECT_EQ(shown, FormStyle::GetVisibleFieldNames("PosBillDOS"));

        pos->edtMatCode->setText("690102");
        QTest::keyClick(pos->edtMatCode, Qt::Key_Return);
        pos->edtMatCode->setText("DJ/50");
        QTest::keyClick(pos->edtMatCode, Qt::Key_Return);
        ASSERT_EQ(pos->Sale().Lines.size(), 2);
        EXPECT_EQ(pos->Sale().Lines[0].Code, "S100");
        EXPECT_EQ(pos->Sale().Lines[0].SizeField, "Size2");
        EXPECT_EQ(pos->Sale().Lines[1].Code, "Dj");
        EXPECT_FALSE(pos->Sale().Lines[1].MatID.isEmpty());
        EXPECT_EQ(pos->lblTotalSum->text(), "149.00");

        // Another window opened meanwhile takes keys.
        QLineEdit other;
        other.setWindowTitle("other");
        other.show();
        QTest::keyClicks(&other, "abc");
        EXPECT_EQ(other.text(), "abc");
        // The cashier's keys stay in the cashier's window.
        QTest::keyClick(&other, Qt::Key_Return);
        EXPECT_EQ(pos->Sale().Lines.size(), 2);
    }
};

} // namespace

TEST_F(PosEntry, TheMenuRunsTheCashierWindowBesideADisabledMainWindow)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    // Barcodes: four characters of goods, two of size number.
    gSettings.OptBarcodeID = false;
    gSettings.OptBarColorFix = false;
    gSettings.OptBarColor = 4;
    gSettings.OptBarSize = 2;
    gSettings.OptSizeRule = "按尺码序号";

    // The entry sits in 销售管理.
    QAction* entry = nullptr;
    for (QAction* a : f->menuBar()->actions())
        if (a->text() == "销售管理" && a->menu())
            for (QAction* item : a->menu()->actions())
                if (item->objectName() == "actPos")
                    entry = item;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "商品销售");

    // Without the right nothing opens.
    entry->trigger();
    EXPECT_TRUE(msgs.last().startsWith("对不起,你没有操作本功能的权限!")) << qPrintable(msgs.last());
    EXPECT_EQ(cashierWindow(), nullptr);

    grant("Pos", "打印模板设置");
    bool checked = false;
    QTimer::singleShot(0, f, [&] {
        TfrmPosBillDOS* pos = cashierWindow();
        whileOpen(pos);
        checked = true;
        if (pos)
            pos->close();
    });
    entry->trigger(); // returns once the cashier window is gone
    EXPECT_TRUE(checked);
    flushDeletes();
    EXPECT_EQ(cashierWindow(), nullptr);
    EXPECT_TRUE(f->isEnabled());
}

TEST_F(PosEntry, TheCashierKeysFollowTheGrantedRightWords)
{
    // The thirteen words sit under the delivered node "Pos" of the grant window.
    const QString pos = LookupFieldValue("FunctionEx", "FunctionID", "Pos", "TreeID").trimmed();
    ASSERT_FALSE(pos.isEmpty());
    {
        TfrmGrant g;
        ASSERT_TRUE(g.SetTarget("007", "李四"));
        QTreeWidgetItem* node = g.ItemOf(pos);
        ASSERT_NE(node, nullptr);
        QStringList children;
        // An item reads mark, name and tree code: "× 打折 (101020110)".
        static const QRegularExpression shown(QStringLiteral("^\\S+ (.+) \\(\\d+\\)$"));
        for (int i = 0; i < node->childCount(); ++i)
            children << shown.match(node->child(i)->text(0)).captured(1);
        for (const char* word : {"选择业务员", "查库存", "查单", "促销信息", "修改单价", "修改数量", "修改出货类型",
                                 "查看积分表", "打折", "折上折", "单项打折", "一口价", "重打小票"})
            EXPECT_TRUE(children.contains(QString::fromUtf8(word))) << word << qPrintable(children.join(","));
    }

    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    grant("Pos", "打折");
    QStringList opened;
    auto run = [&](const std::function<void(TfrmPosBillDOS*)>& keys) {
        bool checked = false;
        QTimer::singleShot(0, f, [&] {
            TfrmPosBillDOS* w = cashierWindow();
            if (w) {
                w->ShowModalWindow = [&opened](QWidget* window) {
                    opened << window->windowTitle();
                    delete window;
                };
                keys(w);
                checked = true;
                w->close();
            }
        });
        f->RunEntry(*FindMainMenuEntry("actPos"));
        flushDeletes();
        EXPECT_TRUE(checked);
    };
    run([&](TfrmPosBillDOS* w) {
        QTest::keyClick(w->edtMatCode, Qt::Key_F8);
        EXPECT_TRUE(w->pnlDiscount->isVisible());
        w->btnDiscountCancelClick();
        msgs.clear();
        QTest::keyClick(w->edtMatCode, Qt::Key_F2, Qt::ControlModifier);
        EXPECT_EQ(msgs.last(), "你无此权限!");
        EXPECT_FALSE(w->pnlDiscountEx->isVisible());
        QTest::keyClick(w->edtMatCode, Qt::Key_F12);
        EXPECT_EQ(msgs.last(), "你无此权限!");
    });
    EXPECT_TRUE(opened.isEmpty());

    grant("Pos", "查看积分表");
    grant("POS_Gift", "新增");
    run([&](TfrmPosBillDOS* w) {
        msgs.clear();
        QTest::keyClick(w->edtMatCode, Qt::Key_F12);
        EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    });
    EXPECT_EQ(opened, QStringList{"积分礼品档案"});
    EXPECT_TRUE(f->isEnabled());

    // A held sale's window outlives the first one; the main window waits for both.
    run([&](TfrmPosBillDOS* w) { QTest::keyClick(w->edtMatCode, Qt::Key_F6); });
    EXPECT_EQ(msgs.last(), "当前挂单号为 1");
    auto* held = qobject_cast<TfrmPosBillDOS*>(HeldBills::FormAt(1));
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->isVisible());
    EXPECT_EQ(held->parentWidget(), nullptr);
    EXPECT_EQ(HeldBills::FormAt(0), nullptr);
    EXPECT_FALSE(f->isEnabled());
    held->close();
    flushDeletes();
    EXPECT_EQ(cashierWindow(), nullptr);
    EXPECT_TRUE(f->isEnabled());
}
