// The warehouse issue window, opened from the supply bill window's 仓库签发.

#include "SupplyBillWindowFixture.h"
#include "../SupplySignFixture.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GridLayout.h"
#include "SupplySignData.h"
#include "ZEdit.h"
#include "fSupplySignStock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

// Drives the warehouse issue window, opened by btnSign on the supply bill window, from an audited
// bill to an issued one and back. Unlike the shop signing, it needs no opener: one window is
// reached through SupplySignStockWindow() and reused by later presses. The fixture stocks 10 of
// each material in location 101, so issuing shows up as a fall in that stock and undoing as its
// return. The tests also follow the refresh of the list and of the bill window after a step, a
// refused one included, and the list's filters.
class TfrmSupplySignStockTest : public SupplyBillWindow {
protected:
    void SetUp() override
    {
        SupplyBillWindow::SetUp();
        if (IsSkipped())
            return;
        stock("M1", "101", "10", {{"Model", QStringLiteral("红")}});
        stock("M2", "101", "10", {{"Model", QStringLiteral("蓝")}});
        // 仓库签发 stands beside 签发 and 撤消签发. The last test step of the first case shows that 仓库签发
        // alone doesn't allow issuing.
        w->RightsText = QStringLiteral("新单,保存,格式,确认审核,仓库签发,签发,撤消签发");
    }
    void TearDown() override
    {
        // The window may be absent, as after a skipped set-up or a failed opening. It is deleted
        // before the base fixture is taken down, with a recorder catching messages raised on the
        // way.
        if (SupplySignStockWindow()) {
            MsgRecorder quiet;
            delete SupplySignStockWindow().data();
        }
        SupplyBillWindow::TearDown();
    }
    static QString stockAt(const char* matId) { return SupplySignRows::StockAt(matId); }
};

TEST_F(TfrmSupplySignStockTest, OpensAtTheBillIssuesAndUndoes)
{
    const QString poid = enterAuditedBill();
    // Issuing starts from an audited bill, so a wrong state stops the test here instead of showing
    // up later as a confusing refusal.
    ASSERT_EQ(LookupFieldValue("Supply", "POID", poid, "State"), QStringLiteral("已审核"));
    w->btnSign->click();
    TfrmSupplySignStock* s = SupplySignStockWindow();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("仓库签发"));
    EXPECT_TRUE(s->PanelFilter->isHidden());
    EXPECT_EQ(s->edtPOID->text(), poid);
    // The early start date and the two 全部 filters keep the list from hiding the bill, whatever its
    // date or state; the bill number alone narrows it to one row.
    EXPECT_EQ(s->dtpBegin->date(), QDate(2000, 1, 1));
    EXPECT_EQ(s->cbxDeliverState->currentText(), QStringLiteral("全部"));
    EXPECT_EQ(s->cbxState->currentText(), QStringLiteral("全部"));
    ASSERT_EQ(s->BillModel()->rowCount(), 1);
    EXPECT_EQ(s->LineModel()->rowCount(), 2);
    QStringList titles;
    for (const DataGridColumn& c : s->dbgrdBill->columns())
        if (c.visible)
            titles << c.title;
    EXPECT_TRUE(titles.contains(QStringLiteral("配货单号")) && titles.contains(QStringLiteral("签发状态")))
        << qPrintable(titles.join(','));
    EXPECT_EQ(s->dbgrdBill->footerText(0), QStringLiteral("合计: 1行"));
    EXPECT_EQ(s->dbgrdList->footerValue(QStringLiteral("Code")), QStringLiteral("合计: 2行"));
    // The line footer adds 5 and 3 to 8, while the Code column counts the two lines.
    EXPECT_EQ(s->dbgrdList->footerValue(QStringLiteral("Qty")), QStringLiteral("8.00"));
    EXPECT_EQ(s->btnSign->text(), QStringLiteral("签发"));
    EXPECT_EQ(s->edtSignNM->text(), QStringLiteral("李四"));

    // The one window is reused by the next press.
    w->btnSign->click();
    EXPECT_EQ(SupplySignStockWindow().data(), s);

    msgs.clear();
    s->edtSignDes->setText(QStringLiteral("王五"));
    s->btnSign->click();
    ASSERT_TRUE(msgs.last().startsWith(QStringLiteral("当前配送单已生成出货单："))) << qPrintable(msgs.last());
    EXPECT_EQ(msgs.messages.first().text, QStringLiteral("确定签发当前配货单吗?(将自动生成调出仓的出货单)"));
    // Issuing takes the bill's quantities from the 10 in stock: 10 - 5 = 5 for M1 and 10 - 3 = 7
    // for M2.
    EXPECT_EQ(stockAt("M1"), QStringLiteral("5"));
    EXPECT_EQ(stockAt("M2"), QStringLiteral("7"));
    EXPECT_EQ(s->btnSign->text(), QStringLiteral("撤消签发"));
    EXPECT_FALSE(s->edtSignDes->isEnabled());
    EXPECT_EQ(s->edtSignDes->text(), QStringLiteral("王五"));

    msgs.clear();
    s->btnSign->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("当前配送单撤消签发成功"));
    // Just the start of the question is compared, because the number of the stock-out bill follows
    // it.
    EXPECT_TRUE(msgs.messages.first().text.startsWith(QStringLiteral("确定撤消当前配货单的签发吗?(将撤消出货单：")));
    EXPECT_EQ(stockAt("M1"), QStringLiteral("10"));
    EXPECT_EQ(s->btnSign->text(), QStringLiteral("签发"));

    // Without the issue right the button refuses.
    s->RightsText = QStringLiteral("仓库签发");
    msgs.clear();
    // The undo has turned the button back to 签发, so this press tests the issue right. 仓库签发
    // contains that word but isn't accepted for it, so a right has to match as a whole entry.
    s->btnSign->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("你无此按钮的权限!"));
    EXPECT_EQ(stockAt("M1"), QStringLiteral("10"));

    // Widths above 150 read back as 150.
    s->dbgrdBill->view()->setColumnWidth(0, 151);
    // The key ends in the window title and the grid's name. The width of 151 is saved and read
    // back under it, and comes out as 150.
    const QString key = gSettings.FormFormatRegPath + QStringLiteral("仓库签发Bill");
    SaveDBGridWidths(key, s->dbgrdBill);
    LoadDBGridWidths(key, s->dbgrdBill, 64);
    EXPECT_EQ(s->dbgrdBill->view()->columnWidth(0), 150);

}

