/*
 * Sets up and reads back the database state a goods merge is tested on. EnsureGoodsMergeTables has
 * to run first, since the row writers insert into the tables it prepares and the readers query
 * them. GoodsLineTables drives both the creation of the line tables and LineRows, so a table added
 * there is created and compared without further code. Numbers go in through Money and come back
 * through it as plain text, which lets a test compare whole tables as string lists.
 */
#pragma once
// Two goods with bill lines, stock, month balances and bills of materials, for
// the goods merge (the least forms of the bill and stock tables, where the
// bills are not linked).

#include "FixtureTables.h"
#include "Money.h"
#include "Schema.h"
#include "SqlServices.h"

#include <QSqlQuery>

// The line tables whose MatID a goods merge moves.
inline const QStringList& GoodsLineTables()
{
    // Bom has to stay the last entry, because EnsureGoodsMergeTables adds the Parent column to
    // whichever table ends the list.
    static const QStringList tables{"POList",    "SOList",       "SOMeetList", "MatINList", "MatOutList", "MatMoveList",
                                    "SupplyList", "CheckbillList", "ChkStock",  "MatCard",   "Bom"};
    return tables;
}

inline void EnsureGoodsMergeTables()
{
    QList<TableDef> tables;
    // While this loop fills the list it holds line tables alone, so last() is Bom; Stock and
    // StockMonth may be appended only after Parent is added.
    for (const QString& t : GoodsLineTables())
        tables << FixtureTable(t, {"MatID", "Tag"});
    tables.last().add(Col::text(QStringLiteral("Parent"), 30)); // Bom
    TableDef stock{QStringLiteral("Stock")};
    stock.add(Col::identity(QStringLiteral("ID")));
    for (const char* c : {"MatID", "LocateID", "Model3", "SOID"})
        stock.add(Col::text(QString::fromLatin1(c), 30));
    for (const char* c : {"Qty", "PackQty", "CostPrice"})
        stock.add(Col::money(QString::fromLatin1(c)));
    stock.add(Col::sizes());
    TableDef month{QStringLiteral("StockMonth")};
    for (const char* c : {"YearMonth", "MatID", "Model", "LocateID"})
        month.add(Col::text(QString::fromLatin1(c), 30));
    for (const char* c : {"BeginQty", "BeginTotal", "InQty", "InTotal", "OutQty", "OutTotal", "EndQty", "EndTotal"})
        month.add(Col::money(QString::fromLatin1(c)));
    // The name given is the prefix of the numbered size columns: "InSize" yields the InSize1 that
    // AddMonthRow writes and MonthRows reads.
    for (const char* f : {"BeginSize", "InSize", "OutSize", "EndSize"})
        month.add(Col::sizes(QString::fromLatin1(f)));
    tables << stock << month;
    EnsureFixtureTables(tables);
}

// One line row of a goods, marked by tag (the bill of materials' rows need a key).
inline void AddGoodsLine(const QString& table, const QString& matId, const QString& tag, const QString& parent = {})
{
    QVariantMap row{{QStringLiteral("MatID"), matId}, {QStringLiteral("Tag"), tag}};
    // The key joins tag and goods, so tag "old" on goods "000002" gives "old000002"; two Bom lines
    // with the same tag and goods would share a key. For the other tables parent is ignored.
    if (table == QLatin1String("Bom")) {
        row.insert(QStringLiteral("KeyID"), tag + matId);
        row.insert(QStringLiteral("Parent"), parent);
    }
    InsertRow(table, row);
}

inline void AddMergeGoods(const QString& matId, const QString& code)
{
    // One code serves as Code, Name and KCode, so a test can tell by any of the three which goods
    // a row came from.
    InsertRow(QStringLiteral("MMF"), {{QStringLiteral("MatID"), matId}, {QStringLiteral("Code"), code},
                                      {QStringLiteral("Name"), code}, {QStringLiteral("KCode"), code}});
}

// Filled by position in the tests' braces, so the order of the members matters: cost comes before
// packQty, and both are plain ints that would swap unnoticed.
struct StockFixture {
    QString matId, locateId, model3;
    int qty, cost, packQty, size1, size2;
};

