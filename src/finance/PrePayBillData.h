#pragma once
// The prepayment record: one Pay row with ISPrePay set and no write-off
// lines. Checks, the one-unit save (the number drawn inside it), load, the
// rows the window moves over, and its print: the statement with the number
// bound and the built-in layout "预付款单".

#include "PayAdjustData.h"
#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "SqlCondition.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace PrePayBillData {

// The window's caption, also the name of its remembered subject and of its
// template slot.
inline const QString Caption = QStringLiteral("预付款单");
// The dataset the layout prints.
inline const QString PrintDataset = QStringLiteral("Query1");

// The partner is the provider.
struct PrePay : PayAdjustData::PayRecord {
    QString payTypeName; // the kind of payment by its name
    QString receiveNm;
};

// The input a refusal concerns, as for the adjustments.
using Check = PayAdjustData::Check;

QString ProviderName(const QString& providerId);
// The PayTypeID of the name; "000" when there is none.
QString PayTypeIdOf(const QString& payTypeName);

// The checks before a save, in the window's order; the first failure is told.
Check Validate(const PrePay& p);

// Validates and writes the row in one unit: a new record's empty number is
// the next Pay number (drawn inside the unit and written back into p), a
// typed one must be free. A failed statement raises SqlError after the
// rollback.
Check Save(PrePay& p, bool isNew);

// False when there is no row of that number.
bool Load(const QString& number, PrePay& p);

// The prepayment rows.
SqlCondition NavFilter();

// The print statement of the number (bound).
SqlCondition PrintStatement(const QString& number);
// Its rows; nullptr when they could not be read (reported).
RptDatasetPtr OpenPrintQuery(const QString& number);
// The built-in layout, with the memo "MEMOBigTotal" for the amount in words.
RptTemplate BuiltInTemplate();

} // namespace PrePayBillData
