// The stock card window driven offscreen on a fresh database: unarmed until
// run, the run from the bar, the kind filter with its row count, zero cells
// blank, the bills a double-click opens under their own functions' rights
// (and the refusal without them), a keyed opening for the stock-out bill, and
// the print's memos.

#include "DataGrid.h"
#include "GoodsPrinter.h"
#include "MsgRecorder.h"
#include "ReportPdf.h"
#include "Rights.h"
#include "SqlListModel.h"
#include "TestUser.h"
#include "WindowOpener.h"
#include "fJxcAccountStockCard.h"
#include "ZEdit.h"
#include "fMoveBill.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

// Opens children as the main window does (the rights of their function) and
// records the keyed openings.
class CardOpener : public WindowOpener {
public:
    // A refusal returns null before any form is created and leaves opened as it was, so a test can
    // tell a refusal from an opening by the size of that list. CheckFunctionRight both decides and
    // fills rights.
    TFormBase* OpenChildForm(const ChildWindowClass& formClass, const QString& functionId, const QString&) override
    {
        QString rights;
        if (!CheckFunctionRight(functionId, rights))
            return nullptr;
        auto* form = qobject_cast<TFormBase*>(formClass.create(nullptr));
        // The opener owns its forms and deletes them in its destructor. With this attribute left
        // on, closing a form would make Qt delete it.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        // Rights and function id go in before Create and PrepareAfterOpen, so both steps run with
        // them in place.
        form->RightsText = rights;
        form->FunctionId = functionId;
        form->Create();
        form->PrepareAfterOpen();
        opened << form;
        return form;
    }
    // Joins the name and keys into one string, such as "OutBill OUT1", and returns null, so the
    // caller gets no form even for a name HasKeyedForm accepts.
    TFormBase* OpenKeyedForm(const QString& name, const QStringList& keys, const QString&) override
    {
        keyed << name + QLatin1Char(' ') + keys.join(QLatin1Char(','));
        return nullptr;
    }
    bool HasKeyedForm(const QString& name) const override { return name == QLatin1String("OutBill"); }
    template <class T>
    T* last() const
    {
        // Null comes back both when nothing was opened and when the newest form is of another
        // class, so callers check it before use.
        return opened.isEmpty() ? nullptr : qobject_cast<T*>(opened.last().data());
    }
    ~CardOpener() override
    {
        for (const QPointer<TFormBase>& f : opened)
            if (f) {
                // An edited transfer bill is marked unmodified first, so it is destroyed as a bill
                // with no unsaved changes.
                if (auto* bill = qobject_cast<TfrmMoveBill*>(f.data()))
                    bill->Modified = false;
                delete f.data();
            }
    }
    // Guarded pointers: an entry turns null if its form is deleted elsewhere, but it still counts
    // in size().
    QList<QPointer<TFormBase>> opened;
    QStringList keyed;
};

} // namespace

