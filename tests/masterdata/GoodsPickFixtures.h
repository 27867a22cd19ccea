/*
 * Writes goods, stock, bills and category nodes straight into the tables, so that a test can build
 * its data in a few lines. EnsureGoodsPickTables has to run before AddStock, AddStockOut and
 * AddSalesOrder; the goods and category helpers write to MMF and Series, which it does not
 * prepare.
 */
#pragma once
// Goods rows for the goods picker and find dialogs, and the least forms of the
// stock, stock-out and sales-order tables (made where the bills are not linked).

#include "FixtureTables.h"
#include "Schema.h"
#include "SqlServices.h"

#include <QDate>

inline void EnsureGoodsPickTables()
{
    TableDef stock{QStringLiteral("Stock")};
    stock.add(Col::text(QStringLiteral("MatID"), 30));
    stock.add(Col::text(QStringLiteral("LocateID"), 20));
    stock.add(Col::money(QStringLiteral("Qty")));
    // Built by hand because FillDate needs a date-time column; AddSalesOrder binds a QDateTime to
    // it.
    TableDef so{QStringLiteral("SO")};
    so.add(Col::text(QStringLiteral("SOID"), 30));
    so.add(Col::dateTime(QStringLiteral("FillDate")));
    EnsureFixtureTables({stock, FixtureTable(QStringLiteral("MatOut"), {QStringLiteral("MatIOID"), QStringLiteral("CustomerID")}),
                         FixtureTable(QStringLiteral("MatOutList"), {QStringLiteral("MatIOID"), QStringLiteral("MatID")}),
                         so, FixtureTable(QStringLiteral("SOList"), {QStringLiteral("SOID"), QStringLiteral("MatID")})});
}

// Tests fill this by position, so a new member belongs at the end. The default category "1" holds
// only if seriesId is left out; passing "" stores an empty category.
struct GoodsRow {
    QString matId, code, name, pydm, barCode, seriesId = QStringLiteral("1"), state;
    QString kCode; // empty: the code
};

inline void AddGoods(const GoodsRow& g)
{
    InsertRow(QStringLiteral("MMF"),
              {{QStringLiteral("MatID"), g.matId}, {QStringLiteral("Code"), g.code}, {QStringLiteral("Name"), g.name},
               {QStringLiteral("PYDM"), g.pydm}, {QStringLiteral("BarCode"), g.barCode},
               {QStringLiteral("SeriesID"), g.seriesId}, {QStringLiteral("State"), g.state},
               {QStringLiteral("KCode"), g.kCode.isEmpty() ? g.code : g.kCode}, {QStringLiteral("IsMatAdd"), QString()}});
}

inline void AddStock(const QString& matId, const QString& locateId, int qty)
{
    ExecuteSQL(QStringLiteral("INSERT INTO Stock (MatID, LocateID, Qty) VALUES (?, ?, ?)"), {matId, locateId, qty});
}

inline void AddStockOut(const QString& billId, const QString& customerId, const QString& matId)
{
    // Every call adds a header as well as a line, so two calls with one billId give two headers
    // for that bill.
    ExecuteSQL(QStringLiteral("INSERT INTO MatOut (MatIOID, CustomerID) VALUES (?, ?)"), {billId, customerId});
    ExecuteSQL(QStringLiteral("INSERT INTO MatOutList (MatIOID, MatID) VALUES (?, ?)"), {billId, matId});
}

inline void AddSalesOrder(const QString& soId, const QDateTime& filled, const QString& matId)
{
    // Header and line are joined by SOID alone; the date is on the header.
    ExecuteSQL(QStringLiteral("INSERT INTO SO (SOID, FillDate) VALUES (?, ?)"), {soId, filled});
    ExecuteSQL(QStringLiteral("INSERT INTO SOList (SOID, MatID) VALUES (?, ?)"), {soId, matId});
}

inline void AddSeriesNode(const QString& code, const QString& treeId, const QString& name)
{
    ExecuteSQL(QStringLiteral("INSERT INTO Series (SeriesID, TreeID, Name) VALUES (?, ?, ?)"), {code, treeId, name});
}
