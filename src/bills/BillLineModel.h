#pragma once
// The line machinery of the stock-bill windows, without a window: a bill's
// lines are the rows of a CachedTableModel opened on the window's line
// statement, one goods item and colour per row with its size columns Size1 ..
// SizeN (N = OptSizeWidth). The window resolves what is typed, shows the
// messages and calls these; tests drive them directly.
//
// Every routine that changes several fields of a line holds the model's
// Suspend guard, so the window's line-entry handler does not run for them.

#include "Money.h"

#include <QList>
#include <QVariant>
#include <QString>
#include <optional>

class CachedTableModel;

// The key an empty bill's header and lines are opened with: no bill has it.
inline const QString EmptyBillKey = QStringLiteral("234#####!!!~!");

// A column of the line grid, in grid order, as the recalculation sees it.
struct LineGridColumn {
    QString fieldName;
    bool visible = true;
};

// What a goods fill takes from the window.
struct GoodsFillContext {
    QString locateId;          // the bill's warehouse
    bool useRetailPrice = false;
    QString providerId;        // the last posted purchase price from this provider counts
    bool barcodeMode = false;  // a scanned line: one piece of sizeColumn
    QString sizeColumn = QStringLiteral("Size1");
};

class BillLineModel {
public:
    explicit BillLineModel(CachedTableModel& lines) : m_lines(lines) {}
    CachedTableModel& lines() const { return m_lines; }

    // The size carried at the end of a scanned code: the last two characters
    // (after cutting the goods serial of OptBarcodeIDLength characters when
    // OptBarcodeID is on and the code is long enough). A size outside 1 ..
    // OptSizeWidth is size 1. ok is false when the two characters are not digits.
    struct BarcodeSplit {
        QString code;
        QString sizeColumn;
        bool ok = true;
    };
    static BarcodeSplit SplitLineBarcode(const QString& text);

    // A field of a line that holds a count: a size (Size1 .. Size20, and the
    // size families ChkSize1, OldSize1, ...) or a quantity (a name ending in
    // "Qty", any case).
    static bool IsCountField(const QString& field);

    // The goods matching code: -1 for none, 1 for one, 2 for several. A goods
    // whose barcode (or barcode alias) is code matches alone; otherwise every
    // goods whose Code, BarCode, Name or PYDM begins with code matches. Unless
    // code is itself a goods code, code becomes the first match by Code.
    static int FindGoodsCode(QString& code);
    // The goods whose Code, BarCode, Name or PYDM begins with code: 0, 1 or
    // 2 for several; code becomes the first of them by Code.
    static int FindGoodsByPrefix(QString& code);
    // 1 when code is a goods code, else FindGoodsCode(code). Without
    // firstOfSeveral several matches leave code as it is (the caller opens
    // the picker then): they are counted without seeking the first.
    static int MatchGoods(QString& code, bool firstOfSeveral = true);

    // Fills line row from the goods with code (by its style code KCode when
    // byStyleCode): descriptive columns, price, warehouse, stock, discount,
    // totals; then spreads the size pack. Columns the line lacks are skipped.
    void FillFromGoods(int row, const QString& code, bool byStyleCode, const GoodsFillContext& ctx,
                       const QList<LineGridColumn>& grid);

    // Qty and the totals of the line from its visible size columns and prices.
    void RecalcRow(int row, const QList<LineGridColumn>& grid) const;
    // The pieces of the line: the sum of its visible size columns, the Qty
    // RecalcRow gives it.
    Money SizeTotal(int row, const QList<LineGridColumn>& grid) const;
    // Refills the size columns from the size pack Model3 and the pack count
    // qtyField (OptPackUnit on); false and nothing changed otherwise.
    bool SpreadPackSizes(int row, const QString& sizePrefix, const QString& qtyField,
                         const QList<LineGridColumn>& grid) const;

    enum class LocateCheck { Accepted, OutsideBill, Unknown };
    // The line warehouse must be the bill's warehouse or one in its subtree;
    // a refused one is reset to the bill's. The line's stock is read again.
    LocateCheck CheckLineLocate(int row, const QString& billLocateId, const QString& billLocateName) const;

    // False when the goods has no size sizeField ("Size3") in its size row;
    // true for a field that is no size column and for an unknown goods.
    static bool SizeDefined(const QString& matId, const QString& sizeField);

    // LocateQty of every line from the stock book.
    void RefreshLineStock() const;

    // Merges lines of the same goods key (Code;Model, with Model3 or SOID by
    // the stock key options), summing quantities, sizes and amounts; the
    // first line's other values stay.
    void UniteLines() const;

    // Writes line row of data as one INSERT with the columns named in
    // insertStatement ("INSERT INTO T(A,B,...) ..."), every value bound, in the
    // caller's transaction. False when data is not open or the statement is
    // empty; a failing statement is shown and passes on (SqlError).
    static bool InsertRecordBySQL(const CachedTableModel& data, int row, const QString& insertStatement);

    // A sheet cell as the value of field in data: text for a text field; for a
    // number field, the cell read by its type, text as written (an empty cell
    // stays empty); a size or quantity a whole count as typed. nullopt with the
    // reason in refusal for a cell that is no number or that no quantity holds.
    static std::optional<QString> SheetCellValue(const CachedTableModel& data, const QString& field,
                                                 const QVariant& cell, const QString& text, QString* refusal);

    // The price of the newest posted stock-in line of the goods and colour
    // from the provider; zero when there is none.
    static Money LastPurchasePrice(const QString& providerId, const QString& matId, const QString& model);

    // The Money value of a line field (empty and bad text give 0).
    Money money(int row, const QString& field) const;
    QString text(int row, const QString& field) const;

private:
    // The line warehouse's stock of the line's goods; locateTreeId is the
    // warehouse's TreeID (empty when it has no row).
    void readStock(int row, const QString& locateTreeId) const;
    CachedTableModel& m_lines;
};
