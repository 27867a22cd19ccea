// The POS sales bill list and its query dialog driven offscreen: the
// delivered layout, red rows, the state buttons, delete, post and unpost,
// the batch post, the voucher mark cell and the voucher run, the layout's
// cash-voucher row and the agent condition of the dialog.

#include "../OutBillPosFixture.h"

#include "BillPickMarks.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "GoodsPrinter.h"
#include "ReportDataset.h"
#include "SqlListModel.h"
#include "WindowOpener.h"
#include "ZEdit.h"
#include "fOutListPos.h"
#include "fOutPosReportFind.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Each test seeds its bills, opens the list over them with open(), works a button or handler, and
// checks the last message, the stored state or the grid. Anything that would open another window
// is caught on the way: KeyedRecorder replaces the global window opener, and the two window
// subclasses answer the layout editor and the picker themselves. The query dialog hands its result
// to the list through the global gDialog. These rights are what open() grants; tests of a refusal
// replace them afterwards.
const QString kPosListRights = QStringLiteral(
    "新增,修改,删除,打印,设置,格式,确认入帐,撤消入帐,批量入帐,会计凭证生成,显示单价");

// Records the keyed openings the list asks for.
class KeyedRecorder : public WindowOpener {
public:
    // Returns null because no form is made; the bare function id, without a colon, tells this kind
    // of opening from a keyed one.
    TFormBase* OpenChildForm(const ChildWindowClass&, const QString& functionId, const QString&) override
    {
        opened << functionId;
        return nullptr;
    }
    TFormBase* OpenKeyedForm(const QString& name, const QStringList& keys, const QString&) override
    {
        // Name "OutBillPos" with the key "P-1" is recorded as "OutBillPos:P-1"; several keys are
        // joined by commas.
        opened << name + ":" + keys.join(',');
        return nullptr;
    }
    QStringList opened;
};

class TestOutListPos : public TfrmOutListPos {
public:
    // Stays 0 in these tests, so the cash-voucher row they check does not depend on another
    // answer.
    int formatAnswer = 0;
    QStringList formatOpened;

protected:
    int OpenFormatSetting(const QString& frmId) override
    {
        formatOpened << frmId;
        return formatAnswer;
    }
};

class TestPosFind : public TfrmOutPosReportFind {
public:
    QString answer;

protected:
    // Runs no dialog: the answer is left where a picker leaves its choice, so PickField() goes on
    // as if the user had chosen.
    void ExecPicker(QDialog*) override { gDialog.PickedValue = answer; }
};

} // namespace

class TfrmOutListPosDbTest : public OutBillPosFixture {
protected:
    void SetUp() override
    {
        OutBillPosFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for
        // again before rows are inserted.
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\OutListPosTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\OutListPosTest\\FormFormat\\");
        // 100 pieces, all in Size1, against the 2 pieces each bill() line sells.
        InsertRow("Stock", {{"MatID", "M2"}, {"LocateID", "101"}, {"Qty", 100}, {"Size1", 100}});
        m_previous = SetWindowOpener(&opener);
    }
    void TearDown() override
    {
        // The window goes first, while the opener and the base fixture's set-up still exist. Left
        // to the destructor it would outlive opener, which is declared after it and so destroyed
        // before it.
        w.reset();
        // The opener is a member of this fixture, so the global must not point to it once the test
        // ends.
        SetWindowOpener(m_previous);
        OutBillPosFixture::TearDown();
    }
    static void bill(const QString& id, const QVariantMap& more = {})
    {
        posBill(id, more);
        // The line agrees with itself: 2 pieces, all in Size1, at 50 make 100. The extra values in
        // more go to the bill's head only.
        posLine(id, "M2", {{"Qty", 2}, {"Size1", 2}, {"Price", 50}, {"Total", 100}});
    }
    void open()
    {
        w = std::make_unique<TestOutListPos>();
        // Rights, function id and the rights check are set before Create() runs.
        w->RightsText = kPosListRights;
        w->FunctionId = "PosOutBillReport";
        w->CheckRights = true;
        w->Create();
        w->PrepareAfterOpen();
        w->show();
        QApplication::processEvents();
    }
    SqlListModel* rows() const { return w->qrydata; }
    int rowOf(const QString& id) const
    {
        // Searched afresh on each call, since a delete or reload can move the rows; -1 means the
        // bill is not listed.
        const int key = rows()->fieldColumn("MatIOID");
        for (int r = 0; r < rows()->rowCount(); ++r)
            if (rows()->index(r, key).data().toString() == id)
                return r;
        return -1;
    }
    void select(const QString& id, const char* field = "MatIOID")
    {
        const int row = rowOf(id);
        // A failed assertion leaves only this helper; the calling test carries on with the old
        // current row.
        ASSERT_GE(row, 0) << qPrintable(id);
        // The column matters as well as the row: btnModifyClick() marks in the voucher cell and
        // opens the bill from the number cell.
        w->DBGrdData->view()->setCurrentIndex(rows()->index(row, w->DBGrdData->columnOfField(field)));
    }
    // Asks the data layer, not the grid, so a stale row cannot hide a failed write; "(none)"
    // stands for a bill with no stored state, as after a delete.
    static QString state(const QString& id) { return OutListPosData::StoredState(id).value_or("(none)"); }

