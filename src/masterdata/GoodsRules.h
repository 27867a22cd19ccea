#pragma once
// The rules every writer and reader of goods rows keeps: the goods code, the
// key row of a style, the barcodes by the barcode option, the barcode and
// caption of a size, whether a goods is in use, and the goods marks. No
// window: the goods windows, the import and the bill windows call these.

#include "CodeColumns.h"
#include "LocateScope.h"
#include "Schema.h"
#include "SqlCondition.h"

#include <QString>
#include <QStringList>

namespace GoodsRules {

// The mark of a key row (MMF.IsKey) and of a material row (MMF.IsMatAdd).
inline const QString kYes = QStringLiteral("√");

// --- Goods code and key row ---

// Trimmed style code followed by the trimmed colour code.
QString GoodsCode(const QString& kCode, const QString& colorId);
// The colour part of a goods code: what follows the style code (both
// trimmed); empty when the code does not begin with the style code.
QString ColourSuffix(const QString& code, const QString& kCode);
bool IsKeyRow(const QString& isKey);
// The columns each colour row of a style takes from its key row on a save.
const QStringList& KeyRowColumns();

// The next goods serial: six digits, drawn inside the caller's transaction.
QString NextMatID();
// Makes the goods its own key row: KCode = its trimmed Code, IsKey "√",
// KeyMatID = its MatID. A material row is left alone; no size row is written.
// Joins the caller's transaction; a failure is shown and passes on (SqlError).
void MakeOwnKeyRow(const QString& matId);
// The size group of the goods: the group of its key row's size row, empty
// when that row is missing. Passes on a failing look-up.
QString SizeGroupOf(const QString& matId);

// --- Barcodes ---

inline const QString kBarcodeByCode = QStringLiteral("按货号");
inline const QString kBarcodeBySerial = QStringLiteral("按流水号");
inline const QString kBarcodeTyped = QStringLiteral("手工输入");
inline const QString kSizeBySerial = QStringLiteral("按尺码序号");

// A goods row as its barcode rule sees it.
struct BarcodeRow {
    QString MatID;
    QString Code;
    QString BarCode;  // key row: as typed; colour row: as it stands
    QString ColorID;  // key row: the key colour's code; colour row: its colour suffix
    bool IsNew = false; // key row: the style is new; colour row: this save creates it
};

// Under "按流水号", whether key rows take their serial as barcode (the
// numbering row "001" names a purchase-order prefix).
bool SerialBarcodeForKeyRow();
// The key row's barcode under rule (OptBarCodeRule).
QString KeyRowBarcode(const QString& rule, const BarcodeRow& key, bool serialForKeyRow);
// A colour row's barcode under rule, given its style's key row barcode.
QString ColourRowBarcode(const QString& rule, const BarcodeRow& row, const QString& keyBarcode);
// The barcode of size column sizeColumn (from 1): the goods barcode followed
// by the size's two-digit number under "按尺码序号" (also when sizeRule is
// empty), else by its caption.
QString SizeBarcode(const QString& barcode, int sizeColumn, const QString& caption, const QString& sizeRule);

// --- Size captions ---

// Item group (from 1) of the "|"-joined captions, trimmed; the last item when
// the group is empty, not a number, below 1 or past the last item.
QString SizeCaptionItem(const QString& captions, const QString& group);
// The caption of size column sizeColumn (from 1) in size group group, from
// the layout "FrmMatSize". Passes on a failing look-up.
QString SizeCaption(int sizeColumn, const QString& group);

// --- Goods in use ---

// Every table whose rows name goods by MatID: a goods found in one may not go.
const CodeColumns& GoodsUsers();
// True when one of matIds occurs in GoodsUsers. An absent table holds none;
// a look-up that fails (shown and logged) counts as a use.
bool GoodsInUse(const QStringList& matIds);

// --- Stock ---

// The stock of the goods in matIdColumn as an SQL expression with its values:
// the sum of Stock.Qty over the warehouse locateId and every warehouse below
// it in the tree (every warehouse for empty or "1"), as the goods picker's
// stock column counts it; NULL while the account set has no stock table.
SqlCondition StockQtyColumn(const QString& matIdColumn, const QString& locateId = QString());

// --- Marks ---
// A goods' tick (IsCheck of the lists) belongs to one workstation and user:
// one row per owner and MatID in MMFCheck.

TableDef MarksTable();
// Ticks (on) or unticks the goods for owner, in one transaction. False (shown,
// nothing changed) when it failed.
bool SetMarked(const QStringList& matIds, bool on, const ScopeOwner& owner = ScopeOwner::Current());
// owner's ticked goods, ordered by MatID.
QStringList Marked(const ScopeOwner& owner = ScopeOwner::Current());
// "column IN (owner's ticked goods)", or NOT IN when marked is false. column
// is checked as a field name.
SqlCondition MarkedCondition(const QString& column, bool marked = true,
                             const ScopeOwner& owner = ScopeOwner::Current());
// A select-list expression "1 or 0 AS IsCheck" for the goods in matIdColumn.
SqlCondition IsCheckColumn(const QString& matIdColumn, const ScopeOwner& owner = ScopeOwner::Current());

// --- Label queue ---

// "UsrID = ? AND ComputerName = ?": owner's rows of Pos_BarCode.
SqlCondition LabelQueueOwner(const ScopeOwner& owner = ScopeOwner::Current());
// Empties owner's labels before a fill. Passes on a failure.
void ClearLabelQueue(const ScopeOwner& owner = ScopeOwner::Current());

} // namespace GoodsRules
