#pragma once
// TfrmOutListReport "货品出货明细表": the lines of wholesale stock-out bills
// with cost, profit and profit rate, filtered by warehouse (and its
// subtree), fill and posting dates, goods and discount; "查找" runs the
// stock-out query dialog. Opened with the rights of "OutReportList".

#include "OutListReportData.h"
#include "OutListReportWindow.h"

class QCheckBox;
class QComboBox;
class QDateEdit;

class TfrmOutListReport : public OutListReportWindow {
    Q_OBJECT
public:
    explicit TfrmOutListReport(QWidget* parent = nullptr);

    QWidget* PanelDates;
    QCheckBox* chkFillDate;
    QDateEdit* dtBeginDate;
    QDateEdit* dtEndDate;
    QCheckBox* chkConfirmDate;
    QDateEdit* dtDateFrom;
    QDateEdit* dtDateTo;
    QLineEdit* edtDiscount;
    QComboBox* CbOperator;

    void RefreshList(const QString& keyValue = {}, const QString& keyField = QStringLiteral("MatIOID")) override;
    // The bar's filter.
    OutListReportData::DetailFilter Filter() const;
    void btnLocateClick() override;
    PriceKinds ListFieldKinds() const override { return OutListReportData::DetailFieldKinds(); }

protected:
    void MemoRange(QDate& begin, QDate& end) const override;
};
