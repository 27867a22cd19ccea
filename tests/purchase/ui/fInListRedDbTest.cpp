// The return-to-provider list driven offscreen: the begin date, the two
// filters, the row colours, new and stored bills opened red, and the posting
// refusals for signed and fee bills.

#include "../InBillFixture.h"

#include "AccountingPeriod.h"
#include "DataGrid.h"
#include "GoodsPrinter.h"
#include "SqlListModel.h"
#include "UInBill.h"
#include "WindowOpener.h"
#include "fINBill.h"
#include "fInListRed.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>

using StockBook::m;
using StockBook::mv;

namespace {

// The list window and the child windows both get this one comma-separated string. It is assigned
// to RightsText before Create, so a test that needs fewer rights has to set its own string at that
// point.
const QString kInListRedRights =
    QStringLiteral("新增,修改,删除,打印,设置,保存,确认入帐,撤消入帐,批量入帐,作废,不控制制单人查询,显示单价");

// Opens children as the main window does and records the keyed openings.
class InListRedOpener : public WindowOpener {
public:
    TFormBase* OpenChildForm(const ChildWindowClass& formClass, const QString& functionId, const QString&) override
    {
        // Created without a parent, so no Qt object owns the form and TearDown deletes it through
        // the opened list.
        auto* form = qobject_cast<TFormBase*>(formClass.create(nullptr));
        // With delete-on-close left on, closing a form would destroy it while a test may still
        // read its title or fields.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->RightsText = kInListRedRights;
        form->FunctionId = functionId;
        form->Create();
        form->PrepareAfterOpen();
        form->show();
        // Kept in order of opening, which the tests rely on: opened.value(0) is the first window
        // asked for and opened.value(1) the second.
        opened << form;
        return form;
    }
    TFormBase* OpenKeyedForm(const QString& name, const QStringList& keys, const QString&) override
    {
        // Name and keys are joined into one text, so the name InBillFee with the single key FEE-1
        // is recorded as "InBillFee:FEE-1". The null result means no window is built for a keyed
        // opening.
        keyed << name + ":" + keys.join(',');
        return nullptr;
    }
    // A QPointer turns null when its form is destroyed elsewhere, so the delete in TearDown then
    // does nothing instead of freeing the form twice.
    QList<QPointer<TFormBase>> opened;
    QStringList keyed;
};

} // namespace

class TfrmInListRedTest : public InBillFixture {
protected:
    void SetUp() override
    {
        InBillFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // again here before the hooks are installed.
        if (IsSkipped())
            return;
        // SetWindowOpener hands back the opener it replaces, which TearDown puts back.
        m_previous = SetWindowOpener(&opener);
        // Reports land in the printed list instead of going to a printer. The lambda holds this
        // fixture's address, so it must be removed before the fixture is destroyed.
        GoodsPrinter::Output = [this](const RptReport& r, bool) { printed << r; };
    }
    void TearDown() override
    {
        // The hook goes first because it points into this fixture, then the list window, then the
        // forms it opened. The previous opener is restored while the fixture's own still exists,
        // and the base class cleans up last.
        GoodsPrinter::Output = nullptr;
        w.reset();
        for (const QPointer<TFormBase>& f : opener.opened)
            delete f.data();
        SetWindowOpener(m_previous);
        InBillFixture::TearDown();
    }
    void open()
    {
        // Rights, function id and CheckRights are set before Create, and PrepareAfterOpen follows
        // it, the same order OpenChildForm uses for children.
        w = std::make_unique<TfrmInListRed>();
        w->RightsText = kInListRedRights;
        w->FunctionId = "InBillReturn";
        w->CheckRights = true;
        w->Create();
        w->PrepareAfterOpen();
        // As the menu entry does after opening.
        w->RedMode = true;
        w->show();
        // Lets Qt deliver the events queued by show before a test reads the grid.
        QApplication::processEvents();
    }
    QStringList shownBills() const
    {
        QStringList ids;
        // Reads bill numbers from the model in row order, so an index in the returned list is also
        // a model row; select and the row colour checks depend on that. Values are trimmed so that
        // padding cannot spoil the comparison.
        const int key = w->qrydata->fieldColumn("MatIOID");
        for (int r = 0; r < w->qrydata->rowCount(); ++r)
            ids << w->qrydata->index(r, key).data().toString().trimmed();
        return ids;
    }
    void select(const QString& id)
    {
        const int row = shownBills().indexOf(id);
        // A failed ASSERT leaves this helper but not the calling test, which then carries on with
        // whatever row was current before.
        ASSERT_GE(row, 0) << qPrintable(id);
        w->DBGrdData->view()->setCurrentIndex(w->qrydata->index(row, w->DBGrdData->columnOfField("MatIOID")));
        // Called directly so that the buttons match the newly selected row before a test clicks
        // one.
        w->UpdateStateButtons();
    }
    // A bill without a stored state gives "(none)", which cannot be mistaken for one of the real
    // state texts.
    QString state(const QString& id) const { return InListData::StoredState(id).value_or("(none)"); }

