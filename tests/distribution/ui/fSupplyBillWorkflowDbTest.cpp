// The workflow of the supply bill window: audits, the import of
// replenishment requests through the data selection dialog, the prints.

#include "SupplyBillWindowFixture.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GoodsPrinter.h"
#include "Report.h"
#include "ReportPdf.h"
#include "SupplyBillPrints.h"
#include "SupplyStates.h"
#include "ZEdit.h"
#include "fSelectData1.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

// Adds to the bill window what the workflow needs: rights for audits and prints, a ready saved
// bill, and a way to read what a menu item prints. The hooks it clears are static and outlast a
// test.
class SupplyBillWorkflowWindow : public SupplyBillWindow {
protected:
    void SetUp() override
    {
        SupplyBillWindow::SetUp();
        if (IsSkipped())
            return;
        // The manager audit is left out on purpose of this list; the test that needs it appends
        // it.
        w->RightsText = QStringLiteral("新单,保存,格式,确认审核,财务审核,打印,设置,单价,吊牌价");
    }
    void TearDown() override
    {
        // The tests set these hooks to lambdas that refer to their own locals, so they are dropped
        // before the window and the database go.
        TfrmSelectData1::ExecHook = nullptr;
        GoodsPrinter::Output = nullptr;
        GoodsPrinter::Designer = nullptr;
        SupplyBillWindow::TearDown();
    }
    // A saved bill of A01 x 2 and B02 x 3 at their costs (16 + 15).
    QString savedBill()
    {
        // A bill without an in warehouse is refused by the save, so this comes first.
        w->edtlocateIDIn->setText("102");
        type(newLine(), "Code", "A01");
        // Rows are addressed as 0 and 1, so the grid must be empty when this is called.
        type(0, "Size1", "2");
        type(newLine(), "Code", "B02");
        type(1, "Size1", "3");
        w->btnSave->click();
        EXPECT_EQ(msgs.last(), "保存成功!");
        return w->BillNo();
    }
    QStringList printed(QAction* item)
    {
        QStringList texts;
        // The report is caught in place of being printed, and its text is read from a PDF. An
        // empty list therefore means that the item printed nothing.
        GoodsPrinter::Output = [&](const RptReport& r, bool) { texts << ReportPdfText(r); };
        item->trigger();
        // The lambda refers to the local list, so it must be gone before the function returns.
        GoodsPrinter::Output = nullptr;
        return texts;
    }
};

TEST_F(SupplyBillWorkflowWindow, AuditNeedsASavedUnauditedBillAndTheExactRight)
{
    msgs.clear();
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "此单是新单，在审核之前，请先执行[保存]操作!");
    const QString no = savedBill();

    // "审核" alone is no right to audit.
    w->RightsText = QStringLiteral("保存,审核");
    msgs.clear();
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    w->RightsText = QStringLiteral("保存,确认审核");

    // Cancelled: nothing changes.
    msgs.answers = {IDCANCEL};
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "确认进行审核吗，审核后单据不能修改和删除!");
    EXPECT_EQ(value("SELECT State FROM Supply WHERE POID = ?", {no}), "未审核");

    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核成功！\r\r审核后的单据不能修改和删除!");
    EXPECT_EQ(value("SELECT State FROM Supply WHERE POID = ?", {no}), "已审核");
    EXPECT_EQ(w->edtManager->text(), "李四");
    EXPECT_EQ(w->lblState->text(), "已审核");
    for (QWidget* b : QList<QWidget*>{w->btnConfirm, w->btnSave, w->btnRefresh, w->Button1})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // This audit writes no event; the finance audit, by contrast, is logged under its own name.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog WHERE EventName <> '保存'"), 0);
}

TEST_F(SupplyBillWorkflowWindow, AuditOfABillAuditedElsewhereIsRefused)
{
    const QString no = savedBill();
    // The state is changed behind the window, which still shows the bill as unaudited. The button
    // must therefore go by the stored state.
    ExecuteSQL("UPDATE Supply SET State = '已装箱' WHERE POID = ?", {no});
    msgs.clear();
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "此配货单已经审核,不能重复审核!");
    // A single message means that the refusal came before the confirming question.
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_EQ(value("SELECT State FROM Supply WHERE POID = ?", {no}), "已装箱");
}

