#pragma once
// The writes of the goods list window: the save of its buffer with the checks
// and defaults of each changed row, pack units and the picture in the same
// unit; delete and save-as; the field rules; and the batch commands (field
// update, category move, cost recalculation). No window: TfrmMatList and the
// tests call these. Refusals are told through ShowMsgBox.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class CachedTableModel;

namespace MatListSave {

// --- New goods ---

inline const QString kManualCodes = QStringLiteral("人工编号");

// The code of a new goods: empty under "人工编号", else the next code of
// MMF.Code in OptMatLen digits (a width below 3 becomes 6, in the settings
// too). Passes on a failing look-up.
QString NewGoodsCode();

// --- Pack units ---

struct PackUnit {
    QString Unit;
    QString UnitRate;
};
// The pack units of a goods. Passes on a failure.
QList<PackUnit> LoadPackUnits(const QString& matId);
// Replaces the pack units of matId by units, a rate of 0 (or none) stored as
// 1. Joins the caller's transaction; passes on a failure.
void WritePackUnits(const QString& matId, const QList<PackUnit>& units);

// --- Pictures ---

// The stored picture of a goods (JPEG), empty when none. Passes on a failure.
QByteArray ReadPicture(const QString& matId);

// --- Save ---

struct PictureChange {
    int row = -1;       // the buffer row the picture belongs to
    QByteArray jpeg;    // empty: the picture was deleted
    QString file;
};

struct SaveRequest {
    QString selectedSeries;       // the category chosen in the tree
    int skipChecksRow = -1;       // a save-as copy, checked already
    // The pack units last loaded, rewritten for their goods (empty id: none).
    QString packUnitsMatId;
    QList<PackUnit> packUnits;
    // A save-as copy takes these pack units under its new MatID.
    int packUnitsCopyRow = -1;
    std::optional<PictureChange> picture;
    // Ticks of the list: on or off for these goods.
    std::optional<bool> ticksOn;
    QStringList tickedIds;
};

struct SaveResult {
    bool ok = false;
    int failedRow = -1;     // the row whose check refused
    QString failedField;    // the field to make current there
};

// The checks of one row, in order: code given, code not another goods',
// barcode of another goods only when the user answers Yes, category and
// warehouse known (an unknown one is set to "1" before refusing). Tells the
// refusal. Passes on a failing look-up.
bool CheckRow(CachedTableModel& model, int row, QString* failedField);

// Writes every pending row of model, each through CheckRow first (a refused
// row writes nothing), with the defaults (EditDate, PYDM, MatID, SeriesID,
// LocateID) filled in; a new goods becomes its own key row. Then the pack
// units, the picture and the ticks, all in one transaction. On success the
// buffer counts as stored; on a failure (told) the database is as before and
// the buffer stays pending.
SaveResult Save(CachedTableModel& model, const SaveRequest& request);

// --- Delete and save as ---

// Removes the goods of row: a row never saved just leaves the list; a goods
// in use is refused ("此货品已经被使用,不能删除!"). The goods and its pack units
// go in one transaction. False (told) when nothing was deleted. The caller
// asks the question before.
bool InUse(const QString& matId);
bool DeleteGoods(CachedTableModel& model, int row);

// The new code of a save-as: not blank, no goods' code. Tells the refusal.
bool CheckSaveAsCode(const QString& code);
// Appends the copy of row under newCode to model (the row's own pending edits
// are dropped) and returns its row; the caller saves with skipChecksRow and
// packUnitsCopyRow set to it.
int AppendCopy(CachedTableModel& model, int row, const QString& newCode, const QString& selectedSeries);

// --- Field rules ---

// The pack rate a brand text gives: the part after the first "*", "x" or "X",
// else after "×", else the whole text when it is a whole number; nullopt when
// that part is no number.
std::optional<QString> UnitRateFromModel1(const QString& model1);
// The mnemonic code of a name: pinyin initials, at most 20 characters.
QString MnemonicOf(const QString& name);

// --- Batch commands ---

// The field panel's items: the field name, blanks, its title.
const QStringList& FieldItems();
// Sets field of the goods codes to value, converted to the field's type, all
// or none in one transaction. Refused (told): a field that is no editable
// column of the list, a value that does not convert. False when nothing changed.
bool UpdateField(const QString& field, const QString& value, const QStringList& codes);
// Moves the goods codes to category seriesId (refused, "分类不存在!", when it
// is not a category), in one transaction.
bool MoveCategory(const QString& seriesId, const QStringList& codes);
// Sets MMF.CostPrice to the weighted average over the stock-in lines of bills
// that are no supply bills (4 decimals; goods whose quantities sum to 0 keep
// theirs), then Stock.CostPrice, and the cost of each stock-out line of bills
// whose accounting month is not closed (StockMonth). One transaction; false
// (told) when it failed.
bool RecalculateCost();

} // namespace MatListSave
