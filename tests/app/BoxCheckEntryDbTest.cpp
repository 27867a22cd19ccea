// The box check of a stock-out bill as the program opens it: by bill number
// under the rights of "BoxBill", on the delivered rows of a fresh database.

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "ListQuery.h"
#include "MainWindowTest.h"
#include "Schema.h"
#include "SupplySignData.h"
#include "WindowOpener.h"
#include "fSupplySignStockOut.h"

#include <QToolButton>

namespace {

// Takes one stock-out bill through its box check, from a refused opening to the changed bill.
// SetUp stores the bill with a single line and a single box that holds less than the line. The
// test opens the window by bill number, first without and then with the right, holds its three
// grids against their delivered layouts through expectDelivered, and confirms the check. The
// refusal has to come before the grant, as both openings run for the same user on the same
// database.
class BoxCheckEntry : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so it is asked for again here
        // before any row is inserted.
        if (IsSkipped())
            return;
        InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A1"}, {"KeyMatID", "M1"}, {"Name", "衬衫"}, {"Model", "红"}});
        InsertRow("MatOut", {{"MatIOID", "OUT-A"}, {"LocateID", "101"}, {"CustomerID", "000"}, {"State", "未审核"}});
        InsertRow("MatOutList", {{"MatIOID", "OUT-A"}, {"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 5},
                                 {"Size1", 3}, {"Size2", 2}, {"Price", 10}, {"Total", 50}});
        InsertRow("Box", {{"BoxID", "OUT-A001"}, {"SupplyID", "OUT-A"}, {"LocateIDOut", "101"}});
        // The box holds 4 pieces (3 + 1) against the line's 5 (3 + 2), one of Size2 fewer; the
        // last check of the test rests on this gap.
        InsertRow("BoxList", {{"BoxID", "OUT-A001"}, {"MatID", "M1"}, {"Qty", 4}, {"Size1", 3}, {"Size2", 1}});
    }
    // The shown columns of a grid against its delivered layout (sizes beyond
    // those in use and the prices the rights withhold hidden).
    static void expectDelivered(const DataGrid* grid, const QString& frmId, const QString& rights)
    {
        QStringList shown, delivered;
        for (const DataGridColumn& c : grid->columns())
            if (c.visible)
                shown << c.fieldName;
        // A size column counts only up to OptSizeWidth: at a width of 10, Size10 stays and Size11
        // drops out. What is left must also pass PriceFieldVisible under the window's rights.
        for (const QString& f : FormStyle::GetVisibleFieldNames(frmId))
            if (!QRegularExpression("Size(\\d+)$").match(f).hasMatch() ||
                QRegularExpression("Size(\\d+)$").match(f).captured(1).toInt() <= gSettings.OptSizeWidth)
                if (PriceFieldVisible(f, rights, false, SupplySignData::LinePriceRights()))
                    delivered << f;
        // Two empty lists would compare equal below, so a grid showing nothing has to fail here.
        EXPECT_FALSE(shown.isEmpty()) << qPrintable(frmId);
        // Both sides are sorted, so the comparison covers which columns show, not their order.
        std::sort(shown.begin(), shown.end());
        std::sort(delivered.begin(), delivered.end());
        EXPECT_EQ(shown.join(','), delivered.join(',')) << qPrintable(frmId);
    }
};

} // namespace

TEST_F(BoxCheckEntry, OpensForAGrantedUserAndConfirmsTheCheck)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    ASSERT_TRUE(KeyedWindowRegistered("SupplySignStockOut"));
    EXPECT_EQ(OpenKeyedWindow("SupplySignStockOut", "OUT-A"), nullptr);
    EXPECT_EQ(msgs.last(), "对不起,你没有操作本功能的权限!\r\r(权限:BoxBill)");
    EXPECT_EQ(f->findChild<TfrmSupplySignStockOut*>(), nullptr);

    grant("BoxBill", "复核确认");
    auto* check = qobject_cast<TfrmSupplySignStockOut*>(OpenKeyedWindow("SupplySignStockOut", "OUT-A"));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->FunctionId, "BoxBill");
    EXPECT_EQ(check->LineModel()->rowCount(), 1);
    EXPECT_EQ(check->BoxModel()->rowCount(), 1);
    EXPECT_EQ(check->BalanceModel()->rowCount(), 1);
    expectDelivered(check->grdList, "SupplySignListOut", check->RightsText);
    expectDelivered(check->grdBox, "frmBox", check->RightsText);
    expectDelivered(check->grdBal, "SupplySignBal", check->RightsText);
    const int total = check->grdList->columnOfField("Total");
    ASSERT_GE(total, 0);
    EXPECT_TRUE(check->grdList->view()->isColumnHidden(total)); // no "金额" granted

    // A second opening reuses the one window.
    EXPECT_EQ(OpenKeyedWindow("SupplySignStockOut", "OUT-A"), check);
    EXPECT_EQ(f->ChildForms().size(), 1);

    msgs.clear();
    check->btnCheck->click();
    EXPECT_EQ(msgs.last(), "复核确认成功！");
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", "OUT-A", "State"), "已装箱");
    // Confirming has brought the line from its stored 5 down to the 4 pieces in the box.
    EXPECT_EQ(Money::fromString(LookupFieldValue("MatOutList", "MatIOID", "OUT-A", "Qty")).toPlainString(), "4");
}
