/*
 * Proves that rows written through the generated INSERT, UPDATE and DELETE statements come back
 * with equal values, and that the generators accept only names the schema knows. The round trip
 * takes a table description from the registry, makes a value for every column by type, stores it,
 * reads it back through reload and compares texts made by shown. Both the expected and the stored
 * side go through shown, so a difference means a changed value and not another notation. The size
 * table exists only for these tests and must be registered before the database is set up.
 */
#include "MasterDataRows.h"
#include "Money.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QDateTime>

namespace {

// The per-size rows of the bills and the stock come with their subsystems;
// their least form is enough to store twenty size columns.
QList<TableDef> sizeTables()
{
    return {TableDef{QStringLiteral("RwStockSize")}
                .add(Col::text(QStringLiteral("MatID"), 30).required())
                .add(Col::text(QStringLiteral("LocateID"), 20).required())
                .add(Col::sizes())
                .key({QStringLiteral("MatID"), QStringLiteral("LocateID")})};
}

// Built at namespace scope, so RwStockSize is in the registry before the first test looks it up.
const SchemaModuleRegistrar reg(SchemaModule{"rowwriter_test", 9660, 1, sizeTables, {}});

// A value of the column's type that differs per column and per round.
QVariant sampleValue(const ColumnDef& c, int column, int round)
{
    switch (c.type) {
    case ColType::Text: {
        // The quote and the Chinese character would show a value pasted into the SQL or stored in
        // a wrong encoding. Column 3 in round 1 gives "1-3'号", cut to the column's length where it
        // has one.
        QString t = QStringLiteral("%1-%2'号").arg(round).arg(column);
        return c.length > 0 ? t.left(c.length) : t;
    }
    case ColType::Int:
    case ColType::BigInt: return column + round * 100;
    // Low columns give negative amounts and higher ones positive: in round 1, column 4 gives 49380
    // + 1 - 50000 = -619 units and column 5 gives 11726.
    case ColType::Money: return Money::fromUnits(qint64(column) * 12345 + round - 50000).toVariant();
    // The remainder keeps the month between 1 and 12 for any column number, and the round moves
    // the day.
    case ColType::DateTime: return QDateTime(QDate(2026, 1 + column % 12, 1 + round), QTime(13, 14, 15));
    // The length 7 is given because the data starts with a zero byte, at which a plain C string
    // would end.
    case ColType::Blob: return QByteArray("\x00\xff jpeg", 7) + QByteArray::number(round);
    case ColType::Identity: return QVariant();
    }
    return QVariant();
}

QString shown(const ColumnDef& c, const QVariant& v)
{
    // Amounts are compared as plain decimals, so the number of stored decimal places does not
    // matter.
    if (c.type == ColType::Money)
        return Money::fromVariant(v).toPlainString();
    // Raw bytes need not be valid text, so they are compared as hex digits.
    if (c.type == ColType::Blob)
        return QString::fromLatin1(v.toByteArray().toHex());
    return VariantText(BindableValue(v));
}

// Every column of the row as stored, in the description's order.
QStringList reload(const TableDef& t, const QStringList& keys, const QVariantList& keyValues)
{
    QStringList cols, conds;
    for (const ColumnDef& c : t.columns)
        cols << c.name;
    for (const QString& k : keys)
        conds << k + QStringLiteral(" = ?");
    // Names can only be joined into the text, while the key values are bound in the order of the
    // keys.
    QSqlQuery q = OpenPassedOn(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(cols.join(", "), t.name, conds.join(" AND ")), keyValues);
    QStringList out;
    // An empty list stands for no such row, which the test uses to prove a deletion.
    if (!q.next())
        return out;
    // Blobs are taken as raw bytes because FieldText would turn them into text.
    for (int i = 0; i < t.columns.size(); ++i)
        out << shown(t.columns[i], t.columns[i].type == ColType::Blob ? q.value(i) : QVariant(FieldText(q, i)));
    return out;
}

} // namespace

class RowWriter : public DbTest {};

