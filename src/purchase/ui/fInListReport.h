#pragma once
// TfrmInListReport "入库明细报表": one row per stock-in line of a date range in
// the warehouses the user may see, bills of every state included; the find
// dialog TfrmInReportFind narrows it further. A double-click shows the goods
// picture; printing fills the date range into the template. The summary
// report TfrmInSumReport is the same window over another statement and layout.
// Statements live in InReportData.

#include "InReportData.h"
#include "Report.h"
#include "fBaseListEx.h"

class QDateEdit;
class QLineEdit;

class TfrmInListReport : public TfrmBaseListEx {
    Q_OBJECT
public:
    explicit TfrmInListReport(QWidget* parent = nullptr);

    QDateEdit* dtBeginDate;
    QDateEdit* dtEndDate;
    QLineEdit* edtLocate;

    void RefreshList(const QString& keyValue = {}, const QString& keyField = QStringLiteral("MatIOID")) override;
    void btnLocateClick() override;
    void btnPrintClick() override;
    // "设置": the template designer.
    void btnPageSetupClick() override;
    void btnFormSetClick();
    void DBGrdDataDblClick();

    // The filter of the bar.
    InReportData::ReportFilter Filter() const;
    // The report with its built-in layout (the grid's columns under a title
    // holding the date objects) and its rows; the template slot replaces the
    // layout when one is stored.
    RptReport Report();
    // Fills "MEMOBeginDate" and "MEMOEndDate" where the layout has them.
    void FillDates(RptReport& report) const;

protected:
    void FormCreate() override;
    // The statement and the layout of the report.
    virtual ListSqlParts ReportParts(const InReportData::ReportFilter& filter) const;
    virtual QString LayoutId() const { return InReportData::DetailLayoutId; }
    PriceKinds ListFieldKinds() const override { return InReportData::FieldKinds(); }
    // Shows the picture of the goods (tests record the code).
    virtual void ShowPicture(const QString& code);
};