TEST_F(SupplyBillWorkflowWindow, FinanceAndManagerAudits)
{
    // The leading comma matters, since rights are names in a comma-separated list.
    w->RightsText += QStringLiteral(",总经理审核");
    msgs.clear();
    w->btnGMCheck->click();
    EXPECT_EQ(msgs.last(), "单号为空,不能进行总经理审核!");
    const QString no = savedBill();

    msgs.clear();
    // The order of states is enforced: 未审核 must become 已审核 before the finance audit can raise it
    // to 财务审核.
    w->btnOutCheck->click();
    EXPECT_EQ(msgs.last(), "配货单尚未审核,不能进行财务审核!");
    w->btnConfirm->click();
    msgs.answers = {IDNO};
    w->btnOutCheck->click();
    EXPECT_EQ(msgs.last(), "确认配货单" + no + "要通过财务审核吗?");
    EXPECT_EQ(value("SELECT State FROM Supply WHERE POID = ?", {no}), "已审核");
    w->btnOutCheck->click();
    EXPECT_EQ(value("SELECT State FROM Supply WHERE POID = ?", {no}), "财务审核");
    EXPECT_EQ(w->edtConfirmNM->text(), "李四");
    EXPECT_EQ(w->lblState->text(), "财务审核");
    EXPECT_FALSE(w->btnOutCheck->isEnabled());
    // The log keeps the bill number in its Database column.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '财务审核' AND Database = ?", {no}), 1);

    // Only with the right of that name; a second press names the operator again.
    ExecuteSQL("UPDATE Supply SET GMCheck = '王五' WHERE POID = ?", {no});
    // The second list holds names that share "审核" with the wanted right but are not equal to it.
    for (const QString& rights : {QString(), QStringLiteral("审核,财务审核")}) {
        w->RightsText = rights;
        msgs.clear();
        w->btnGMCheck->click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
        EXPECT_EQ(value("SELECT GMCheck FROM Supply WHERE POID = ?", {no}), "王五");
    }
    w->RightsText = QStringLiteral("总经理审核");
    w->btnGMCheck->click();
    EXPECT_EQ(msgs.last(), "审核成功!");
    EXPECT_EQ(w->edtGMCheck->text(), "李四");
    EXPECT_EQ(value("SELECT GMCheck FROM Supply WHERE POID = ?", {no}), "李四");
}

TEST_F(SupplyBillWorkflowWindow, ImportTakesTheTickedRequestsAndTheSaveMarksThemAll)
{
    BillLineFixture::Locate(QStringLiteral("2001"), QStringLiteral("2001"), QStringLiteral("一店"));
    BillLineFixture::Locate(QStringLiteral("2002"), QStringLiteral("2002"), QStringLiteral("二店"));
    // R1 has one line of 2 pieces from shop 2001, R2 has lines of 1 and 4 from shop 2002, which
    // makes the 7 pieces expected in the footer.
    request("R1", "2001", {{"M1", "红", "2", "10"}});
    request("R2", "2002", {{"M1", "红", "1", "10"}, {"M2", "蓝", "4", "6"}});
    // No shop begins with 102x, so the dialog first opens with an empty list; listed keeps that 0.
    w->edtlocateIDIn->setText("102x"); // typed before: the import replaces it

    int listed = -1;
    QStringList tickedBySameBill;
    TfrmSelectData1::ExecHook = [&](TfrmSelectData1& d) {
        EXPECT_EQ(d.windowTitle(), "选择补货单");
        EXPECT_FALSE(d.cbxSameData->isHidden());
        EXPECT_TRUE(d.cbxSameData->isChecked());
        listed = d.qryList->rowCount();
        // Each caption stands over its column.
        const QList<DataGridColumn> columns = d.dbgList->columns();
        EXPECT_EQ(columns.value(4).title, "款号");
        EXPECT_EQ(columns.value(4).fieldName.toLower(), "kcode");
        EXPECT_EQ(columns.value(9).title, "金额");
        EXPECT_EQ(columns.value(9).fieldName.toLower(), "total");
        // Column 10 has no caption left for it and is therefore hidden.
        EXPECT_FALSE(columns.value(10).visible);
        // The prefix of the in warehouse typed before picks no shop.
        d.SqlParams = SupplyBillData::RequestSelectParams(QString());
        d.OpenList();
        // A click on a line of R2 ticks exactly R2's lines.
        for (int row = 0; row < d.qryList->rowCount(); ++row)
            if (d.qryList->value(row, "poid").toString() == "R2") {
                // One call is enough for both lines of R2, hence the break: a second call on a
                // ticked line would untick it.
                d.TickRow(row, true);
                break;
            }
        for (const QVariantMap& r : d.CheckedRows())
            tickedBySameBill << r.value(d.qryList->fieldNames().value(1)).toString();
        // Cleared, the rule lets lines of several requests in.
        d.cbxSameData->setChecked(false);
        for (int row = 0; row < d.qryList->rowCount(); ++row)
            if (!CachedTableModel::IsTicked(d.qryList->value(row, "ischecked")))
                d.TickRow(row, true);
        d.btnSave->click();
        // The window goes on with the import depending on this value, so the result set by the
        // click is passed on instead of a fixed one.
        return d.result();
    };
    w->Button1->click();
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(tickedBySameBill, QStringList({"R2", "R2"}));
    ASSERT_EQ(w->qryList->rowCount(), 3);
    // One bill has one in warehouse, although the requests name two shops: 2002 stands in place of
    // the typed 102x.
    EXPECT_EQ(w->edtlocateIDIn->text(), "2002");
    EXPECT_EQ(w->edtLocateINNM->text(), "二店");
    EXPECT_EQ(w->RequestNos, QStringList({"R1", "R2"}));
    EXPECT_EQ(w->GetFooterValue("Qty").toDouble(), 7.0);
    msgs.clear();
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    const QString no = w->BillNo();
    // Both requests now carry the number of the saved bill, which takes them off the list of open
    // ones.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BH WHERE SupplyID = ?", {no}), 2);

    // Taken over, neither is listed again; a cancelled dialog adds nothing.
    w->btnNew->click();
    TfrmSelectData1::ExecHook = [&](TfrmSelectData1& d) {
        listed = d.qryList->rowCount();
        return int(QDialog::Rejected);
    };
    w->Button1->click();
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(w->qryList->rowCount(), 0);
}

