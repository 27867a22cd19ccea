#pragma once
// TfrmSupplySignStockSupply: the box check of a supply bill ("装箱核对"),
// built like the stock-out bill's: the supply bill's lines ("配货单明细",
// layout "SupplySignList"), its boxes and the balance; 复核确认 marks the
// bill "已装箱" with the operator as CheckNM. One free stay-on-top window,
// reused by every opener.

#include "fSupplySignStockOut.h"

#include <QPointer>

class TfrmSupplySignStockSupply : public TfrmSupplySignStockOut {
    Q_OBJECT
public:
    explicit TfrmSupplySignStockSupply(QWidget* parent = nullptr);

protected:
    void FormShow() override;
    void ReloadBillWindow(const QString& no) override;
    QString LineLayout() const override;
    RptTemplate BillTemplate() const override;
    QString CheckQuestion() const override;
};

// The one supply box check, null while none is open.
QPointer<TfrmSupplySignStockSupply>& SupplySignStockSupplyWindow();
// Creates it when none is open (owned by owner's window), hands it the
// opener's rights and the bill number, loads and shows it.
TfrmSupplySignStockSupply* OpenSupplySignStockSupply(QWidget* owner, const QString& rights, const QString& poid);
