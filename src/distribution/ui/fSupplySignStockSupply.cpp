/*
 * Turns the stock-out box check into the one for supply bills by passing the Supply owner and
 * replacing the layout, the print template, the question and the reload. Loading, comparing and
 * confirming stay in the base class. One static pointer holds the window, and openings go through
 * it.
 */
#include "fSupplySignStockSupply.h"

#include "SingleWindow.h"
#include "SupplyBillPrints.h"
#include "SupplySignData.h"
#include "fSupplyBill.h"

TfrmSupplySignStockSupply::TfrmSupplySignStockSupply(QWidget* parent)
    : TfrmSupplySignStockOut(BoxCheckData::BoxOwner::Supply, parent)
{
}

QString TfrmSupplySignStockSupply::LineLayout() const
{
    return SupplySignData::LineLayout;
}

RptTemplate TfrmSupplySignStockSupply::BillTemplate() const
{
    return SupplyBillPrints::BillTemplate1();
}

QString TfrmSupplySignStockSupply::CheckQuestion() const
{
    return QStringLiteral("确认用装箱数量复核配货数量吗?");
}

// Loads the number found in edtID, so the opener has to set it before the window is shown.
void TfrmSupplySignStockSupply::FormShow()
{
    LoadBill();
}

// Shows the bill again in the newest supply bill window; with none open it does nothing.
void TfrmSupplySignStockSupply::ReloadBillWindow(const QString& no)
{
    // After the commit: a failing reload no longer undoes the check.
    if (TfrmSupplyBill* bill = NewestSupplyBillWindow())
        bill->LoadBill(no);
}

QPointer<TfrmSupplySignStockSupply>& SupplySignStockSupplyWindow()
{
    static QPointer<TfrmSupplySignStockSupply> window;
    return window;
}

TfrmSupplySignStockSupply* OpenSupplySignStockSupply(QWidget* owner, const QString& rights, const QString& poid)
{
    // A free window over the program's others.
    return OpenSingleWindow(SupplySignStockSupplyWindow(), owner, rights, poid, Qt::Window | Qt::WindowStaysOnTopHint,
                            true);
}
