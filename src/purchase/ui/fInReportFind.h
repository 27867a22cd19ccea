#pragma once
// TfrmInReportFind: the query dialog of the stock-in lists and reports. 确认
// turns the filled boxes into one condition over MatIN, MatINList and MMF
// (InListData::FindCondition) in gDialog.FindConditionSql. Code boxes show
// their names and are checked when left; F2 or a double-click opens the
// picker of the box; "选择多仓库..." stores a warehouse choice of the user
// that restricts every later query until it is changed.

#include "InListData.h"
#include "fBaseListFind.h"

class QCheckBox;
class QDialog;
class QToolButton;
class TZComboBox;
class TZEdit;

class TfrmInReportFind : public TfrmBaseListFind {
    Q_OBJECT
public:
    explicit TfrmInReportFind(QWidget* parent = nullptr);

    TZEdit *edtMatIOID, *edtSourID, *edtProviderID, *edtProvider, *edtInTypeID, *edtINType, *edtLocateID, *edtLocate,
        *edtLocate1, *edtSeriesID, *edtSeries, *edtModel, *edtProperty1, *edtModel1, *edtYear, *edtDes, *edtListDes,
        *edtPurchase, *edtColor;
    TZComboBox *edtState, *edtRedBill, *edtVoucherState, *cboKCode;
    QCheckBox* chkBH;
    QToolButton* SpeedButton1;

    // The boxes as the condition takes them.
    InListData::FindInput Input() const;
    void PickField() override;

protected:
    void btnOKClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // True when the code in box may be left (told and focused otherwise).
    bool codeAccepted(TZEdit* box);
};