    InListRedOpener opener;
    WindowOpener* m_previous = nullptr;
    std::unique_ptr<TfrmInListRed> w;
    QList<RptReport> printed;
};

// Four bills tell the filters apart: a red one, a plain one, a voided red one and a fee bill not
// marked red. The red filter must keep the voided bill, and the other filter must show all four.
TEST_F(TfrmInListRedTest, OpensOnThePeriodAndFiltersRedBills)
{
    gSettings.OptBeginDay = 26;
    // The period rule itself: closing day 26, the 10th lies in the period from the 26th before.
    EXPECT_EQ((PeriodRule{26, "本月"}.periodBegin(QDate(2026, 5, 10))), QDate(2026, 4, 26));
    // The third argument of save makes the bill red; the returned bill number is what the grid is
    // searched for.
    const QString red = save(header(""), {line("M1", "2", "10")}, true);
    const QString plain = save(header(""), {line("M2", "1", "5")});
    const QString voidRed = save(header(""), {line("M1", "1", "10")}, true);
    ASSERT_TRUE(InListData::VoidBill(voidRed));
    // Written straight into the tables, bypassing save, to get a fee bill with a fixed number. It
    // has no RedBill mark, so it may appear after rbnAll is clicked but not before.
    InsertRow("MatIN", {{"MatIOID", "FEE-1"}, {"IsNotSale", "√"}, {"LocateID", "101"}, {"FillDate", QDate::currentDate()},
                        {"TabNM", "李四"}});
    InsertRow("MatINList", {{"MatIOID", "FEE-1"}, {"MatID", "M1"}, {"LocateID", "101"}, {"Qty", mv("1")}});
    open();
    EXPECT_EQ(w->windowTitle(), "次品退厂单查询");
    EXPECT_EQ(w->dtBeginDate->date(), PeriodRule::current().periodBegin(QDate::currentDate()));
    EXPECT_EQ(w->dtEndDate->date(), QDate::currentDate());
    EXPECT_TRUE(w->rbnRed->isChecked());
    EXPECT_EQ(shownBills(), (QStringList{red, voidRed}));
    EXPECT_FALSE(w->popVoucherBuild->isVisible());

    // Red in a red font; the void one on grey too.
    const int redRow = shownBills().indexOf(red), voidRow = shownBills().indexOf(voidRed);
    // rowStyle takes a row number, hence the lookup by bill number. NoBrush means the row has no
    // background of its own, which separates the live red bill from the voided one.
    EXPECT_EQ(w->DBGrdData->rowStyle(redRow).text, QColor(Qt::red));
    EXPECT_EQ(w->DBGrdData->rowStyle(redRow).background.style(), Qt::NoBrush);
    EXPECT_NE(w->DBGrdData->rowStyle(voidRow).background.style(), Qt::NoBrush);

    w->rbnAll->click();
    QStringList all{red, plain, voidRed, "FEE-1"};
    // The list is expected in bill number order, so the expected numbers are sorted as text rather
    // than written in the order of saving.
    all.sort();
    EXPECT_EQ(shownBills(), all);
    // An invalid QColor means the style sets no text colour, so a plain bill keeps the grid's
    // default.
    EXPECT_FALSE(w->DBGrdData->rowStyle(shownBills().indexOf(plain)).text.isValid());
}

