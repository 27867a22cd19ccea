#pragma once
// TfrmSupplyBill: the supply bill window ("配货单"): goods sent from an out
// warehouse to a shop's in warehouse. One Supply header and its SupplyList
// lines, held in the base's header and line rows until 保存 writes them.
// Statements and rules live in SupplyBillData.

#include "RowStatement.h"
#include "fNewBaseBill.h"

#include <QPointer>
#include <QString>

class QDialog;

class TfrmSupplyBill : public TfrmNewBaseBill {
    Q_OBJECT
public:
    explicit TfrmSupplyBill(QWidget* parent = nullptr);
    ~TfrmSupplyBill() override;

    // Header controls besides the base's number, date, out warehouse (edtLocateID,
    // its name edtLocateNM) and maker.
    TZEdit* edtlocateIDIn;
    TZEdit* edtLocateINNM;
    TZEdit* edtDes;
    TZEdit* edtManager;
    TZEdit* edtCheckNM;
    TZEdit* edtConfirmNM;
    TZEdit* edtSignNM;
    TZEdit* edtGMCheck;

    // The replenishment request whose goods the bill took over; empty: none.
    QString RequestNo;

    // Shows the bill with that number, or a new bill when there is none.
    void LoadBill(const QString& POID);
    // The number as the header shows it ("<新配货单>" for a new bill).
    QString BillNo() const;

    void btnNewClick() override;
    void btnSaveClick() override;
    void btnFormSetClick() override;
    void LookupHeaderField() override;
    void dsListDataChange(int row, const QString& field) override;
    bool dbgrdDataKeyPress(QKeyEvent* key) override;

    // The checks before a save; false (told, focus on the field) refuses it.
    bool ValidateBill();

    void edtLocateIDChange();
    void edtlocateIDInChange();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void reopen(const QString& poid);
    void showHeader();
    void showState();
    void startNewBill();
    DataRow headerRow() const;
    bool enterGoodsCode(int row);
    QString headerValue(const QString& column) const;

    // Guards the header change handlers while a bill is being shown.
    bool m_showingHeader = false;
};

// The newest supply bill window; null once it has closed. The box check
// shows a checked bill again in it.
QPointer<TfrmSupplyBill>& NewestSupplyBillWindow();