inline void AddStockRow(const StockFixture& s)
{
    // SOID is not written here, and StockRows does not show it either.
    InsertRow(QStringLiteral("Stock"),
              {{QStringLiteral("MatID"), s.matId}, {QStringLiteral("LocateID"), s.locateId},
               {QStringLiteral("Model3"), s.model3}, {QStringLiteral("Qty"), Money::fromInt(s.qty).toVariant()},
               {QStringLiteral("CostPrice"), Money::fromInt(s.cost).toVariant()},
               {QStringLiteral("PackQty"), Money::fromInt(s.packQty).toVariant()},
               {QStringLiteral("Size1"), Money::fromInt(s.size1).toVariant()},
               {QStringLiteral("Size2"), Money::fromInt(s.size2).toVariant()}});
}

// Every stock row as "MatID|LocateID|Model3|Qty|CostPrice|PackQty|Size1|Size2", sorted.
inline QStringList StockRows()
{
    QStringList rows;
    // Rows that agree in MatID, LocateID and Model3 have no further sort key, so their order among
    // themselves is not fixed.
    QSqlQuery q = OpenPassedOn(QStringLiteral(
        "SELECT MatID, LocateID, Model3, Qty, CostPrice, PackQty, Size1, Size2 FROM Stock ORDER BY MatID, LocateID, Model3"));
    while (q.next()) {
        QStringList cells;
        // The first three columns are text and lose their padding; the other five are amounts and
        // pass through Money, so the driver's number format does not reach the comparison.
        for (int i = 0; i < 3; ++i)
            cells << FieldText(q, i).trimmed();
        for (int i = 3; i < 8; ++i)
            cells << Money::fromVariant(q.value(i)).toPlainString();
        rows << cells.join('|');
    }
    return rows;
}

// Every month balance as "YearMonth|MatID|LocateID|BeginQty|InQty|EndTotal|InSize1", sorted.
inline QStringList MonthRows()
{
    QStringList rows;
    // Model is not selected, so two balances that differ in Model alone look the same apart from
    // their amounts.
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT YearMonth, MatID, LocateID, BeginQty, InQty, EndTotal, InSize1"
                                              " FROM StockMonth ORDER BY YearMonth, MatID, LocateID"));
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 3; ++i)
            cells << FieldText(q, i).trimmed();
        for (int i = 3; i < 7; ++i)
            cells << Money::fromVariant(q.value(i)).toPlainString();
        rows << cells.join('|');
    }
    return rows;
}

inline void AddMonthRow(const QString& yearMonth, const QString& matId, const QString& locateId, int beginQty, int inQty,
                        int endTotal, int inSize1)
{
    // Model is the same for every row written here, so rows for two goods in the same month and
    // location differ in MatID but not in Model. The amounts without a parameter, such as
    // BeginTotal and OutQty, are not written.
    InsertRow(QStringLiteral("StockMonth"),
              {{QStringLiteral("YearMonth"), yearMonth}, {QStringLiteral("MatID"), matId},
               {QStringLiteral("LocateID"), locateId}, {QStringLiteral("Model"), QStringLiteral("红")},
               {QStringLiteral("BeginQty"), Money::fromInt(beginQty).toVariant()},
               {QStringLiteral("InQty"), Money::fromInt(inQty).toVariant()},
               {QStringLiteral("EndTotal"), Money::fromInt(endTotal).toVariant()},
               {QStringLiteral("InSize1"), Money::fromInt(inSize1).toVariant()}});
}

// The MatID of every line row by table and Tag: "POList:old=000002", sorted.
inline QStringList LineRows()
{
    // The tables follow in the order of GoodsLineTables, with tags sorted inside each, and the
    // parents come last. A Bom line with tag "old", goods "000002" and parent "000001" shows up
    // twice: as "Bom:old=000002" and as "Bom.Parent:old=000001".
    QStringList rows;
    for (const QString& t : GoodsLineTables()) {
        // A table name cannot be a bound parameter, so it is put into the text; it comes from the
        // fixed list above.
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT Tag, MatID FROM %1 ORDER BY Tag").arg(t));
        while (q.next())
            rows << t + ':' + FieldText(q, 0) + '=' + FieldText(q, 1);
    }
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT Tag, Parent FROM Bom ORDER BY Tag"));
    while (q.next())
        rows << "Bom.Parent:" + FieldText(q, 0) + '=' + FieldText(q, 1);
    return rows;
}
