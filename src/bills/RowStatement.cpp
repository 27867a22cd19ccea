/*
 * Builds parameterised inserts and updates from a table description, binds rows to them and turns
 * query results back into rows. A statement is made first from a described table, and its column
 * list then fixes both the placeholders and the order in which values are bound. Names are
 * respelled as the description has them, while row keys may differ in case. The reader goes the
 * other way, producing rows under described names that the look-ups here find directly.
 */
#include "RowStatement.h"

#include "Money.h"
#include "Schema.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "UnitStatements.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The described columns to write: the given ones (checked against the
// description and spelled as described) or all but an identity.
QStringList chooseColumns(const TableDef& t, int sizeWidth, const QStringList& wanted)
{
    // Column order here becomes placeholder order. With sizeWidth 10, Size12 is dropped, while
    // Size10 and a column such as Qty, whose size number is 0, stay.
    QStringList out;
    if (wanted.isEmpty()) {
        for (const ColumnDef& c : t.columns)
            if (c.type != ColType::Identity && SizeColumnNumber(c.name) <= sizeWidth)
                out << c.name;
        return out;
    }
    // An identity column named explicitly is kept; just the default list leaves it out. A size
    // column beyond the width is dropped silently, but an unknown name throws.
    for (const QString& w : wanted) {
        const ColumnDef* c = t.column(w);
        if (!c)
            throw SqlError(QStringLiteral("未知的字段: %1.%2").arg(t.name, w), QString());
        if (SizeColumnNumber(c->name) <= sizeWidth)
            out << c->name;
    }
    return out;
}

QString describedKey(const TableDef& t, const QString& key)
{
    const ColumnDef* c = t.column(key);
    if (!c)
        throw SqlError(QStringLiteral("未知的字段: %1.%2").arg(t.name, key), QString());
    return c->name;
}

} // namespace

