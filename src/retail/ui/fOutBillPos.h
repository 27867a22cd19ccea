#pragma once
// TfrmOutBillPos: the office editor of the POS sales bills ("POS销售单"),
// MatOut rows marked IsPos with their MatOutList lines, as the cashier
// wrote them or as the office enters them. Statements and line pricing live
// in OutBillPosData. Saving, audit, posting and printing are not performed
// here yet: their buttons are present and disabled.
//
// The till-side editor differs at the virtual hooks below (warehouse rule,
// customer picker, goods fill, cost rule, colour look-up, the second
// derivation of a typed amount, RetailTotal and negative sizes).

#include "Money.h"
#include "OutBillPosData.h"
#include "fNewBaseBill.h"

#include <QHash>
#include <QSet>
#include <memory>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QToolButton;
class TUOutBill;
class TfrmCreditLimit;

class TfrmOutBillPos : public TfrmNewBaseBill {
    Q_OBJECT
public:
    explicit TfrmOutBillPos(QWidget* parent = nullptr);
    ~TfrmOutBillPos() override;

    // Header controls besides the base's number, date, warehouse and maker.
    TZEdit* edtSaler;
    TZEdit* edtOutTypeID;
    TZEdit* edtOutTypeNM;
    TZEdit* edtCustomerID;
    TZEdit* edtCustomerNM;
    QLabel* lblDiscount;
    TZEdit* edtDes;
    QComboBox* edtPayType;
    TZEdit* DBEditEh6; // InManager, filled by posting
    QCheckBox* chkValueAdd;

    QToolButton* btnConfirm;
    QAction* popIn;
    QAction* NSysConfig;

    std::unique_ptr<TUOutBill> OutPoster;

    // Shows the stored bill (nothing for an empty number).
    void LoadBill(const QString& MatIOID) override;
    void SetRedBill(bool Value) override;
    void LookupHeaderField() override;
    void btnNewClick() override;
    // Whether the shown bill's state lets the button act; a button whose
    // function the window does not perform yet stays disabled regardless.
    bool StateAllows(const QToolButton* button) const { return m_stateAllowed.value(button, false); }

    // Header edit events.
    void edtLocateIDChange();
    void edtOutTypeIDChange();
    void edtCustomerIDChange();
    void edtCustomerIDExit();
    // Enter in the customer edit and in the number edit; false keeps the focus.
    bool edtCustomerIDEnter();
    bool edtMatIoIDEnter();

    // ---- line entry
    void dsListDataChange(int row, const QString& field) override;
    // Recomputes line row; false (and "配码输入错误" shown) when the size
    // pack is not all digits.
    bool RecalcLine(int row);
    void chkValueAddClick();
    bool dbgrdDataKeyPress(QKeyEvent* key) override;
    bool dbgrdDataKeyDown(QKeyEvent* key) override;
    void dbgrdDataDblClick() override;
    // "从入库单导入": the lines of a picked stock-in bill become new lines.
    void popInClick();
    void btnFormSetClick() override;
    void NSysConfigClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs a picker dialog modally; tests answer it.
    virtual void ExecPicker(QDialog* dialog);
    // The credit of the customer just left in the customer edit.
    virtual void ShowCustomerCreditDialog(const QString& customerId);
    // Shows the filled credit dialog modally.
    virtual void ExecCreditDialog(TfrmCreditLimit* dialog);
    // The options window, once the right was checked.
    virtual void ShowSystemOptions();

    // ---- where the till-side editor differs
    // The warehouse of a new bill (at creation or by "新单").
    virtual QString NewBillLocate(bool atCreation) const;
    // The customer picker lists members only.
    virtual bool CustomerPickerVipOnly() const { return true; }
    // Fills line row from goods code (scanned: one piece of sizeColumn).
    virtual void FillGoods(int row, const QString& code, bool barcode, const QString& sizeColumn);
    // The cost of a new line.
    virtual Money LineCost(const QString& matId, const QString& locateId, Money goodsCost) const;
    // The colour code of a colour name for the goods.
    virtual QString ColorIdOf(const QString& matId, const QString& colour) const;
    // A typed amount is derived once more into price and discount.
    virtual bool DerivesTypedAmountAgain() const { return true; }
    // The lines carry RetailTotal.
    virtual bool ShowsRetailTotal() const { return true; }
    // "-" typed into a size column is refused.
    virtual bool RefusesNegativeSizes() const { return false; }

private:
    struct Bound {
        QString column;
        QWidget* control;
    };
    void buildHeader();
    void buildButtons();
    void setDefaults(bool atCreation);
    void reopen(const QString& number);
    void showHeader();
    void showState(const QString& state);
    void allow(QToolButton* button, bool on);
    QString NeighbourBill(BillStep step) override;
    QString shownNumber() const;
    bool enterGoodsCode(int row);
    void fillSale(int row);
    QList<bool> sizeShown() const;
    OutBillPosData::LineValues lineValues(int row) const;
    void setLineValues(int row, const OutBillPosData::LineValues& v);
    void refreshLineStock(int row);
    void warnOfShortage(int row);

    QList<Bound> m_bound;
    QList<QWidget*> m_pickEdits;
    QSet<const QToolButton*> m_pending;
    QHash<const QToolButton*, bool> m_stateAllowed;
    bool m_showingHeader = false;
};
