// The data selection dialog over rows of a statement.

#include "TestDb.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "SqlServices.h"
#include "ZEdit.h"
#include "fSelectData1.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QToolButton>

// The dialog is never run modally here: run() installs ExecHook, which gets the dialog that Run()
// has filled, lets the test act on it and hands back a result. The outcome is then read from
// d.result() and gDialog.PickedValue.
class TfrmSelectData1DbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp ends just that function, so the derived SetUp has to ask
        // before it touches the database.
        if (IsSkipped())
            return;
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\SelectDataTest\\FormFormat\\");
        // B1 is a whole key and also the beginning of B10, which lets the tests tell moving to a
        // key from filtering by a prefix.
        for (const auto& [poid, shop] : {std::pair{"B1", "101"}, {"B10", "102"}, {"C1", "103"}})
            ExecuteSQL("INSERT INTO BH (POID, LocateID) VALUES (?, ?)", {poid, shop});
    }
    void TearDown() override
    {
        // The hook is static and holds references to the locals of run(), so it must not outlive
        // the test.
        TfrmSelectData1::ExecHook = nullptr;
        DbTest::TearDown();
    }
    // Shows the dialog on text and lets look act on it, then chooses.
    int run(TfrmSelectData1& d, const QString& text, const std::function<void(TfrmSelectData1&)>& look)
    {
        d.SqlText = text;
        TfrmSelectData1::ExecHook = [&](TfrmSelectData1& shown) {
            look(shown);
            // This is merely what the hook reports to Run(). A click on btnSave inside look still
            // leaves d.result() at Accepted.
            return int(QDialog::Rejected);
        };
        return d.Run();
    }
    MsgRecorder msgs;
};

TEST_F(TfrmSelectData1DbTest, ListsFiltersAndHidesColumnsWithoutACaption)
{
    if (IsSkipped())
        return;
    TfrmSelectData1 d;
    // The text before "select" becomes the window title, '%s' is the place of the filter, and the
    // captions after the five percent signs go to the columns in order. Here two captions meet
    // four columns, so SupplyID and n are hidden.
    run(d, "选择单据select POID, LocateID, SupplyID, 1 AS n FROM BH WHERE POID like '%s' ORDER BY POID%%%%%;单号;店号",
        [&](TfrmSelectData1& s) {
            EXPECT_EQ(s.windowTitle(), "选择单据");
            EXPECT_TRUE(s.cbxSameData->isHidden());
            EXPECT_EQ(s.qryList->rowCount(), 3);
            EXPECT_EQ(s.KeyFieldName.toLower(), "poid");
            EXPECT_EQ(s.Label1->text(), "单号：");
            const QList<DataGridColumn> c = s.dbgList->columns();
            ASSERT_EQ(c.size(), 4);
            EXPECT_TRUE(c[0].visible && c[1].visible);
            EXPECT_FALSE(c[2].visible || c[3].visible);
            for (int i = 0; i < 4; ++i)
                EXPECT_LE(s.dbgList->columnWidth(i), 100);
            s.edtBM->setText("B1"); // a listed key: only moves there
            EXPECT_EQ(s.qryList->rowCount(), 3);
            // With the trailing space the text is no listed key, so it filters: B1 and B10 remain.
            s.edtBM->setText("B1 ");
            EXPECT_EQ(s.qryList->rowCount(), 2);
            // The quotes have to be taken as part of the searched text. No key begins with it, so
            // the list is empty and, as checked at the end, no message appears.
            s.edtBM->setText("x' OR '1'='1");
            EXPECT_EQ(s.qryList->rowCount(), 0);
            s.edtBM->setText("C");
            ASSERT_EQ(s.qryList->rowCount(), 1);
            s.btnSave->click();
        });
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(gDialog.PickedValue, "C1");
    EXPECT_TRUE(msgs.messages.isEmpty());

    // Enter in the filter chooses the current row.
    TfrmSelectData1 typed;
    run(typed, "select POID FROM BH WHERE POID like '%s' ORDER BY POID%%%%%;单号", [](TfrmSelectData1& s) {
        // B10 is a listed key, so the current row moves from B1 to B10 before Enter picks it.
        s.edtBM->setText("B10");
        QTest::keyClick(s.edtBM, Qt::Key_Return);
    });
    EXPECT_EQ(typed.result(), QDialog::Accepted);
    EXPECT_EQ(gDialog.PickedValue, "B10");

    // 返回 clears the pick.
    TfrmSelectData1 back;
    run(back, "select POID FROM BH WHERE POID like '%s'%%%%%;x;单号", [](TfrmSelectData1& s) { s.btnExit->click(); });
    EXPECT_EQ(back.result(), QDialog::Rejected);
    // The run before left B10 in the global, so an empty value shows that it was cleared.
    EXPECT_TRUE(gDialog.PickedValue.isEmpty());
}

TEST_F(TfrmSelectData1DbTest, TextWithoutTheMarkerIsAProgramErrorAndListsNothing)
{
    if (IsSkipped())
        return;
    TfrmSelectData1 d;
    run(d, "select POID FROM BH WHERE POID like '%s'", [](TfrmSelectData1& s) {
        EXPECT_EQ(s.qryList->rowCount(), 0);
        EXPECT_FALSE(s.OpenList());
    });
    EXPECT_EQ(msgs.last(), "程序错误，请告诉程序员！");
    EXPECT_EQ(msgs.messages.last().caption, "提示");
}

TEST_F(TfrmSelectData1DbTest, SameBillTickingKeepsOnlyTheClickedBillsRows)
{
    if (IsSkipped())
        return;
    // Listed by ID, rows 0 and 1 belong to B1 and row 2 to C1; the tick strings below follow that
    // order.
    ExecuteSQL("INSERT INTO bhlist (POID, MatID) VALUES ('B1', 'M1'), ('B1', 'M2'), ('C1', 'M3')");
    TfrmSelectData1 d;
    d.cbxSameData->setVisible(true);
    run(d, "select 0 AS ischecked, d.POID, d.MatID FROM bhlist d WHERE d.POID like '%s' ORDER BY d.ID%%%%%;x;选;单号",
        [&](TfrmSelectData1& s) {
            ASSERT_EQ(s.qryList->rowCount(), 3);
            EXPECT_EQ(s.KeyFieldName.toLower(), "poid");
            auto ticks = [&] {
                QString t;
                for (int r = 0; r < 3; ++r)
                    t += CachedTableModel::IsTicked(s.qryList->value(r, "ischecked")) ? '1' : '0';
                return t;
            };
            s.TickRow(2, true);
            EXPECT_EQ(ticks(), "001");
            // The second argument is not the new state: row 0 gets ticked although false is
            // passed. Its bill mate row 1 is ticked with it and C1 loses its tick, so "001" turns
            // into "110".
            s.TickRow(0, false);
            EXPECT_EQ(ticks(), "110");
            s.TickRow(1, true); // a ticked row only unticks
            EXPECT_EQ(ticks(), "100");
            // Without the rule a tick touches one row and leaves other bills alone: "100" becomes
            // "101".
            s.cbxSameData->setChecked(false);
            s.TickRow(2, true);
            EXPECT_EQ(ticks(), "101");
            EXPECT_EQ(s.CheckedRows().size(), 2);
        });
}
