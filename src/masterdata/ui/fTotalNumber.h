#pragma once
// TfrmTotalNumber "合并数据": moves every bill, stock and ledger row of the
// old provider, customer or goods code to an existing new code in one
// transaction; the old master row stays. The renumbering window's twin: the
// opener sets CodeKind ("供应商", "客户" or "货品") and the old code in edtID,
// shows it modally and refreshes when gDialog.DialogConfirmed is 1.

#include "ZEdit.h"
#include "fEditNumber.h"

class TfrmTotalNumber : public TfrmEditNumber {
    Q_OBJECT
public:
    explicit TfrmTotalNumber(QWidget* parent = nullptr);

    QLabel* Label3;

protected:
    CodeRenumbering KindOfCode() const override { return MergingOfKind(CodeKind); }
};
