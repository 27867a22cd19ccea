/*
 * Puts a date range and a labelled place box into the panel's bar, and reads the controls back as
 * the query's filter and as the range for the print memos.
 */
#include "ShopSalesReportWindow.h"

#include "FormSupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

ShopSalesReportWindow::ShopSalesReportWindow(QWidget* parent) : OutListReportWindow(parent)
{
    // The cast is not checked at run time, so the base must give Panel1 a QHBoxLayout. The label
    // and the box then take consecutive places, counted by at.
    auto* bar = static_cast<QHBoxLayout*>(Panel1->layout());
    int at = 0;
    const BarDateRange dates = AddBarDateRange(Panel1, at, QStringLiteral("日期"), PeriodBeginOrToday());
    dtBeginDate = dates.begin;
    dtEndDate = dates.end;
    for (QDateEdit* d : {dtBeginDate, dtEndDate})
        watchBox(d);
    lblLocate = new QLabel(QStringLiteral("门店/仓 库"), Panel1);
    edtLocate->setToolTip(QStringLiteral("双击选择门店或仓库"));
    cbxID->setMinimumWidth(110);

    bar->insertWidget(at++, lblLocate);
    bar->insertWidget(at++, edtLocate);
}

ShopSalesReportData::ReportFilter ShopSalesReportWindow::Filter() const
{
    ShopSalesReportData::ReportFilter f;
    f.Begin = dtBeginDate->date();
    f.End = dtEndDate->date();
    f.Locate = edtLocate->text();
    f.Code = cbxID->currentText();
    return f;
}

void ShopSalesReportWindow::MemoRange(QDate& begin, QDate& end) const
{
    begin = dtBeginDate->date();
    end = dtEndDate->date();
}

