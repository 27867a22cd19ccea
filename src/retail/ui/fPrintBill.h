#pragma once
// TfrmPrintBill "重打小票": today's bills of a till, newest first; the chosen
// one's receipt is printed again with its payment figures read from its
// stored pay rows. A title click sorts the loaded rows.

#include "fBaseModal.h"

class DataGrid;
class QStandardItemModel;

class TfrmPrintBill : public TFormBaseModal {
    Q_OBJECT
public:
    explicit TfrmPrintBill(QWidget* parent = nullptr);

    QString Till;
    DataGrid* grdBills;
    QToolButton* btnOK;     // "打印"
    QToolButton* btnCancel; // "返回"

    // Reads the till's bills of today.
    void LoadBills();
    // The chosen bill's number; empty without one.
    QString ChosenBill() const;
    void btnOKClick();
    void DesignReceipt();

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QStandardItemModel* m_model;
};
