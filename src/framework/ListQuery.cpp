/*
 * Builds the SQL text and bound values of a list statement and decides which price columns a user
 * may see. MergeWhere joins the base and dialog conditions, Assemble sets the result between
 * select part and tail, and SortedStatement can wrap the finished statement in another order;
 * ListReloadGate compares it with the one last opened. Values travel beside the text in the order
 * of their placeholders. The price functions work on fixed tables of rights and fields; the rest
 * finds providers, loads code trees and marks a layout's condition fields.
 */
#include "ListQuery.h"

#include "GeneralRoutines.h"
#include "Globals.h"
#include "Rights.h"
#include "SqlServices.h"

#include <QHash>
#include <QSqlRecord>


// Neither fragment is bracketed here, so one that contains OR has to bring its own brackets,
// because AND binds tighter. Base "WHERE a = ?" with condition "b = ?" gives "WHERE a = ? AND b =
// ?".
SqlCondition MergeWhere(const SqlCondition& baseWhere, const SqlCondition& condition)
{
    if (condition.isEmpty())
        return baseWhere;
    SqlCondition r;
    const QString base = baseWhere.sql.trimmed();
    if (base.isEmpty())
        r.sql = QStringLiteral(" WHERE ") + condition.sql;
    else if (base.compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0)
        r.sql = baseWhere.sql + QLatin1Char(' ') + condition.sql;
    else
        r.sql = baseWhere.sql + QStringLiteral(" AND ") + condition.sql;
    r.params = baseWhere.params + condition.params;
    return r;
}

// BaseWhere is not read here, so it must already be merged into WhereSql. With the select "SELECT
// a FROM t", WhereSql "WHERE b = ?", FixedWhere "c = ?" and extra "d = ?" the text is "SELECT a
// FROM t WHERE b = ? AND c = ? and d = ?" and then the tail.
SqlCondition ListSqlParts::Assemble(const SqlCondition& extra) const
{
    SqlCondition r;
    QString x;
    if (!extra.isEmpty())
        x = QStringLiteral(" and ") + extra.sql;
    if (!FixedWhere.isEmpty()) {
        if (!WhereSql.isEmpty()) {
            r.sql = SelectSql + QLatin1Char(' ') + WhereSql.sql + QStringLiteral(" AND ") + FixedWhere.sql + x +
                    QLatin1Char(' ') + TailSql;
            r.params = WhereSql.params + FixedWhere.params;
        } else {
            r.sql = SelectSql + QStringLiteral(" WHERE ") + FixedWhere.sql + x + QLatin1Char(' ') + TailSql;
            r.params = FixedWhere.params;
        }
    } else {
        if (!extra.isEmpty() && WhereSql.isEmpty())
            x = QStringLiteral(" WHERE ") + extra.sql;  // "and" needs a WHERE before it
        r.sql = SelectSql + QLatin1Char(' ') + WhereSql.sql + x + QLatin1Char(' ') + TailSql;
        r.params = WhereSql.params;
    }
    // Values bind by position, so they are joined in the order of the text. Nothing is bound for
    // TailSql, which therefore must not contain a placeholder.
    r.params = SelectParams + r.params + extra.params;
    return r;
}

SqlCondition ListSqlParts::WholeStatement(const SqlCondition& statement) const
{
    // Only the leading select part is exchanged; the rest of the text and all values are kept, so
    // WholeSelectSql needs the same placeholders in the same order as SelectSql.
    if (WholeSelectSql.isEmpty() || !statement.sql.startsWith(SelectSql))
        return {};
    return SqlCondition(WholeSelectSql + statement.sql.mid(SelectSql.size()), statement.params);
}

// Blanks at the ends of the text do not count as a change. Neither this test nor Opened clears
// ForceReload, so whoever sets it has to reset it.
bool ListReloadGate::NeedsOpen(const SqlCondition& full) const
{
    return ForceReload || full.sql.trimmed() != m_last.sql.trimmed() || full.params != m_last.params;
}

// The code is matched by its beginning even with containing; only Name and PYDM then use the wider
// pattern. Without a match, or when the query fails, the result is 0 and text stays as typed.
int FindProvider(QString& text, bool containing)
{
    const QString code = LikePrefixPattern(text);
    const QString other = containing ? LikeContainsPattern(text) : code;
    QSqlQuery q = NewQuery();
    const QString sql = QStringLiteral("SELECT ProviderID FROM Provider WHERE %1 OR %2 OR %3 ORDER BY ProviderID")
                            .arg(LikeSql(QStringLiteral("ProviderID")), LikeSql(QStringLiteral("Name")),
                                 LikeSql(QStringLiteral("PYDM")));
    if (!OpenQuerySQL(q, sql, {code, other, other}))
        return 0;
    int n = 0;
    while (q.next()) {
        if (n == 0)
            text = FieldText(q, 0).trimmed();
        ++n;
    }
    return n;
}

