/*
 * Points the given picker at the Provider table, then fills its list under three titles, the
 * second chosen by the caller.
 */
#include "ProviderPicker.h"

#include "fBaseData.h"

void SetUpProviderPicker(TfrmBaseDataMMF& picker, int returned, const QString& nameTitle)
{
    picker.SetTable(QStringLiteral("供应商清单"), QStringLiteral("ProviderID"), QStringLiteral("ProviderID"), returned,
                    QStringLiteral("Provider"));
    picker.FillList({QStringLiteral("编号"), nameTitle, QStringLiteral("拼音代码")}, {0, 1, 2});
}
