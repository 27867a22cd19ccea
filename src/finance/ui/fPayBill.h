#pragma once
// TfrmPayBill: the payment bill. The user picks a provider; the window shows
// the provider's prepayment balance and every posted stock-in bill with an
// unpaid rest, and writes the amount paid (plus the usable prepayment) off
// against them, automatically (自动冲帐) or by ticking bills (手工匹配). It
// saves, loads, posts, browses and prints the bill. The rules are
// PayWriteOff's and PayBillData's; the window moves texts between its cells
// and them.

#include "PayBillData.h"
#include "SlipPrinter.h"
#include "fBaseBill.h"

#include <functional>
#include <memory>

class PayWriteOff;
class QCheckBox;
class QDialog;
class QMenu;
class QRadioButton;
class RptReport;
class TUPayBill;

class TfrmPayBill : public TfrmBaseBill, public SlipPrinter {
    Q_OBJECT
public:
    explicit TfrmPayBill(QWidget* parent = nullptr);
    ~TfrmPayBill() override;

    static QString Caption() { return QStringLiteral("付 款 单"); }
    // The caption of this kind of bill: its print slot and remembered subject.
    virtual QString BillCaption() const { return Caption(); }
    // What every remark of this kind of bill begins with; none for a payment.
    virtual QString RemarkMark() const { return {}; }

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
    // Shown while the mouse is over 打印: 模板打印 and 模板设置.
    QMenu* PanelPrint;
    QAction* SpeedButton2;
    QAction* SpeedButton3;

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
    void LoadBill(const QString& billNo) override { LoadPayBill(billNo); }
    void RecalcTotals() override;
    bool ValidateCell() override;
    void LookupHeaderField() override;
    QString ShownBillNo() const override;
    SqlCondition NavFilter() const override { return PayBillData::NavFilter(); }

    // Shows a saved bill (the payment list opens one this way).
    void LoadPayBill(const QString& payId);
    // The bill as the window holds it.
    PayBillData::PayBill Bill() const;

    // Commands
    bool btnNewClick() override;
    void btnSaveClick() override;
    void btnConfirmClick() override;
    void btnPrintClick() override { PrintReport(); }
    void btnPageSetupClick() override { DesignReport(); }
    void SpeedButton2Click() { btnPrintClick(); }
    void SpeedButton3Click() { btnPageSetupClick(); }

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
    Slip PrintSlip() const override;
    // Whether a provider's prepayment balance is offered for use.
    virtual bool OffersPrepayBalance() const { return true; }
    // Whether a ticked row beyond a negative pool gets the pool (else its rest).
    virtual bool NegativePoolLimits() const { return true; }
    // After the unpaid bills of a provider were loaded (count of them).
    virtual void BillsLoaded(int count) { Q_UNUSED(count); }
    // Opens the bill of a grid row: an adjustment record ("调") in its own
    // window, any other number in the stock-in bill window.
    virtual void OpenRowBill(const QString& number);

private:
    // The write-off of the amounts shown; none after refusing a typed amount
    // that no amount holds.
    std::unique_ptr<PayWriteOff> writeOff() const;
    bool typedAmountsRead() const;
    void applyWriteOff(const PayWriteOff& w);
    void loadProviderBills(const QString& code);
    void takeTypedAmount(int row);
    void gridCellSelected(int col, int row);
    void placeColumnSums();
    void showLines(const QList<PayBillData::PayLine>& lines);
    void focusCheck(PayBillData::Check check);

    std::unique_ptr<TUPayBill> m_payBill;
};
