#include "PayBillData.h"

#include "DbSession.h"
#include "Dialect.h"
#include "Globals.h"
#include "Registry.h"
#include "SqlServices.h"

namespace PayBillData {

namespace {

QString subjectKey()
{
    return gSettings.RegBasePath + QStringLiteral("\\对应科目");
}

} // namespace

QString ProviderName(const QString& providerId)
{
    return LookupFieldValue(QStringLiteral("Provider"), QStringLiteral("ProviderID"), providerId, QStringLiteral("Name"));
}

QString SubjectName(const QString& subjectId)
{
    return LookupFieldValue(QStringLiteral("Subject"), QStringLiteral("SubjectID"), subjectId, QStringLiteral("Name"));
}

Money PrepayLimit(const QString& providerId, const QString& payId)
{
    const Dialect& d = RequireSession().dialect();
    // An unsaved payment has no companion row: no PayID is empty.
    const QString companion = payId.trimmed().isEmpty() ? QString() : payId.trimmed() + QStringLiteral("P");
    const QString sum = SQLFirstValue(
        QStringLiteral("SELECT %1 FROM Pay WHERE ISPrePay = 1 AND ProviderID = ? AND PayID <> ?")
            .arg(d.moneyValue(d.moneySum(QStringLiteral("Total")))),
        {providerId, companion});
    return Money::fromString(sum).rounded(2);
}

bool IsStockInBill(const QString& matIoId)
{
    return !matIoId.isEmpty() && KeyValueExists(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), matIoId);
}

QString FirstSubjectLeaf()
{
    // A child's TreeID begins with its parent's and is longer.
    const QString sql = QStringLiteral("SELECT s.SubjectID FROM Subject s WHERE s.TreeID IS NOT NULL AND NOT EXISTS "
                                       "(SELECT 1 FROM Subject c WHERE LENGTH(c.TreeID) > LENGTH(s.TreeID) "
                                       "AND SUBSTR(c.TreeID, 1, LENGTH(s.TreeID)) = s.TreeID) "
                                       "ORDER BY s.TreeID")
                        + RequireSession().dialect().limit(1);
    return SQLFirstValue(sql).trimmed();
}

QString RememberedSubject(const QString& caption)
{
    return RegReadString(RegRoot::CurrentUser, subjectKey(), caption).trimmed();
}

QString DefaultSubject(const QString& caption)
{
    const QString remembered = RememberedSubject(caption);
    return remembered.isEmpty() ? FirstSubjectLeaf() : remembered;
}

void RememberSubject(const QString& caption, const QString& subject)
{
    if (!subject.trimmed().isEmpty())
        RegWriteString(RegRoot::CurrentUser, subjectKey(), caption, subject.trimmed());
}

} // namespace PayBillData
