#pragma once
// TfrmSaleDayReportFind "更多查询条件": the smaller query dialog of the
// counter's POS list, the sales history and the shop reports, with a
// designer. 确认 turns the filled boxes into one condition over MatOut,
// MatOutList and MMF (OutReportFindData::SaleDayCondition). The region box
// shows the region's name only.

#include "fOutFindBase.h"

class TfrmSaleDayReportFind : public TfrmOutFindBase {
    Q_OBJECT
public:
    explicit TfrmSaleDayReportFind(QWidget* parent = nullptr);

    TZEdit *edtMatIOID, *edtProvider, *edtINType, *edtLocate, *edtDeliverNM, *edtDesigner, *edtSeries, *edtModel,
        *edtModel1, *edtCityName;
    TZComboBox *edtRedBill, *edtState, *edtABC;

    OutReportFindData::FindInput Input() const override;

protected:
    void btnOKClick() override;
};
