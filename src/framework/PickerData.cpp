/*
 * Gives the pickers their rows and carries out the changes to small code tables. Both kinds of
 * list go through runRows, which opens a bound statement and turns each record into trimmed cells
 * by field index; code tables are filtered there in memory, partner lists already in the SQL.
 * Saving and deleting make their checks and ask their questions first, then write inside a
 * DbTransaction and return what its commit returns. Field indexes are column positions of the
 * statement, so they depend on its column order.
 */
#include "PickerData.h"

#include "BillNumbering.h"
#include "CodeColumns.h"
#include "ColumnInputValue.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "Globals.h"
#include "MasterDataRows.h"
#include "Money.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TreeTable.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {

bool isTable(const QString& table, const char* name)
{
    return table.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Cells of the current row by field index; a number outside the row is told.
QStringList cellsOf(const RowValues& row, const QList<int>& fieldIndexes)
{
    QStringList cells;
    for (int i : fieldIndexes) {
        if (i < 0 || i >= row.columnCount()) {
            // Told for each bad index of each row kept. The empty cell holds the place, so later
            // cells stay under their own columns.
            ShowMsgBox(QStringLiteral("字段序号异常"));
            cells << QString();
        } else {
            cells << row.text(i).trimmed();
        }
    }
    return cells;
}

PickRows runRows(const QString& table, const SqlCondition& stmt, const QList<int>& fieldIndexes,
                 const QString& filter)
{
    QSqlQuery q = OpenBoundQuery(stmt.sql, stmt.params);
    PickRows rows;
    while (q.next()) {
        const RowValues row = RowFromQuery(q, table);
        QStringList shown;
        // An index outside the row reads as empty text here, so a row the filter drops raises no
        // message.
        for (int i : fieldIndexes)
            shown << row.text(i);
        if (!PickRowMatches(shown, filter))
            continue;
        rows << cellsOf(row, fieldIndexes);
    }
    return rows;
}

// Rows elsewhere holding a code of these tables: a changed code follows.
CodeColumns codeReferences(const QString& table)
{
    if (isTable(table, "CustType"))
        return {{"Customer", "CustTypeID"}, {"MMFReturnRate", "CustTypeID"}};
    if (isTable(table, "ProvType"))
        return {{"Provider", "ProvTypeID"}, {"MMFReturnRate_P", "ProvTypeID"}};
    if (isTable(table, "PayType"))
        return {{"Customer", "PayTypeID"}, {"Provider", "PayTypeID"}};
    if (isTable(table, "Model1"))
        return {{"MMFColor", "ColorID"}};
    // For other tables a changed code moves no rows elsewhere.
    return {};
}

} // namespace

bool PickRowMatches(const QStringList& cells, const QString& filter)
{
    const QString f = filter.trimmed();
    if (f.isEmpty())
        return true;
    // The cells are joined with spaces, so a filter may reach across two of them: "01" and "Red"
    // become "01 Red", which holds "1 re".
    QString text;
    for (const QString& c : cells)
        text += c + QLatin1Char(' ');
    return text.trimmed().contains(f, Qt::CaseInsensitive);
}

PickRows LoadCodeTableRows(const QString& table, const QString& orderField, const QList<int>& fieldIndexes,
                           const QString& filter)
{
    // Both names go into the SQL text, so they are checked before it is built.
    RequireColumn(table, orderField);
    return runRows(table, SqlCondition(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, orderField)),
                   fieldIndexes, filter);
}

QString CodeTableFunctionId(const QString& table)
{
    return isTable(table, "Model1") ? QStringLiteral("Color") : table.trimmed();
}

