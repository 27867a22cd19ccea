// The supply bill's way through its windows as a user presses it: 仓库签发
// issues the bill with the supply bill window still open, then 门店签收 in
// that window opens the shop signing at the first press.

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "MainWindowTest.h"
#include "Schema.h"
#include "SystemParams.h"
#include "ZEdit.h"
#include "fSupplyBill.h"
#include "fSupplySign.h"
#include "fSupplySignStock.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

namespace {

class SupplySignEntry : public MainWindowTest {};

// Runs the events as a live window does between a user's actions.
void letEventsSettle()
{
    QTest::qWait(20);
}

} // namespace

TEST_F(SupplySignEntry, TheFirstPressOnShopSigningOpensItAfterTheIssue)
{
    superUserWithTwoWarehouses();
    InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A01"}, {"KeyMatID", "M1"}, {"Name", "衬衫"}, {"Model", "红"}});
    InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Model", "红"}, {"Qty", 10}, {"Size1", 10}});
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    QApplication::setActiveWindow(f);
    f->findChild<QAction*>(QStringLiteral("actSupplyBill"))->trigger();
    letEventsSettle();
    auto* bill = f->findChild<TfrmSupplyBill*>();
    ASSERT_NE(bill, nullptr);
    bill->edtLocateID->setText(QStringLiteral("101"));
    bill->edtlocateIDIn->setText(QStringLiteral("102"));
    bill->AppendEmptyRow();
    for (const auto& [field, text] : {std::pair{"Code", "A01"}, {"Size1", "2"}}) {
        bill->SetCurrent(0, QString::fromLatin1(field));
        bill->qryList->setValue(0, QString::fromLatin1(field), QString::fromLatin1(text));
    }
    bill->btnSave->click();
    bill->btnConfirm->click();
    const QString poid = bill->BillNo();
    ASSERT_EQ(LookupFieldValue("Supply", "POID", poid, "State"), QStringLiteral("已审核")) << qPrintable(msgs.last());

    // 仓库签发 → 签发, the issue window left open.
    QTest::mouseClick(bill->btnSign, Qt::LeftButton);
    letEventsSettle();
    auto* issue = f->findChild<TfrmSupplySignStock*>();
    ASSERT_NE(issue, nullptr);
    QApplication::setActiveWindow(issue);
    letEventsSettle();
    QTest::mouseClick(issue->btnSign, Qt::LeftButton);
    letEventsSettle();
    ASSERT_TRUE(msgs.last().startsWith(QStringLiteral("当前配送单已生成出货单："))) << qPrintable(msgs.last());

    // Back in the supply bill window: one press on 门店签收. The press
    // reaches the button before the main window is active again (the
    // activation the click asks for comes after it).
    ASSERT_EQ(QApplication::activeWindow(), issue);
    QTest::mouseClick(bill->SpeedButton1, Qt::LeftButton);
    QApplication::setActiveWindow(f);
    letEventsSettle();
    auto* sign = f->findChild<TfrmSupplySign*>();
    ASSERT_NE(sign, nullptr) << qPrintable(msgs.last());
    EXPECT_TRUE(sign->isVisible());
    QMdiSubWindow* active = f->MdiArea->activeSubWindow();
    EXPECT_TRUE(active && active->widget() == sign);
    EXPECT_EQ(QApplication::activeWindow(), f);
    EXPECT_TRUE(sign->isAncestorOf(QApplication::focusWidget()) || sign == QApplication::focusWidget());
    // It shows the bill.
    EXPECT_EQ(sign->edtPOID->text(), poid);
}