TEST_F(SupplyBillWorkflowWindow, PrintsTheBillWithItsTotalsThroughEitherSlot)
{
    msgs.clear();
    EXPECT_TRUE(printed(w->N11).isEmpty());
    EXPECT_EQ(msgs.last(), "订单号为空，请先保存后再打印!");
    const QString no = savedBill();

    const QStringList first = printed(w->N11);
    ASSERT_EQ(first.size(), 1);
    const QString text = first.first();
    // The last part is the amount in words, 31: 2 x 8 for A01 and 3 x 5 for B02.
    for (const char* part : {"货品A01", "货品B02", "叁拾壹圆"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << text.toStdString();
    EXPECT_TRUE(text.contains(no)) << text.toStdString();
    // The memos: quantity, amount and tag amount totals.
    for (const char* memo : {"合计数量：\\s*5\\b", "合计金额：\\s*31\\b", "吊牌金额：\\s*40\\b"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(memo)))) << memo << text.toStdString();

    // A template chosen for the second slot is stored under its own key and
    // used by 打印2 only.
    QTemporaryDir dir;
    const QString file = dir.filePath("second.kvr");
    // Stands in for the designer window: it changes the title, saves the template and returns its
    // path, which the menu item then stores.
    GoodsPrinter::Designer = [&](RptReport& r) {
        r.setMemo("Title", "第二模板");
        EXPECT_TRUE(SaveRptTemplate(r.templ(), file));
        return file;
    };
    w->N118->trigger();
    EXPECT_EQ(TemplateSlotKey("配货单", "2", "打印模板"), gSettings.RegBasePath + "\\打印模板\\配货单2");
    EXPECT_EQ(ReadTemplatePath("配货单", "2", "配货单2", "打印模板"), file);
    // The first slot and the same slot in the default group stay empty, so the key depends on both
    // the slot and the group.
    EXPECT_TRUE(ReadTemplatePath("配货单", "", "配货单", "打印模板").isEmpty());
    EXPECT_TRUE(ReadTemplatePath("配货单", "2").isEmpty());
    const QStringList second = printed(w->N117);
    ASSERT_EQ(second.size(), 1);
    EXPECT_TRUE(second.first().contains("第二模板")) << second.first().toStdString();
    EXPECT_TRUE(second.first().contains("叁拾壹圆")) << second.first().toStdString();
    EXPECT_FALSE(printed(w->N11).value(0).contains("第二模板"));
}
