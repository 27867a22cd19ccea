#pragma once
// TfrmOutBill: the stock-out bill window ("出货单"): a sale, a return from a
// customer (a red bill) or another shipment. One MatOut header, its
// MatOutList lines and their size rows. Statements live in OutBillData.
// The buttons of functions the window does not yet perform (saving, audit,
// posting, packing, returns, printing) are present and disabled.

#include "RowStatement.h"
#include "fNewBaseBill.h"

#include <QHash>
#include <QSet>
#include <memory>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QToolButton;
class TUOutBill;

class TfrmOutBill : public TfrmNewBaseBill {
    Q_OBJECT
public:
    explicit TfrmOutBill(QWidget* parent = nullptr);
    ~TfrmOutBill() override;

    // Header controls besides the base's number, date, warehouse and maker.
    TZEdit* edtCustomerID;
    TZEdit* edtCustomerNM;
    TZEdit* edtNextLocateID;
    TZEdit* edtNextLocateNM;
    TZEdit* edtOutTypeID;
    TZEdit* edtOutTypeNM;
    QComboBox* edtOutKind;
    QComboBox* edtPayType;
    QDateEdit* dtPayDate;
    TZEdit* edtPayTotal; // ReceiveTotal
    TZEdit* edtSubjectID;
    TZEdit* edtSubject;
    TZEdit* edtCoin;
    TZEdit* edtExchRate;
    QCheckBox* chkValueAdd;
    TZEdit* edtSaler;
    TZEdit* edtManager;
    TZEdit* edtStore; // SupplyMan
    TZEdit* edttrantypeID;
    TZEdit* edtTranTypeNM;
    TZEdit* edtWayCompanyName;
    TZEdit* edtWayStartDate;
    TZEdit* edtWayEndDate;
    TZEdit* edtYuYueCode;
    TZEdit* edtShipAddress;
    TZEdit* edtDes;
    TZEdit* edtSoPaper; // SourID
    TZEdit* edtSOMeetID;
    QComboBox* edtBillPre;
    // Shown on red bills.
    QLabel* lblCustID;
    TZEdit* edtCustID;
    QLabel* lblOutID;
    TZEdit* EdtOutID;
    // The return settings (their panel opens with 退换货设定).
    TZEdit* edtReturnRate;
    TZEdit* edtExchMatRate;
    TZEdit* edtReturnDate;
    // The tab "回单记录".
    TZEdit* edtInManager;
    TZEdit* edtConfirmNM;
    TZEdit* edtConfirmDate;
    TZEdit* edtSignNM;
    TZEdit* edtSignDate;
    TZEdit* edtSignDes;
    // The tab "交货记录": order lines, never filled here.
    DataGrid* dbgrdSO;

    QToolButton* btnCheck;
    QToolButton* btnConfirm;
    QToolButton* btnBox;
    QToolButton* SpeedButton2;
    QToolButton* btnReturnSet;

    // Window state.
    bool IsModified = false;
    bool ImportDone = false;
    bool ReturnAuthorized = false;
    std::unique_ptr<TUOutBill> OutPoster;

    // Shows the stored bill (nothing for an empty number).
    void LoadBill(const QString& MatIOID);
    void SetRedBill(bool Value) override;
    void LookupHeaderField() override;
    void btnNewClick() override;
    void btnFirstClick() override;
    void btnPreviewClick() override;
    void btnNextClick() override;
    void btnLastClick() override;

    // Whether the shown bill's state lets the button act; a button whose
    // function the window does not perform yet stays disabled regardless.
    bool StateAllows(const QToolButton* button) const { return m_stateAllowed.value(button, false); }

    // Header edit events.
    void edtLocateIDChange();
    void edtOutTypeIDChange();
    void edtSubjectIDChange();
    void edtNextLocateIDChange();
    void edttrantypeIDChange();
    void edtCustomerIDChange();
    // Enter in the customer edit: the typed text resolved to one customer,
    // or the picker. Enter in the number edit: a typed number of a new bill
    // must be free. Each false keeps the focus.
    bool edtCustomerIDEnter();
    bool edtMatIoIDEnter();

    // The number prefix chosen in the prefix box (its code).
    QString BillPrefix() const;

protected:
    void FormCreate() override;
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs a picker dialog modally; tests answer it.
    virtual void ExecPicker(QDialog* dialog);

private:
    struct Bound {
        QString column;
        QWidget* control;
    };
    void buildHeader();
    void buildButtons();
    void buildPages();
    void setDefaults(bool atCreation);
    void reopen(const QString& number);
    void showHeader();
    void showState(const QString& state);
    void allow(QToolButton* button, bool on);
    void navigate(int step);
    QString shownNumber() const;

    QList<Bound> m_bound;
    QList<QWidget*> m_pickEdits;
    // Buttons of functions the window does not perform yet.
    QSet<const QToolButton*> m_pending;
    QHash<const QToolButton*, bool> m_stateAllowed;
    // Guards the change handlers while a bill is being shown.
    bool m_showingHeader = false;
};
