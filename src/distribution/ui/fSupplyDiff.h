#pragma once
// TfrmSupplyDiff: the signing differences report ("门店签收差异报表"). Shown
// modally by the delivery re-check over the SupplyDiff rows it hands over
// (new ones or those stored for the bill): per goods and colour the
// supplied, counted and difference quantities, in total and for each size
// the goods size layout shows; printed through the window's template slot.

#include "Report.h"
#include "RowTable.h"
#include "fBaseModal.h"

class CachedTableModel;
class DataGrid;

class TfrmSupplyDiff : public TFormBaseModal {
    Q_OBJECT
public:
    explicit TfrmSupplyDiff(QWidget* parent = nullptr);

    DataGrid* DBGrid1;
    QToolButton* btnDesign;  // 模板设置
    QToolButton* btnReport;  // 模板打印

    // Binds the grid and the report to the rows, adds the size columns and
    // restores the widths. The caller then shows the window.
    void ShowDiffData(const RowTable& rows);

    void btnDesignClick();
    void btnReportClick();
    // The report as 模板打印 previews it: the slot's template when one is
    // stored and readable, else the built-in layout, with the rows.
    RptReport Report() const;

    CachedTableModel* DiffModel() const { return m_model; }

protected:
    bool FormCloseQuery() override;

private:
    QString widthKey() const;
    void bindRows(RptReport& report) const;

    CachedTableModel* m_model = nullptr;
    RowTable m_rows;
};
