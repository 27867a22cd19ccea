#pragma once
// TfrmPrePayBill: the prepayment record, one Pay row with the prepayment flag
// paid to a provider before goods arrive. Saved unposted, posted through
// TUPayBill; printed through its template slot or the built-in layout. The
// rules are PrePayBillData's.

#include "PrePayBillData.h"
#include "SlipPrinter.h"
#include "fPayRecordNav.h"

class QCheckBox;
class RptReport;

class TfrmPrePayBill : public TfrmPayRecordNav, public SlipPrinter {
    Q_OBJECT
public:
    explicit TfrmPrePayBill(QWidget* parent = nullptr);

    QLabel* lblType;
    QLineEdit* edtType;
    QLabel* lblAccept;
    QLineEdit* edtAccept;
    QCheckBox* chkPrePay;

    static QString Caption() { return PrePayBillData::Caption; }

    void ShowRecord(const QString& number) override;
    SqlCondition NavFilter() const override;
    void ClearRecord() override {}
    void PickForField() override;
    void btnPrintClick() override { PrintReport(); }
    void btnPageSetupClick() override { DesignReport(); }
    PrePayBillData::PrePay Record() const;
    // The template slot's suffix: "(修改)" when opened for editing.
    QString SlotSuffix() const;

protected:
    void FormCreate() override;
    bool WriteRecord() override;
    bool PostRecord(const QString& number) override;
    void ResetForNew() override;
    QString PostNoun() const override { return QStringLiteral("付款单"); }
    QString PartnerMissingText() const override;
    QString PartnerName(const QString& code) const override;
    Slip PrintSlip() const override;
};
