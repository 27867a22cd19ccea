#pragma once
// TfrmOutListPos "POS销售单查询(只显示零售的POS销售单)": the office list of
// the POS sales bills. One row per bill of a date range in the warehouses the
// user may see; from it the POS bill editor opens for a new or a stored bill,
// unposted bills are deleted (their cash vouchers and card payments given
// back), bills are posted and unposted singly or all at once, marked for the
// period vouchers (marks of this user and workstation) and the sales and
// cost vouchers written, and the list is printed. Statements live in
// OutListPosData, the voucher run in VoucherRuns.

#include "OutListPosData.h"
#include "Report.h"
#include "fBaseListEx.h"

class QDateEdit;
class QLineEdit;

class TfrmOutListPos : public TfrmBaseListEx {
    Q_OBJECT
public:
    explicit TfrmOutListPos(QWidget* parent = nullptr);

    QDateEdit* dtBeginDate;
    QDateEdit* dtEndDate;
    QLineEdit* edtLocate;
    QComboBox* cbxBillID;
    QToolButton* SpeedButton1; // 批量入帐
    QAction* N1;               // 全部选择(不含已生成)
    QAction* N2;               // 全部选择(含已生成)
    QAction* N3;               // 全部取消

    // Loads the list and stands on the row whose keyField is keyValue.
    void RefreshList(const QString& keyValue = {}, const QString& keyField = QStringLiteral("MatIOID")) override;
    // Reads the list again as it is, standing on keyValue's row.
    void ReopenList(const QString& keyValue);

    void btnLocateClick() override;
    void btnNewClick();
    void btnModifyClick();
    void btnDeleteClick();
    // 删除 of the current POS bill of list, logged under logKind: refused for
    // a posted one, asked, deleted; true when deleted.
    static bool DeletePosBill(TfrmBaseListEx& list, const QString& logKind);
    void btnConfirmClick();
    void SpeedButton1Click();
    void N1Click() { markAll(OutListPosData::MarkAll::NotWritten); }
    void N2Click();
    void N3Click() { markAll(OutListPosData::MarkAll::None); }
    void popVoucherBuildClick() override;
    void edtVoucherGroupChange();
    void btnVoucherOKClick() override;
    void btnPrintClick() override;
    void btnPageSetupClick() override;
    void btnFormSetClick();
    void FormActivate() override;
    QString PickSubject() override;

    // The post button's caption and "删除" for the current row's state.
    void UpdateStateButtons();

protected:
    void FormCreate() override;
    OutListPosData::ListFilter Filter() const;

private:
    void markAll(OutListPosData::MarkAll how);
};
