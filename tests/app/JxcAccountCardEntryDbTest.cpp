// The stock card as the program opens it, on the delivered rows of a fresh
// database: 库存管理 → 库存明细帐 for a user granted the function, the run
// over a transfer and a stocktaking bill posted by their postings, with the
// running balance, and a double-click opening the transfer window.

#include "DataGrid.h"
#include "MainMenu.h"
#include "MainWindowTest.h"
#include "SqlListModel.h"
#include "UCheckBill.h"
#include "UMoveBill.h"
#include "ZEdit.h"
#include "fJxcAccountStockCard.h"
#include "fMoveBill.h"

#include <QAction>
#include <QDateEdit>
#include <QToolButton>

namespace {

// Posts a transfer and a stocktaking bill, then runs the stock card over their month and follows a
// line back to its bill. The fixture stores both bills unposted for goods M1 at warehouse 101, and
// the test posts them before opening the card, so the listed movements come from the real
// postings. Their order matters, because the count on the second day takes the 6 pieces moved in
// on the first as its old quantity.
class JxcAccountCardEntry : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        // No stock is set up at shop 20, so moving 6 pieces out takes it below zero, which this
        // setting allows.
        gSettings.OptAllowNegativeStock = true;
        InsertRow("Locate", {{"LocateID", "20"}, {"TreeID", "109"}, {"Name", "门店"}});
        InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A1"}, {"KeyMatID", "M1"}, {"Name", "衬衫"}});
        const QDate day(2024, 3, 20);
        InsertRow("MatMove", {{"MatIOID", "MV1"}, {"State", "未入帐"}, {"FillDate", day}, {"LocateIDOut", "20"},
                              {"LocateIDIN", "101"}});
        InsertRow("MatMoveList", {{"MatIOID", "MV1"}, {"MatID", "M1"}, {"Model", ""}, {"Qty", 6}, {"Size1", 6},
                                  {"LocateIDOut", "20"}, {"LocateIDIN", "101"}});
        // Dated one day after the transfer, so the card lists it second.
        InsertRow("CheckBill", {{"CheckID", "CK1"},
                                {"State", "未入帐"},
                                {"FillDate", day.addDays(1)},
                                {"LocateID", "101"},
                                {"SeriesID", "1"},
                                {"CheckType", "抽盘"},
                                {"MonthID", "202403"}});
        // Counted 4 against an old quantity of 6, which makes a loss of 2. The first size carries
        // the same figures as the totals.
        InsertRow("CheckBillList", {{"CheckID", "CK1"}, {"MatID", "M1"}, {"Model", ""}, {"LocateID", "101"},
                                    {"OldQty", 6}, {"ChkQty", 4}, {"OldSize1", 6}, {"ChkSize1", 4}});
    }
};

} // namespace

TEST_F(JxcAccountCardEntry, TheMenuOpensTheCardThatListsThePostedBills)
{
    for (const char* menu : {"库存管理", "统计报表"}) {
        // Starts again at false for each menu, so a hit in one cannot cover for the other.
        bool listed = false;
        for (const MenuGroup& g : MainMenus())
            if (g.caption == QString::fromUtf8(menu))
                listed = g.entryNames.contains(QStringLiteral("actJxcAccountList"));
        EXPECT_TRUE(listed) << menu;
    }
    MsgRecorder msgs;
    ASSERT_TRUE(TUMoveBill().PostBill("MV1")) << qPrintable(msgs.last());
    ASSERT_TRUE(TUCheckBill().PostBill("CK1")) << qPrintable(msgs.last());

    TMainForm* f = makeForm();
    f->show();
    grant("JxcAccountList", "打印");
    // Needed for the last step, where the double-click opens the transfer under its own function.
    grant("MoveBill", "保存");
    f->findChild<QAction*>("actJxcAccountList")->trigger();
    auto* card = f->findChild<TfrmJxcAccountStockCard*>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->FunctionId, "JxcAccountList");
    EXPECT_EQ(card->windowTitle(), "库存明细帐");
    // Opening the card runs no query; the statement stays empty until the button is clicked.
    EXPECT_TRUE(card->qrydata->statement().isEmpty());
    QStringList shown;
    for (const DataGridColumn& c : card->DBGrdData->columns())
        if (c.visible)
            shown << c.fieldName;
    EXPECT_TRUE(shown.contains("BillType"));
    EXPECT_TRUE(shown.contains("EndQty"));

    card->dtBeginDate->setDate(QDate(2024, 3, 1));
    card->dtEndDate->setDate(QDate(2024, 3, 31));
    card->edtLocate->setText(LookupFieldValue("Locate", "LocateID", "101", "Name"));
    card->btnCode->click();
    ASSERT_EQ(card->qrydata->rowCount(), 3);
    const QStringList kinds{"期初结余", "调拨入库", "盘亏"};
    // The balance runs from 0 at the start to 0 + 6 = 6 after the transfer and 6 - 2 = 4 after the
    // count.
    const QList<int> balances{0, 6, 4};
    // Columns are found by field name, so the check does not depend on their order.
    const int kind = card->qrydata->fieldColumn("BillType");
    const int end = card->qrydata->fieldColumn("EndQty");
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(card->qrydata->index(r, kind).data().toString(), kinds[r]);
        EXPECT_EQ(Money::fromVariant(card->qrydata->index(r, end).data()), Money::fromInt(balances[r]));
    }

    // Row 0 is the opening balance, so row 1 is the transfer. The double-click handler is called
    // directly and works from the current row, which must be set first.
    card->DBGrdData->view()->setCurrentIndex(card->qrydata->index(1, kind));
    card->DBGrdDataDblClick();
    auto* move = f->findChild<TfrmMoveBill*>();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->edtMatIoID->text(), "MV1");
    move->Modified = false;
}
