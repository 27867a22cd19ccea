// The stocktaking lists driven offscreen on both engines: the state buttons,
// the refusals of unpost, un-void and delete as each list tells them, the
// merge of the selected rows and the batch print.
#include "../CheckBillFixture.h"

#include "DataGrid.h"
#include "FieldProbe.h"
#include "GoodsPrinter.h"
#include "ReportPdf.h"
#include "SqlListModel.h"
#include "fCheckList.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QToolButton>

namespace {

// Drives the ordinary stocktaking list and the initialisation list over the same seeded bills.
// SetUp stores bills in different states, open<T>() builds one of the two lists with given rights
// and a date range, and select() makes a bill current so that the buttons follow its state. The
// tests then click and compare the message with the state stored in the database. Printing goes to
// a hook that keeps the report, so its content can be read without a printer.
const QString kCheckListRights =
    QStringLiteral("新单,修改,删除,打印,设置,确认入帐,撤消入帐,作废,合并单据,刷新帐存数,不控制制单人查询");

} // namespace

// C1 is an open count of 2 at cost 7.5, C2 a posted full count and C3 a void bill. I1 is a posted
// full count too, but its remark puts it in the initialisation list.
class TfrmCheckListTest : public CheckBillFixture {
protected:
    void SetUp() override
    {
        CheckBillFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\CheckListTest");
        gSettings.OptAllowBillAuto = true;
        // The hook refers to this fixture, so TearDown has to clear it before the object goes.
        GoodsPrinter::Output = [this](const RptReport& r, bool) {
            ++printed;
            last = r;
        };
        bill("C1");
        billLine("C1", "M1", {1}, {2}, 7.5);
        bill("C2", "已入帐");
        ExecuteSQL("UPDATE CheckBill SET CheckType = '全盘' WHERE CheckID = 'C2'");
        bill("C3", "已作废");
        bill("I1", "已入帐");
        ExecuteSQL("UPDATE CheckBill SET CheckType = '全盘', Des = ? WHERE CheckID = 'I1'", {CheckBillData::IniRemark});
    }
    void TearDown() override
    {
        GoodsPrinter::Output = nullptr;
        w.reset();
        CheckBillFixture::TearDown();
    }
    template <class T>
    void open(const QString& rights = kCheckListRights)
    {
        w = std::make_unique<T>();
        w->RightsText = rights;
        w->FunctionId = w->IniList() ? CheckListData::IniFunction : CheckListData::Function;
        w->CheckRights = true;
        w->Create();
        // The range has to cover the dates of the seeded bills and is set before PrepareAfterOpen
        // and show(), or rows would be missing from the list.
        w->dtBeginDate->setDate(QDate(2026, 3, 1));
        w->dtEndDate->setDate(QDate(2026, 3, 31));
        w->PrepareAfterOpen();
        w->show();
        QApplication::processEvents();
    }
    int rowOf(const QString& id) const
    {
        const int key = w->qrydata->fieldColumn("CheckID");
        for (int r = 0; r < w->qrydata->rowCount(); ++r)
            if (w->qrydata->index(r, key).data().toString().trimmed() == id)
                return r;
        return -1;
    }
    void select(const QString& id)
    {
        const int row = rowOf(id);
        ASSERT_GE(row, 0) << qPrintable(id);
        // The buttons take their texts from the current row, so a test has to come through here
        // before it reads or clicks one.
        w->DBGrdData->view()->setCurrentIndex(w->qrydata->index(row, w->DBGrdData->visibleColumns().first()));
    }

    std::unique_ptr<TfrmCheckListBase> w;
    int printed = 0;
    RptReport last;
};

TEST_F(TfrmCheckListTest, EachListShowsItsBillsAndTellsItsRefusals)
{
    open<TfrmCheckList>();
    EXPECT_EQ(w->qrydata->rowCount(), 3);
    EXPECT_LT(rowOf("I1"), 0);
    select("C2");
    EXPECT_EQ(w->btnConfirm->text(), "撤消入帐");
    EXPECT_FALSE(w->btnDelete->isEnabled());
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "全盘的单据不能撤消入帐!");
    EXPECT_EQ(CheckBillData::StoredState("C2").value_or(""), "已入帐");

    select("C1");
    EXPECT_EQ(w->btnDepose->text(), "作废单据");
    EXPECT_EQ(w->btnConfirm->text(), "入帐");
    w->btnDepose->setText("撤消作废"); // a stale button: the state decides
    w->btnDepose->click();
    // The button's text picks the action, but the stored state decides: C1 is not void, so
    // un-voiding it is refused.
    EXPECT_EQ(msgs.last(), "出货单未作废,不能撤消作废!");
    select("C3");
    EXPECT_EQ(w->btnDepose->text(), "撤消作废");

    // Posting a count, then a stale post button on the posted bill.
    select("C1");
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r审核后的单据不能修改和删除!");
    EXPECT_EQ(CheckBillData::StoredState("C1").value_or(""), "已入帐");
    // The list shows the new state and still stands on C1, so the next click meets the same bill.
    EXPECT_EQ(w->CurrentValue("CheckID"), "C1");
    EXPECT_EQ(w->btnConfirm->text(), "撤消入帐");
    w->btnConfirm->setText("入帐");
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "已经入帐的单据不能重复入帐!");

    // The initialisation list unposts a full count.
    open<TfrmCheckListIni>();
    ASSERT_EQ(w->qrydata->rowCount(), 1);
    select("I1");
    msgs.clear();
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "撤消入帐成功！\r\r撤消审核成功后的单据可以进行修改!");
    EXPECT_EQ(CheckBillData::StoredState("I1").value_or(""), "未入帐");
    EXPECT_EQ(w->btnConfirm->text(), "入帐");
}

