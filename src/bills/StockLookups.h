#pragma once
// The questions bill windows, posting and the cashier ask of the stock book
// and the accounts: stock at a warehouse, at what cost, in which bin; what is
// reserved or on its way; a member's points; a bill's cost; a provider's
// payables. Each runs one or a few bound statements under the stock key
// options and shows nothing of its own; a failing statement passes on
// (SqlError). Quantities and amounts are Money; an empty sum is 0.

#include "Money.h"
#include "SqlCondition.h"
#include "SqlServices.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Stock of the goods at exactly that warehouse, Model3 counted when
// OptUseModel3, SOID when OptStockSOID (empty matches empty or NULL). Model is
// not part of the stock key.
Money GetStockQty(const QString& MatID, const QString& Model, const QString& Model3, const QString& LocateID,
                  const QString& SOID);
// The colour (under OptUsedModel) and size pack (under OptUseModel3) of a
// stock key, as " AND COALESCE(Model, '') = ?" and the like with the values
// bound; empty when the options leave both out.
QString StockKeyModels(const QString& Model, const QString& Model3, SqlParams& params);
// Stock rows of one goods at one warehouse are created one at a time: two
// postings that each find no row for a key would otherwise both insert one.
// StockKeyLock gives the statement (values bound, StockKeyLockText's) that
// holds the goods at the warehouse until the transaction ends, whatever size
// pack or order makes the rest of the key, so that the one that comes second
// then finds the first one's row; empty for an engine whose writer holds the
// whole database. StockKeysLock does the same for every key a query gives,
// in one order: keysSql is "FROM ... WHERE ..." over the table alias whose
// MatID and LocateID name the keys.
QString StockKeyLock();
QString StockKeyLockText(const QString& MatID, const QString& LocateID);
QString StockKeysLock(const QString& alias, const QString& keysSql);
// Makes the stock rows of each stock key (goods, warehouse, and the size pack
// and order when modelKey and orderKey say so) one row, within where (over
// Stock, empty for all): the row with the lowest ID keeps the quantities,
// sizes, packs and opening quantities summed, the largest cost (Cost its
// 2-decimal value), pack, order and latest dates, the earliest in and opening
// dates; the others go. Runs in the caller's transaction. The rows removed.
int MergeStockKeys(const SqlCondition& where, bool modelKey, bool orderKey, int sizeWidth);
// The GROUP BY columns of a stock key under those options.
QStringList StockMergeKeys(bool modelKey, bool orderKey);
// Whether MergeStockKeys would find rows to merge.
bool HasStockKeyDuplicates(const SqlCondition& where, bool modelKey, bool orderKey);
// The stock key of a GetStockQty look-up.
struct StockKey {
    QString MatID, Model, Model3, LocateID, SOID;
};
// GetStockQty of each key, in order, read by one statement for many keys.
QList<Money> GetStockQtys(const QList<StockKey>& keys);
// Stock of the goods at the warehouse, whatever the key's other columns.
Money GetStockQtyByModel(const QString& MatID, const QString& Model, const QString& LocateID);
// Stock of one cost batch; an empty cost means the batch of cost 0.
Money GetStockQtyByCost(const QString& MatID, const QString& Model1, const QString& LocateID, const QString& Cost);
Money GetStockQtyAt(const QString& MatID, const QString& LocateID);
// Sum of a stock quantity column (callers pass "Qty" or "SizeN") over the
// warehouse and its subtree ("1" or empty: every warehouse), Model3 counted
// when OptUseModel3. The column must be a quantity column of Stock.
Money SumStockColumn(const QString& MatID, const QString& Model, const QString& Model3, const QString& LocatePrefix,
                     const QString& Column);
// The same with the warehouse's TreeID already read (empty when it has no row).
Money SumStockColumnOfTree(const QString& MatID, const QString& Model3, const QString& LocatePrefix,
                           const QString& LocateTreeID, const QString& Column);
// SumStockColumnOfTree of each column, in order, read by one statement.
QList<Money> SumStockColumnsOfTree(const QString& MatID, const QString& Model3, const QString& LocatePrefix,
                                   const QString& LocateTreeID, const QStringList& Columns);
