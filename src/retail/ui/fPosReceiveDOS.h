#pragma once
// TfrmPosReceiveDOS "收款确认": the cashier's payment dialog. The caller sets
// the member, the deposit, the amount due (and may preset a voucher amount),
// shows it modally and, when gDialog.DataSavedFlag is 1, reads the results
// from gDialog and the several-pay-types rows from PayRows() before freeing it.

#include "PosReceiveDOSData.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TfrmPosReceiveDOS : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPosReceiveDOS(QWidget* parent = nullptr);

    static QString Caption() { return QStringLiteral("收款确认"); }

    QString CustomerID;
    QString BillNo;
    // Opens the cash drawer ("s"); the receipt and drawer commands fill it.
    std::function<void()> OpenCashDrawer;

    void btnOKClick();
    void btnCancelClick();
    void popPayTypeClick();
    // Enter in the voucher number field.
    void edtCashPaperIDKeyPress();
    // The due amount and a preset voucher amount, as the caller sets them.
    void SetDue(Money due);
    void SetVoucherAmount(Money amount, const QString& label);

    // The several-pay-types rows with an amount, when the panel was used.
    std::optional<QList<PosReceiveDOSData::PayRow>> PayRows() const;
    bool PayPanelShown() const;

    QLineEdit* Edit1;   // "应    收"
    QLineEdit* Edit2;   // "实    收"
    QLineEdit* Edit3;   // "找    赎"
    QLineEdit* Edit4;   // "订    金" (hidden)
    QComboBox* cbxType; // "付款方式"
    QLabel* lblCashPaper;
    QLineEdit* edtCashPaperID;
    QLineEdit* edtCashPaperTotal;
    QPlainTextEdit* edtCashPaperIDList;
    QFrame* pPayType;
    QTableWidget* grdPayType;
    QLabel* lblPayTotal;
    QPushButton* btnPayOK; // "确认(F8)"
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool handleKey(QWidget* focus, QKeyEvent* e);
    void receivedChanged();
    void voucherAmountChanged();
    void payTypeChanged();
    void payCellChanged(int row, int column);
    void checkCardRow(int row);
    void checkPendingCardRow();
    void showPayTotal();
    void closePayEditor();
    void fillPayGrid();
    void clearVouchers();
    Money due() const;
    Money voucher() const;
    Money payRowTotal(int row) const;

    QList<PosReceiveDOSData::PayRow> m_rows;
    bool m_payOpened = false;
    bool m_keepPanel = false;
    bool m_filling = false;
    // A row typed into the pay grid whose card check waits until its editor has gone.
    int m_pendingCardRow = -1;
};
