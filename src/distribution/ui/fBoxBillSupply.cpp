/*
 * Opens the packing window in its supply mode on one supply bill: flags and rights are set before
 * Create, then the bill is loaded, and the window is shown last.
 */
#include "fBoxBillSupply.h"

#include "BoxCheckData.h"

TfrmBoxBillSupply::TfrmBoxBillSupply(QWidget* parent) : TfrmBoxBill(BoxBillData::BoxOwner::Supply, parent)
{
    setObjectName(QStringLiteral("frmBoxBillSupply"));
}

TfrmBoxBillSupply* OpenBoxBillSupply(QWidget* owner, const QString& rights, const QString& poid)
{
    auto* w = new TfrmBoxBillSupply(owner ? owner->window() : nullptr);
    w->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->RightsText = rights;
    w->FunctionId = BoxCheckData::Function;
    w->CheckRights = true;
    w->Create();
    w->OpenForBill(poid);
    w->PrepareAfterOpen();
    w->show();
    return w;
}
