/*
 * Runs the payables adjustment window on the receivables side, with customers in place of the
 * partner that is typed or picked.
 */
#include "fRecAdjust.h"

#include "BillLookups.h"
#include "Globals.h"
#include "fBaseData.h"

#include <QLineEdit>

TfrmRecAdjust::TfrmRecAdjust(QWidget* parent) : TfrmPayAdjust(PayAdjustData::Side::Receivables, parent) {}

int TfrmRecAdjust::FindPartner(QString& text)
{
    return FindCustomerCode(text);
}

QString TfrmRecAdjust::PickPartner()
{
    TfrmBaseDataMMF w(this);
    w.SetTable(QStringLiteral("客户清单"), QStringLiteral("CustomerID"), QStringLiteral("CustomerID"), 0,
               QStringLiteral("Customer"));
    w.FillList({QStringLiteral("编号"), QStringLiteral("客户名称")}, {0, 1});
    // Cleared first, so an earlier pick cannot come back as this one.
    gDialog.PickedValue.clear();
    ExecPicker(&w);
    return gDialog.PickedValue.trimmed();
}