TEST_F(RowWriter, EachTableFamilyStoresAndReloadsEqualValues)
{
    struct Family { const char* table; QStringList keys; };
    const Family families[] = {
        {"MMF", {"MatID"}},                       // goods
        {"RwStockSize", {"MatID", "LocateID"}},   // twenty size columns
        {"Customer", {"CustomerID"}},
        {"Provider", {"ProviderID"}},
        {"Series", {"SeriesID"}},                 // a code tree
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.table);
        const TableDef* t = SchemaRegistry::instance().table(QString::fromLatin1(f.table));
        // The pointer is used right below, so a table missing from the registry must end the test
        // here.
        ASSERT_TRUE(t);
        QStringList described;
        for (const ColumnDef& c : t->columns)
            described << c.name;
        ASSERT_EQ(TableColumns(t->name), described); // the table is as described
        QStringList columns, expected;
        QVariantList values, keyValues;
        for (int i = 0; i < t->columns.size(); ++i) {
            const ColumnDef& c = t->columns[i];
            // Key columns get K plus their index, so the two keys of RwStockSize differ from each
            // other.
            QVariant v = f.keys.contains(c.name) ? QVariant(QStringLiteral("K%1").arg(i)) : sampleValue(c, i, 1);
            columns << c.name;
            values << v;
            expected << shown(c, v);
            if (f.keys.contains(c.name))
                keyValues << v;
        }
        // Two rows through one prepared statement.
        SqlStatement insert(InsertSql(t->name, columns));
        insert.exec(values);
        // The second row differs in its first key alone. It stays untouched by the update and the
        // deletion, which the count at the end confirms.
        QVariantList other = values;
        other[columns.indexOf(f.keys[0])] = QStringLiteral("other");
        insert.exec(other);
        EXPECT_EQ(reload(*t, f.keys, keyValues), expected);

        // Update by key: every other column gets its second value.
        QVariantMap changed;
        for (int i = 0; i < t->columns.size(); ++i) {
            const ColumnDef& c = t->columns[i];
            // Keys keep their value, so their entries in expected stay as they were.
            if (f.keys.contains(c.name))
                continue;
            changed.insert(c.name, sampleValue(c, i, 2));
            expected[i] = shown(c, sampleValue(c, i, 2));
        }
        UpdateRow(t->name, f.keys, keyValues, changed);
        EXPECT_EQ(reload(*t, f.keys, keyValues), expected);

        ExecuteSQL(DeleteSql(t->name, f.keys), keyValues);
        EXPECT_TRUE(reload(*t, f.keys, keyValues).isEmpty());
        EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'other'").arg(t->name, f.keys[0])),
                  "1");
    }
}

TEST_F(RowWriter, NamesOutsideTheSchemaAreRefusedBeforeAnythingRuns)
{
    MsgRecorder msgs;
    struct Case { const char* table; QStringList columns; };
    // The bad name is once a column and once a table, either unknown or with extra SQL behind a
    // known name.
    const Case cases[] = {
        {"Customer", {"Name; DROP TABLE Customer"}},
        {"Customer", {"NoSuchColumn"}},
        {"Customer x", {"Name"}},
        {"NoSuchTable", {"Name"}},
    };
    for (const Case& c : cases) {
        // The exception must come while the text is being built, so there is no statement that
        // could run.
        EXPECT_THROW(InsertSql(c.table, c.columns), SqlError) << c.table;
        EXPECT_THROW(UpdateSql(c.table, c.columns, {"CustomerID"}), SqlError) << c.table;
        EXPECT_THROW(DeleteSql(c.table, c.columns), SqlError) << c.table;
    }
    EXPECT_TRUE(IsKnownTable("Customer"));
    // Names are written as the description spells them.
    EXPECT_EQ(InsertSql("customer", {"customerid", "NAME"}), "INSERT INTO Customer (CustomerID, Name) VALUES (?, ?)");
    // Lower-case names are found and written in the schema's spelling, with the set columns before
    // the keys, the order in which their values must be bound.
    EXPECT_EQ(UpdateSql("RwStockSize", {"size20"}, {"matid", "locateid"}),
              "UPDATE RwStockSize SET Size20 = ? WHERE MatID = ? AND LocateID = ?");
}
