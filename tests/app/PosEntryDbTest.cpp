// 销售管理 → 商品销售 as the program binds it on a fresh database: the cashier
// window opens as a top-level window in hold slot 0 under the right "Pos",
// the main window waits disabled while other windows still take keys, and
// closing the cashier window gives the main window back.

#include "DataGrid.h"
#include "FormStyle.h"
#include "MainMenu.h"
#include "MainWindowTest.h"
#include "Schema.h"
#include "fPosBillDOS.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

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