    std::unique_ptr<TestOutListPos> w;
    KeyedRecorder opener;
    WindowOpener* m_previous = nullptr;
};

TEST_F(TfrmOutListPosDbTest, ListsTodaysBillsAndFollowsTheRowState)
{
    bill("P-1");
    bill("P-2", {{"RedBill", "√"}, {"State", "已入帐"}});
    bill("P-3", {{"State", "财务审核"}});
    bill("P-4", {{"State", "已审核"}});
    open();
    EXPECT_EQ(w->windowTitle(), "POS销售单查询(只显示零售的POS销售单)");
    QStringList shown;
    for (const DataGridColumn& c : w->DBGrdData->columns())
        if (c.visible)
            shown << c.fieldName;
    // The lists are compared in order, so a column in the wrong place fails too.
    EXPECT_EQ(shown, FormStyle::GetVisibleFieldNames(OutListPosData::LayoutId));
    ASSERT_EQ(rows()->rowCount(), 4);
    EXPECT_EQ(w->DBGrdData->rowStyle(rowOf("P-2")).text, QColor(Qt::red));
    EXPECT_EQ(w->DBGrdData->rowStyle(rowOf("P-1")), DataGridRowStyle());

    struct Step {
        const char* id;
        QString caption;
        bool deletes;
    };
    // An audited row leaves the buttons as the row before left them.
    for (const Step& s : {Step{"P-2", "撤消入帐", false}, Step{"P-4", "撤消入帐", false}, Step{"P-1", "入帐", true},
                          Step{"P-3", "入帐", false}, Step{"P-4", "入帐", false}}) {
        SCOPED_TRACE(s.id);
        // P-4 comes up twice: after P-2 it shows 撤消入帐, after P-3 it shows 入帐, so the caption is
        // carried over from the row before.
        select(s.id);
        EXPECT_EQ(w->btnConfirm->text(), s.caption);
        EXPECT_EQ(w->btnDelete->isEnabled(), s.deletes);
    }
}

