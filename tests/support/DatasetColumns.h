#pragma once
// A report dataset's column read back: as trimmed texts, or as amounts in
// their plain form ("7", "46.6667"; a blank or NULL value reads "0").

#include "GeneralRoutines.h"
#include "Money.h"
#include "ReportDataset.h"

#include <QStringList>

inline QStringList DatasetTexts(const RptDatasetPtr& rows, const QString& field)
{
    QStringList out;
    for (int r = 0; r < rows->rowCount(); ++r)
        out << VariantText(rows->value(r, field)).trimmed();
    return out;
}

inline QStringList DatasetAmounts(const RptDatasetPtr& rows, const QString& field)
{
    QStringList out;
    for (int r = 0; r < rows->rowCount(); ++r)
        out << Money::fromVariant(rows->value(r, field)).toPlainString();
    return out;
}
