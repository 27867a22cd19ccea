#pragma once
// The styles of the goods report window: the save of a style (its checks, the
// key row, the barcode rule, the size set, prices and return rates, the colour
// list, the colour rows it creates, deletes and recodes), the buffers a new
// style starts with, the delete of a style or of one colour, and the guard on
// unticking a colour. No window: TfrmMatListAll and the tests call these.
// Refusals are told through ShowMsgBox.
//
// A style being prepared lives only in the window's buffers (its list row has
// the MatID "NEW"); nothing is written under that id. A save writes in one
// transaction: on a failure the database is as before and every buffer keeps
// its changes.

#include "SqlCondition.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class CachedTableModel;

namespace StyleSave {

inline const QString kNewId = QStringLiteral("NEW");
inline const QString kNewStyleCode = QStringLiteral("新增款号");
inline const QString kSaveFailed =
    QStringLiteral("保存失败!请检查输入的数据后再尝试保存操作!\r\r为了加快速度,图片将限制在32K以下");

// Whether a list MatID is empty or the placeholder of a style not yet saved.
bool IsUnsavedId(const QString& matId);

// --- A new style's buffers (statements only: nothing is written) ---

// Every colour but "000", unticked; no row when empty is true.
SqlCondition NewColourStatement(bool empty);
// A zero row for every customer type, provider type and price type.
SqlCondition NewReturnRateStatement();
SqlCondition NewProviderReturnRateStatement();
SqlCondition NewPriceTypeStatement();
// Selects no size row: the new style's size row is appended to the buffer.
SqlCondition NoSizeRow();
// The statement's columns without its rows (a buffer refilled by the window).
SqlCondition NoRows(const SqlCondition& statement);
// The values a new style's list row starts with: MatID "NEW", KCode
// "新增款号", the category and its name, the key mark, the home shop and the
// next goods serial as barcode.
QVariantMap NewStyleRow(const QString& seriesId, const QString& homeLocateId);

// --- Save ---

// The window's detail buffers of the row being saved; a buffer that is not
// given (or not open) is not written.
struct Buffers {
    CachedTableModel* colours = nullptr;   // ColorID, ColorNM, IsCheck
    CachedTableModel* size = nullptr;      // the mmfsize row (MatID "NEW": a row to insert)
    CachedTableModel* prices = nullptr;    // MMFPriceTypeID, Price, Discount, IsDiscount
    CachedTableModel* returnRates = nullptr;         // CustTypeID, ReturnRate, ExchRate
    CachedTableModel* providerReturnRates = nullptr; // ProvTypeID, ReturnRate, ExchRate
};

struct Request {
    int row = -1;                   // the list row saved with the buffers
    Buffers buffers;
    QString selectedSeries;         // the category chosen in the tree
    std::optional<QByteArray> picture; // a changed picture as JPEG (empty: removed)
    QString barcodeRule;            // OptBarCodeRule
    int sizeWidth = 15;             // OptSizeWidth
};

struct Result {
    bool ok = false;
    QString matId;      // the saved style's MatID
    QString styleCode;  // and its style code
};

// Saves the request's row as a style with the buffers, and every other
// pending row of the list with its stored colour list (a colour row through
// its style's key row), all in one transaction. Checks refuse with their
// message and write nothing. On success the list and the buffers count as
// written; the caller reads them again.
Result Save(CachedTableModel& list, const Request& request);

// --- Colours ---

// The goods row of a colour of the style kCode (goods code kCode + colorId),
// empty when there is none. A failing look-up passes on.
QString ColourGoods(const QString& kCode, const QString& colorId);
// Whether the colour of the style kCode may be unticked while currentMatId is
// the row shown: not while its goods is in use or is that row (told).
bool MayUntickColour(const QString& kCode, const QString& colorId, const QString& currentMatId);

enum class ColourDelete {
    Refused,     // told; nothing changed
    EntryOnly,   // no goods row: only the list entry goes
    GoodsDeleted // the goods row and its size row are deleted; the list entry goes
};
// Deletes the colour's goods row and size row at once (one transaction,
// "删除失败" on a failure). deletedMatId receives the goods deleted.
ColourDelete DeleteColour(const QString& kCode, const QString& colorId, const QString& currentMatId,
                          QString* deletedMatId = nullptr);

// --- Style delete ---

// Whether the style kCode may be deleted: none of its goods in use, the code
// not empty (told otherwise). The caller asks the question after this.
bool MayDeleteStyle(const QString& kCode);
// Deletes the size rows, colour lists and goods rows of the style kCode in
// one transaction. False (told by the SQL services) when it failed.
bool DeleteStyle(const QString& kCode);

} // namespace StyleSave
