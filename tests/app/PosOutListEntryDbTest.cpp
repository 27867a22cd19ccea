// 销售管理 → POS销售查询 as the program opens it on the delivered rows of a
// fresh database: the list under the rights of "PosOutBillReport", the POS
// bill opened with 修改, posted from the list, and the voucher panel.

#include "DataGrid.h"
#include "FormStyle.h"
#include "MainWindowTest.h"
#include "OutListPosData.h"
#include "Rights.h"
#include "SqlListModel.h"
#include "ZEdit.h"
#include "fOutBillPos.h"
#include "fOutListPos.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace {

class PosOutListEntry : public MainWindowTest {
protected:
    // The delivered button node of the POS list's function named name.
    static QString deliveredButton(const QString& name)
    {
        const QString window =
            LookupFieldValue("FunctionEx", "FunctionID", "PosOutBillReport", "TreeID").trimmed();
        return SQLFirstValue("SELECT TreeID FROM FunctionEx WHERE TreeID LIKE ? AND Name = ?", {window + "%", name});
    }
};

} // namespace

TEST_F(PosOutListEntry, AGrantedUserFindsOpensAndPostsAPosBill)
{
    for (const char* b : {"新增", "修改", "删除", "打印", "导出", "确认入帐", "撤消入帐", "批量入帐", "设置", "格式",
                          "会计凭证生成"})
        EXPECT_FALSE(deliveredButton(QString::fromUtf8(b)).isEmpty()) << b;
    InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A1"}, {"KeyMatID", "M1"}, {"Name", "衬衫"}});
    InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 10}, {"Size1", 10}});
    InsertRow("MatOut", {{"MatIOID", "A101-2612150001"}, {"LocateID", "101"}, {"CustomerID", "000"},
                         {"State", "未审核"}, {"FillDate", QDate::currentDate()}, {"IsPos", "√"}});
    InsertRow("MatOutList", {{"MatIOID", "A101-2612150001"}, {"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 1},
                             {"Size1", 1}, {"Price", 99}, {"Total", 99}});
    grant("PosOutBillReport", "修改,会计凭证生成,显示单价");
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    f->action("actPosOutList")->trigger();
    auto* list = f->findChild<TfrmOutListPos*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->FunctionId, "PosOutBillReport");
    QStringList shown;
    for (const DataGridColumn& c : list->DBGrdData->columns())
        if (c.visible)
            shown << c.fieldName;
    EXPECT_EQ(shown, FormStyle::GetVisibleFieldNames(OutListPosData::LayoutId));
    ASSERT_EQ(list->qrydata->rowCount(), 1);
    EXPECT_EQ(list->CurrentValue("MatIOID"), "A101-2612150001");
    EXPECT_EQ(Money::fromString(list->CurrentValue("Total")), Money::fromInt(99));

    list->btnModify->click();
    auto* bill = f->findChild<TfrmOutBillPos*>();
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->edtMatIoID->text(), "A101-2612150001");

    // Posting waits for its right on the delivered node.
    list->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    ExecuteSQL("UPDATE GrantFunc SET GrantCtrl = '修改,会计凭证生成,显示单价,确认入帐'");
    list->RightsText = GetUserRights("007", "PosOutBillReport");
    list->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r审核后的单据不能修改和删除!");
    EXPECT_EQ(list->CurrentValue("State"), "已入帐");

    // The voucher panel names the delivered subjects.
    ASSERT_TRUE(OutListPosData::ToggleVoucherMark("A101-2612150001"));
    list->popVoucherBuildClick();
    EXPECT_EQ(list->edtVoucherDebitNM->text(), "应收帐款");
    EXPECT_EQ(list->edtVoucherLenderNM->text(), "销售收入");
}
