#include "PostingBill.h"

#include "AccountingPeriod.h"
#include "BillNumbering.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "dtmUser.h"

#include <QDateTime>
#include <algorithm>

namespace {

const QString kPosted = QStringLiteral("已入帐");
const QString kVoid = QStringLiteral("已作废");

// The stock key's conditions under the options, values bound.
QString stockKeyWhere(const QString& MatID, const QString& Model, const QString& Model3, const QString& LocateID,
                      const QString& SOID, SqlParams& params)
{
    QString where = QStringLiteral(" WHERE MatID = ? AND COALESCE(LocateID, '') = ?");
    params << MatID << LocateID;
    if (gSettings.OptUsedModel) {
        where += QStringLiteral(" AND COALESCE(Model, '') = ?");
        params << Model;
    }
    if (gSettings.OptUseModel3) {
        where += QStringLiteral(" AND COALESCE(Model3, '') = ?");
        params << Model3;
    }
    if (gSettings.OptStockSOID) {
        where += QStringLiteral(" AND COALESCE(SOID, '') = ?");
        params << SOID;
    }
    return where;
}

// A further Stock column a kind writes, spelled as described; anything else is refused.
QString stockColumn(const QString& column)
{
    const TableDef* stock = SchemaRegistry::instance().table(QStringLiteral("Stock"));
    const ColumnDef* c = stock ? stock->column(column.trimmed()) : nullptr;
    if (!c)
        throw SqlError(QStringLiteral("未知的字段: Stock.%1").arg(column), QString());
    return c->name;
}

// (cost * qty + total) / (qty + q) rounded half away from zero to 2 decimals,
// exactly: no intermediate rounding to the 4 stored decimals.
Money weightedCost(Money cost, Money qty, Money total, Money q)
{
    const __int128 scale = Money::Scale;
    const __int128 num = __int128(cost.units()) * qty.units() + __int128(total.units()) * scale; // scale^2
    const __int128 den = __int128(qty.units()) + q.units();                                      // scale
    // num / den has one scale; units of 2 decimals are scale / 100.
    __int128 n = num * 100;
    __int128 d = den * scale;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const __int128 cents = n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
    return Money::fromUnits(int64_t(cents * (scale / 100)));
}

} // namespace

void PostingPrompt::inform(const QString& text)
{
    ShowMsgBox(text, MB_OK | MB_ICONINFORMATION);
}

int PostingPrompt::ask(const QString& text)
{
    return ShowMsgBox(text, MB_YESNOCANCEL | MB_ICONQUESTION);
}

PostingPrompt& PostingPrompt::standard()
{
    static PostingPrompt prompt;
    return prompt;
}

TPostingBill::TPostingBill(QString headerTable, QString lineTable, QString keyField, QString billKind,
                           PostingPrompt* prompt)
    : m_headerTable(std::move(headerTable)), m_lineTable(std::move(lineTable)), m_keyField(std::move(keyField)),
      m_billKind(std::move(billKind)), m_prompt(prompt ? prompt : &PostingPrompt::standard())
{
}

QString TPostingBill::NextBillNo(const QString& locateId) const
{
    return GetNewBillNo(m_headerTable, m_keyField, m_billKind, QDate(), locateId);
}

int TPostingBill::SizeWidth()
{
    return std::clamp(gSettings.OptSizeWidth, 1, 20);
}

QString TPostingBill::LineStockKeys()
{
    QString keys = QStringLiteral("l.MatID, l.LocateID");
    if (gSettings.OptUsedModel)
        keys += QStringLiteral(", COALESCE(l.Model, '')");
    if (gSettings.OptUseModel3)
        keys += QStringLiteral(", COALESCE(l.Model3, '')");
    if (gSettings.OptStockSOID)
        keys += QStringLiteral(", COALESCE(l.SOID, '')");
    return keys;
}

bool TPostingBill::IsShortageExempt(const QString& code)
{
    const QString c = code.trimmed().toUpper();
    return c == QLatin1String("DJ") || c == QLatin1String("YF");
}

QString TPostingBill::SizeColumns(const QString& pattern)
{
    QString columns;
    for (int i = 1; i <= SizeWidth(); ++i)
        columns += QStringLiteral(", ") + pattern.arg(i);
    return columns;
}

