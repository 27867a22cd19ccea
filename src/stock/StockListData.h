#pragma once
// The statements of the stock query window and its conditions dialog, and the
// two repairs of the stock book it offers: the list statement over Stock and
// the goods file (one row per stock row, in the warehouses the user may see),
// the dialog's condition, the pack counts recomputed from the size-pack codes
// and the size-pack codes of negative stock cleared, the built-in print
// layout and the rows stock control delivers for the window. No window:
// TfrmStockList, TfrmStockFind and the tests call these. Every typed value is
// bound; refusals are told through ShowMsgBox.

#include "ListQuery.h"
#include "LocateScope.h"
#include "Money.h"
#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "Schema.h"
#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace StockListData {

inline const QString Caption = QStringLiteral("库存查询");
inline const QString Function = QStringLiteral("StockList");
inline const QString LayoutId = QStringLiteral("frmStock");
// The key of the window's own warehouse choice ("选择仓库").
inline const QString ScopeKey = QStringLiteral("frmStockList");
// The dataset the print layout reads.
inline const QString PrintDataset = QStringLiteral("qrydata");
inline const QString Disabled = QStringLiteral("停用");

// ---- the list

struct ListFilter {
    QString Code;                 // goods code or barcode from its start, mnemonic anywhere
    QString Locate;               // a warehouse name or code (its subtree), else a code prefix
    bool HideZero = true;         // "数量为零不显示"
    bool ChosenLocates = false;   // "选择仓库": only the warehouses stored under ScopeKey
};
// The parts of the list statement: every stock row of goods not disabled,
// with the columns of the window's layout (sizes 1 to OptSizeWidth), ordered
// by goods code, colour, warehouse and dates.
ListSqlParts ListParts(const ListFilter& filter, const ScopeOwner& owner = ScopeOwner::Current());

// Columns whose cells read blank when they hold 0: the sizes and quantities.
bool IsZeroBlankColumn(const QString& field);
// The text a cell of such a column shows: empty for a zero.
QString ZeroBlankText(const QString& field, const QVariant& value, const QString& shown);

// ---- the conditions dialog

// The quantity operators of the dialog, in its order ("<" twice).
const QStringList& QtyOperators();
inline const QString Between = QStringLiteral("介于");

enum class StockAlarm { Ignore, BelowSafety, AboveMaximum };

struct FindInput {
    QString Code, Name, SeriesID, LocateID, Locate1;
    QString Model, Model1, Model2, Model3, Property1, BandType, Designer, Provider, SoID;
    QString QtyOperator = QStringLiteral("<=");
    QString QtyFrom, QtyTo;
    StockAlarm Alarm = StockAlarm::Ignore;
    bool Unsold = false; // goods without a stock-out line of positive quantity in the range
    QDate UnsoldFrom, UnsoldTo;
};
// The dialog's condition over Stock and MMF: one clause per filled input
// joined with "and"; empty when nothing is filled.
SqlCondition FindCondition(const FindInput& input);

// ---- maintenance of the stock book

// True when every character is a digit 0..9 (also for an empty text).
bool IsAllDigits(const QString& text);
// The whole packs of qty for a size-pack code: the code trimmed must be all
// digits, their sum the pieces per pack; truncated toward zero. 0 for an
// empty or not numeric code or a pack of no pieces.
Money PackQtyOf(const QString& model3, const Money& qty);

// "更新库存件数": every stock row's PackQty from its Model3 and Qty, in one
// unit with its event-log row; a failure leaves every row as it was. Refused
// for a user who is not an administrator. False after a refusal or failure
// (told). changed receives the number of rows written.
bool UpdatePackQty(const QString& caption, qint64* changed = nullptr);
// "把库存为负数的配码清除": Model3 emptied on every row with negative Qty.
// Refused for a user who is not an administrator. False after a refusal or
// failure (told).
bool ClearNegativePackCodes();
// True, after telling refusal, when the user is no administrator (super user).
bool RefusedUnlessAdmin(const QString& refusal);
// The refusals of the two commands, for the window to tell before it asks.
inline const QString PackQtyRefusal = QStringLiteral("对不起,只有系统管理员才能更新库存功能!");
inline const QString ClearRefusal = QStringLiteral("你无此权限!");

// What the list's price columns tell: the cost columns and the margin on the
// tag price (which gives the cost away), the wholesale price, the retail
// columns and the discount (retail on tag), the tag columns.
PriceKinds FieldKinds();
// The rows of the list for filter as the print reads them, of FieldKinds;
// null when the statement fails (told by the SQL services).
RptDatasetPtr PrintRows(const ListFilter& filter);

// ---- print

// The built-in layout "库存查询": the main columns of the rows of
// PrintDataset and the memos MEMOBigTotal, MEMOQtyTotal, MemoTotalRetail
// and MemoTotalQuote that the window fills.
RptTemplate PrintTemplate();

// The layout "frmStock" delivered by stock control.
QList<DeliveredRow> DeliveredRows();

} // namespace StockListData
