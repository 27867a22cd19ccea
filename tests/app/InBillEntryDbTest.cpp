// The stock-in bill window as the program opens it: by key from other
// windows (stock card, payments, provider statement) under the right of
// "InBill", and as a new bill through the opener, on the delivered rows of a
// fresh database.

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "InBillData.h"
#include "InBillEntryFixture.h"
#include "PostingBill.h"
#include "WindowOpener.h"
#include "ZEdit.h"
#include "fINBill.h"

#include <QLabel>
#include <QToolButton>

namespace {

class InBillEntry : public InBillEntryFixture {
protected:
    // A new bill through the opener, in the shown main window, for a user granted rights.
    TfrmInBill* newBill(const char* rights)
    {
        grant("InBill", rights);
        makeForm()->show();
        return OpenChildWindow<TfrmInBill>("InBill");
    }
};

} // namespace

TEST_F(InBillEntry, KeyedOpeningShowsTheBillUnderTheRight)
{
    ASSERT_EQ(storedBill("IN-A"), "IN-A");
    ASSERT_EQ(storedBill("IN-B"), "IN-B");
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    ASSERT_TRUE(KeyedWindowRegistered("InBill"));

    EXPECT_EQ(OpenKeyedWindow("InBill", "IN-A"), nullptr);
    EXPECT_EQ(f->findChild<TfrmInBill*>(), nullptr);

    grant("InBill", "保存,确认入帐");
    auto* bill = qobject_cast<TfrmInBill*>(OpenKeyedWindow("InBill", "IN-A"));
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->FunctionId, "InBill");
    EXPECT_EQ(bill->edtMatIoID->text(), "IN-A");
    EXPECT_FALSE(bill->IsNewBill);
    ASSERT_EQ(bill->qryList->rowCount(), 1);
    // Without the price right the price column is hidden.
    const int price = bill->dbgrdData->columnOfField("Price");
    ASSERT_GE(price, 0);
    EXPECT_TRUE(bill->dbgrdData->view()->isColumnHidden(price));

    // A second number goes into the same window.
    EXPECT_EQ(OpenKeyedWindow("InBill", "IN-B"), bill);
    EXPECT_EQ(bill->edtMatIoID->text(), "IN-B");
    EXPECT_EQ(f->ChildForms().size(), 1);
    bill->Modified = false;
}

TEST_F(InBillEntry, AGrantedUserEntersSavesAndPostsANewBill)
{
    MsgRecorder msgs;
    TfrmInBill* bill = newBill("保存,确认入帐,单价");
    ASSERT_NE(bill, nullptr);
    QStringList shown;
    for (const DataGridColumn& c : bill->dbgrdData->columns())
        if (c.visible)
            shown << c.fieldName;
    EXPECT_EQ(shown, FormStyle::GetVisibleFieldNames("INList").mid(0, shown.size()));
    bill->edtProviderID->setText("P01");
    for (const char* code : {"A1", "B2"}) {
        bill->AppendEmptyRow();
        bill->qryList->setValue(bill->qryList->rowCount() - 1, "Code", QString::fromLatin1(code));
    }
    bill->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    const QString no = bill->edtMatIoID->text();
    ASSERT_FALSE(no.isEmpty());
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatINList WHERE MatIOID = ?", {no}), "2");
    bill->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(bill->lblState->text(), "已入帐");
    EXPECT_EQ(SQLFirstValue("SELECT SUM(Qty) FROM Stock WHERE LocateID = '101'"), "2");
}

// A goods typed over a line that holds sizes: the line takes its one piece of
// the first size and counts the sizes it holds, its amount with them, on the
// screen and as stored.
TEST_F(InBillEntry, AGoodsTypedOverALineCountsEverySizeTheLineHolds)
{
    MsgRecorder msgs;
    TfrmInBill* bill = newBill("保存,单价");
    ASSERT_NE(bill, nullptr);
    bill->edtProviderID->setText("P01");
    bill->AppendEmptyRow();
    bill->qryList->setValue(0, "Code", "A1");
    bill->qryList->setValue(0, "Size2", "2");
    ASSERT_EQ(bill->qryList->value(0, "Qty").toString(), "3");
    bill->qryList->setValue(0, "Code", "B2");
    EXPECT_EQ(bill->qryList->value(0, "MatID").toString(), "M2");
    EXPECT_EQ((QStringList{bill->qryList->value(0, "Size1").toString(), bill->qryList->value(0, "Size2").toString(),
                           bill->qryList->value(0, "Qty").toString(), bill->qryList->value(0, "Total").toString()}),
              (QStringList{"1", "2", "3", "15"}));
    bill->btnSave->click();
    ASSERT_EQ(msgs.last(), "保存成功!");
    const QString no = bill->edtMatIoID->text();
    EXPECT_EQ(SQLFirstValue("SELECT CAST(Qty AS INTEGER) FROM MatINList WHERE MatIOID = ?", {no}), "3");
    EXPECT_EQ(SQLFirstValue("SELECT CAST(Total AS INTEGER) FROM MatINList WHERE MatIOID = ?", {no}), "15");
}