QString TPostingBill::TrimmedAt(const QSqlQuery& query, int column)
{
    return FieldText(query, column).trimmed();
}

QList<Money> TPostingBill::SizesAt(const QSqlQuery& query, int first)
{
    QList<Money> sizes;
    for (int i = 0; i < SizeWidth(); ++i)
        sizes << Money::fromVariant(query.value(first + i));
    return sizes;
}

QString TPostingBill::Today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QString TPostingBill::NowMinute()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

void TPostingBill::LogAttempt(const QString& kindName, const QString& action, const QString& billNo) const
{
    WriteSysEventLog(kindName, action, billNo, QString());
}

bool TPostingBill::StateAllowsPosting(const QString& billNo) const
{
    const QString state = LookupFieldValue(m_headerTable, m_keyField, billNo, QStringLiteral("State")).trimmed();
    if (state == kPosted) {
        prompt().inform(QStringLiteral("此单已入帐,不能重复入帐"));
        return false;
    }
    if (state == kVoid) {
        prompt().inform(QStringLiteral("此单已作废,不能入帐!"));
        return false;
    }
    return true;
}

bool TPostingBill::StateAllowsUnposting(const QString& billNo, const QString& refusal) const
{
    if (LookupFieldValue(m_headerTable, m_keyField, billNo, QStringLiteral("State")).trimmed() == kPosted)
        return true;
    prompt().inform(refusal);
    return false;
}

bool TPostingBill::MonthClosed(const QString& fillDate) const
{
    // A bill without a date belongs to no month, closed or not.
    if (!ParseDateText(fillDate).isValid())
        return false;
    const QString yearMonth = GetPeriodYearMonthStr(fillDate.left(10), 0);
    if (yearMonth.isEmpty() || !KeyValueExists(QStringLiteral("StockMonth"), QStringLiteral("YearMonth"), yearMonth))
        return false;
    prompt().inform(QStringLiteral("本月已作月结,单据不能入帐!\r\r如有必要,可以撤消月结!"));
    return true;
}

TPostingBill::Shortage TPostingBill::TestShortage(bool isShort, const QString& refusal, const QString& question,
                                                  bool insideTransaction, const QString& billNo,
                                                  const QString& code, bool unposting)
{
    if (!isShort)
        return Shortage::Enough;
    if (!gSettings.OptAllowNegativeStock || (insideTransaction && !m_consent)) {
        prompt().inform(refusal);
        return Shortage::Refused;
    }
    if (!m_consent) {
        if (prompt().ask(question) != IDYES)
            return Shortage::Refused;
        m_consent = true;
    }
    if (insideTransaction)
        WriteSysEventLog(billNo, unposting ? QStringLiteral("负库存撤消入帐") : QStringLiteral("负库存入帐"), QString(),
                         code);
    return Shortage::Accepted;
}

TPostingBill::StockRows TPostingBill::LockStockRows(const QString& MatID, const QString& Model,
                                                   const QString& Model3, const QString& LocateID,
                                                   const QString& SOID) const
{
    SqlParams params;
    const QString sql = QStringLiteral("SELECT ID, Qty, CostPrice FROM Stock") +
                        stockKeyWhere(MatID, Model, Model3, LocateID, SOID, params) + QStringLiteral(" ORDER BY ID") +
                        RequireSession().dialect().rowLockClause();
    QSqlQuery& q = Run(sql, params);
    StockRows rows;
    while (q.next()) {
        const Money qty = Money::fromVariant(q.value(1));
        if (!rows.found()) {
            rows.ID = q.value(0);
            rows.Qty = qty;
            rows.CostPrice = Money::fromVariant(q.value(2));
        }
        rows.Sum += qty;
    }
    q.finish();
    return rows;
}

void TPostingBill::ChangeStockRow(const StockChange& change) const
{
    ChangeStockRow(change, LockStockRows(change.MatID, change.Model, change.Model3, change.LocateID, change.SOID));
}