TEST_F(TfrmOutListPosDbTest, DeletePostAndUnpostFromTheButtons)
{
    bill("P-1");
    bill("P-2");
    bill("P-3", {{"State", "已入帐"}});
    open();
    select("P-3");
    // Calls the handler directly, because the button is disabled on a posted bill and click()
    // would do nothing; this reaches the handler's own refusal.
    w->btnDeleteClick();
    EXPECT_EQ(msgs.last(), "出货单已经审核,不能删除,如确需删除，请先撤消入帐!");

    select("P-1");
    // One queued answer, for the first question; the second click below is confirmed by the
    // recorder's default.
    msgs.answers = {IDNO};
    w->btnDelete->click();
    EXPECT_EQ(msgs.last(), "确认删除出货单P-1吗?");
    EXPECT_EQ(state("P-1"), "未审核");
    w->btnDelete->click();
    EXPECT_EQ(state("P-1"), "(none)");
    EXPECT_EQ(rows()->rowCount(), 2);

    select("P-2");
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r审核后的单据不能修改和删除!");
    EXPECT_EQ(state("P-2"), "已入帐");
    // The posted bill is still the current row, so the next click of the same button unposts it.
    EXPECT_EQ(w->CurrentValue("MatIOID"), "P-2");
    EXPECT_EQ(w->btnConfirm->text(), "撤消入帐");
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "撤消入帐成功！\r\r撤消审核成功后的单据可以进行修改!");
    EXPECT_EQ(state("P-2"), "未审核");
    EXPECT_EQ(w->btnConfirm->text(), "入帐");

    // Without its right the post is refused.
    w->RightsText = "新增,修改";
    // P-2 is unposted again, so this click asks for a post, and the new rights lack 确认入帐. They are
    // read at the click, not at opening.
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
}

TEST_F(TfrmOutListPosDbTest, BatchPostAndTheMarkCell)
{
    bill("P-1");
    bill("P-2", {{"State", "已入帐"}});
    bill("P-3", {{"VoucherState", "已生成"}});
    open();
    // Needs no selected row. P-3 is posted too, although its voucher state already reads 已生成.
    w->SpeedButton1->click();
    EXPECT_EQ(msgs.last(), "批量入帐完成!");
    EXPECT_EQ(state("P-1"), "已入帐");
    EXPECT_EQ(state("P-3"), "已入帐");

    // The voucher-mark cell marks instead of opening; a written bill is marked again.
    select("P-3", "VoucherState");
    w->btnModifyClick();
    EXPECT_EQ(w->CurrentValue("VoucherState"), "√");
    EXPECT_EQ(BillPickMarks::Marked(OutListPosData::VoucherMarks), QStringList{"P-3"});
    EXPECT_TRUE(opener.opened.isEmpty());
    // The same handler now meets the number column, so it opens the bill instead of marking it.
    select("P-1");
    w->btnModifyClick();
    EXPECT_EQ(opener.opened, QStringList{"OutBillPos:P-1"});
    w->btnNew->click();
    EXPECT_EQ(opener.opened.last(), "PosOutBillReport");
}

TEST_F(TfrmOutListPosDbTest, VoucherPanelAndRun)
{
    bill("P-1", {{"State", "已入帐"}});
    bill("P-2", {{"State", "已入帐"}, {"CustomerID", "C02"}});
    open();
    w->popVoucherBuildClick();
    EXPECT_EQ(msgs.last(), "请在凭证状况栏双击打勾,选择出货单生成凭证");
    // Marks both listed bills in one go; before this, with none marked, the run only gave its
    // hint.
    w->N1->trigger();
    EXPECT_EQ(BillPickMarks::Marked(OutListPosData::VoucherMarks), (QStringList{"P-1", "P-2"}));
    w->popVoucherBuildClick();
    ASSERT_FALSE(w->PanelVoucher->isHidden());
    EXPECT_EQ(w->edtVoucherGroup->currentText(), "按往来单位");
    EXPECT_EQ(w->edtVoucherDebit->text(), "1131");
    EXPECT_EQ(w->edtVoucherLender->text(), "5101");
    EXPECT_EQ(w->edtVoucherDebitNM->text(), "应收帐款");
    // Choosing a grouping refills both account boxes: 1131 and 5101 become 5401 and 1243.
    w->edtVoucherGroup->setCurrentText("按仓库结转成本");
    EXPECT_EQ(w->edtVoucherDebit->text(), "5401");
    EXPECT_EQ(w->edtVoucherLender->text(), "1243");
    w->edtVoucherGroup->setCurrentText("按往来单位");
    w->btnVoucherOK->click();
    EXPECT_EQ(msgs.last(), "生成凭证成功!");
    EXPECT_TRUE(w->PanelVoucher->isHidden());
    // Counts the whole table, so it relies on no vouchers being there beforehand.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM Voucher").toInt(), 2);
    EXPECT_EQ(w->CurrentValue("VoucherState"), "已生成");
}

