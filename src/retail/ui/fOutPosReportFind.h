#pragma once
// TfrmOutPosReportFind: the query dialog of the POS sales bill list, the
// stock-out conditions with the agent ("代 理 商") besides. 确认 turns the
// filled boxes into one condition over MatOut, MatOutList and MMF
// (OutListPosData::FindCondition) in gDialog.FindConditionSql.

#include "OutListPosData.h"
#include "fOutReportFind.h"

class TfrmOutPosReportFind : public TfrmOutReportFind {
    Q_OBJECT
public:
    explicit TfrmOutPosReportFind(QWidget* parent = nullptr);

    QCheckBox* ChkAgent;
    TZEdit* edtAgentloctID;
    TZEdit* edtAgentloct; // the picked agent's name

    OutListPosData::FindInput PosInput() const;
    void PickField() override;

protected:
    void btnOKClick() override;
};