class TfrmJxcAccountStockCardTest : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        LoggedInDbTest::SetUp();
        // After a skip gtest still runs TearDown, which then hands back m_previous as the null it
        // was initialised with.
        if (IsSkipped())
            return;
        // The user logged in by the base set-up is carried across SetDefaultGlobals and put back,
        // because the rights granted in the tests have to meet that same login.
        const LoginState user = gLogin;
        SetDefaultGlobals();
        gLogin = user;
        gSettings.OptSizeWidth = 5;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\JxcAccountCardTest");
        m_previous = SetWindowOpener(&opener);
        InsertRow("Locate", {{"LocateID", "20"}, {"TreeID", "109"}, {"Name", "门店"}});
        InsertRow("MMF", {{"MatID", "G1"}, {"Code", "AB-1"}});
        InsertRow("Customer", {{"CustomerID", "C1"}, {"Name", "客户乙"}});
        // The bills fall on 20, 21 and 22 March 2024, inside the range openCard sets, so they
        // appear as movements in this order and not within the opening balance.
        const QDate day(2024, 3, 20);
        // Into 101 by transfer, a gain of 3 there, 2 sold.
        InsertRow("MatMove", {{"MatIOID", "MV1"}, {"State", "已入帐"}, {"FillDate", day}, {"LocateIDOut", "20"},
                              {"LocateIDIN", "101"}});
        InsertRow("MatMoveList", {{"MatIOID", "MV1"}, {"MatID", "G1"}, {"Qty", 6}, {"Size1", 6},
                                  {"LocateIDOut", "20"}, {"LocateIDIN", "101"}});
        // The count found 4 where the book had 1. The difference of 3 is the gain the card lists
        // as 盘盈.
        InsertRow("CheckBill",
                  {{"CheckID", "CK1"}, {"State", "已入帐"}, {"FillDate", day.addDays(1)}, {"LocateID", "101"}});
        InsertRow("CheckBillList", {{"CheckID", "CK1"}, {"MatID", "G1"}, {"OldQty", 1}, {"ChkQty", 4}, {"OldSize1", 1},
                                    {"ChkSize1", 4}});
        InsertRow("MatOut", {{"MatIOID", "OUT1"},
                             {"State", "已入帐"},
                             {"FillDate", day.addDays(2)},
                             {"LocateID", "101"},
                             {"CustomerID", "C1"}});
        InsertRow("MatOutList", {{"MatIOID", "OUT1"}, {"MatID", "G1"}, {"Qty", 2}, {"Size1", 2}, {"LocateID", "101"}});
    }
    void TearDown() override
    {
        // The earlier opener is put back while this one still exists: opener is a member and dies,
        // with its forms, only after TearDown.
        SetWindowOpener(m_previous);
        SetDefaultGlobals();
        LoggedInDbTest::TearDown();
    }
    // Fills the bar but runs nothing, so the test decides when the card is armed. A null result
    // means the opening was refused. The card itself becomes the first entry of opener.opened.
    TfrmJxcAccountStockCard* openCard()
    {
        auto* card = OpenChildWindow<TfrmJxcAccountStockCard>("JxcAccountList");
        if (card) {
            card->dtBeginDate->setDate(QDate(2024, 3, 1));
            card->dtEndDate->setDate(QDate(2024, 3, 31));
            // The box takes a warehouse name, so the stored name of 101 is looked up and not
            // written out here.
            card->edtLocate->setText(LookupFieldValue("Locate", "LocateID", "101", "Name"));
        }
        return card;
    }
    // Double-clicks the row of the kind.
    static void doubleClick(TfrmJxcAccountStockCard* card, const QString& kind)
    {
        const int column = card->qrydata->fieldColumn("BillType");
        for (int r = 0; r < card->qrydata->rowCount(); ++r)
            if (card->qrydata->index(r, column).data().toString() == kind) {
                // The handler takes no arguments and works from the current cell, so the cell has
                // to be set before the call.
                card->DBGrdData->view()->setCurrentIndex(card->qrydata->index(r, column));
                card->DBGrdDataDblClick();
                return;
            }
        // A kind that is not listed fails the test. Otherwise a check that nothing opens would
        // pass merely because nothing was clicked.
        ADD_FAILURE() << qPrintable(kind);
    }
    // Reads a cell as the grid shows it: ShownText gets the index with the raw text and may blank
    // it, while the model keeps the value.
    static QString cell(TfrmJxcAccountStockCard* card, int row, const char* field)
    {
        return card->ShownText(card->qrydata->index(row, card->qrydata->fieldColumn(field)),
                               card->qrydata->index(row, card->qrydata->fieldColumn(field)).data().toString());
    }

    CardOpener opener;
    WindowOpener* m_previous = nullptr;
};

TEST_F(TfrmJxcAccountStockCardTest, RunsOnlyWhenAskedAndFiltersTheShownKinds)
{
    grant("JxcAccountList", "打印");
    MsgRecorder msgs;
    TfrmJxcAccountStockCard* card = openCard();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->Armed());
    EXPECT_TRUE(card->qrydata->statement().isEmpty());
    EXPECT_EQ(card->cbxSource->currentText(), "启用开始");
    // A refresh alone must not arm the card, so the statement is still empty afterwards.
    card->RefreshList();
    EXPECT_TRUE(card->qrydata->statement().isEmpty());

    // Enter in a box of the bar runs the card.
    QTest::keyClick(card->cbxSource, Qt::Key_Return);
    EXPECT_TRUE(card->Armed());
    // The opening balance plus one row for each of the three bills, since 101 is on just one side
    // of the transfer.
    ASSERT_EQ(card->qrydata->rowCount(), 4);
    const int firstShown = card->qrydata->fieldColumn("FillDate");
    EXPECT_EQ(card->DBGrdData->footerText(firstShown), "合计: 4行");
    // Zero and empty quantities read blank; the running balance shows.
    EXPECT_EQ(cell(card, 0, "BeginQty"), "");
    // Row 1 is the transfer in, which has no outgoing quantity. Row 3 is the sale, the last
    // movement.
    EXPECT_EQ(cell(card, 1, "OutQty"), "");
    EXPECT_NE(cell(card, 3, "EndQty"), "");
    // 0 at the start, + 6 by transfer, + 3 from the count, - 2 sold = 7.
    EXPECT_EQ(Money::fromVariant(card->qrydata->index(3, card->qrydata->fieldColumn("EndQty")).data()),
              Money::fromInt(7));

    // Choosing a kind takes effect without pressing btnCode, and the footer counts the rows left.
    // The empty choice brings back all four.
    card->cbxFilter->setCurrentText("盘盈");
    ASSERT_EQ(card->qrydata->rowCount(), 1);
    EXPECT_EQ(card->DBGrdData->footerText(firstShown), "合计: 1行");
    card->cbxFilter->setCurrentText("");
    EXPECT_EQ(card->qrydata->rowCount(), 4);

    // Each side of the transfer names the other warehouse as its partner.
    const auto partnerOf = [card](const QString& kind) {
        for (int r = 0; r < card->qrydata->rowCount(); ++r)
            if (cell(card, r, "BillType") == kind)
                return cell(card, r, "Company");
        // Differs from an empty partner, so a missing row is not mistaken for a row with a blank
        // Company.
        return QStringLiteral("(none)");
    };
    EXPECT_EQ(partnerOf("调拨入库"), "门店");

    // 门店 only sent the transfer; every warehouse shows both of its sides.
    card->edtLocate->setText("门店");
    card->btnCode->click();
    // The opening balance and the outgoing side of the transfer.
    EXPECT_EQ(card->qrydata->rowCount(), 2);
    EXPECT_EQ(partnerOf("调拨出库"), LookupFieldValue("Locate", "LocateID", "101", "Name"));
    card->edtLocate->clear();
    card->btnCode->click();
    // One opening balance, both sides of the transfer, the gain and the sale: 1 + 2 + 1 + 1 = 5.
    EXPECT_EQ(card->qrydata->rowCount(), 5);
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

