#pragma once
// The label queue Pos_BarCode and what the goods windows print from it and
// from their lists: the fills of a barcode batch, a tag batch and a label run,
// the size boxes of the label panels, the statements the label reports read
// and the goods list by colour. The queue belongs to one workstation and user:
// a fill empties and a print reads only their rows, so two workstations
// printing labels at once never erase each other's. No window: the goods
// windows and the tests call these.

#include "LocateScope.h"
#include "Money.h"
#include "ReportDataset.h"
#include "SqlCondition.h"

#include <QList>
#include <QString>
#include <QStringList>

class CachedTableModel;

namespace GoodsLabels {

// A goods row as the label writers take it.
struct LabelGoods {
    QString MatID, KeyMatID, Code, KCode, Name, SizeDes, Model, Unit, BarCode, EnglishName, PYDM, Property1,
        Property2, Property3, ProductLevel, Designer, ProductArea, ExecStandard, ProvCode;
    Money RetailPrice, QuotePrice;  // 0 when blank
};
// Row row of a goods list, with its pending edits; the fields the list does
// not read come from the stored goods row.
LabelGoods LabelGoodsOf(const CachedTableModel& list, int row);

// --- Size boxes ---

// "i:" + the captions of size column i (as the layout "frmMatSize" holds
// them) for each size the goods has and whose captions are not empty.
QStringList SizeItems(const QString& matId);
// The caption of size column sizeColumn in the size group of the goods' own
// size row (the last caption without one).
QString SizeCaption(const QString& matId, int sizeColumn);

// --- Filling the queue ---

// What the label panels hand over, as typed.
struct LabelRun {
    QString quantity;
    bool bySize = true;   // "按尺码打印条码"; tag batches always run by size
    QString sizeFrom, sizeTo;  // size box texts: "i:caption" or a number
};
// The box a refused run sends the focus back to.
enum class LabelBox { None, Quantity, SizeFrom, SizeTo };
struct FillResult {
    bool filled = false;
    LabelBox box = LabelBox::None;  // set when a message refused the input
};

// Barcode batch of the goods report window: quantity labels per size from
// sizeFrom to sizeTo (barcode plus the size's caption or two-digit number by
// OptSizeRule), or, without sizes, quantity labels with the goods' SizeDes.
// Refusals are told ("条码打印数量不能为空!", "起始尺码不能为空!",
// "结束尺码不能为空!"); a blank 至 refuses after the queue was emptied.
FillResult FillLabelQueue(const LabelGoods& goods, const LabelRun& run,
                          const ScopeOwner& owner = ScopeOwner::Current());

// A ticked colour of the style's colour list.
struct TagColour {
    QString ColorID, ColorNM;
};
// The barcode stem of a colour under OptBarCodeRule: "手工输入" the goods
// barcode with its tail replaced by the colour code, "按流水号" the MatID of the
// style's goods in that colour, "按货号" style code + colour code, else empty.
QString TagStem(const LabelGoods& goods, const TagColour& colour, const QString& barcodeRule);
// Tag batch: for each size from sizeFrom to sizeTo and each ticked colour,
// quantity labels of the colour (Model the colour name, barcode its stem plus
// the size's caption or number). Refusals as FillLabelQueue.
FillResult FillTagQueue(const LabelGoods& goods, const QList<TagColour>& ticked, const LabelRun& run,
                        const ScopeOwner& owner = ScopeOwner::Current());

// Label run of the goods list window: quantity labels of the goods, with its
// English name in Property2 and its mnemonic in Property3.
FillResult FillListLabelQueue(const LabelGoods& goods, const QString& quantity,
                              const ScopeOwner& owner = ScopeOwner::Current());

// --- What the reports read ---

// The owner's queue with the panel's 号型 as NumType, the first alias of each
// barcode as OldBarCode and, for barcode batches, the goods' FaceMat and Des;
// ordered by Code, BarCode.
SqlCondition LabelBatchStatement(const QString& numType, const ScopeOwner& owner = ScopeOwner::Current());
SqlCondition TagBatchStatement(const QString& numType, const ScopeOwner& owner = ScopeOwner::Current());
// The owner's queue ordered by Code, BarCode.
SqlCondition ListLabelStatement(const ScopeOwner& owner = ScopeOwner::Current());
// Every colour row of the styles a list statement lists (goods list by colour).
SqlCondition ColourListStatement(const SqlCondition& listed);
// A list's rows (all, or only onlyRow) as a report dataset named by field.
// What the goods and label queue columns tell about prices.
PriceKinds GoodsPriceKinds();
RptDatasetPtr ListRows(const CachedTableModel& list, int onlyRow = -1);
// The rows of a label statement for a report; nullptr when it does not open
// (its failure has been shown).
RptDatasetPtr StatementRows(const SqlCondition& statement);

} // namespace GoodsLabels
