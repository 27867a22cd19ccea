#include "UCheckBill.h"

#include "AccountingPeriod.h"
#include "DbSession.h"
#include "Globals.h"
#include "SqlServices.h"
#include "dtmUser.h"

#include <QSqlQuery>

namespace {

Money moneyAt(const DataRow& row, const QString& column)
{
    return Money::fromVariant(RowValue(row, column));
}

void setMoney(DataRow& row, const QString& column, const Money& value)
{
    row.insert(column, QVariant::fromValue(value));
}

} // namespace

TUCheckBill::TUCheckBill(PostingPrompt* prompt)
    : TPostingBill(QStringLiteral("CheckBill"), QStringLiteral("CheckBillList"), QStringLiteral("CheckID"),
                   QStringLiteral("CheckBill"), prompt)
{
}

Money TUCheckBill::WeightedCost(const Money& cost, const Money& qty, const Money& lineCost, const Money& diff)
{
    const Money newQty = qty + diff;
    // Each product is rounded to 4 decimals, exact for whole quantities.
    const Money value = cost * qty + lineCost * diff;
    if (newQty.isZero() || value.isZero())
        return cost.rounded(4);
    return value / newQty;
}

bool TUCheckBill::PostBill(const QString& CheckID)
{
    return Perform(CheckID, PostingAction::Post, true);
}

bool TUCheckBill::UnpostBill(const QString& CheckID)
{
    return Perform(CheckID, PostingAction::Unpost, true);
}

QVariantMap TUCheckBill::HeaderColumns(PostingAction action) const
{
    return {{QStringLiteral("ConfirmDate"), action == PostingAction::Post ? Today() : QString()}};
}

QStringList TUCheckBill::LineAmountColumns() const
{
    QStringList columns{QStringLiteral("OldQty"), QStringLiteral("ChkQty"), QStringLiteral("OldPackQty"),
                        QStringLiteral("ChkPackQty")};
    for (int i = 1; i <= SizeWidth(); ++i)
        columns << QStringLiteral("OldSize%1").arg(i) << QStringLiteral("ChkSize%1").arg(i);
    return columns;
}

QString TUCheckBill::GroupCode(int group) const
{
    return m_lines.at(group).MatID;
}

bool TUCheckBill::MonthRefuses(PostingAction action)
{
    const bool posting = action == PostingAction::Post;
    if (!m_monthId.isEmpty() && KeyValueExists(QStringLiteral("StockMonth"), QStringLiteral("YearMonth"), m_monthId)) {
        prompt().inform(posting ? QStringLiteral("本月已作月结,单据不能入帐!\r\r如有必要,可以撤消月结!")
                                : QStringLiteral("本月已作月结,单据不能撤消入帐!\r\r如有必要,可以撤消月结!"));
        return true;
    }
    // The period's last day; a month that is not "yyyymm" has been told and posts nothing.
    const QString firstDay = m_monthId.size() == 6
                                 ? m_monthId.left(4) + QLatin1Char('-') + m_monthId.mid(4, 2) + QStringLiteral("-01")
                                 : m_monthId;
    m_periodEnd = ParseDateText(GetPeriodEndStr(firstDay, 0));
    return !m_periodEnd.isValid();
}

bool TUCheckBill::ReadPostingGroups(const QString& CheckID, PostingAction action)
{
    m_monthId =
        LookupFieldValue(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), CheckID, QStringLiteral("MonthID"))
            .trimmed();
    const int n = SizeWidth();
    const Money sign = Money::fromInt(action == PostingAction::Post ? 1 : -1);
    // Only lines whose sizes differ are posted, whatever their quantities.
    QString sql = QStringLiteral("SELECT l.MatID, l.Model, l.Model3, l.LocateID, l.Locate1, l.CostPrice, "
                                 "COALESCE(l.ChkQty, 0) - COALESCE(l.OldQty, 0), "
                                 "COALESCE(l.ChkPackQty, 0) - COALESCE(l.OldPackQty, 0), l.ChkPackModel, "
                                 "m.BatchPrice, m.RetailPrice");
    sql += SizeColumns(QStringLiteral("COALESCE(l.ChkSize%1, 0) - COALESCE(l.OldSize%1, 0)"));
    sql += QStringLiteral(" FROM CheckBillList l LEFT JOIN MMF m ON m.MatID = l.MatID WHERE l.CheckID = ? AND (");
    for (int i = 1; i <= n; ++i)
        sql += QStringLiteral("%1COALESCE(l.OldSize%2, 0) <> COALESCE(l.ChkSize%2, 0)")
                   .arg(i > 1 ? QStringLiteral(" OR ") : QString())
                   .arg(i);
    sql += QStringLiteral(") ORDER BY l.MatID, l.ID");
    m_lines.clear();
    ReadPrepared(sql, {CheckID}, [&](QSqlQuery& q) {
        while (q.next()) {
            Line& l = m_lines.emplaceBack();
            l.MatID = TrimmedAt(q, 0);
            l.Model = TrimmedAt(q, 1);
            l.Model3 = TrimmedAt(q, 2);
            l.LocateID = TrimmedAt(q, 3);
            l.Locate1 = TrimmedAt(q, 4);
            l.Cost = Money::fromVariant(q.value(5)).rounded(2);
            l.Diff = Money::fromVariant(q.value(6)) * sign;
            l.PackDiff = Money::fromVariant(q.value(7)) * sign;
            l.PackModel = Money::fromVariant(q.value(8));
            l.BatchPrice = Money::fromVariant(q.value(9));
            l.RetailPrice = Money::fromVariant(q.value(10));
            for (const Money& d : SizesAt(q, 11))
                l.SizeDiffs << d * sign;
        }
    });
    // A bill whose counts all agree still changes its state.
    return true;
}

