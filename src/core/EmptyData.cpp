#include "EmptyData.h"

#include "DbRetry.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "SqlServices.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// One statement of a group: delete every row, delete all rows but the kept
// codes, or set a column of every row.
struct Step {
    const char* table;
    const char* column = nullptr;  // the key of kept rows, or the column set
    QStringList kept = {};
    bool isUpdate = false;
    const char* value = nullptr;
};

Step clear(const char* table)
{
    return {table};
}

Step keep(const char* table, const char* key, QStringList codes)
{
    return {table, key, std::move(codes)};
}

Step set(const char* table, const char* column, const char* value)
{
    return {table, column, {}, true, value};
}

struct Group {
    bool EmptyDataGroups::*ticked;
    const char* eventName;  // none for the logs
    QList<Step> steps;
};

const QStringList kNone{QStringLiteral("000")};
const QStringList kRoot{QStringLiteral("1")};
// The root and the head warehouse every account set is delivered with.
const QStringList kWarehouses{QStringLiteral("1"), QStringLiteral("101")};

QList<Group> groups()
{
    QList<Group> g;
    g.append({&EmptyDataGroups::LogFile, nullptr, {clear("LogFile"), clear("TransferLog"), clear("SysEventsLog")}});

    Group common{&EmptyDataGroups::Base, "清空公共数据",
                 {keep("City", "CityID", kRoot), keep("Coin", "CoinID", {QStringLiteral("RMB")}),
                  keep("CustType", "CustTypeID", kNone), keep("PayType", "PayTypeID", kNone),
                  keep("ProvType", "ProvTypeID", kNone)}};
    for (const char* t : {"Model1", "Model2", "Model3", "Model4", "ProductArea", "ProductLevel", "Designer"})
        common.steps << clear(t);
    for (const char* t : {"Property1", "Property2", "Property3"})
        common.steps << keep(t, "PropertyID", kNone);
    g << common;

    Group base{&EmptyDataGroups::JxcBase, "清空基础数据",
               {clear("SOMeet"), clear("SOMeetList"), keep("Customer", "CustomerID", kNone),
                keep("Provider", "ProviderID", kNone), keep("Employee", "EmployeeID", kNone),
                keep("UsrGroup", "UsrGroupID", kNone), keep("Dept", "DeptID", kRoot),
                keep("Locate", "LocateID", kWarehouses), keep("LocateMMF", "LocateID", kWarehouses),
                keep("Series", "SeriesID", kRoot), keep("Usr", "UsrID", kNone),
                keep("Personnel", "PersonnelID", kNone)}};
    for (const char* t : {"GrantFunc", "GrantLocate", "LogFile", "CustMat", "POS_Gift", "Locate1", "LocateGrant"})
        base.steps << clear(t);
    g << base;

    Group goods{&EmptyDataGroups::MMF, "清空货品数据", {keep("MMF", "MatID", kNone)}};
    for (const char* t : {"MMFSize", "MMFSizeEx", "MMFColor", "MMFPrice", "MMFPriceAdjust", "MMFPriceType",
                          "MMFBarCode", "MMFAlarm", "MMFReturnRate", "MMFReturnRate_P", "MMFState"})
        goods.steps << clear(t);
    g << goods;

    Group business{&EmptyDataGroups::JxcData, "清空业务数据",
                   {clear("MMFOrder"), set("SoftUserMsg", "CustCount", "0")}};
    for (const char* t :
         {"MatIN", "MatINList", "MatINListSize", "MatOut", "MatOutList", "MatOutListSize", "MatOutPayType",
          "MatMove", "MatMoveList", "POS_MatMove", "POS_MatMoveList", "MatCard", "PO", "POList", "SO", "SOList",
          "SOListSize", "Supply", "SupplyList", "SupplyDiff", "Pay", "PayList", "Receive", "ReceiveList",
          "ChkStock", "CheckBill", "CheckBillList", "PayMonth", "RecMonth"})
        business.steps << clear(t);
    business.steps << set("Customer", "State", "") << set("Provider", "State", "");
    business.steps << clear("POS_GiftTake") << clear("POS_Duty");
    // The built-in employee stays, as the built-in rows of every other table do.
    business.steps << keep("Employee", "EmployeeID", kNone);
    for (const char* t :
         {"GZK", "LocateSP", "LocateFind", "checkbilllistBarcode", "AP", "APList", "CashPaper", "CKMachine",
          "FormStyle1", "INPayEx", "INPayListEx", "JxcAccount", "JxcAccountList", "MatINOut", "OutReceiveEx",
          "OutReceiveList", "OutReceiveListEx", "OutReport", "POTrackReturn", "PrintTable", "SizePack",
          "SoExpand", "SoReportLocate", "Sotrack", "SotrackJXC", "SotrackReturn", "Stock1", "StockAssign",
          "TaxBill", "VipFull", "CustomerEx", "stockSize", "MatOutListSize", "SOListSize", "MatINListSize",
          "POListSize"})
        business.steps << clear(t);
    // What belongs to the cleared bills: the boxes packed for stock-out and
    // supply bills with their checks, the vouchers made from bills and the
    // users' pick marks. Left behind, a new bill that draws a cleared number
    // would take them for its own.
    for (const char* t : {"Box", "BoxList", "BoxDiffer", "Voucher", "VoucherList", "BillPick"})
        business.steps << clear(t);
    g << business;

    g.append({&EmptyDataGroups::JXCStock, "清空库存数据",
              {clear("Stock"), clear("StockSize"), clear("StockBegin"), clear("StockMonth"),
               keep("StockMonthTile", "FrmID", {QStringLiteral("public")})}});
    return g;
}

