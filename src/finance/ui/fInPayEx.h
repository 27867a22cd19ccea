#pragma once
// TfrmInPayEx "供应商对帐单汇总": one provider's statement for a range of
// dates, built in memory by InPayExData and shown through the report base's
// grid (layout "fInPayEx"). Enter in the provider or a date box, or the query
// button, builds it; a double-click on a stock-in or fee line opens that bill
// by its number; 打印 and 设置 use the window's report template slot, else
// the built-in layout "供应商对帐明细表".

#include "InPayExData.h"
#include "Report.h"
#include "fBaseListEx.h"

class InPayExModel;
class QDateEdit;
class QLineEdit;

class TfrmInPayEx : public TfrmBaseListEx {
    Q_OBJECT
public:
    explicit TfrmInPayEx(QWidget* parent = nullptr);

    QLineEdit* edtCustomerid;
    QLineEdit* edtCustNM;
    QDateEdit* dtBeginDate;
    QDateEdit* dtEndDate;
    InPayExModel* Lines;

    // Builds the statement of the bar's provider and dates; an unknown
    // provider builds nothing and the grid keeps its lines.
    void RefreshList(const QString& keyValue = {}, const QString& keyField = QStringLiteral("MatIOID")) override;
    void btnPrintClick() override;
    // "设置": the template designer.
    void btnPageSetupClick() override;
    void btnFormSetClick();
    // The statement keeps its date order.
    void DBGrdDataTitleClick(int) override {}
    void DBGrdDataDblClick();
    // Enter in the provider box: a code typed in part is completed first.
    void edtCustomeridEnter();
    void edtCustomeridDblClick();

    // The stored template of the slot or the built-in layout, with the header
    // query and the shown lines (price columns withheld as on screen).
    RptReport Report();

protected:
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The provider picker; the picked code, empty when none. Tests answer.
    virtual QString PickProvider(const QString& filter);
    virtual void ShowReport(const RptReport& report);
    // The designer; the file saved, empty when none.
    virtual QString DesignReport(RptReport& report);
};
