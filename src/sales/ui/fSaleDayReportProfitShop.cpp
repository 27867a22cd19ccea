/*
 * Builds a shop sales window on ShopSalesReportWindow: the constructor adds a link button and a
 * menu entry to controls the base class has already created, and RefreshList supplies the
 * statement for the list. Both query dialogs go through RunFindAndReload, while the menu entry
 * opens a separate child window.
 */
#include "fSaleDayReportProfitShop.h"

#include "DataGrid.h"
#include "Globals.h"
#include "ReportList.h"
#include "OutListReportData.h"
#include "WindowOpener.h"
#include "fBaseList.h"
#include "fMMFFind.h"
#include "fOutListReport.h"
#include "fSaleDayReportFind.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

TfrmSaleDayReportProfitShop::TfrmSaleDayReportProfitShop(QWidget* parent) : ShopSalesReportWindow(parent)
{
    setObjectName(QStringLiteral("frmSaleDayReportProfitShop"));
    setWindowTitle(ShopSalesReportData::ProfitCaption);
    HotLink1 = new QToolButton(Panel1);
    HotLink1->setObjectName(QStringLiteral("HotLink1"));
    HotLink1->setText(QStringLiteral("更多条件..."));
    HotLink1->setAutoRaise(true);
    HotLink1->setCursor(Qt::PointingHandCursor);
    auto* bar = static_cast<QHBoxLayout*>(Panel1->layout());
    // Inserted by position, so the button lands directly after btnCode; the cast relies on the
    // base class having given Panel1 a QHBoxLayout.
    bar->insertWidget(bar->indexOf(btnCode) + 1, HotLink1);
    connect(HotLink1, &QToolButton::clicked, this, [this] { HotLink1Click(); });
    PopupMenu1->addSeparator();
    popOutListReport = AddPopupItem(PopupMenu1, this, QStringLiteral("查看货品销售明细表"), {},
                                    [this] { popOutListReportClick(); });
    DBGrdData->setToolTip(QStringLiteral("双击可显示图片"));
}

void TfrmSaleDayReportProfitShop::RefreshList(const QString& keyValue, const QString& keyField)
{
    Q_UNUSED(keyValue);
    Q_UNUSED(keyField);
    // Filter() is called inside the lambda, so the conditions are those standing when the
    // statement is built.
    ReportList::Open(*this, [this] { return ShopSalesReportData::ProfitParts(Filter()); }, {.clearWhenUnbuilt = true});
}

void TfrmSaleDayReportProfitShop::btnLocateClick()
{
    RunFindAndReload(new TfrmMMFFind(this));
}

void TfrmSaleDayReportProfitShop::HotLink1Click()
{
    RunFindAndReload(new TfrmSaleDayReportFind(this));
}

void TfrmSaleDayReportProfitShop::popOutListReportClick()
{
    OpenChildWindow<TfrmOutListReport>(OutListReportData::Function);
}
