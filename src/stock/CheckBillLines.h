#pragma once
// The line arithmetic of a stocktaking bill, without a window: the lines are
// the rows of a CachedTableModel opened on CheckBillData::LineStatement, each
// with its book quantity (OldQty, OldSize1..N) beside the counted one (ChkQty,
// ChkSize1..N) and the computed differences (LossSize1..N, LossQty, LossTotal)
// and amounts, which are kept in step here and never stored.
//
// Every routine that changes several fields of a line holds the model's
// Suspend guard, so the window's line-entry handler does not run for them.
// Fields the model lacks are skipped.

#include "Money.h"
#include "RowStatement.h"
#include "RowTable.h"

#include <QList>
#include <QString>

class CachedTableModel;

class CheckBillLines {
public:
    explicit CheckBillLines(CachedTableModel& lines) : m_lines(lines) {}
    CachedTableModel& lines() const { return m_lines; }

    // The size columns in use (OptSizeWidth, 1..20).
    static int SizeWidth();
    // The pieces of one pack of the assortment model3: the sum of its digits
    // at positions 1..min(length, sizeWidth); 0 when any of them is no digit.
    static int PackSize(const QString& model3, int sizeWidth);

    // The counted total from the line's own counted sizes 1..N, and from it
    // the differences, the counted amounts at the line's prices and, with
    // OptPackUnit on, the pack model (pieces per pack).
    void RecalcCheckLine(int row) const;
    // With OptPackUnit on, a pack code and a pack count: the counted sizes
    // become the assortment times the packs, then the line is recomputed.
    // A character that is no digit stops with "配码输入错误", the sizes
    // written so far kept. True when the line changed.
    bool SpreadPackToSizes(int row) const;
    // The row of the line without a code, appended when there is none.
    int AppendBlankLine() const;

    // Every line in the warehouse (its name beside it).
    static void SetLocate(CachedTableModel& rows, const QString& locateId, const QString& locateName);

    // What the filter of the window shows: 0 all, 1 a difference, 2 a surplus,
    // 3 a shortage.
    enum Filter { All = 0, Differing = 1, Surplus = 2, Shortage = 3 };
    bool Shows(int row, int filter) const;
    // A shortage is drawn red.
    bool IsShortage(int row) const;
    // The first line from fromRow on whose goods code begins with (fromStart)
    // or contains text, without case; -1 when none.
    int FindCode(int fromRow, const QString& text, bool fromStart) const;

    // Stock rows (as CheckBillData::StockRows gives them) into the lines: the
    // first into row when editCurrent, else into the last line when it has
    // no name yet or after it; the others appended. The row of the last one
    // written; -1 when there were none. The fields named in kept (any case)
    // keep what the lines hold. Rows laid out as the lines are (their
    // fields the lines' own) are taken as they are; brought then names the
    // columns the rows really bring (all when empty), the only ones a first
    // row writes into an existing line.
    int PlaceStockRows(RowTable rows, int row, bool editCurrent, const QStringList& kept = {},
                       const QStringList& brought = {}) const;
    // A line of goods without a stock row: its goods columns, the warehouse,
    // empty book and counted quantities.
    void FillFromGoods(int row, const DataRow& goods) const;

    Money money(int row, const QString& field) const;
    QString text(int row, const QString& field) const;

private:
    void set(int row, const QString& field, const QVariant& value) const;
    CachedTableModel& m_lines;
};