bool TUCheckBill::ChangeGroup(int group, PostingAction action)
{
    const int n = SizeWidth();
    if (group == 0) {
        // The values written are absolute: the rows the lines may change are
        // locked before they are read (where the engine locks rows).
        const QString lock = RequireSession().dialect().rowLockClause();
        if (!lock.isEmpty())
            Run(QStringLiteral("SELECT ID FROM Stock WHERE EXISTS (SELECT 1 FROM CheckBillList l WHERE l.CheckID = ? "
                               "AND TRIM(l.MatID) = Stock.MatID AND TRIM(l.LocateID) = Stock.LocateID) ORDER BY ID") +
                    lock,
                {CurrentBill()})
                .finish();
    }
    const Line& l = m_lines.at(group);
    const TdtmUser::UpdateSQL& statements = dtmUser().UStock();
    DataRow row;
    const bool found = dtmUser().FindStockRow(l.MatID, l.Model, l.Model3, QString(), l.LocateID, false);
    if (found) {
        row = dtmUser().qryStock.first();
        const Money qty = moneyAt(row, QStringLiteral("Qty"));
        setMoney(row, QStringLiteral("CostPrice"),
                 WeightedCost(moneyAt(row, QStringLiteral("CostPrice")), qty, l.Cost, l.Diff));
        setMoney(row, QStringLiteral("Qty"), qty + l.Diff);
        setMoney(row, QStringLiteral("PackQty"), moneyAt(row, QStringLiteral("PackQty")) + l.PackDiff);
        for (int i = 1; i <= n; ++i) {
            const QString column = QStringLiteral("Size%1").arg(i);
            setMoney(row, column, moneyAt(row, column) + l.SizeDiffs.at(i - 1));
        }
    } else {
        row.insert(QStringLiteral("MatID"), l.MatID);
        row.insert(QStringLiteral("Model"), l.Model);
        row.insert(QStringLiteral("LocateID"), l.LocateID);
        for (const char* column : {"Cost", "Price", "CostPrice"})
            setMoney(row, QString::fromLatin1(column), l.Cost);
        setMoney(row, QStringLiteral("Price1"), l.BatchPrice);
        setMoney(row, QStringLiteral("Price2"), l.RetailPrice);
        setMoney(row, QStringLiteral("Qty"), l.Diff);
        setMoney(row, QStringLiteral("PackQty"), l.PackDiff);
        for (int i = 1; i <= n; ++i)
            setMoney(row, QStringLiteral("Size%1").arg(i), l.SizeDiffs.at(i - 1));
        row.insert(QStringLiteral("Begindate"), m_periodEnd);
    }
    if (action == PostingAction::Post) {
        row.insert(QStringLiteral("Begindate"), m_periodEnd);
        row.insert(QStringLiteral("InDate"), m_periodEnd);
        row.insert(QStringLiteral("Locate1"), l.Locate1);
    }
    row.insert(QStringLiteral("LastINDate"), m_periodEnd);
    row.insert(QStringLiteral("Operator"), gLogin.CurrentUserName);
    row.insert(QStringLiteral("Editdate"), NowMinute());
    row.insert(QStringLiteral("Model3"), l.Model3);
    setMoney(row, QStringLiteral("PackModel"), l.PackModel);
    const RowStatement& write = found ? statements.ModifySQL : statements.InsertSQL;
    Run(write.sql, RowStatementValues(write, row));
    return true;
}