// The statement of SumStockColumn for the goods MatID (a bound value or a
// column of an outer statement) over Locates (a SubtreeCondition on
// "LocateID"; empty: every warehouse), to read beside other values.
SqlCondition StockColumnSum(const SqlCondition& MatID, const QString& Model3, const SqlCondition& Locates,
                            const QString& Column);
// The stock of each line's goods at the line's warehouse and every warehouse
// below it, as a column of the line statement of bill matIoId (lines aliased
// "l" with l.MatID and l.LocateID, stock rows "s"): the rule of
// SumStockColumn for each warehouse the bill's lines in lineTable name (read
// here). stockKey adds the further key columns to match (" AND s.X = l.X").
// NULL for a line without warehouse.
SqlCondition LineStockColumn(const QString& lineTable, const QString& matIoId, const QString& stockKey);
// The same without the size pack, codes compared trimmed, rows with stock only.
Money SumStockColumnLike(const QString& MatID, const QString& LocatePrefix, const QString& Column);
// The bin of the goods' first stock row at the warehouse; empty when none.
QString GetBinLocation(const QString& MatID, const QString& Model, const QString& Model3, const QString& LocateID);
// The cost price of the goods' first stock row at the warehouse; goodsCost
// when no row has one.
Money StockCostPrice(const QString& MatID, const QString& LocateID, Money goodsCost);
// A price column of the oldest batch in stock at the warehouse; without stock
// the goods' own price ("Price" -> QuotePrice, "Price1" -> BatchPrice,
// "Price2" -> RetailPrice, any other the MMF column of that name).
Money GetOldestStockPrice(const QString& MatID, const QString& LocateID, const QString& PriceColumn);
// The oldest batch's price alone: none where the warehouse holds no batch of the goods.
std::optional<Money> OldestBatchPrice(const QString& MatID, const QString& LocateID, const QString& PriceColumn);
// Cost total of a stock-out bill; nullopt when it has no costed line.
std::optional<Money> GetBillCostTotal(const QString& MatIOID);
// The days of sales that earn points (both days counted); an unset span
// counts every day.
struct PointsPeriod {
    QDate from, to;
    bool isSet() const { return from.isValid() && to.isValid(); }
};
// Points from the posted POS sales of the given customers, keyed by
// MatOut.CustomerID as stored (a customer without such sales is absent): the
// lines of posted bills, supply bills left out, of the out type OptPosOutTypeID
// and its sub-types, goods by OptConsumeType. With OptConsumePoint each line
// earns its amount / OptConsumeUnit rounded after taking 0.4 off (a fraction of
// 0.9 or more rounds up), else the customer's amount / OptConsumeUnit. A unit of
// 0 or less earns nothing. One statement (in batches for long lists).
QHash<QString, Money> GetMembersSalesPoints(const QStringList& customerIds, const PointsPeriod& period = {});
// The same for every customer with such sales.
QHash<QString, Money> GetAllMembersSalesPoints(const PointsPeriod& period = {});
// Points of a member: the points from sales above plus the carried
// ConsumeTotal less the points spent on gifts.
Money GetMemberPoints(const QString& CustomerID);
// True when a line of the sales order has a delivered quantity other than 0,
// or none recorded.
bool SOHasOrderedQty(const QString& SOID);
// Rebuilds this workstation's StockAssign rows (all goods, or one when MatID
// is not empty) from the open bills, and gives every reserved or incoming key
// a stock row. One transaction (joining the caller's): a failing statement
// rolls it back and passes on; false when the commit did not go through.
bool RebuildStockAssign(const QString& MatID);
// The provider's closing balance of the month before YearMonth; 0 when none.
Money GetPayMonthBalance(const QString& YearMonth, const QString& ProviderID);
// Posted payments (prepayment write-offs left out) and posted stock-in of the
// provider from the period holding 1 January of the year to the end of the
// period holding the month's first day. False for a month that is not "yyyymm".
bool GetProviderMovement(const QString& YearMonth, const QString& ProviderID, Money& Paid, Money& InTotal);
