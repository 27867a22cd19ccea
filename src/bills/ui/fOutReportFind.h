#pragma once
// TfrmOutReportFind "出货单查询条件": the full query dialog of the stock-out
// lists and reports. 确认 turns the filled boxes into one condition over
// MatOut, MatOutList and MMF (OutReportFindData::OutReportCondition) in
// gDialog.FindConditionSql.

#include "fOutFindBase.h"

class TfrmOutReportFind : public TfrmOutFindBase {
    Q_OBJECT
public:
    explicit TfrmOutReportFind(QWidget* parent = nullptr);

    TZEdit *edtMatIOID, *edtSourID, *edtProvider, *edtproviderlocate, *edtINType, *edtLocate, *edtLocate1, *edtDeptNM,
        *edtCityName, *edtSeries, *edtDeliverNM, *edtTabNM, *edtManager, *edtAcceptNM, *edtModel, *edtYear,
        *edtProperty1, *edtModel1, *edtListDes, *edtDes, *edtOutID;
    TZComboBox *edtRedBill, *edtState, *edtVoucherState, *cbxLocateType, *edtABC, *edtValueAdd, *cboReceive;
    QCheckBox *chkPay, *chkDPrice, *chkReceive;
    QDateEdit *dtPayDate, *dtDateFrom, *dtDateTo;

    OutReportFindData::FindInput Input() const override;

protected:
    void btnOKClick() override;
    // Leaving the bin checks the warehouse it belongs to.
    TZEdit* CheckedBox(TZEdit* box) const override { return box == edtLocate1 ? edtLocateID : box; }
};
