// The fee bill window as the program opens it from 应付管理, and by key for
// the provider statement, on the delivered rows of a fresh database.

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "InBillEntryFixture.h"
#include "InBillFeeData.h"
#include "MainMenu.h"
#include "WindowOpener.h"
#include "ZEdit.h"
#include "fINBillFee.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace {

// Takes one fee bill through its life in the main window: refused, opened from the menu, filled,
// saved, posted, closed and opened again by number. The fixture adds the freight goods that both
// bill lines refer to by code. The number read after saving links the later steps, as it finds the
// stored state, the payment row and the reopened window.
class InBillFeeEntry : public InBillEntryFixture {
protected:
    void SetUp() override
    {
        InBillEntryFixture::SetUp();
        // A skip in the base SetUp returns from that function only, so it is tested again before
        // this one touches the database.
        if (IsSkipped())
            return;
        InsertRow("MMF", {{"MatID", "MYF"}, {"Code", "YF"}, {"KeyMatID", "MYF"}, {"Name", "运费"}});
    }
};

} // namespace

TEST_F(InBillFeeEntry, TheMenuOpensAFeeBillThatIsSavedPostedAndOpenedByKey)
{
    bool listed = false;
    for (const MenuGroup& g : MainMenus())
        if (g.caption == QStringLiteral("应付管理"))
            listed = g.entryNames.contains(QStringLiteral("actInBillFee"));
    EXPECT_TRUE(listed);

    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    // Refused without the function's right.
    f->action("actInBillFee")->trigger();
    EXPECT_EQ(f->findChild<TfrmInBillFee*>(), nullptr);
    EXPECT_GT(msgs.count(), 0);

    grant("InBillFee", "保存,确认入帐,总经理审核");
    f->action("actInBillFee")->trigger();
    auto* bill = f->findChild<TfrmInBillFee*>();
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->FunctionId, "InBillFee");
    EXPECT_EQ(bill->windowTitle(), "费用单");
    EXPECT_TRUE(bill->IsNewBill);
    QStringList shown;
    for (const DataGridColumn& c : bill->dbgrdData->columns())
        if (c.visible)
            shown << c.fieldName;
    // Comparing lists checks the order of the visible columns as well as their names.
    EXPECT_EQ(shown, FormStyle::GetVisibleFieldNames(InBillFeeData::LineLayout));

    bill->edtProviderID->setText("P01");
    for (const char* total : {"100", "60"}) {
        bill->AppendEmptyRow();
        const int row = bill->qryList->rowCount() - 1;
        bill->qryList->setValue(row, "Code", QStringLiteral("YF"));
        bill->qryList->setValue(row, "Total", QString::fromLatin1(total));
    }
    // The two lines add up to 160 but 150 is paid, so the payment checked below must come from
    // this field and not from the line sum.
    bill->edtPayTotal->setText("150");
    msgs.clear();
    bill->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    const QString no = bill->edtMatIoID->text();
    ASSERT_FALSE(no.isEmpty());
    bill->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", no, "State"), "已入帐");
    // The payment's key is the bill number with 付 in front. Comparing as Money keeps the check
    // independent of how the stored decimals are written.
    EXPECT_EQ(Money::fromString(LookupFieldValue("Pay", "PayID", "付" + no, "Total")), Money::fromInt(150));
    bill->Modified = false;
    bill->close();
    // Keyed opening can reuse a window that is still there, so the closed one is removed first and
    // the values below come from stored rows.
    flushDeletes();

    ASSERT_TRUE(KeyedWindowRegistered("InBillFee"));
    auto* shownAgain = qobject_cast<TfrmInBillFee*>(OpenKeyedWindow("InBillFee", no));
    ASSERT_NE(shownAgain, nullptr);
    EXPECT_EQ(shownAgain->FunctionId, "InBillFee");
    EXPECT_EQ(shownAgain->edtMatIoID->text(), no);
    EXPECT_EQ(shownAgain->qryList->rowCount(), 2);
    EXPECT_EQ(shownAgain->edtPayTotal->text(), "150");
    EXPECT_EQ(shownAgain->lblState->text(), "已入帐");
    shownAgain->Modified = false;
}
