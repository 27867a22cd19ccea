/*
 * Prepares a month's payables balances for display and supplies the SQL that lists and narrows
 * them. RebuildMonth() belongs before the list is read, as it writes the rows of a month not yet
 * closed. ListParts() then gives the statement with its fixed conditions, and FindCondition()
 * gives further ones against the same PayMonth and Provider tables. Nothing is kept between calls;
 * the user's rights come from gLogin and gSettings.
 */
#include "MonthReportPayData.h"

#include "DbTrans.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PayMonthData.h"
#include "PayRows.h"
#include "SqlError.h"
#include "SqlServices.h"

namespace MonthReportPayData {

QString LatestMonth()
{
    return SQLFirstValue(QStringLiteral("SELECT MAX(YearMonth) FROM PayMonth")).trimmed();
}

QString LastClosedMonth()
{
    return PayMonthData::LastClosedPayMonth().trimmed();
}

Rebuild RebuildMonth(const QString& monthKey)
{
    try {
        const QString latest = LastClosedMonth();
        if (latest.isEmpty()) {
            ShowMsgBox(QStringLiteral("请先进行应付款初始化,才能浏览月结报表"));
            return Rebuild::NotInitialised;
        }
        // A text comparison, so month keys need one fixed width with the year first.
        if (monthKey <= latest)
            return Rebuild::Stored;
        // Deleting and writing share one unit: leaving before commit() drops both, so the old rows
        // are kept if the writing fails.
        DbTransaction unit;
        ExecuteSQL(QStringLiteral("DELETE FROM PayMonth WHERE YearMonth = ?"), {monthKey});
        if (!PayMonthData::WriteMonthRows(monthKey, QString()))
            return Rebuild::Failed;
        return unit.commit() ? Rebuild::Rebuilt : Rebuild::Failed;
    } catch (const SqlError&) {
        return Rebuild::Failed;
    }
}

QString MonthState(const QString& monthKey)
{
    return SQLFirstValue(QStringLiteral("SELECT State FROM PayMonth WHERE YearMonth = ? ORDER BY ProviderID"),
                         {monthKey})
        .trimmed();
}

QString StateLabel(const QString& state)
{
    // The opening state is its own label, the closed one is reworded, and any other state gives
    // the empty text that hides the label.
    if (state == PayRows::MonthOpening)
        return state;
    return state == PayRows::MonthClosed ? QStringLiteral("已月结") : QString();
}

bool Scoped()
{
    return !gLogin.IsSuperUser && gSettings.OptDocViewGrant;
}

ListSqlParts ListParts(const QString& monthKey, const QString& providerText, bool scoped)
{
    ListSqlParts parts;
    // The columns follow enum Column. The seventh, the payable amount, adds the prepayment to the
    // closing balance and takes a missing one as 0: 1000 and 200 give 1200, 1000 and NULL give
    // 1000.
    parts.SelectSql = QStringLiteral(
        "SELECT PayMonth.ProviderID, Provider.Name, PayMonth.TotalBegin, PayMonth.TotalIn, PayMonth.TotalPay, "
        "PayMonth.TotalEnd, COALESCE(PayMonth.TotalEnd, 0) + COALESCE(PayMonth.TotalPayPre, 0), PayMonth.TotalPayPre, "
        "(SELECT Name FROM Personnel WHERE Personnel.PersonnelID = Provider.PurchaseID) FROM PayMonth, Provider");
    // The first condition joins the two tables; without it each month row would pair with every
    // provider.
    SqlCondition fixed(QStringLiteral("PayMonth.ProviderID = Provider.ProviderID AND PayMonth.YearMonth = ?"),
                       {monthKey});
    const QString text = providerText.trimmed();
    if (!text.isEmpty())
        fixed = fixed && LikeAnyCondition({QStringLiteral("Provider.ProviderID"), QStringLiteral("Provider.Name")},
                                          LikePrefixPattern(text));
    // A provider without a warehouse is compared as '', because NULL IN (...) is not true for any
    // list. The parameters must travel with their SQL text.
    if (scoped && !gLogin.VisibleLocatesSql.isEmpty())
        fixed = fixed && SqlCondition(QStringLiteral("COALESCE(Provider.INLocateID, '') IN ") +
                                          gLogin.VisibleLocatesSql.sql,
                                      gLogin.VisibleLocatesSql.params);
    parts.FixedWhere = fixed;
    parts.TailSql = QStringLiteral("ORDER BY PayMonth.ProviderID");
    return parts;
}

SqlCondition FindCondition(const FindFilter& f)
{
    SqlCondition c;
    if (f.namedOnly)
        c = c && SqlCondition(QStringLiteral("TRIM(Provider.ProviderID) <> '000'"));
    // The dialog holds names while the tables hold codes, so the name is looked up first.
    if (!f.provType.trimmed().isEmpty())
        c = c && SqlCondition(QStringLiteral("Provider.ProvTypeID = ?"),
                              {LookupFieldValue(QStringLiteral("ProvType"), QStringLiteral("ProvType"),
                                                f.provType.trimmed(), QStringLiteral("ProvTypeID"))});
    if (!f.buyer.trimmed().isEmpty())
        c = c && SqlCondition(QStringLiteral("Provider.Name IN (SELECT Name FROM Provider WHERE PurchaseID = ?)"),
                              {LookupFieldValue(QStringLiteral("Personnel"), QStringLiteral("Name"),
                                                f.buyer.trimmed(), QStringLiteral("PersonnelID"))});
    // The department is reached through the buyer: the provider's PurchaseID leads to Personnel
    // and its DeptID.
    if (!f.deptId.trimmed().isEmpty()) {
        // Staff without a department column belong to no department.
        if (ColumnExists(QStringLiteral("Personnel"), QStringLiteral("DeptID")))
            c = c && SqlCondition(QStringLiteral("Provider.Name IN (SELECT Name FROM Provider WHERE PurchaseID IN "
                                                 "(SELECT PersonnelID FROM Personnel WHERE ") +
                                      LikeSql(QStringLiteral("DeptID")) + QStringLiteral("))"),
                                  {LikeContainsPattern(f.deptId.trimmed())});
        else
            c = c && SqlCondition(QStringLiteral("1 = 0"));
    }
    // A row with movement that ends at 0 stays: 0, 500, 500, 0 is shown, four zeros are not. By
    // SQL's rules a NULL beside zeros makes the test unknown and hides the row too.
    if (f.hideZero)
        c = c && SqlCondition(QStringLiteral("NOT (PayMonth.TotalBegin = 0 AND PayMonth.TotalIn = 0 AND "
                                             "PayMonth.TotalPay = 0 AND PayMonth.TotalEnd = 0)"));
    return c;
}

} // namespace MonthReportPayData
