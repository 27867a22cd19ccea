// The stock-in list as the program opens it from the menu, on the delivered
// rows of a fresh database: menu, function tree, layouts and subjects.

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "InListData.h"
#include "InBillEntryFixture.h"
#include "Rights.h"
#include "SqlListModel.h"
#include "WindowOpener.h"
#include "ZEdit.h"
#include "fINBill.h"
#include "fInList.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace {

class InListEntry : public InBillEntryFixture {
protected:
    // The delivered button node of the stock-in function named name.
    static QString deliveredButton(const QString& name)
    {
        const QString window = LookupFieldValue("FunctionEx", "FunctionID", "InBill", "TreeID").trimmed();
        return SQLFirstValue("SELECT TreeID FROM FunctionEx WHERE TreeID LIKE ? AND Name = ?", {window + "%", name});
    }
};

} // namespace

TEST_F(InListEntry, AGrantedUserMakesFindsAndPostsABillFromTheMenu)
{
    for (const char* b : {"确认入帐", "撤消入帐", "批量入帐", "作废", "会计凭证生成", "不控制制单人查询", "设置", "新增"})
        EXPECT_FALSE(deliveredButton(QString::fromUtf8(b)).isEmpty()) << b;
    grant("InBill", "新增,修改,保存,会计凭证生成,显示单价");
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    f->action("actInBill")->trigger();
    auto* list = f->findChild<TfrmInList*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->FunctionId, "InBill");
    QStringList shown;
    for (const DataGridColumn& c : list->DBGrdData->columns())
        if (c.visible)
            shown << c.fieldName;
    EXPECT_EQ(shown, FormStyle::GetVisibleFieldNames(InListData::LayoutId));
    EXPECT_EQ(list->qrydata->rowCount(), 0);

    list->btnNew->click();
    auto* bill = f->findChild<TfrmInBill*>();
    ASSERT_NE(bill, nullptr);
    bill->edtProviderID->setText("P01");
    bill->AppendEmptyRow();
    bill->qryList->setValue(0, "Code", QStringLiteral("A1"));
    bill->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    const QString no = bill->edtMatIoID->text();
    ASSERT_FALSE(no.isEmpty());
    bill->Modified = false;

    list->RefreshList(no);
    ASSERT_EQ(list->qrydata->rowCount(), 1);
    EXPECT_EQ(list->CurrentValue("MatIOID"), no);
    EXPECT_EQ(list->CurrentValue("State"), "未入帐");

    // Posting waits for its right on the delivered node.
    list->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    ExecuteSQL("UPDATE GrantFunc SET GrantCtrl = '新增,修改,保存,会计凭证生成,显示单价,确认入帐'");
    list->RightsText = GetUserRights("007", "InBill");
    list->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r审核后的单据不能修改和删除!");
    EXPECT_EQ(list->CurrentValue("State"), "已入帐");

    // The voucher panel names the delivered subjects.
    ASSERT_TRUE(InListData::ToggleVoucherMark(no));
    list->popVoucherBuildClick();
    EXPECT_EQ(list->edtVoucherDebitNM->text(), "库存商品");
    EXPECT_EQ(list->edtVoucherLenderNM->text(), "应付帐款");
}
