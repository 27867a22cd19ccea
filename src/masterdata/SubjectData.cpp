/*
 * Guards the chart of accounts against the vouchers that use it, and saves a subject together with
 * the changes that follow from it. The length of a code decides the voucher column: four
 * characters look in LedgerID, any other length in SubjectID. The checks only read. The save moves
 * vouchers, lets the caller store the row and then clears marks, all in one transaction.
 */
#include "SubjectData.h"

#include "DbTrans.h"
#include "Globals.h"
#include "SqlServices.h"
#include "UsageCheck.h"

namespace {

const QString kVoucher = QStringLiteral("Voucher");
const QString kVoucherList = QStringLiteral("VoucherList");
const QString kLedgerID = QStringLiteral("LedgerID");
const QString kSubjectID = QStringLiteral("SubjectID");

bool firstLevel(const QString& code)
{
    return code.size() == 4;
}

// The column of a voucher line that names the subject.
QString lineColumn(const QString& code)
{
    return firstLevel(code) ? kLedgerID : kSubjectID;
}

void moveVouchers(const QString& from, const QString& to)
{
    if (IsKnownColumn(kVoucher, kSubjectID))
        ExecuteSQL(QStringLiteral("UPDATE Voucher SET SubjectID = ? WHERE SubjectID = ?"), {to, from});
    // The lines are matched by the old code's column, but the new code goes into SubjectID: moving
    // 1001 to 100101 finds LedgerID 1001 and leaves that column as it is.
    if (IsKnownColumn(kVoucherList, kSubjectID) && IsKnownColumn(kVoucherList, lineColumn(from)))
        ExecuteSQL(QStringLiteral("UPDATE VoucherList SET SubjectID = ? WHERE %1 = ?").arg(lineColumn(from)),
                   {to, from});
}

// Clears the ticked marks of every ancestor and descendant of the subject.
void moveLastMarks(const QString& code, bool ledgerLast, bool listLast)
{
    QStringList sets;
    if (ledgerLast)
        sets << QStringLiteral("IsLedgerLast = 0");
    if (listLast)
        sets << QStringLiteral("IsListLast = 0");
    if (sets.isEmpty())
        return;
    // The tree position is read from the table, so the subject's row must be stored by now;
    // without a TreeID nothing is cleared.
    const QString treeId =
        LookupFieldValue(QStringLiteral("Subject"), kSubjectID, code, QStringLiteral("TreeID")).trimmed();
    if (treeId.isEmpty())
        return;
    QStringList marks;
    SqlParams params{treeId, LikePrefixPattern(treeId)};
    // Each proper prefix of the TreeID may be an ancestor: 0102 gives 0, 01 and 010, and a prefix
    // that no row has matches nothing. The parameters follow the statement's placeholders: own
    // TreeID, pattern, prefixes.
    for (int n = 1; n < treeId.size(); ++n) {
        marks << QStringLiteral("?");
        params << treeId.left(n);
    }
    QString ancestors;
    if (!marks.isEmpty())
        ancestors = QStringLiteral(" OR TreeID IN (%1)").arg(marks.join(QStringLiteral(", ")));
    ExecuteSQL(QStringLiteral("UPDATE Subject SET %1 WHERE TreeID <> ? AND (%2%3)")
                   .arg(sets.join(QStringLiteral(", ")), LikeSql(QStringLiteral("TreeID")), ancestors),
               params);
}

} // namespace

TreeTable SubjectTreeTable()
{
    return TreeTable(QStringLiteral("Subject"), kSubjectID, gSettings.SubjectTreeRule, gSettings.SubjectCodeRule,
                     {0, 2});
}

bool SubjectUsedByVouchers(const QString& code)
{
    const QString c = code.trimmed();
    return !c.isEmpty() && FirstColumnUsing({{kVoucherList, lineColumn(c)}}, {c}).has_value();
}

QString SubjectDeleteRefusal(const QStringList& codes)
{
    for (const QString& code : codes)
        if (SubjectUsedByVouchers(code))
            return QStringLiteral("会计科目%1已在使用，不能删除!").arg(code.trimmed());
    return {};
}

bool SubjectVoucherMoveOffered(const QString& code)
{
    const QString c = code.trimmed();
    if (c.size() < 4)
        return false;
    if (KeyPrefixExists(QStringLiteral("Subject"), kSubjectID, c + QLatin1Char('0')))
        return false;
    return SubjectUsedByVouchers(c);
}

bool SaveSubject(const SubjectConfirm& confirm, const std::function<bool()>& saveRow)
{
    DbTransaction trans;
    if (!trans.started())
        return false;
    const QString from = confirm.moveVouchersFrom.trimmed();
    if (!from.isEmpty())
        moveVouchers(from, confirm.code.trimmed());
    // A refusal leaves before the commit, so the voucher moves above are undone too.
    if (!saveRow())
        return false;
    moveLastMarks(confirm.code.trimmed(), confirm.ledgerLast, confirm.listLast);
    return trans.commit();
}