// Follows three ways out of the list: a new bill and a stored red bill go through OpenChildForm,
// while a fee bill goes through OpenKeyedForm. The two records in the opener show which way was
// taken.
TEST_F(TfrmInListRedTest, NewAndStoredBillsOpenRed)
{
    const QString red = save(header(""), {line("M1", "2", "10")}, true);
    // RedBill is set here, unlike in the filter test, because the list stays on its red filter and
    // select must find this bill.
    InsertRow("MatIN", {{"MatIOID", "FEE-1"}, {"IsNotSale", "√"}, {"LocateID", "101"}, {"FillDate", QDate::currentDate()},
                        {"TabNM", "李四"}, {"RedBill", "√"}});
    InsertRow("MatINList", {{"MatIOID", "FEE-1"}, {"MatID", "M1"}, {"LocateID", "101"}, {"Qty", mv("1")}});
    open();
    w->btnNewClick();
    // QList::value gives a null pointer when nothing was opened, so the ASSERT below reports the
    // failure instead of the test crashing on a missing element.
    auto* bill = qobject_cast<TfrmInBill*>(opener.opened.value(0).data());
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->FunctionId, "InBillReturn");
    EXPECT_EQ(bill->windowTitle(), "次品退厂");
    EXPECT_TRUE(bill->IsRedBill());
    EXPECT_EQ(bill->cmbINKind->currentText(), "退厂");

    // A stored red bill opens red with its lines; a fee bill in the fee bill window.
    select(red);
    w->btnModifyClick();
    auto* stored = qobject_cast<TfrmInBill*>(opener.opened.value(1).data());
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->IsRedBill());
    EXPECT_EQ(stored->windowTitle(), "次品退厂");
    // Entered as 2, the quantity of a red bill is stored as -2.
    EXPECT_EQ(Money::fromVariant(SQLFirstValue("SELECT Qty FROM MatINList WHERE MatIOID = ?", {red})), m("-2"));
    select("FEE-1");
    w->btnModifyClick();
    // Comparing the whole list also proves that neither of the two earlier clicks went through the
    // keyed opening.
    EXPECT_EQ(opener.keyed, QStringList{"InBillFee:FEE-1"});
}