TEST_F(TfrmCheckListTest, DeleteMergeAndBatchPrintWorkOnTheRows)
{
    bill("C4");
    billLine("C4", "M1", {1}, {3}, 7.5);
    open<TfrmCheckList>();
    select("C2");
    // The button is off for a posted bill. Switching it on by hand shows that the delete itself
    // checks the state too.
    w->btnDelete->setEnabled(true);
    w->btnDelete->click();
    EXPECT_EQ(msgs.last(), "盘点单已经入帐,不能删除,如确需删除，请先撤消入帐!");

    // Two rows selected with Ctrl make one new bill; the list stays as it is.
    auto* selection = w->DBGrdData->view()->selectionModel();
    // Clearing first drops C2, which select() had left chosen and which would otherwise join the
    // merge.
    selection->clearSelection();
    for (const char* id : {"C1", "C4"})
        selection->select(w->qrydata->index(rowOf(id), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(w->SelectedBills(), (QStringList{"C1", "C4"}));
    msgs.clear();
    w->btnUnite->click();
    ASSERT_TRUE(msgs.last().startsWith("合并成功,合并后单号为:")) << qPrintable(msgs.last());
    const QString merged = msgs.last().mid(QStringLiteral("合并成功,合并后单号为:").size());
    // The line of C1 counted 2 and that of C4 counted 3, so the merged line holds 5.
    EXPECT_EQ(Money::fromVariant(SQLFirstValue("SELECT ChkQty FROM CheckBillList WHERE CheckID = ?", {merged})),
              Money::fromInt(5));
    // Still C1 to C4: the merged bill is stored but not yet listed. It is there for the batch
    // print below, after the delete.
    EXPECT_EQ(w->qrydata->rowCount(), 4);

    select("C1");
    msgs.clear();
    w->btnDelete->click();
    // The question is the first message, and no answer was queued: the recorder's default reply
    // lets the delete go on.
    EXPECT_EQ(msgs.messages.value(0).text, "确认删除盘点单C1吗?");
    EXPECT_FALSE(CheckBillData::StoredState("C1").has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillList WHERE CheckID = 'C1'"), 0);

    w->nBatch->trigger();
    EXPECT_EQ(printed, 1);
    ASSERT_TRUE(w->BatchRows);
    EXPECT_EQ(w->BatchRows->rowCount(), 2) << "the lines of C4 and of the merged bill; the others have none";
}

// A bill's total is its count at cost: without 显示成本价 it neither shows in
// the grid nor prints, whatever template the user designed, though the
// user may see prices.
TEST_F(TfrmCheckListTest, TheCountAtCostFollowsTheCostRight)
{
    // With the superuser flag on, the rights text would not be what decides about the cost.
    gLogin.IsSuperUser = false;
    for (const bool cost : {false, true}) {
        SCOPED_TRACE(cost ? "with the cost right" : "without the cost right");
        open<TfrmCheckList>(kCheckListRights + (cost ? ",显示单价,显示成本价" : ",显示单价"));
        const int total = w->DBGrdData->columnOfField("Total");
        // The column exists in both rounds; the right changes only whether it is hidden.
        ASSERT_GE(total, 0);
        EXPECT_EQ(!w->DBGrdData->view()->isColumnHidden(total), cost);
        select("C1");
        w->N13->trigger();
        RptReport probe = last;
        // A copy of the printed report gets a template that asks for Total outright, so the value
        // must be withheld from the data and not merely left out of the layout.
        probe.setTemplate(FieldProbeTemplate("qrydata", {"CheckID", "Total"}));
        const QString text = ReportPdfText(probe);
        const std::optional<FieldProbeLine> line = FieldProbeOf(text, "Total");
        ASSERT_TRUE(line) << qPrintable(text);
        // 2 pieces at 7.5 make 15.00. The bill number checked next proves that the row was
        // printed, so an empty total comes from the right and not from missing data.
        EXPECT_EQ(line->value, cost ? "15.00" : "") << qPrintable(text);
        EXPECT_TRUE(text.contains("CheckID=C1")) << qPrintable(text);
    }
}