TEST_F(TfrmOutListPosDbTest, FormatAddsTheCashVoucherRowOnce)
{
    // The delivered row is removed first, so the one found below must have been added by the list.
    ExecuteSQL("DELETE FROM FormStyle WHERE FrmID = 'frmOutPos' AND FieldNM = 'CashPaperTotal'");
    open();
    w->btnFormSet->click();
    w->btnFormSet->click();
    EXPECT_EQ(w->formatOpened, (QStringList{"frmOutPos", "frmOutPos"}));
    QSqlQuery q = OpenPassedOn("SELECT FieldDes, ShowOrder, Visible FROM FormStyle WHERE FrmID = 'frmOutPos'"
                               " AND FieldNM = 'CashPaperTotal'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(FieldText(q, 0), "现金券");
    EXPECT_EQ(q.value(1).toInt(), 12);
    EXPECT_EQ(q.value(2).toInt(), 0);
    // A second row would mean the second click had added it again.
    EXPECT_FALSE(q.next());
}

TEST_F(TfrmOutListPosDbTest, QueryDialogWithTheAgent)
{
    InsertRow("Customer", {{"CustomerID", "AG7"}, {"Name", "代理七"}});
    InsertRow("locateCust", {{"CustomerID", "AG7"}, {"locateID", "102"}});
    // P-1 fits the agent by customer and by location 102, which locateCust ties to AG7; P-2 is
    // given neither, so one row remains.
    bill("P-1", {{"CustomerID", "AG7"}, {"NextLocateID", "102"}});
    bill("P-2");
    open();
    TestPosFind dialog;
    EXPECT_EQ(dialog.windowTitle(), "货品出库报表条件");
    dialog.answer = "AG7";
    dialog.show();
    dialog.activateWindow();
    // setFocus() takes effect only in an active window, and PickField() is told no field, so the
    // focus has to be in the agent box.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // F2 in the agent box: the agents' list, the agent's name beside.
    dialog.edtAgentloctID->setFocus();
    dialog.PickField();
    EXPECT_EQ(dialog.edtAgentloctID->text(), "AG7");
    EXPECT_EQ(dialog.edtAgentloct->text(), "代理七");
    dialog.ChkAgent->setChecked(true);
    dialog.edtProviderID->setText("V01");
    dialog.btnOK->click();
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    w->FindSql = gDialog.FindConditionSql;
    // Cleared once the list has its copy, so the condition does not linger in the global for a
    // later query.
    gDialog.FindConditionSql.clear();
    w->RefreshList();
    ASSERT_EQ(rows()->rowCount(), 1);
    EXPECT_EQ(w->CurrentValue("MatIOID"), "P-1");
}

TEST_F(TfrmOutListPosDbTest, PrintsTheListedBills)
{
    bill("P-1");
    bill("P-2");
    QList<int> printed;
    QString title;
    GoodsPrinter::Output = [&](const RptReport& r, bool preview) {
        title = r.title;
        // -1 marks a report without any dataset, which a count of 0 would confuse with an empty
        // one.
        printed << (r.datasets().isEmpty() ? -1 : r.datasets().first().second->rowCount());
        EXPECT_TRUE(preview);
    };
    open();
    w->btnPrint->click();
    // The hook holds references to this test's locals, so it must be gone before they are.
    GoodsPrinter::Output = nullptr;
    // A single entry of 2 means one report holding both bills, not one report for each.
    EXPECT_EQ(printed, QList<int>{2});
    EXPECT_TRUE(title.startsWith("报表 - ")) << qPrintable(title);
    // Without its right nothing prints.
    w->RightsText = "新增";
    w->btnPrint->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
}