TEST_F(TfrmInListRedTest, PostingRefusalsChangeNothing)
{
    // Five pieces of M1 are posted first, so there is stock from which the return of 2 can be
    // taken when it is posted next.
    const QString stocked = save(header(""), {line("M1", "5", "10")});
    ASSERT_TRUE(TUInBill().PostBill(stocked, true));
    const QString signedBill = save(header(""), {line("M1", "2", "10")}, true);
    ASSERT_TRUE(TUInBill().PostBill(signedBill, true));
    // The Supply row pointing at the bill is what makes it count as created by signing for a
    // delivery, the reason given in the first refusal.
    InsertRow("Supply", {{"POID", "PS-1"}, {"Matinid", signedBill}});
    InsertRow("MatIN", {{"MatIOID", "FEE-1"}, {"IsNotSale", "√"}, {"LocateID", "101"}, {"FillDate", QDate::currentDate()},
                        {"TabNM", "李四"}, {"RedBill", "√"}, {"State", "未入帐"}});
    InsertRow("MatINList", {{"MatIOID", "FEE-1"}, {"MatID", "M1"}, {"LocateID", "101"}, {"Qty", mv("-1")}, {"Size1", mv("-1")}});
    // Taken after both postings and before the window opens, so a later difference can come only
    // from the clicks. COALESCE turns the sum of an empty table into 0.
    const QString stockBefore = SQLFirstValue("SELECT COALESCE(SUM(Qty), 0) FROM Stock");
    open();

    struct Case {
        QString id;
        QString refusal;
        QString state;
    };
    // The two cases go in opposite directions: the signed bill is posted and must refuse to be
    // unposted, the fee bill is unposted and must refuse to be posted. The same button serves
    // both.
    const QList<Case> cases{
        {signedBill, "当前单据为配货单签收生成的，不允许撤消入帐", "已入帐"},
        {"FEE-1", "费用单请在费用单中入帐或撤消入帐!", "未入帐"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        select(c.id);
        // Cleared in each round so that the last message belongs to this click and not to the
        // previous case.
        msgs.clear();
        w->btnConfirmClick();
        EXPECT_EQ(msgs.last(), c.refusal);
        EXPECT_EQ(state(c.id), c.state);
    }
    EXPECT_EQ(SQLFirstValue("SELECT COALESCE(SUM(Qty), 0) FROM Stock"), stockBefore);
}

TEST_F(TfrmInListRedTest, BatchPostOfAllBillsPassesOverFeeBills)
{
    const QString plain = save(header(""), {line("M2", "1", "5")});
    // A fee bill whose line names goods: it would book them into Stock.
    InsertRow("MatIN", {{"MatIOID", "FEE-1"}, {"IsNotSale", "√"}, {"LocateID", "101"}, {"FillDate", QDate::currentDate()},
                        {"TabNM", "李四"}, {"State", "未入帐"}, {"ProviderID", "P01"}});
    InsertRow("MatINList", {{"MatIOID", "FEE-1"}, {"MatID", "M2"}, {"LocateID", "101"}, {"Qty", mv("4")}, {"Size1", mv("4")}});
    open();
    // Neither bill is red, so the list has to leave its red filter before the batch can reach
    // them.
    w->rbnAll->click();
    ASSERT_TRUE(shownBills().contains("FEE-1"));
    msgs.clear();
    // Answers the question asked before the batch runs with OK.
    msgs.answers = {IDOK};
    w->SpeedButton1->click();
    EXPECT_EQ(msgs.last(), "批量入帐完成!");
    EXPECT_EQ(state(plain), "已入帐");
    EXPECT_EQ(state("FEE-1"), "未入帐");
    // The plain bill brings in 1 piece of M2. Had the fee bill been posted too, its 4 pieces would
    // make the sum 5.
    EXPECT_EQ(Money::fromVariant(SQLFirstValue("SELECT COALESCE(SUM(Qty), 0) FROM Stock WHERE MatID = 'M2'")), m("1"));
}

TEST_F(TfrmInListRedTest, PrintsUnderItsTitleAndBatchesWithoutOrderNumbers)
{
    const QString red = save(header(""), {line("M1", "2", "10")}, true);
    open();
    w->N13Click();
    ASSERT_EQ(printed.size(), 1);
    // The title consists of a fixed prefix and the window title.
    EXPECT_EQ(printed[0].title, "通用报表 - 次品退厂单查询");

    // The batch lines of this list carry no order number; the stock-in list's do.
    w->nBatchClick();
    ASSERT_EQ(printed.size(), 2);
    ASSERT_TRUE(w->BatchRows);
    // One row, for the single line of the one red bill in the list.
    EXPECT_EQ(w->BatchRows->rowCount(), 1);
    const QStringList fields = w->BatchRows->fieldNames();
    EXPECT_FALSE(fields.contains("订单号"));
    for (const char* kept : {"数量", "配码", "箱数", "配码数", "单价"})
        EXPECT_TRUE(fields.contains(QString::fromUtf8(kept))) << kept;
    // The same bill read through BatchPrintRows directly does have the column, so its absence
    // above is the doing of this window and not of the data.
    EXPECT_TRUE(InListData::BatchPrintRows({red})->fieldNames().contains("订单号"));
}