int SizeColumnNumber(const QString& column)
{
    // Anchored at the end but not at the start, so any prefix is accepted, and "Size3Old" counts
    // as no size column.
    static const QRegularExpression re(QStringLiteral("Size(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(column);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The result refers to the registry's own description; nothing is copied.
const TableDef& DescribedTable(const QString& name)
{
    const TableDef* t = SchemaRegistry::instance().table(name);
    if (!t)
        throw SqlError(QStringLiteral("未知的表: %1").arg(name), QString());
    return *t;
}

// keyColumn stays empty, which is what marks the statement as an insert when values are bound.
RowStatement InsertStatement(const TableDef& table, int sizeWidth, const QStringList& columns)
{
    RowStatement s;
    s.table = table.name;
    s.columns = chooseColumns(table, sizeWidth, columns);
    s.sql = InsertSql(table.name, s.columns);
    return s;
}

RowStatement UpdateStatement(const TableDef& table, const QString& keyColumn, int sizeWidth,
                             const QStringList& columns)
{
    RowStatement s;
    s.table = table.name;
    s.keyColumn = describedKey(table, keyColumn);
    s.columns = chooseColumns(table, sizeWidth, columns);
    // The exact comparison suffices because both the key and the columns carry the described
    // spelling. Without this the key would also be set, and bound twice.
    s.columns.removeAll(s.keyColumn);
    s.sql = UpdateSql(table.name, s.columns, {s.keyColumn});
    return s;
}

// An exact hit comes first; the scan runs when the spelling differs. A missing column and a stored
// null both give a null QVariant, so callers that must tell them apart use RowHas.
QVariant RowValue(const DataRow& row, const QString& column)
{
    auto it = row.constFind(column);
    if (it != row.constEnd())
        return it.value();
    for (it = row.constBegin(); it != row.constEnd(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    return QVariant();
}

bool RowHas(const DataRow& row, const QString& column)
{
    if (row.contains(column))
        return true;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TypeRowValues(DataRow& row, const TableDef& table)
{
    for (auto it = row.begin(); it != row.end(); ++it) {
        const ColumnDef* c = table.column(it.key());
        // Undescribed keys, nulls and values already held as Money stay untouched, so a second
        // pass over the same row does no harm.
        if (!c || it.value().isNull() || it.value().userType() == qMetaTypeId<Money>())
            continue;
        const QString text = VariantText(it.value()).trimmed();
        switch (c->type) {
        case ColType::Money:
            it.value() = text.isEmpty() ? QVariant() : QVariant::fromValue(Money::fromString(text));
            break;
        case ColType::Int:
        case ColType::BigInt:
            it.value() = text.isEmpty() ? QVariant() : QVariant(text.toLongLong());
            break;
        // A date that has text keeps its original value; just a blank one becomes null.
        case ColType::DateTime:
            if (text.isEmpty())
                it.value() = QVariant();
            break;
        default:
            break;
        }
    }
}

QVariantList RowStatementValues(const RowStatement& statement, const DataRow& row)
{
    QVariantList params;
    params.reserve(statement.columns.size() + 1);
    auto add = [&](const QString& c) {
        // Checked while the list is being built, so an incomplete update row throws before its
        // statement runs. For an insert the missing value is bound as null.
        if (statement.isUpdate() && !RowHas(row, c))
            throw SqlError(QStringLiteral("行缺少字段: %1.%2").arg(statement.table, c), statement.sql);
        params << RowValue(row, c);
    };
    for (const QString& c : statement.columns)
        add(c);
    if (statement.isUpdate())
        add(statement.keyColumn);
    return params;
}

// Rows run one after another and nothing here rolls back: if the third row throws, the first two
// have already been executed. Callers that need all or nothing must hold a transaction.
void ExecRowStatement(const RowStatement& statement, const QList<DataRow>& rows)
{
    if (rows.isEmpty())
        return;
    // The rows of one call are usually spelled alike: the columns as the
    // first row spells them, so that each look-up finds its key at once (a
    // row spelled otherwise still finds it without case).
    RowStatement spelled = statement;
    const DataRow& first = rows.first();
    // Respelling changes the look-up names in this copy, never the SQL text. A column the first
    // row lacks keeps its described name.
    for (QString& c : spelled.columns) {
        if (first.contains(c))
            continue;
        for (auto it = first.constBegin(); it != first.constEnd(); ++it) {
            if (it.key().compare(c, Qt::CaseInsensitive) == 0) {
                c = it.key();
                break;
            }
        }
    }
    // Prepared once per connection: every save of a bill writes its lines through it.
    for (const DataRow& row : rows)
        RunUnitStatement(statement.sql, RowStatementValues(spelled, row))->finish();
}

namespace {

QStringList fieldNames(const QSqlQuery& query)
{
    QStringList names;
    // Needs an executed query: without an active one the record is empty, and the reader would
    // then produce empty rows.
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return names;
}

} // namespace

DescribedRowReader::DescribedRowReader(const QSqlQuery& query, const TableDef& table)
    : DescribedRowReader(fieldNames(query), table)
{
}

// The two lists run in parallel, indexed by field position. The reader keeps pointers to the
// column descriptions, so the table description must outlive it.
DescribedRowReader::DescribedRowReader(const QStringList& columns, const TableDef& table)
{
    for (const QString& name : columns) {
        const ColumnDef* c = table.column(name);
        m_names << (c ? c->name : name);
        m_columns << c;
    }
}

// Fields are fetched by position, so the query must be on a valid row and return its fields in the
// order given to the constructor. If two fields share a name, the later one wins.
DataRow DescribedRowReader::read(const QSqlQuery& query) const
{
    DataRow row;
    for (int i = 0; i < m_columns.size(); ++i) {
        const ColumnDef* c = m_columns.at(i);
        const QVariant v = query.value(i);
        // Null stays null for Money and 64-bit columns instead of turning into zero, so an unset
        // amount remains distinguishable from 0.
        if (!c)
            row.insert(m_names.at(i), v);
        else if (c->type == ColType::Money)
            row.insert(m_names.at(i), v.isNull() ? QVariant() : QVariant::fromValue(Money::fromVariant(v)));
        else if (c->type == ColType::Identity || c->type == ColType::BigInt)
            row.insert(m_names.at(i), v.isNull() ? QVariant() : QVariant(v.toLongLong()));
        else
            row.insert(m_names.at(i), v);
    }
    return row;
}