bool SortedStatement(const SqlCondition& statement, const QString& field, bool ascending, SqlCondition& out)
{
    // A field name cannot be bound as a value and goes into the text, hence the check; on refusal
    // out is left untouched.
    if (!IsPlainIdentifier(field))
        return false;
    // The three-argument arg replaces its markers in one pass, so a "%1" inside the statement's
    // own text is not taken for one.
    out.sql = QStringLiteral("SELECT * FROM (%1) sorted_list ORDER BY %2 %3")
                  .arg(statement.sql, field, ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    out.params = statement.params;
    return true;
}

QList<CodeTreeRow> LoadCodeTreeRows(const QString& table, const QList<int>& shownColumns, const QString& treeRule)
{
    QList<CodeTreeRow> rows;
    // The table name goes into the SELECT as text, so this lookup must come first; it also ensures
    // the column the rows are ordered by.
    if (!IsKnownColumn(table, QStringLiteral("TreeID")))
        return rows;
    QSqlQuery q = NewQuery();
    if (!OpenQuerySQL(q, QStringLiteral("SELECT * FROM %1 ORDER BY TreeID").arg(table)))
        return rows;
    const int n = q.record().count();
    while (q.next()) {
        CodeTreeRow r;
        // Column 0 is left out because it is the code put in brackets below. With "01" in column 0
        // and "Shirts" in column 1 the text becomes "Shirts (01)".
        for (int c : shownColumns)
            if (c > 0 && c < n)
                r.text += QLatin1Char(' ') + FieldText(q, c);
        r.code = FieldText(q, 0).trimmed();
        r.text = (r.text + QStringLiteral(" (") + FieldText(q, 0) + QLatin1Char(')')).trimmed();
        r.treeId = FieldText(q, QStringLiteral("TreeID")).trimmed();
        r.level = r.treeId == QLatin1String("1") ? 1 : LevelOfCode(r.treeId, treeRule);
        rows << r;
    }
    return rows;
}

// In "Shirts (01)" the bracket is at 7 and the size is 11, so 11 - 7 - 2 = 2 characters are taken
// from position 8: "01". The last character is dropped unchecked.
QString CodeOfTreeText(const QString& text)
{
    const QString t = text.trimmed();
    const int open = int(t.indexOf(QLatin1Char('(')));
    if (open < 0 || t.size() < 2)
        return {};
    return t.mid(open + 1, t.size() - open - 2);
}

const QList<PriceRight>& PriceRights()
{
    static const QList<PriceRight> rights{
        {QStringLiteral("显示单价"),
         {QStringLiteral("Price"), QStringLiteral("RetailPrice"), QStringLiteral("Total"), QStringLiteral("RetailTotal"),
          QStringLiteral("DiscountTotal"), QStringLiteral("PayTotal"), QStringLiteral("ReceiveTotal")}},
        {QStringLiteral("显示成本价"), {QStringLiteral("CostPrice"), QStringLiteral("CostTotal")}},
        {QStringLiteral("显示吊牌价"), {QStringLiteral("QuotePrice"), QStringLiteral("QuoteTotal")}},
        {QStringLiteral("毛利率"), {QStringLiteral("ProfitRate")}},
        {QStringLiteral("毛利"), {QStringLiteral("Profit")}},
    };
    return rights;
}

namespace {

// The names the print datasets give the price columns (a template names the
// column as the print's statement does).
const QHash<QString, QStringList>& printedPriceNames()
{
    // Keys must be in lower case, because withPrintedNames looks them up by the lowered field
    // name.
    static const QHash<QString, QStringList> names{
        {QStringLiteral("price"), {QStringLiteral("单价")}},
        {QStringLiteral("total"), {QStringLiteral("金额"), QStringLiteral("总金额"), QStringLiteral("金额合计")}},
        {QStringLiteral("discount"), {QStringLiteral("折率")}},
        {QStringLiteral("costprice"), {QStringLiteral("成本单价"), QStringLiteral("成本价")}},
        {QStringLiteral("costtotal"), {QStringLiteral("成本金额")}},
        {QStringLiteral("quoteprice"), {QStringLiteral("吊牌价")}},
        {QStringLiteral("quotetotal"), {QStringLiteral("吊牌金额"), QStringLiteral("总吊牌金额")}},
        {QStringLiteral("retailprice"), {QStringLiteral("现价")}},
        {QStringLiteral("retailtotal"), {QStringLiteral("现价金额")}},
    };
    return names;
}

// fields with the printed names of each, every name once.
QStringList withPrintedNames(const QStringList& fields)
{
    QStringList out;
    auto add = [&out](const QString& name) {
        if (!out.contains(name, Qt::CaseInsensitive))
            out << name;
    };
    for (const QString& f : fields) {
        add(f);
        for (const QString& printed : printedPriceNames().value(f.toLower()))
            add(printed);
    }
    return out;
}

} // namespace

// The entry "修改价格" has no fields, so lacking that right withholds no column.
const QList<PriceRight>& BillPriceRights()
{
    static const QList<PriceRight> rights{
        {QStringLiteral("单价"), {QStringLiteral("Price"), QStringLiteral("Total"), QStringLiteral("Discount")}},
        {QStringLiteral("成本价"),
         {QStringLiteral("CostPrice"), QStringLiteral("CostTotal"), QStringLiteral("ChkCostTotal"),
          QStringLiteral("LossTotal")}},
        {QStringLiteral("吊牌价"), {QStringLiteral("QuotePrice"), QStringLiteral("QuoteTotal")}},
        {QStringLiteral("现价"), {QStringLiteral("RetailPrice"), QStringLiteral("ReTailTotal")}},
        {QStringLiteral("修改价格"), {}},
    };
    return rights;
}

// A right can govern other fields here than in the bill list: "单价" shows RetailPrice here, but
// Price, Total and Discount there. A window must therefore pass the matching list.
const QList<PriceRight>& SaleLinePriceRights()
{
    static const QList<PriceRight> rights{
        {QStringLiteral("单价"), {QStringLiteral("RetailPrice")}},
        {QStringLiteral("金额"), {QStringLiteral("Total")}},
        {QStringLiteral("成本价"), {QStringLiteral("CostPrice")}},
        {QStringLiteral("成本金额"), {QStringLiteral("CostTotal")}},
        {QStringLiteral("毛利率"), {QStringLiteral("ProfitRate")}},
        {QStringLiteral("毛利"), {QStringLiteral("Profit")}},
        {QStringLiteral("现价金额"), {QStringLiteral("RetailTotal")}},
        {QStringLiteral("折让金额"), {QStringLiteral("QuoteTotal1")}},
    };
    return rights;
}

QStringList AllPriceFields()
{
    QStringList fields;
    for (const auto* rights : {&PriceRights(), &BillPriceRights()})
        for (const PriceRight& r : *rights)
            fields << r.fields;
    return withPrintedNames(fields);
}

// The withheld list is built anew on each call, so for many columns it is cheaper to fetch it once
// and test against it.
bool PriceFieldVisible(const QString& field, const QString& rightsText, bool superUser,
                       const QList<PriceRight>& rights)
{
    return !WithheldPriceFields(rightsText, superUser, rights).contains(field.trimmed(), Qt::CaseInsensitive);
}

// A field named under several rights is withheld as soon as one of them is missing, since each
// missing right adds its fields.
QStringList WithheldPriceFields(const QString& rightsText, bool superUser, const QList<PriceRight>& rights)
{
    QStringList withheld;
    if (superUser)
        return withheld;
    const QSet<QString> held = RightsTokens(rightsText);
    for (const PriceRight& r : rights)
        if (!held.contains(r.right))
            withheld << r.fields;
    return withPrintedNames(withheld);
}

void PrepareConditionFields(const QString& frmId, const QString& selectSql,
                            const std::function<QString(const QString& field)>& typeOf)
{
    QSqlQuery q = NewQuery();
    if (!OpenQuerySQL(q, QStringLiteral("SELECT FieldNM FROM FormStyle WHERE FrmID = ? AND Visible = 1 ORDER BY ShowOrder"),
                      {frmId}))
        return;
    // The names are read to the end first, so no update runs while rows of the same table are
    // still being fetched.
    QStringList names;
    while (q.next())
        names << FieldText(q, 0).trimmed();
    const QString upperSql = selectSql.toUpper();
    for (const QString& n : names) {
        const QString u = n.toUpper();
        // key is what is searched for in the statement, while n still identifies the row to
        // update: for LocateNM the condition is on LocateID.
        QString key = n, condition, type;
        if (u == QLatin1String("LOCATENM") || u == QLatin1String("LOCATENAME"))
            key = QStringLiteral("LocateID");
        else if (u == QLatin1String("CUSTOMERNM") || u == QLatin1String("CUSTOMERNAME"))
            key = QStringLiteral("CustomerID");
        else if (u == QLatin1String("PROVIDERNM") || u == QLatin1String("PROVIDERNAME"))
            key = QStringLiteral("PROVIDERID");
        // This condition is set without looking into selectSql, so it works only in a statement
        // that knows MMF.
        if (u == QLatin1String("SERIESNM") || u == QLatin1String("SERIESNAME")) {
            condition = QStringLiteral("MMF.SeriesID");
            type = QStringLiteral("S");
        } else {
            // A field that is not named with a qualifier is skipped, and its row keeps the marks
            // it had.
            const int at = int(upperSql.indexOf(QLatin1Char('.') + key.toUpper()));
            if (at < 0)
                continue;
            // Walks back from the dot to the blank, bracket or comma before the qualifier. In
            // "SELECT MatIN.LocateID" the dot is at 12 and start stops at 7, so 12 + 1 + 8 - 7 =
            // 14 characters are cut: "MatIN.LocateID".
            int start = at;
            while (start > 0 && !QStringLiteral(" (,").contains(selectSql[start - 1]))
                --start;
            condition = selectSql.mid(start, at + 1 + key.size() - start);
            type = typeOf ? typeOf(key) : QStringLiteral("S");
        }
        ExecuteSQL(QStringLiteral("UPDATE FormStyle SET FieldNMCondition = ?, FieldType = ?, IsCondition = 1 "
                                  "WHERE FrmID = ? AND FieldNM = ?"),
                   {condition, type, frmId, n});
    }
}