bool DeleteCodeTableRow(const QString& table, const QString& keyField, const QString& code, const QString& name,
                        const QString& caption, bool writeLog)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return false;
    // The code is trimmed before this test, so " 000 " is refused too.
    if (c == QLatin1String("000")) {
        ShowMsgBox(QStringLiteral("此记录是系统默认记录,不能删除,只能修改!"));
        return false;
    }
    if (ShowMsgBox(QStringLiteral("确定要删除“%1”?").arg(c), MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
        return false;
    // Opened only after the question is answered, so no transaction waits on the user. The delete
    // and its log row come before the one commit.
    DbTransaction trans;
    DeleteByKey(table, keyField, c);
    if (writeLog)
        WriteSysEventLog(caption, QStringLiteral("删除"), c, name);
    return trans.commit();
}

QString ProposeCodeTableCode(const QString& table, const QString& keyField)
{
    int width = 3;
    if (isTable(table, "Model1")) {
        const QString w = SQLFirstValue(QStringLiteral("SELECT BarColor FROM SoftUserMsg WHERE SoftUserID = ?"),
                                        {QStringLiteral("000")});
        bool ok = false;
        width = w.trimmed().toInt(&ok);
        // A setting that is empty, not a number, zero or negative gives width 2; "4" gives 4.
        if (!ok || width <= 0)
            width = 2;
    }
    return GetNextCode(table, keyField, QString(), width);
}

QString ColourCodeOfName(const QString& name)
{
    return LookupFieldValue(QStringLiteral("Model1"), QStringLiteral("Name"), name.trimmed(),
                            QStringLiteral("ModelID"))
        .trimmed();
}

QStringList CodeRowExtraColumns(const QString& table)
{
    if (table.trimmed() == QLatin1String("CustType"))
        return {QStringLiteral("DisCountst"), QStringLiteral("DisCountnd"), QStringLiteral("DisCountrd")};
    if (isTable(table, "CustKind"))
        return {QStringLiteral("BegInintegral"), QStringLiteral("Endintegral"), QStringLiteral("DisCount"),
                QStringLiteral("Baseintegral")};
    return {};
}

bool SaveCodeTableRow(const CodeRowEdit& e)
{
    const QString code = e.values.value(0).trimmed();
    const QString oldId = e.oldId.trimmed();
    // A change of case alone, "ab" to "AB", is not a rename here, so the existence test does not
    // refuse the row because of its own code. The references are still moved further down, where
    // the comparison is exact.
    const bool renamed = !e.isNew && code.compare(oldId, Qt::CaseInsensitive) != 0;
    if ((e.isNew || renamed) && !code.isEmpty() && KeyValueExists(e.table, e.keyField, code)) {
        ShowMsgBox(QStringLiteral("编号已经存在,请重输!"));
        return false;
    }
    // Ends without a message, unlike the other refusals.
    if (!e.isNew && !KeyValueExists(e.table, e.keyField, oldId))
        return false; // the row went meanwhile
    // Read in "SELECT *" order, the same order the field indexes count in.
    const QStringList columns = TableColumns(e.table);
    QVariantMap row;
    bool ok = true;
    // At most four inputs are taken, and an index outside the table is passed over. A column for
    // which ColumnInputValue gives no value stays out of row and is not written.
    for (int k = 0; k < e.fieldIndexes.size() && k < 4; ++k) {
        const int c = e.fieldIndexes[k];
        if (c < 0 || c >= columns.size())
            continue;
        if (auto v = ColumnInputValue(e.table, columns[c], e.values.value(k), &ok))
            row.insert(columns[c], *v);
    }
    const QStringList extras = CodeRowExtraColumns(e.table);
    const bool custType = e.table.trimmed() == QLatin1String("CustType");
    // Entry i of e.extras belongs to column i of CodeRowExtraColumns, so both must keep the same
    // order.
    for (int i = 0; i < extras.size(); ++i) {
        QString input = e.extras.value(i);
        if (custType && input.trimmed().isEmpty())
            input = QStringLiteral("100");
        if (auto v = ColumnInputValue(e.table, extras[i], input, &ok))
            row.insert(extras[i], *v);
    }
    // Tested after both loops and before the transaction opens, so a refused number leaves the
    // table as it was.
    if (!ok) {
        ShowMsgBox(QStringLiteral("输入的不是有效的数值!"));
        return false;
    }
    DbTransaction trans;
    if (e.isNew) {
        // Tested first; a workstation that stores the code meanwhile wins the insert.
        if (!InsertRowIfKeyFree(e.table, row)) {
            ShowMsgBox(QStringLiteral("编号已经存在,请重输!"));
            return false;
        }
    } else {
        // The row is still stored under the old code, so it is found by oldId even when row
        // carries a new one.
        UpdateRowByKey(e.table, e.keyField, oldId, row);
        if (renamed || code != oldId)
            MoveCodeInColumns(codeReferences(e.table), oldId, code);
    }
    return trans.commit();
}

// Builds one of three statements: goods, a plain read of any other table, or customers and
// providers. Placeholders are filled by position, so each piece of SQL must add its parameters in
// the order its question marks appear in the finished text.
SqlCondition PartnerPickSql(const PartnerPickQuery& query)
{
    const QString kind = query.tableName.trimmed().toUpper();
    const QString f = query.filter.trimmed();
    const QString w = query.warehouse.trimmed();
    const QString starts = LikePrefixPattern(f);
    // The added % lets the text before a match be anything. Codes and barcodes use starts, names
    // and PYDM use holds.
    const QString holds = QStringLiteral("%") + starts;
    const bool byWarehouse = !w.isEmpty() && w != QLatin1String("1");
    // The warehouse and every warehouse below it in the tree.
    const auto subtree = [&w](const QString& column) {
        return TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"), w, column);
    };
    const bool scoped = !gLogin.IsSuperUser && gSettings.OptDocViewGrant;
    SqlCondition s;

    if (kind == QLatin1String("MMF")) {
        QString qty = QStringLiteral("NULL");
        QVariantList qtyParams;
        // If the schema lacks one of these Stock columns, LocateQty is NULL instead of missing.
        // The statement keeps its eight columns, and index 7 stays valid.
        if (IsKnownColumn(QStringLiteral("Stock"), QStringLiteral("Qty")) &&
            IsKnownColumn(QStringLiteral("Stock"), QStringLiteral("Model")) &&
            IsKnownColumn(QStringLiteral("Stock"), QStringLiteral("LocateID"))) {
            const SqlCondition scope = subtree(QStringLiteral("Stock.LocateID"));
            qty = QStringLiteral("(SELECT SUM(Qty) FROM Stock WHERE Stock.MatID = MMF.MatID AND Stock.Model = MMF.Model%1)")
                      .arg(scope.isEmpty() ? QString() : QStringLiteral(" AND ") + scope.sql);
            qtyParams << scope.params;
        }
        // COALESCE keeps goods whose State is NULL; a bare comparison with NULL would not be true
        // and would drop them.
        s.sql = QStringLiteral("SELECT Code, Name, EnglishName, Model, PYDM, BarCode,"
                               " (SELECT Name FROM Series WHERE MMF.SeriesID = Series.SeriesID) AS seriesNM, %1 AS LocateQty"
                               " FROM MMF WHERE COALESCE(MMF.State, '') <> ?"
                               " AND (%2 OR %3 OR %4 OR %5)")
                    .arg(qty, LikeSql(QStringLiteral("Code")), LikeSql(QStringLiteral("Name")),
                         LikeSql(QStringLiteral("PYDM")), LikeSql(QStringLiteral("BarCode")));
        // The quantity's parameters come first because its subquery stands in the select list,
        // ahead of the WHERE conditions.
        s.params = qtyParams;
        s.params << QStringLiteral("停用") << starts << holds << holds << starts;
        if (byWarehouse) {
            const SqlCondition scope = subtree(QStringLiteral("MMF.LocateID"));
            s.sql += QStringLiteral(" AND ") + scope.sql;
            s.params << scope.params;
        }
        if (query.goodsKind.trimmed().toUpper() == QLatin1String("MAT")) {
            s.sql += QStringLiteral(" AND COALESCE(MMF.IsMatAdd, '') = ?");
            s.params << QStringLiteral("√");
        }
        s.sql += QStringLiteral(" ORDER BY Code");
        return s;
    }

    const bool customer = kind == QLatin1String("CUSTOMER") || kind == QLatin1String("CUSTOMERAGENT");
    if (!customer && kind != QLatin1String("PROVIDER")) {
        // This table name comes from the caller and goes into the text, so it must be a known
        // table.
        RequireTable(query.tableName.trimmed());
        return SqlCondition(QStringLiteral("SELECT * FROM %1").arg(query.tableName.trimmed()));
    }
    const QString table = customer ? QStringLiteral("Customer") : QStringLiteral("Provider");
    const QString key = customer ? QStringLiteral("CustomerID") : QStringLiteral("ProviderID");
    // A partner whose INLocateID is NULL or empty counts as belonging to warehouse "1".
    const QString home = QStringLiteral("COALESCE(NULLIF(%1.INLocateID, ''), '1')").arg(table);
    s.sql = QStringLiteral("SELECT * FROM %1 WHERE (%2 OR %3 OR %4)")
                .arg(table, LikeSql(key), LikeSql(QStringLiteral("Name")), LikeSql(QStringLiteral("PYDM")));
    s.params << starts << holds << holds;
    if (byWarehouse) {
        const SqlCondition scope = subtree(home);
        s.sql += QStringLiteral(" AND ") + scope.sql;
        s.params << scope.params;
    }
    const bool agent = kind == QLatin1String("CUSTOMERAGENT");
    // For CustomerAgent the visible warehouses apply even to a super user or with the setting off.
    // An empty VisibleLocatesSql adds no limit.
    if ((scoped || agent) && !gLogin.VisibleLocatesSql.isEmpty()) {
        s.sql += QStringLiteral(" AND %1 IN %2").arg(home, gLogin.VisibleLocatesSql.sql);
        s.params << gLogin.VisibleLocatesSql.params;
    }
    // The agent case comes first, so for CustomerAgent vipOnly has no effect and ISVIP is not
    // tested.
    if (agent) {
        s.sql += QStringLiteral(" AND %1 IN (SELECT LocateID FROM Locate WHERE LocateType = ?)").arg(home);
        s.params << QStringLiteral("加盟店");
    } else if (customer && query.vipOnly) {
        // Customer "000" stays in the list of VIP customers whatever its ISVIP says.
        s.sql += QStringLiteral(" AND (COALESCE(ISVIP, '') = ? OR Customer.CustomerID = ?)");
        s.params << QStringLiteral("√") << QStringLiteral("000");
    } else if (customer) {
        // Without vipOnly the VIP customers are left out; a NULL ISVIP counts as not VIP.
        s.sql += QStringLiteral(" AND COALESCE(ISVIP, '') <> ?");
        s.params << QStringLiteral("√");
    }
    s.sql += QStringLiteral(" ORDER BY %1").arg(key);
    return s;
}

PickRows LoadPartnerRows(const PartnerPickQuery& query, const QList<int>& fieldIndexes)
{
    const QString kind = query.tableName.trimmed().toUpper();
    // Names the table whose schema spells the columns; CustomerAgent rows are read from Customer.
    const QString table = kind == QLatin1String("MMF")        ? QStringLiteral("MMF")
                          : kind.startsWith(QLatin1String("CUSTOMER")) ? QStringLiteral("Customer")
                          : kind == QLatin1String("PROVIDER") ? QStringLiteral("Provider")
                                                              : query.tableName.trimmed();
    return runRows(table, PartnerPickSql(query), fieldIndexes, QString());
}

SqlCondition CodeTableTemplateSql(const QString& table, const QString& keyField, const QString& selectedCode)
{
    RequireColumn(table, keyField);
    SqlCondition s(QStringLiteral("SELECT * FROM %1").arg(table));
    // A blank code adds no condition, so the whole table is read.
    if (!selectedCode.trimmed().isEmpty()) {
        s.sql += QStringLiteral(" WHERE %1 = ?").arg(keyField);
        s.params << selectedCode.trimmed();
    }
    return s;
}

bool ReadCodeTableRow(const QString& table, const QString& keyField, const QString& code,
                      const QList<int>& fieldIndexes, QStringList* values, QStringList* extras)
{
    const RowValues row = ReadRowByKey(table, keyField, code.trimmed());
    // When the row is gone, values and extras keep what they held. Both pointers must be set, as
    // they are written without a test.
    if (row.isEmpty())
        return false;
    values->clear();
    // An index outside the row gives an empty text, so each value keeps its position for the
    // editor.
    for (int i = 0; i < fieldIndexes.size() && i < 4; ++i)
        *values << row.text(fieldIndexes[i]);
    extras->clear();
    for (const QString& c : CodeRowExtraColumns(table))
        *extras << row.text(c);
    return true;
}
