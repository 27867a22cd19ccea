#pragma once
// The provider list ("供应商清单") as a picker over Provider: code, name and
// mnemonic, answering with the column returned (0 the code, 1 the name).

#include <QString>

class TfrmBaseDataMMF;

void SetUpProviderPicker(TfrmBaseDataMMF& picker, int returned,
                         const QString& nameTitle = QStringLiteral("供应商名称"));
