#pragma once
// The shared stock datasets that posting and the bill windows use: the stock
// rows of one goods item in one warehouse, and the generated, bound statements
// that write stock rows, stock-card rows and order lines. The statements carry
// the size columns in use (OptSizeWidth); they are rebuilt by themselves when
// that option changes, so no window has to ask for it.

#include "RowStatement.h"

#include <QList>
#include <QString>

class TdtmUser {
public:
    // An insert and an update by key of one table.
    struct UpdateSQL {
        RowStatement InsertSQL;
        RowStatement ModifySQL;
    };

    static TdtmUser& instance();

    // Builds the statements for N = OptSizeWidth.
    void SetSizeColumnSQL();
    // The N the statements were built for (0 before the first build).
    int SizeWidth() const { return m_sizeWidth; }

    // The statements, rebuilt first when OptSizeWidth differs from SizeWidth().
    const UpdateSQL& UStock();    // Stock, update by ID
    const UpdateSQL& USOList();   // SOList, update of the delivered, ordered and received columns by ID
    const UpdateSQL& UPOList();   // POList, update of the received columns by ID
    const UpdateSQL& UMatCard();  // MatCard, update by MatCardID

    // Loads qryStock with the stock rows of the goods (trimmed) in the warehouse
    // (trimmed) under the stock key options: Model3 when OptUseModel3; SOID when
    // OptStockSOID and either forceSOID or a non-empty SOID (an empty SOID then
    // matches empty or NULL). True when there is at least one row.
    bool FindStockRow(const QString& MatID, const QString& Model, const QString& Model3, const QString& SOID,
                      const QString& LocateID, bool ForceSOID);
    // The rows of the last FindStockRow, in ID order.
    QList<DataRow> qryStock;

    // Writers over the statements above (failures pass on).
    void InsertStock(const DataRow& row) { ExecRowStatement(UStock().InsertSQL, {row}); }
    void ModifyStock(const DataRow& row) { ExecRowStatement(UStock().ModifySQL, {row}); }
    void ModifySOList(const DataRow& row) { ExecRowStatement(USOList().ModifySQL, {row}); }
    void InsertMatCard(const DataRow& row) { ExecRowStatement(UMatCard().InsertSQL, {row}); }

private:
    TdtmUser() = default;
    // The statements, rebuilt first when the width in use changed.
    const UpdateSQL& built(const UpdateSQL& statements);

    int m_sizeWidth = 0;
    UpdateSQL m_stock, m_soList, m_poList, m_matCard;
};

inline TdtmUser& dtmUser() { return TdtmUser::instance(); }