// The base tables of the database with their columns, keyed by the lower-case
// name, in the catalogue's spelling. Views and temporary tables are not there.
class BaseTables {
public:
    BaseTables()
    {
        const QString sql = RequireSession().dialect().baseTableColumnsQuery();
        QSqlQuery q = OpenPassedOn(sql);
        while (q.next()) {
            const QString table = q.value(0).toString();
            const QString column = q.value(1).toString();
            Table& t = m_tables[table.toLower()];
            t.name = table;
            t.columns.insert(column.toLower(), column);
        }
    }
    // The catalogue's spelling, or empty when the database has no such base table.
    QString table(const char* name) const { return m_tables.value(QString::fromLatin1(name).toLower()).name; }
    QString column(const char* table, const char* column) const
    {
        return m_tables.value(QString::fromLatin1(table).toLower()).columns.value(QString::fromLatin1(column).toLower());
    }

private:
    struct Table {
        QString name;
        QHash<QString, QString> columns;
    };
    QHash<QString, Table> m_tables;
};

// Runs one step; a table or column this database does not hold skips it.
void run(const BaseTables& tables, const Step& step)
{
    const QString table = tables.table(step.table);
    if (table.isEmpty() || !IsPlainIdentifier(table))
        return;
    if (!step.column) {
        ExecuteSQL(QStringLiteral("DELETE FROM %1").arg(table));
        return;
    }
    const QString column = tables.column(step.table, step.column);
    if (column.isEmpty() || !IsPlainIdentifier(column))
        return;
    if (step.isUpdate) {
        ExecuteSQL(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column), {QString::fromLatin1(step.value)});
        return;
    }
    QStringList marks;
    SqlParams params;
    for (const QString& code : step.kept) {
        marks << QStringLiteral("?");
        params << code;
    }
    ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE %2 NOT IN (%3)").arg(table, column, marks.join(QLatin1Char(','))),
               params);
}

// Holds every table the ticked groups change before anything is deleted, so
// that another workstation's posting comes wholly before the clearing (and is
// cleared with the rest) or wholly after it: one that has written a table is
// waited for, one that has not yet waits until the clearing ends. Taken in
// the groups' order, the same at every clearing, with the logs last, as every
// posting writes them last; a deadlock with a posting that holds a table
// further on is run again whole by the retried unit.
void holdTables(const BaseTables& tables, const EmptyDataGroups& ticked)
{
    QList<Group> inOrder = groups();
    std::stable_partition(inOrder.begin(), inOrder.end(), [](const Group& g) { return g.eventName != nullptr; });
    QStringList held;
    for (const Group& group : inOrder) {
        if (!(ticked.*group.ticked))
            continue;
        for (const Step& step : group.steps) {
            const QString table = tables.table(step.table);
            if (!table.isEmpty() && IsPlainIdentifier(table) && !held.contains(table))
                held << table;
        }
    }
    const QString hold = RequireSession().dialect().holdTables(held);
    if (!hold.isEmpty())
        ExecuteSQL(hold);
}

} // namespace

bool EmptyData(const EmptyDataGroups& ticked)
{
    if (StartsRetriedUnit())
        return RetriedStep([&] { return EmptyData(ticked); });
    // All groups or none: a failure half-way must not leave the data half gone.
    DbTransaction trans;
    try {
        const BaseTables tables;
        holdTables(tables, ticked);
        for (const Group& group : groups()) {
            if (!(ticked.*group.ticked))
                continue;
            if (group.eventName)
                WriteSysEventLog(QStringLiteral("清空数据"), QString::fromUtf8(group.eventName));
            for (const Step& step : group.steps)
                run(tables, step);
        }
    } catch (const SqlError&) {
        return false;  // shown and logged where it failed; rolled back here
    }
    return trans.commit();
}
