#pragma once
// What the prints of the payment slips share: the report over the slip's row
// from the slot's template or the built-in layout, and 打印 of a saved slip.

#include "Report.h"

#include <QString>
#include <QStringList>
#include <functional>

class TFormBase;

namespace SlipPrint {

// report over rows (dataset): the slot's template of caption + suffix, else
// builtIn; withheld fields read empty, the amount in words as "MEMOBigTotal",
// the preview titled by the template's file name (else the caption). False
// when rows is null (the failed read told by the services).
bool Prepare(RptReport& report, const RptDatasetPtr& rows, const RptTemplate& builtIn, const QString& caption,
             const QString& suffix, const QString& dataset, const QStringList& withheld, const QString& amount);

// 打印: the button's right; a slip without a number told unsaved; then
// prepare under the wait cursor and, when it succeeds, show.
void Print(TFormBase* window, const QString& number, const QString& unsaved,
           const std::function<bool(RptReport&)>& prepare, const std::function<void(const RptReport&)>& show);

} // namespace SlipPrint