// Each step run from the issue window, done or refused, leaves the list and
// the supply bill window showing the bill as stored.
TEST_F(TfrmSupplySignStockTest, TheListAndTheBillWindowShowTheBillAsStoredAfterEachStep)
{
    const QString poid = enterAuditedBill();
    w->btnSign->click();
    TfrmSupplySignStock* s = SupplySignStockWindow();
    ASSERT_TRUE(s);
    msgs.clear();
    s->btnSign->click();
    ASSERT_TRUE(msgs.last().startsWith(QStringLiteral("当前配送单已生成出货单："))) << qPrintable(msgs.last());
    // The state is read from the table and kept, so the later checks compare the windows with what
    // was stored and not with a fixed word.
    const QString issued = LookupFieldValue("Supply", "POID", poid, "State");
    EXPECT_EQ(w->lblState->text(), issued);
    EXPECT_EQ(w->edtSignNM->text(), QStringLiteral("李四"));

    // Another workstation takes the issue back; the stale 撤消签发 is refused.
    ASSERT_TRUE(SupplySignData::Unissue(poid));
    // Unissue was called on the data directly, so the window hasn't noticed. The caption must
    // still be the old one, or the press below wouldn't test a stale step.
    ASSERT_EQ(s->btnSign->text(), QStringLiteral("撤消签发"));
    msgs.clear();
    s->btnSign->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("当前配送单未审核或已签收，不能签发和撤消签发！"));
    // Even the refusal reloads the list: the caption goes back to 签发 and the bill keeps its row.
    EXPECT_EQ(s->btnSign->text(), QStringLiteral("签发"));
    EXPECT_EQ(s->BillModel()->value(0, QStringLiteral("poid")).toString().trimmed(), poid);
    EXPECT_EQ(w->lblState->text(), LookupFieldValue("Supply", "POID", poid, "State"));
    // Guards the comparison above: had the stored state stayed as issued, the label could match it
    // without having been refreshed.
    EXPECT_NE(w->lblState->text(), issued);
    EXPECT_TRUE(w->edtSignNM->text().isEmpty());
}

TEST_F(TfrmSupplySignStockTest, TheListFollowsItsFilters)
{
    const QString poid = enterAuditedBill();
    w->btnSign->click();
    TfrmSupplySignStock* s = SupplySignStockWindow();
    ASSERT_TRUE(s);
    // Changing a filter is enough to run the list again; no refresh is called. The bill isn't
    // issued yet, so this choice empties the list and its lines with it.
    s->cbxDeliverState->setCurrentText(QStringLiteral("已签发"));
    EXPECT_EQ(s->BillModel()->rowCount(), 0);
    EXPECT_EQ(s->LineModel()->rowCount(), 0);
    s->cbxDeliverState->setCurrentText(QStringLiteral("未签发"));
    EXPECT_EQ(s->BillModel()->rowCount(), 1);
    s->edtLocateID->setText(QStringLiteral("9"));
    EXPECT_EQ(s->BillModel()->rowCount(), 0);
    // 102 is where the bill is going. A known location also brings its name into the label.
    s->edtLocateID->setText(QStringLiteral("102"));
    EXPECT_EQ(s->BillModel()->rowCount(), 1);
    EXPECT_EQ(s->lblLocateNM->text(), QStringLiteral("二仓"));
    // The bill is audited, so this filter drops it although the other filters still match.
    s->cbxState->setCurrentText(QStringLiteral("未审核"));
    EXPECT_EQ(s->BillModel()->rowCount(), 0);
    Q_UNUSED(poid);

    // KOVI_SHOT names a PNG of the window with a few bills.
    if (const QString shot = qEnvironmentVariable("KOVI_SHOT"); !shot.isEmpty()) {
        for (const char* no : {"PH-2", "PH-3"})
            InsertRow(QStringLiteral("Supply"), {{"POID", no}, {"State", QStringLiteral("已审核")},
                                                 {"FillDate", QDate::currentDate()}, {"LocateIDOut", "101"},
                                                 {"LocateIDIN", "102"}, {"TabNM", QStringLiteral("李四")}});
        // PH-3 is marked as issued straight in the table, so the picture shows both delivery
        // states without running the issue step.
        ExecuteSQL(QStringLiteral("UPDATE Supply SET DeliverState = 1, State = '已签发', SignNM = '李四', "
                                  "MatOutID = 'XS0001' WHERE POID = 'PH-3'"));
        s->PanelFilter->show();
        s->edtLocateID->clear();
        s->cbxState->setCurrentText(QStringLiteral("全部"));
        s->cbxDeliverState->setCurrentText(QStringLiteral("全部"));
        s->edtPOID->clear();
        // The filters are cleared first and the list is then run explicitly, so the picture
        // includes the rows inserted behind the window's back.
        s->RefreshBillList();
        s->resize(1200, 640);
        // Footers are worked out when read.
        s->dbgrdBill->footerText(0);
        s->dbgrdList->footerValue(QStringLiteral("Code"));
        s->grab().save(shot);
    }
}
