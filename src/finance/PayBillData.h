#pragma once
// What the payment bill window reads besides the posting object and the
// unpaid stock-in bills: names behind typed codes, the bound on the usable
// prepayment, whether a grid number is a stock-in bill, and the subject a new
// payment starts with.

#include "Money.h"

#include <QString>

namespace PayBillData {

// The provider's / subject's name; empty when there is none.
QString ProviderName(const QString& providerId);
QString SubjectName(const QString& subjectId);

// The most prepayment a payment of the provider may use: the provider's
// prepayment balance leaving out the payment's own companion row (payId
// followed by "P"); for an unsaved payment (payId empty) the whole balance.
Money PrepayLimit(const QString& providerId, const QString& payId);

// The number is a MatIN bill (a stock-in bill or an adjustment record).
bool IsStockInBill(const QString& matIoId);

// The first leaf of the subject tree: the subject without children that
// comes first in TreeID order; empty when the chart is empty.
QString FirstSubjectLeaf();
// The subject remembered for the window (by caption) under
// RegBasePath\对应科目; empty when none.
QString RememberedSubject(const QString& caption);
// The subject a new bill of the window (by caption) starts with: the one
// remembered under RegBasePath\对应科目 when not blank, else the first leaf.
QString DefaultSubject(const QString& caption);
// Remembers the trimmed subject for the window; a blank one is not stored.
void RememberSubject(const QString& caption, const QString& subject);

} // namespace PayBillData
