#pragma once
// TfrmSupplySignStock: the warehouse issue window ("仓库签发"). The supply
// bills with their filters, the lines of the current one, and 签发 / 撤消签发
// of it. One instance, opened from the supply bill window's 仓库签发 with
// that window's rights. Statements and transitions live in SupplySignData.

#include "fSupplySignBase.h"

#include <QPointer>

class TfrmSupplySignStock : public TfrmSupplySignBase {
    Q_OBJECT
public:
    explicit TfrmSupplySignStock(QWidget* parent = nullptr);

    QComboBox* cbxDeliverState;

    void btnSignClick() override;

protected:
    SqlCondition ListStatement() const override;
    void FormCreate() override;
};

// The one issue window, null while none is open; the supply bill window opens
// it with its rights and the bill it shows.
QPointer<TfrmSupplySignStock>& SupplySignStockWindow();
TfrmSupplySignStock* OpenSupplySignStock(QWidget* owner, const QString& rights, const QString& poid);