void TPostingBill::ChangeStockRow(const StockChange& change, const StockRows& locked) const
{
    const int n = SizeWidth();
    const QString now = m_editDate.isEmpty() ? NowMinute() : m_editDate;
    auto size = [&](int i) { return i - 1 < change.Sizes.size() ? change.Sizes.at(i - 1) : Money(); };

    if (!locked.found()) {
        DataRow row;
        row.insert(QStringLiteral("MatID"), change.MatID);
        row.insert(QStringLiteral("LocateID"), change.LocateID);
        row.insert(QStringLiteral("Model"), change.Model);
        row.insert(QStringLiteral("Model3"), change.Model3);
        row.insert(QStringLiteral("SOID"), change.SOID);
        row.insert(QStringLiteral("Qty"), QVariant::fromValue(change.Qty));
        row.insert(QStringLiteral("PackQty"), QVariant::fromValue(change.PackQty));
        row.insert(QStringLiteral("Editdate"), now);
        row.insert(QStringLiteral("CostPrice"), QVariant::fromValue(change.Cost.newRowCost));
        for (int i = 1; i <= n; ++i)
            row.insert(QStringLiteral("Size%1").arg(i), QVariant::fromValue(size(i)));
        for (auto it = change.Extra.cbegin(); it != change.Extra.cend(); ++it)
            row.insert(stockColumn(it.key()), it.value());
        dtmUser().InsertStock(row);
        return;
    }

    const QVariant id = locked.ID;
    const Money oldQty = locked.Qty;
    const Money oldCost = locked.CostPrice;

    QString sql = QStringLiteral("UPDATE Stock SET Qty = COALESCE(Qty, 0) + ?, PackQty = COALESCE(PackQty, 0) + ?, "
                                 "Model3 = ?, Editdate = ?");
    SqlParams values{QVariant::fromValue(change.Qty), QVariant::fromValue(change.PackQty), change.Model3, now};
    if (change.WriteSOID) {
        sql += QStringLiteral(", SOID = ?");
        values << change.SOID;
    }
    if (!(oldQty + change.Qty).isZero()) {
        if (change.Cost.kind == CostRule::Set) {
            sql += QStringLiteral(", CostPrice = ?");
            values << QVariant::fromValue(change.Cost.value);
        } else if (change.Cost.kind == CostRule::WeightedAverage) {
            sql += QStringLiteral(", CostPrice = ?");
            values << QVariant::fromValue(weightedCost(oldCost, oldQty, change.Cost.total, change.Qty));
        }
    }
    for (auto it = change.Extra.cbegin(); it != change.Extra.cend(); ++it) {
        sql += QStringLiteral(", %1 = ?").arg(stockColumn(it.key()));
        values << it.value();
    }
    for (int i = 1; i <= n; ++i) {
        if (size(i).isZero())
            continue;
        sql += QStringLiteral(", Size%1 = COALESCE(Size%1, 0) + ?").arg(i);
        values << QVariant::fromValue(size(i));
    }
    sql += QStringLiteral(" WHERE ID = ?");
    values << id;
    Run(sql, values);
}

QSqlQuery& TPostingBill::Run(const QString& sql, const SqlParams& params) const
{
    std::shared_ptr<SqlStatement>& statement = m_statements[sql];
    if (!statement)
        statement = std::make_shared<SqlStatement>(sql);
    statement->exec(params);
    return statement->query();
}

bool TPostingBill::RunInTransaction(bool own, const std::function<bool()>& body) const
{
    // The prepared statements live for one body, on the session it runs on.
    // They are freed after the transaction has ended: a server refuses to
    // free them inside a transaction that a failure has aborted.
    struct Release {
        QHash<QString, std::shared_ptr<SqlStatement>>& statements;
        QString& editDate;
        ~Release()
        {
            statements.clear();
            editDate.clear();
        }
    };
    Release release{m_statements, m_editDate};
    m_statements.clear();
    m_editDate = NowMinute();
    if (!own)
        return body();
    DbTransaction transaction;
    if (!transaction.started())
        return false;
    if (!body()) {
        transaction.rollback();
        return false;
    }
    if (!transaction.commit())
        throw SqlError(QStringLiteral("提交事务失败,单据未入帐!"), QString());
    return true;
}
