#pragma once
// Goods, warehouses and a line statement for the bill-line tests and the
// scanning benchmark: a stock-in line joined to its goods, as a bill window's
// line query reads it.

#include "BillLineModel.h"
#include "Globals.h"
#include "Schema.h"
#include "SqlCondition.h"

#include <QStringList>

namespace BillLineFixture {

inline SqlCondition LineStatement(const QString& billKey = EmptyBillKey)
{
    QStringList sizes;
    for (int i = 1; i <= gSettings.OptSizeWidth; ++i)
        sizes << QStringLiteral("l.Size%1").arg(i);
    return SqlCondition(
        QStringLiteral("SELECT l.ID, l.MatIOID, m.Code, m.KCode, m.Name, l.Model, l.Model1, l.Model2, l.Model3, m.Unit, "
                       "m.BarCode, l.MatID, m.EnglishName, m.PYDM AS PyDM, m.Property1, m.Property2, m.Property3, "
                       "l.Brand, l.LocateID, loc.Name AS LocateNM, l.Qty AS LocateQty, %1, l.Qty, l.PackQty, "
                       "l.PackModel, l.CostPrice, l.CostTotal, l.Price, l.Discount AS DisCount, l.Total, l.QuotePrice, "
                       "l.QuoteTotal, l.Des FROM MatINList l LEFT JOIN MMF m ON m.MatID = l.MatID "
                       "LEFT JOIN Locate loc ON loc.LocateID = l.LocateID WHERE l.MatIOID = ? ORDER BY l.ID")
            .arg(sizes.join(QStringLiteral(", "))),
        {billKey});
}

// What a save writes of a line.
inline QString LineInsert()
{
    QStringList sizes;
    for (int i = 1; i <= gSettings.OptSizeWidth; ++i)
        sizes << QStringLiteral("Size%1").arg(i);
    return QStringLiteral("INSERT INTO MatINList(MatIOID,MatID,Model,Model3,LocateID,Qty,PackQty,Price,Discount,Total,"
                          "Des,SOID,%1) VALUES (:MatIOID)")
        .arg(sizes.join(QLatin1Char(',')));
}

// A goods row: code, name, colour, cost and tag price, the key row's size row.
inline void Goods(const QString& matId, const QString& code, const QVariantMap& more = {})
{
    QVariantMap v = more;
    v.insert(QStringLiteral("MatID"), matId);
    v.insert(QStringLiteral("Code"), code);
    if (!v.contains(QStringLiteral("KeyMatID")))
        v.insert(QStringLiteral("KeyMatID"), matId);
    if (!v.contains(QStringLiteral("Name")))
        v.insert(QStringLiteral("Name"), QStringLiteral("货品") + code);
    InsertRow(QStringLiteral("MMF"), v);
}

// The sizes the goods has (1-based column numbers).
inline void Sizes(const QString& matId, const QList<int>& sizes)
{
    QVariantMap v{{QStringLiteral("MatID"), matId}};
    for (int i : sizes)
        v.insert(QStringLiteral("Size%1").arg(i), 1);
    InsertRow(QStringLiteral("mmfsize"), v);
}

inline void Locate(const QString& id, const QString& treeId, const QString& name)
{
    InsertRow(QStringLiteral("Locate"), {{QStringLiteral("LocateID"), id},
                                         {QStringLiteral("TreeID"), treeId},
                                         {QStringLiteral("Name"), name}});
}

} // namespace BillLineFixture
