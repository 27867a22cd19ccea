// The goods find dialogs driven through their fields: the condition handed to
// the list, the category code check, a picker and the never-ordered group.

#include "../GoodsPickFixtures.h"
#include "MsgRecorder.h"
#include "TestUser.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "ZListView.h"
#include "fBaseData.h"
#include "fMMFFind.h"
#include "fMMFFindAll.h"
#include "fSeries.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Puts the condition to use as a list would: its text goes behind WHERE and its parameters are
// bound with it. An empty condition adds no WHERE, so all goods come back. Sorting by MatID gives
// the comparisons a fixed order.
QStringList matIdsOf(const SqlCondition& c)
{
    QString sql = QStringLiteral("SELECT MatID FROM MMF");
    if (!c.isEmpty())
        sql += QStringLiteral(" WHERE ") + c.sql;
    QSqlQuery q = OpenPassedOn(sql + QStringLiteral(" ORDER BY MatID"), c.params);
    QStringList out;
    while (q.next())
        out << FieldText(q, 0);
    return out;
}

} // namespace

// Goods 000001 and 000002 share the name 衬衫 and differ in state, so a search by name and by 在用 has
// to apply both conditions to end at 000001 alone.
class GoodsFindDialogs : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        LoggedInDbTest::SetUp();
        if (IsSkipped())
            return;
        EnsureGoodsPickTables();
        AddSeriesNode("101", "101", "男装");
        AddGoods({"000001", "A12", "衬衫", "CS", "A12001", "101"});
        AddGoods({"000002", "B12", "衬衫", "CS", "", "1", "停用"});
        AddGoods({"000003", "C30", "长裤", "CK", "", "1"});
    }
};

// The dialogs answer through the global gDialog: DialogConfirmed is 1 after OK and 2 after Cancel,
// and FindConditionSql holds the condition.
TEST_F(GoodsFindDialogs, ConfirmHandsTheConditionToTheList)
{
    TfrmMMFFind w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "查询条件");
    EXPECT_GE(w.edtID->findText("A12"), 0); // the style codes are offered
    w.edtNM->setText("衬衫");
    w.edtState->setCurrentText("在用");
    w.btnOK->click();
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    EXPECT_EQ(matIdsOf(gDialog.FindConditionSql), QStringList{"000001"});

    // Reopened, the inputs are back; cleared and confirmed, every goods comes.
    TfrmMMFFind again;
    again.show();
    EXPECT_EQ(again.edtNM->text(), "衬衫");
    again.btnClear->click();
    again.btnOK->click();
    EXPECT_TRUE(gDialog.FindConditionSql.isEmpty());
    EXPECT_EQ(matIdsOf(gDialog.FindConditionSql).size(), 3);
}

TEST_F(GoodsFindDialogs, CategoryCodeIsChecked)
{
    MsgRecorder msgs;
    TfrmMMFFind w;
    w.show();
    // Focus events reach the boxes only in an active window, so the test waits for activation
    // before it moves the focus; otherwise the check on leaving would not run.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.edtSeriesID->setFocus();
    w.edtSeriesID->setText("101");
    // The category name follows the code while it is being entered, before the focus leaves the
    // box.
    EXPECT_EQ(w.edtSeries->text(), "男装");
    w.edtNM->setFocus();
    EXPECT_EQ(msgs.count(), 0);

    w.edtSeriesID->setFocus();
    w.edtSeriesID->setText("1");
    w.edtNM->setFocus();
    EXPECT_EQ(msgs.count(), 0);

    w.edtSeriesID->setFocus();
    w.edtSeriesID->setText("999");
    w.edtNM->setFocus();
    EXPECT_EQ(msgs.last(), "无此编号，请重输！\r\r缺省值为1");
    EXPECT_TRUE(w.edtSeriesID->hasFocus());
    // A picker or another window taking the focus checks nothing.
    {
        const int told = msgs.count();
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(w.edtSeriesID, &away);
        EXPECT_EQ(msgs.count(), told);
    }
}

TEST_F(GoodsFindDialogs, F2OpensThePickerOfTheField)
{
    ExecuteSQL("INSERT INTO Model2 (ModelID, Name) VALUES ('001', '好牌子')");
    TfrmMMFFind w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.edtModel1->setFocus();
    // The picker runs modally inside keyClick, so its handling is scheduled first. The timer fires
    // in the picker's own event loop, chooses a row and closes it; without that keyClick would not
    // return. A failed ASSERT here leaves only the lambda.
    QTimer::singleShot(0, [] {
        auto* p = qobject_cast<TfrmBaseData*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->windowTitle(), "选择品牌");
        for (int i = 0; i < p->lvwData->topLevelItemCount(); ++i)
            if (p->lvwData->topLevelItem(i)->text(0) == "001")
                p->lvwData->setCurrentItem(p->lvwData->topLevelItem(i));
        p->btnOK->click();
    });
    QTest::keyClick(w.edtModel1, Qt::Key_F2);
    // The brand box receives the name of the chosen row and not its code 001, unlike the category
    // box below, which takes the code and shows the name beside it.
    EXPECT_EQ(w.edtModel1->text(), "好牌子");

    QTimer::singleShot(0, [] {
        auto* tree = qobject_cast<TfrmSeries*>(QApplication::activeModalWidget());
        ASSERT_NE(tree, nullptr);
        tree->SelectCode("101");
        tree->btnExit->click();
    });
    QTest::mouseDClick(w.edtSeriesID, Qt::LeftButton);
    EXPECT_EQ(w.edtSeriesID->text(), "101");
    EXPECT_EQ(w.edtSeries->text(), "男装");
    w.btnCancel->click();
    EXPECT_EQ(gDialog.DialogConfirmed, 2);
}

TEST_F(GoodsFindDialogs, FindAllLeavesOutGoodsOrderedInThePeriod)
{
    // SO1 lies at 17:00 on the last day of the period, so the end date has to cover that whole day
    // for 000001 to be left out. SO2 falls on the day before the period begins, so 000003 stays in
    // the result, and 000002 has no order at all.
    AddSalesOrder("SO1", QDateTime(QDate(2026, 3, 31), QTime(17, 0)), "000001");
    AddSalesOrder("SO2", QDateTime(QDate(2026, 2, 28), QTime(9, 0)), "000003");
    TfrmMMFFindAll w;
    w.show();
    EXPECT_EQ(w.dtBeginDate->date(), QDate::currentDate());
    w.btnClear->click(); // inputs remembered by the other dialogs of this caption
    w.chkSO->setChecked(true);
    w.dtBeginDate->setDate(QDate(2026, 3, 1));
    w.dtEndDate->setDate(QDate(2026, 3, 31));
    w.btnOK->click();
    EXPECT_EQ(matIdsOf(gDialog.FindConditionSql), (QStringList{"000002", "000003"}));

    // The group keeps no memory.
    TfrmMMFFindAll again;
    again.show();
    EXPECT_FALSE(again.chkSO->isChecked());
}
