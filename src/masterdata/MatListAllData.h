#pragma once
// The statements of the goods report window and its record pages: the list
// (with its computed columns), the category and style-box filters, the title
// sort, the price rights, the detail sets read after each scroll (size set,
// colour list, price types, return rates), the rename guard of a style code,
// the code conversions, and the price arithmetic between tag price, retail
// price and discount. No window: TfrmMatListAll and the tests call these.

#include "CachedTableModel.h"
#include "ListQuery.h"
#include "Money.h"
#include "SqlCondition.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace MatListAllData {

// "显示前100条记录" reads this many rows.
constexpr int kTopRows = 100;

// The MMF columns the list reads and edits, MatID first.
const QStringList& Columns();
// ModelID, SeriesName, LocateNM, LocateQty, DiscountTotal and IsCheck (the
// goods marks of the current workstation and user), read with the rows.
QList<CachedTableModel::ComputedColumn> ComputedColumns();
CachedTableModel* NewListModel(QObject* parent);
// The list's select part as text with every MMF column qualified ("MMF.Code"),
// for the universal query's condition fields (the computed columns are no
// condition fields).
QString SelectText();
// The list's columns the user never edits: the computed ones, and LocateQty,
// Code, PYDM, Model, SeriesName and BarCode (BarCode editable when barcodes
// are typed by hand, "手工输入").
QStringList ReadOnlyFields(const QString& barCodeRule);

// No material rows; the category's subtree (by TreeID; empty and the root
// "1" take every category); when codeText is not blank, goods whose code or
// barcode begins with it or whose mnemonic holds it. codeText is taken as
// typed and matched literally.
SqlCondition FixedWhere(const QString& seriesId, const QString& codeText);
// The order of a title click: "MMF.field", the category name by MMF.SeriesID,
// a computed column by itself; " DESC" behind it when descending. Empty for a
// field the list does not read.
QString SortOrder(const QString& field, bool descending);
inline QString DefaultOrder() { return QStringLiteral("MMF.Code"); }
// Integer, money and Boolean fields (the export keeps the others as text).
bool NumericField(const QString& field);
// "B", "D", "S" or "N" for the universal query.
QString ConditionType(const QString& field);

// The three price rights of the report window and the page right.
const QList<PriceRight>& PriceRights();
inline QString PricePageRight() { return QStringLiteral("显示价格管理页面"); }
// Whether the price page shows for this rights text.
bool PricePageVisible(const QString& rightsText, bool superUser);

// The list of the name box and of the style box.
// The goods names and style codes starting with prefix (all when empty), in
// order, at most limit of them (0: no limit); each look-up is served by an index.
QStringList NameList(const QString& prefix = QString(), int limit = 0);
QStringList StyleList(const QString& prefix = QString(), int limit = 0);

// Detail sets of one goods row; each opens on a CachedTableModel.
CachedTableModel* NewSizeModel(QObject* parent);   // mmfsize by MatID, with Code
SqlCondition SizeWhere(const QString& matId);
// Gives the goods its size row when it has none. False (told) when it failed.
bool EnsureSizeRow(const QString& matId);
SqlCondition ColorStatement(const QString& matId);
SqlCondition PriceTypeStatement(const QString& matId);
SqlCondition ReturnRateStatement(const QString& matId);
SqlCondition ProviderReturnRateStatement(const QString& matId);
CachedTableModel* NewPictureModel(QObject* parent); // MMF's PictureFileName and Picture
SqlCondition PictureWhere(const QString& code);

// --- Price arithmetic (four decimals; a blank value counts as 0) ---
struct PriceResult {
    Money retailPrice;
    Money discount;
    Money discountTotal;
};
// Leaving the tag or retail box: discount total T - P; discount P / T x 100
// (four decimals) when T is not 0, else 0.
PriceResult LeavePrice(Money tag, Money retail);
// Leaving the discount box: P = T x D / 100 (four decimals), shown with two
// decimals; discount total T - P.
PriceResult LeaveDiscount(Money tag, Money discount);
// A changed retail price: the discount P / T x 100 with two decimals, or
// nothing when the tag price is 0 (the discount stays as it was).
std::optional<Money> DiscountOfRetail(Money tag, Money retail);

// --- Record pages ---
// The name of the code-table row whose key is the trimmed text; empty when
// the text is no key. table is one of the converting tables.
QString CodeName(const QString& table, const QString& text);
// The key column of a picker's code table (checked against the schema).
QString CodeKey(const QString& table);
// The shop's name, empty when no Locate row has the code.
QString ShopName(const QString& code);
// The category's name.
QString SeriesName(const QString& seriesId);

// The rename guard of a style code: the message refusing the change of the
// row matId's style code to newCode, empty when the change may stand. The
// stored style code comes back in storedCode. A usage look-up that fails
// refuses as well (its failure is told by the SQL services).
QString RenameRefusal(const QString& matId, const QString& newCode, QString& storedCode);

// The picture of the goods code: JPEG bytes, empty when none.
QByteArray PictureOf(const QString& code);

} // namespace MatListAllData
