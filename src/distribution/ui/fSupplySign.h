#pragma once
// TfrmSupplySign: the shop signing window ("配货单签收"). The issued supply
// bills to and from the warehouse subtree of the working warehouse it was
// created with, the lines of the current one, and 签收 / 撤消签收 of it. One
// instance, a maximised child of the main window, opened from the supply
// bill window's 门店签收 with the rights of "SignShop". Statements and
// transitions live in SupplySignData.

#include "fSupplySignBase.h"

#include <QPointer>
#include <functional>

class TfrmSupplySign : public TfrmSupplySignBase {
    Q_OBJECT
public:
    explicit TfrmSupplySign(QWidget* parent = nullptr);

    QComboBox* cbxSignState;

    // The delivery re-check before a signing while OptMustCheckSupply is on:
    // false ends the click after the re-check's own messages. Empty: passes.
    std::function<bool()> SupplyRecheck;

    void btnSignClick() override;

protected:
    SqlCondition ListStatement() const override;
    void FormCreate() override;
};

// The one signing window, null while none is open.
QPointer<TfrmSupplySign>& SupplySignWindow();
// 门店签收: the function right "SignShop" (refused with
// "对不起,你没有操作本功能的权限!"), then the open window shown again with the
// user's rights, or a new one opened through the program's window opener; in
// either at the bill poid. Null when refused or when nothing could open.
TfrmSupplySign* OpenSupplySign(const QString& poid);
