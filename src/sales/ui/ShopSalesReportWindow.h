#pragma once
// The frame the three shop sales reports share: the condition panel (日期
// from dtBeginDate to dtEndDate, the shop box edtLocate with the warehouse
// picker, the goods box cbxID and btnCode), its defaults at opening (the
// accounting period's start to today), Enter in a condition box running the
// report, the print and design of the window's built-in layout or stored
// template with the memos MEMOBeginDate, MEMOEndDate and MEMOLocate, and the
// price rights. Each report opens its statement in RefreshList (the grid left
// empty when it cannot be built).

#include "OutListReportWindow.h"
#include "ShopSalesReportData.h"

class QDateEdit;
class QLabel;

class ShopSalesReportWindow : public OutListReportWindow {
    Q_OBJECT
public:
    explicit ShopSalesReportWindow(QWidget* parent = nullptr);

    QDateEdit* dtBeginDate;
    QDateEdit* dtEndDate;
    QLabel* lblLocate;

    // The condition panel's filter.
    virtual ShopSalesReportData::ReportFilter Filter() const;

protected:
    void MemoRange(QDate& begin, QDate& end) const override;
};
