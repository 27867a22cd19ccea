#pragma once
// TfrmPayAdjustBill: the payables adjustment bill. A provider's unpaid
// stock-in bills are written off against an accounting subject instead of a
// payment, exactly as the payment bill writes them off; the remark's mark
// "应付款对单调整" makes the row an adjustment, which posting turns into the
// adjustment voucher. Opened on a saved adjustment by the payment list.

#include "fPayBill.h"

class TfrmPayAdjustBill : public TfrmPayBill {
    Q_OBJECT
public:
    explicit TfrmPayAdjustBill(QWidget* parent = nullptr);

    static QString Caption() { return QStringLiteral("应付款调整单"); }
    QString BillCaption() const override { return Caption(); }
    QString RemarkMark() const override;

    void ClearBill() override;

protected:
    void FormCreate() override;
    // The pool is the adjustment amount alone (with what a saved bill used).
    bool OffersPrepayBalance() const override { return false; }
    // A ticked row takes its whole rest whenever the pool covers it.
    bool NegativePoolLimits() const override { return false; }
    // The grid takes ticks only while there are bills to write off.
    void BillsLoaded(int count) override;
    // Every number, also an adjustment record's, opens the stock-in bill window.
    void OpenRowBill(const QString& number) override;
};
