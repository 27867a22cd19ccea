#pragma once
// TfrmMMFFindAll: the goods find dialog of the goods report window; as
// TfrmMMFFind, with the goods on no sales order of a period (未订货货品查询).
// That group keeps no memory.

#include "fMMFFind.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;

class TfrmMMFFindAll : public TfrmMMFFind {
    Q_OBJECT
public:
    explicit TfrmMMFFindAll(QWidget* parent = nullptr);

    QGroupBox* grpSO;
    QCheckBox* chkSO;
    QDateEdit* dtBeginDate;
    QDateEdit* dtEndDate;

    MMFFindInput Input() const override;
};
