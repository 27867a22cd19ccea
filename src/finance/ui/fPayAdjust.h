#pragma once
// TfrmPayAdjust: the payables adjustment record ("调付" + serial): what is
// owed to one provider changes by an amount booked against a subject. Its
// twin for receivables is TfrmRecAdjust. The rules are PayAdjustData's.

#include "PayAdjustData.h"
#include "fPayRecordNav.h"

class TfrmPayAdjust : public TfrmPayRecordNav {
    Q_OBJECT
public:
    explicit TfrmPayAdjust(QWidget* parent = nullptr);

    QLabel* lblSubjectHint;
    QLabel* lblTotalHint;
    QLabel* lblAddDes;
    QLineEdit* edtAddDes;

    static QString Caption() { return QStringLiteral("应付款调整"); }

    void ShowRecord(const QString& number) override;
    SqlCondition NavFilter() const override;
    void ClearRecord() override {}
    void PickForField() override;
    // The record's values as the inputs hold them.
    PayAdjustData::Adjustment Record() const;

protected:
    TfrmPayAdjust(PayAdjustData::Side side, QWidget* parent);
    void FormCreate() override;
    bool WriteRecord() override;
    bool PostRecord(const QString& number) override;
    void ResetForNew() override;
    QString PostNoun() const override;
    QString PartnerMissingText() const override;
    QString PartnerName(const QString& code) const override;
    // The partner picker; the code, empty when none was taken.
    virtual QString PickPartner();

    const PayAdjustData::Side m_side;

private:
    QString caption() const;
};
