/*
 * Lists the members' shop sales through the shared report window: RefreshList builds the statement
 * from the current Filter(), and the query dialog reloads it. PrepareFormat completes the layout's
 * fields, and a database error there does not stop the format command.
 */
#include "fSaleReportShopVip.h"

#include "Globals.h"
#include "ReportList.h"
#include "SqlServices.h"
#include "fOutReportFind.h"

TfrmSaleReportShopVip::TfrmSaleReportShopVip(QWidget* parent) : ShopSalesReportWindow(parent)
{
    setObjectName(QStringLiteral("frmSaleReportShopVip"));
    setWindowTitle(ShopSalesReportData::VipCaption);
}

void TfrmSaleReportShopVip::RefreshList(const QString& keyValue, const QString& keyField)
{
    Q_UNUSED(keyValue);
    Q_UNUSED(keyField);
    ReportList::Open(*this, [this] { return ShopSalesReportData::VipParts(Filter()); }, {.clearWhenUnbuilt = true});
}

void TfrmSaleReportShopVip::btnLocateClick()
{
    RunFindAndReload(new TfrmOutReportFind(this));
}

void TfrmSaleReportShopVip::PrepareFormat()
{
    try {
        ShopSalesReportData::EnsureVipGradeFields();
    } catch (const SqlError&) {
        // told by the SQL services; the format window opens on the layout as it is
    }
}
