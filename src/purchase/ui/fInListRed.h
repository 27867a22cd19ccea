#pragma once
// TfrmInListRed "次品退厂单查询": the stock-in list turned to the bills that
// return goods to the provider (red bills, stored negative). "只显示退货单"
// lists red bills only, "显示所有单据" every stock-in bill of the range, fee and
// accessory bills included. In red mode (set by whoever opens it) new bills
// start red as "次品退厂". No voucher marks here. A fee-bill row opens in the
// fee bill window and is never posted from this list; a bill a shop's
// signing made is not unposted here.

#include "fInList.h"

class QRadioButton;

class TfrmInListRed : public TfrmInList {
    Q_OBJECT
public:
    explicit TfrmInListRed(QWidget* parent = nullptr);

    QRadioButton* rbnRed; // 只显示退货单
    QRadioButton* rbnAll; // 显示所有单据
    // Red mode: new bills from this list start red.
    bool RedMode = false;

    void btnNewClick() override;
    void btnModifyClick() override;
    void btnConfirmClick() override;

protected:
    QDate FirstListedDay() const override;
    ListSqlParts ListStatement() const override;
    bool ClearsVoucherMarks() const override { return false; }
    QString PrintTitlePrefix() const override { return QStringLiteral("通用报表 - "); }
    bool BatchListsOrderNumber() const override { return false; }
};
