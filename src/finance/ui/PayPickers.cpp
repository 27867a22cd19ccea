/*
 * Sets up a base data list for providers or pay types, runs it through exec and hands back what it
 * left in gDialog.PickedValue.
 */
#include "PayPickers.h"

#include "Globals.h"
#include "fBaseData.h"

QString PickProviderCode(QWidget* parent, const PickerExec& exec, bool withPinyin, const QString& initFilter)
{
    TfrmBaseDataMMF w(parent);
    w.SetTable(QStringLiteral("供应商清单"), QStringLiteral("ProviderID"), QStringLiteral("ProviderID"), 0,
               QStringLiteral("Provider"));
    if (withPinyin)
        w.FillList({QStringLiteral("编号"), QStringLiteral("供应商名称"), QStringLiteral("拼音代码")}, {0, 1, 2});
    else
        w.FillList({QStringLiteral("编号"), QStringLiteral("供应商名称")}, {0, 1});
    w.f_sInitFilter = initFilter;
    // The value is shared by the whole program: without clearing it, a cancelled list would return
    // an earlier pick.
    gDialog.PickedValue.clear();
    exec(&w);
    return gDialog.PickedValue;
}

QString PickPayTypeName(QWidget* parent, const PickerExec& exec)
{
    TfrmBaseData w(parent);
    w.SetTable(QStringLiteral("付款方式"), QStringLiteral("PayTypeID"), QStringLiteral("PayTypeID"), 1,
               QStringLiteral("PayType"));
    w.FillList({QStringLiteral("编号"), QStringLiteral("付款方式")}, {0, 1});
    // Cleared before exec for the same reason as in PickProviderCode.
    gDialog.PickedValue.clear();
    exec(&w);
    return gDialog.PickedValue;
}
