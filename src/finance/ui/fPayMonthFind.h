#pragma once
// TfrmPayMonthFind "更多查询条件": the payables balance table's find dialog.
// 确认 leaves the condition on the providers in gDialog.FindConditionSql
// (MonthReportPayData::FindCondition). F2 or a double-click opens the picker
// of the type, buyer or department box.

#include "MonthReportPayData.h"
#include "fBaseListFind.h"

class QCheckBox;
class QDialog;
class TZEdit;

class TfrmPayMonthFind : public TfrmBaseListFind {
    Q_OBJECT
public:
    explicit TfrmPayMonthFind(QWidget* parent = nullptr);

    QCheckBox* ChkNilName;
    TZEdit* edtProvType;
    TZEdit* edtProvEmployee;
    TZEdit* EdtDeptID;
    TZEdit* edtDeptNM;
    QCheckBox* chkZero;

    MonthReportPayData::FindFilter Input() const;

protected:
    void PickField() override;
    void PickFor(QWidget* box) override;
    void btnOKClick() override;
};
