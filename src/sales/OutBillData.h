#pragma once
// The statements of the stock-out bill window: the header and line queries,
// the look-ups of the header edits, the navigation between bills and the
// open quantities of sales orders that a bill may deliver. No window:
// TfrmOutBill and the tests call these.

#include "Money.h"
#include "SqlCondition.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace OutBillData {

// Bill states the window tells apart.
inline const QString Unaudited = QStringLiteral("未审核");
inline const QString Audited = QStringLiteral("已审核");
inline const QString Posted = QStringLiteral("已入帐");
inline const QString Void = QStringLiteral("已作废");
inline const QString Boxed = QStringLiteral("已装箱");
// Kinds of shipment; a red bill starts as a return.
inline const QString KindShipment = QStringLiteral("出货");
inline const QString KindReturn = QStringLiteral("退货");
const QStringList& OutKinds();

// True for the states that freeze a bill (audited, posted, void, boxed).
bool StateLocks(const QString& state);

// The header row of a bill (every MatOut column) with the names of its
// warehouse, customer (and the customer's address, contact, telephone and
// fax), out type, transport, subject and customer warehouse; EmptyBillKey for none.
SqlCondition HeaderStatement(const QString& matIoId);
// The lines of a bill with their goods; quantities and amounts as absolute
// values (a red bill shows positive), the stock of the line's warehouse and
// the warehouses below it, ordered by goods code (OptBillMatOrder) or entry.
SqlCondition LineStatement(const QString& matIoId);

// The receipt amount as the window shows it: a red bill's as stored, any
// other bill's without its sign.
QString ShownReceiveTotal(const QString& stored, bool red);

// What a save writes: the header columns in the order of the insert, and the
// line columns with the sizes in use.
const QStringList& HeaderColumns();
QStringList LineColumns();

// Names of codes; empty when unknown.
QString LocateName(const QString& locateId);
QString OutTypeName(const QString& outTypeId);
QString SubjectName(const QString& subjectId);
QString TranTypeName(const QString& tranTypeId);
QString CustomerName(const QString& customerId);
// The customer's own warehouse, kept only when it is a known warehouse.
QString CustomerWarehouse(const QString& customerId);
// The exchange rate of the currency named name; empty when unknown.
QString CurrencyRate(const QString& name);
// The payment types' names, in name order.
QStringList PayTypeNames();
bool BillExists(const QString& matIoId);
// The user-defined prefixes of stock-out bills (BillPre of kind "out"): code, name.
QList<QPair<QString, QString>> BillPrefixes();
// The fixed stock-out number prefix shown when user-defined prefixes are off.
QString StockOutPrefix();

enum class Step { First, Prior, Next, Last };
// The neighbouring bill in number order among the bills of the warehouses
// the user may see (every bill for a super user or without a scope); empty
// when there is none.
QString Neighbour(Step step, const QString& current);

// An order line that still has something to deliver.
struct OpenOrderLine {
    QString id, soId, matId, model, model3;
    Money qty, packQty;   // ordered less delivered
    QList<Money> sizes;   // per size column in use, ordered less delivered
    Money price, discount, quotePrice;
};
// The open lines of the given orders, oldest order first (order date,
// number, line): only audited orders, only lines whose ordered quantity
// exceeds the delivered one.
QList<OpenOrderLine> OpenOrderLines(const QStringList& soIds);

} // namespace OutBillData