TEST_F(TfrmJxcAccountStockCardTest, BillsOpenUnderTheirOwnRights)
{
    // The card's function is granted without any button right, so the 保存 found on the transfer
    // bill below can come only from the MoveBill grant.
    grant("JxcAccountList", "");
    grant("MoveBill", "保存");
    MsgRecorder msgs;
    TfrmJxcAccountStockCard* card = openCard();
    ASSERT_NE(card, nullptr);
    card->btnCode->click();
    ASSERT_EQ(card->qrydata->rowCount(), 4);

    // The card is already in opened, so the checks compare with this count and not with zero.
    const int before = opener.opened.size();
    // The opening balance belongs to no bill, so neither way of opening may be used.
    doubleClick(card, "期初结余");
    EXPECT_EQ(opener.opened.size(), before);
    EXPECT_TRUE(opener.keyed.isEmpty());

    doubleClick(card, "调拨入库");
    auto* move = opener.last<TfrmMoveBill>();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->edtMatIoID->text(), "MV1");
    EXPECT_TRUE(move->CheckButtonRight(QStringLiteral("保存")));

    doubleClick(card, "出货");
    EXPECT_EQ(opener.keyed, QStringList{"OutBill OUT1"});

    // Without the transfer's function: its refusal, no window.
    ExecuteSQL("DELETE FROM GrantFunc WHERE FunctionID = ?",
               {LookupFieldValue("FunctionEx", "FunctionID", "MoveBill", "TreeID")});
    // The grant is withdrawn while the card stays open. CheckFunctionRight is asked anew at each
    // opening, so the next double-click already meets the refusal.
    const int opened = opener.opened.size();
    msgs.clear();
    doubleClick(card, "调拨入库");
    EXPECT_EQ(opener.opened.size(), opened);
    // Exactly one message: the refusal is told once and the card adds none of its own.
    EXPECT_EQ(msgs.count(), 1);
}

TEST_F(TfrmJxcAccountStockCardTest, PrintFillsTheMemosAndNeedsItsRights)
{
    grant("JxcAccountList", "打印");
    MsgRecorder msgs;
    TfrmJxcAccountStockCard* card = openCard();
    ASSERT_NE(card, nullptr);
    card->edtLocate->setText("总仓");
    card->btnCode->click();
    QStringList printed;
    // The hook takes the finished report in place of a printer and keeps its text for the checks
    // below.
    GoodsPrinter::Output = [&](const RptReport& report, bool) { printed << ReportPdfText(report); };
    card->btnPrintClick();
    ASSERT_EQ(printed.size(), 1);
    for (const char* text : {"2024-03-01", "2024-03-31", "总仓", "期初结余", "MV1"})
        EXPECT_TRUE(printed[0].contains(QString::fromUtf8(text))) << text;
    // 设置 is a right of its own.
    msgs.clear();
    card->btnPageSetupClick();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    // Output is global and its lambda refers to the local list printed, so it is cleared before
    // that list goes out of scope.
    GoodsPrinter::Output = nullptr;
}
