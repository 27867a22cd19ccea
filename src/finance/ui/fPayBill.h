#pragma once
// TfrmPayBill: the payment bill. The user picks a provider; the window shows
// the provider's prepayment balance and every posted stock-in bill with an
// unpaid rest, and writes the amount paid (plus the usable prepayment) off
// against them, automatically (自动冲帐) or by ticking bills (手工匹配). The
// rules are PayWriteOff's; the window moves texts between its cells and it.

#include "fBaseBill.h"

#include <functional>
#include <memory>

class PayWriteOff;
class QCheckBox;
class QDialog;
class QRadioButton;
class TUPayBill;

class TfrmPayBill : public TfrmBaseBill {
    Q_OBJECT
public:
    explicit TfrmPayBill(QWidget* parent = nullptr);
    ~TfrmPayBill() override;

    static QString Caption() { return QStringLiteral("付 款 单"); }

    // Grid columns.
    enum { ColNo = 0, ColBill, ColDate, ColInTotal, ColPaid, ColRest, ColTick, ColAmount, ColDes, ColCount };

    QLabel* lblPrePayTotal;
    QLineEdit* edtPrePayTotal;
    QLabel* lblPrePayOK;
    QLineEdit* edtPrePayOK;
    QLabel* lblTaxRate;
    QLineEdit* edtTaxRate;
    QLabel* lblSubjectID;
    QLineEdit* edtSubjectID;
    QLineEdit* edtSubject;
    QLabel* lblBillDate;
    QDateEdit* edtBillDate;
    QLabel* lblFit;
    QRadioButton* rbnFitAuto;
    QRadioButton* rbnFitCancel;
    QRadioButton* rbnFitMan;
    QCheckBox* chkTotal;
    QLabel* lblsum1;
    QLabel* lblSum2;
    QLabel* lblTips1;
    QLabel* lblTips2;
    QLabel* lblTips3;

    // Set while a saved bill is shown: a provider change then only looks up
    // the name.
    bool f_bLoading = false;
    // The PayID the bill was loaded or last saved under; empty for a new bill.
    QString f_sCurrentNo;
    TUPayBill* PayBill() const { return m_payBill.get(); }

    // How a payables adjustment record is shown from the grid; set by the
    // adjustment record's window. Nothing opens while it is empty.
    using AdjustmentOpener = std::function<void(const QString& number)>;
    static AdjustmentOpener& PayAdjustmentOpener();

    // Hooks
    void ClearBill() override;
    void RecalcTotals() override;
    bool ValidateCell() override;
    void LookupHeaderField() override;

    // Handlers
    void edtCodeChange();
    void edtCodeKeyPress();
    void edtCodeExit();
    void edtPrePayOKExit();
    void rbnFitAutoClick();
    void edtTaxRateExit();
    void edtTaxRateDblClick();
    void grdDataClick();
    void grdDataDblClick();
    // Manual write-off of a grid row: toggle its tick first or not.
    void RecomputeRow(int row, bool toggle);
    // Tip line n (1 to 3) red, the others silver.
    void HighlightTip(int n);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs a modal picker; tests answer it.
    virtual void ExecPicker(QDialog* dialog);

private:
    std::unique_ptr<PayWriteOff> writeOff() const;
    void applyWriteOff(const PayWriteOff& w);
    void loadProviderBills(const QString& code);
    void takeTypedAmount(int row);
    void gridCellSelected(int col, int row);
    void placeColumnSums();

    std::unique_ptr<TUPayBill> m_payBill;
};
