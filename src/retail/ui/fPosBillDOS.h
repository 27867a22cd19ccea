#pragma once
// TfrmPosBillDOS "POS前台": the cashier window of a shop, a top-level window
// of its own. The sale lives in a PosSale until it is saved; this window
// wires the fields, keys and grid to it and to PosBillDOSData. Keys reach the
// window first (an application event filter while it is active) and go
// through one ordered key table; the automatic split is a hook the later
// cashier commands fill. The counter discounts and promotions are in
// fPosBillDOSDiscounts.cpp; the keys, held bills and the help panel in
// fPosBillDOSKeys.cpp. Floating panels carry the property "PosPanel": Esc in
// their fields is theirs and never closes the window.

#include "Money.h"
#include "PosBillDOSData.h"
#include "PosSale.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class TfrmPosReceiveDOS;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;

// The sale's lines as a table for the grid: header texts are field names,
// Qty and Price editable while the window's edit mode allows it.
class PosSaleModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PosSaleModel(PosSale& sale, QObject* parent = nullptr);
    static const QStringList& Fields();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The grid's titles (the field name stays the header's Qt::UserRole).
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The field whose column may be edited ("Qty" or "Price"); "" for none.
    void setEditField(const QString& field) { m_editField = field; }
    QString editField() const { return m_editField; }
    // The lines changed as a whole (a new bill, a discount on every line).
    void reload();
    // Lines the sale appended since the model last looked come in as rows,
    // and the line row (when it was there before) shows its values again.
    void linesAppended(int row = -1);
    // Removes the line row from the sale and the table.
    void removeLine(int row);

signals:
    // A grid edit changed a line.
    void lineEdited(int row);

private:
    PosSale& m_sale;
    // The lines the table shows (the sale may have grown since).
    int m_rows = 0;
    QString m_editField;
    QHash<int, QString> m_titles;
};

class TfrmPosBillDOS : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString RightsText MEMBER RightsText)
    Q_PROPERTY(QString FunctionId MEMBER FunctionId)
public:
    explicit TfrmPosBillDOS(QWidget* parent = nullptr);
    ~TfrmPosBillDOS() override;

    static QString Caption() { return QStringLiteral("POS前台"); }

    QString RightsText;
    QString FunctionId;
    int HoldSlot = -1;
    bool HasHeldBill = false;
    QString SizeFieldName;
    Money UserMaxDiscount;
    QString MachineNo;

    PosSale& Sale() { return m_sale; }
    const PosSale& Sale() const { return m_sale; }
    PosSaleModel* LineModel() const { return m_model; }
    PosBillDOSData::PosSettings Settings() const;

    // ---- what the keys and fields run
    // Enter in the code field: a goods or deposit line.
    void GoodsEntry();
    // Enter in the member field; every change of it.
    void MemberEntry();
    void CustomerIDChanged();
    void SalerEntry();
    // Leaving the quantity field: false (told, reset to "1") for a bad quantity.
    bool CheckQty();
    void RecalcTotals();
    void NewBill();
    QString UnmarkedLinesTotal() const;
    QString UnmarkedLinesQty() const;
    // Grid edit mode on the column of field ("Price" or "Qty"); "" ends it.
    void SetEditMode(const QString& field);
    void DeleteCurrentLine();
    void ShowPortDialog();
    void LoadSettings();
    void SaveSettings();
    int CurrentRow() const;

    // ---- pickers (tests set their own); each returns the picked value, "" for none
    std::function<QString(const QString& filter)> MemberPicker;
    std::function<QString()> SalerPicker;
    std::function<QString()> OutTypePicker;

    // ---- hooks of the later cashier commands
    // After a goods line is added (promotion adjustments on that row).
    std::function<void(int row)> AfterGoodsLine;
    // A goods line sold beyond its stock with "自动拆分货品" ticked.
    std::function<void(const QString& matId)> SplitBomPart;
    // A member entered on a bill with a total and the right "折上折".
    std::function<void(const QString& memberDiscount)> DiscountOnDiscount;
    // ---- keys (fPosBillDOSKeys.cpp)
    // One row of the key table. The handler tests the rows in order; Plain
    // keys are taken when Ctrl is not held, Shift and Alt are not tested but
    // for CtrlAlt. A row whose right is missing shows "你无此权限!". Every
    // taken key is consumed.
    struct PosKey {
        enum Mod { Plain, Ctrl, CtrlAlt };
        int key;
        Mod mod;
        const char* right; // right word of RightsText; nullptr for none
        void (TfrmPosBillDOS::*command)();
        const char* help; // its line on the help panel; nullptr for none
        bool (TfrmPosBillDOS::*applies)() const = nullptr;
    };
    static const QList<PosKey>& KeyTable();
    // The key table: true when the key was taken.
    virtual bool FormKeyDown(QKeyEvent* e);
    // Esc and "-": true when taken.
    bool FormKeyPress(QWidget* focus, QKeyEvent* e);
    // Ctrl+F3 / Ctrl+F4: the grid's price or quantity edit mode on or off.
    void TogglePriceEdit();
    void ToggleQtyEdit();
    // F8 and Ctrl+F2, prefilled with the member's discount.
    void DiscountKey();
    void DiscountExKey();
    // F1; "关闭" and Esc hide it.
    void ShowHelpPanel();
    // Ctrl+F: the grid layout "PosBillDOS" in the format window.
    void FormatGrid();
    // F12 and Ctrl+T: the gift list and the redemption editor, each under
    // its own function right.
    void OpenGiftList();
    void OpenGiftTake();
    // Shows a top-level window modally until it is gone; tests answer instead.
    std::function<void(QWidget* window)> ShowModalWindow;
    // F6: the sale stays here, a further cashier window takes the next one.
    void Hold();
    // Ctrl+F6 "取单": the take-back list of the held sales.
    void ShowTakeBackPanel();
    void btnBillOKClick();
    void btnBillCancelClick();
    QFrame* pnlSelectBill;
    QComboBox* edtFrmID;
    QMenu* popGrid;

    // ---- payment and saving
    // The payment key: checks, the payment dialog, the save, the receipt,
    // the posting and the next sale.
    void btnOKClick();
    // Shows the payment dialog modally (tests drive it instead).
    std::function<int(TfrmPosReceiveDOS&)> ExecPaymentDialog;
    // The cash drawer and the receipt; the receipt commands fill them.
    std::function<void()> OpenCashDrawer;
    std::function<void(const QString& number, const QList<PosReceiveDOSData::PayRow>& paid)> PrintReceipt;
    // The receipt of a saved sale from the window's template slot, printed
    // at once or previewed; the designer on the grid's double-click.
    void PrintReceiptOf(const QString& number, const QList<PosReceiveDOSData::PayRow>& paid, bool direct);
    // The title's double-click: the receipt of the sale on screen, or, once
    // the till has cleared after a payment, that of the sale just paid.
    void PreviewReceipt();
    void DesignReceipt();
    // F5: the reprint of this till's bills; Ctrl+F7: the counter list.
    void OpenReprint();
    void OpenCounterList();
    // The pay rows of the last save (the receipt prints from them).
    QList<PosReceiveDOSData::PayRow> PaidRows;
    // The receipt of the last sale paid here, as printed at its payment.
    struct SaleReceipt {
        QString Number;
        QList<PosReceiveDOSData::PayRow> Paid;
        QList<QPair<QString, QString>> Memos;
    };
    SaleReceipt LastSale;
    SaleReceipt ReceiptOf(const QString& number, const QList<PosReceiveDOSData::PayRow>& paid) const;
    void ShowReceipt(const SaleReceipt& receipt, bool direct);
    // The advance-receipt panel (Ctrl+F9).
    void ShowAdvancePanel();
    void AdvanceChoiceChanged();
    void ConfirmAdvance();
    void CloseAdvancePanel();
    QString PreReceiveID;
    Money PreReceiveTotal;
    QFrame* pnlPreReceive;
    QComboBox* cbxPreReceive;
    QLabel* lblPreReceiveTotal;
    // ---- counter discounts, fixed totals and promotions (fPosBillDOSDiscounts.cpp)
    // "打折" and "折上折" panels, prefilled with rate.
    void ShowDiscountPanel(const QString& rate);
    void ShowDiscountExPanel(const QString& rate);
    void btnDiscountOKClick();
    void btnDiscountCancelClick();
    void btnDiscountOKExClick();
    void btnDiscountCancelExClick();
    // Through TfrmInput: the current line's discount factor, the whole bill's
    // and the current line's fixed total.
    void LineDiscountFactor();
    void WholeFixedTotal();
    void LineFixedTotal();
    // TfrmSalePromotionQuery, then the chosen promotion.
    void PromotionChoice();
    // Shows a dialog modally and returns its result; tests answer instead.
    std::function<int(QDialog* dialog)> ExecDialog;
    QFrame* pnlDiscount;
    QLineEdit* edtDiscount;
    QCheckBox* chkDiscount;   // "特价不打折(可用空格键控制)"
    QFrame* pnlDiscountEx;
    QLineEdit* edtDiscountEx;
    QCheckBox* chkDiscountEx;

    // ---- header
    QLabel* lblTitle;
    QLabel* lblFillDate;
    QLabel* lblLocateNM;
    QLabel* lblOperator;
    QLabel* lblMachineNo;
    QLineEdit* edtID;
    QLineEdit* edtTaxBillNo;
    QLineEdit* edtCustomerID;
    QLineEdit* edtCustomerNM;
    QLabel* lblVipDiscount;
    QLabel* lblConsumeTotal;
    QLabel* lblGift;
    QLineEdit* edtSaler;
    QLineEdit* edtDes;
    QLineEdit* edtOutTypeID;
    QLineEdit* edtOutTypeNM;
    // ---- lines and entry
    DataGrid* grdList;
    QLineEdit* edtQty;
    QLineEdit* edtMatCode;
    QLabel* lblPackQtySum;
    QLabel* lblQtySum;
    QLabel* lblTotalSum;
    // ---- settings (the help panel shows five of them)
    QFrame* pnlHelp;
    QCheckBox* chkOpenDrawer;    // "自动弹出钱箱"
    QCheckBox* chkPrintReceipt;  // "自动打印小票"
    QCheckBox* chkDosPrinter;    // "DOS无驱程打印"
    QCheckBox* chkAutoPost;      // "自动入帐"
    QCheckBox* chkMinusDeletes;  // "删除用[-]键"
    QCheckBox* chkNewAfterPay;   // "收款后自动新单"
    QCheckBox* chkAutoSplit;     // "自动拆分货品"
    QCheckBox* chkCodeHasSize;   // "货号中包含尺码"
    QCheckBox* chkBarcodeHasSize; // "条码中包含尺码"
    QLineEdit* edtSizeStart;
    QLineEdit* edtSizeEnd;
    QCheckBox* chkLastTwoAreSize; // "条码中最后两位为尺码"
    QCheckBox* chkFirstSize;     // "默认第一个尺码"
    QCheckBox* chkMerge;         // "合并相同商品" (neither stored nor used)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Ctrl+F1 and Ctrl+F8.
    void LockScreen();
    void OpenStockLookup();
    void collectTexts();
    void focusCode();
    void focusMember();
    bool notInDiscountField() const;
    void toggleEditMode(const QString& field);
    void buildKeyPanels();
    // Empties this window's slot and brings the next cashier window forward.
    void leaveHoldSlot();
    void FormCreate();
    void PrepareScreen();
    // The sale's look-ups read as it begins, not at its first scan.
    void beginSale();
    void buildUi();
    bool handleKey(QWidget* focus, QKeyEvent* e);
    void pickGoods(const PosBillDOSData::ScanResult& r);
    void afterLineAdded(int row, Money qty);
    void pickMember();
    // The member found or picked, by his code: the box shows his card number
    // where he has one.
    void chooseMember(const QString& customerId);
    void takeMember(const QString& customerId);
    void pickSaler();
    void pickOutType();
    void outTypeChanged();
    // readGifts false (a scan): the gifts read before serve.
    void refreshPointsAndGift(bool twoDecimals, bool readGifts);
    // The totals' labels and footers, the member's points and gift.
    void showTotals(bool readGifts);
    // Widens the shown columns to their titles, footers and the values of
    // rows first..last.
    void fitColumns(int first, int last);
    void saveWidths() const;
    void buildDiscountPanels();
    // Enter, Esc and Space in a discount panel's rate field; true when taken.
    bool panelKey(QWidget* focus, QKeyEvent* e);
    // Enter and Esc in the box of a shown panel (the advance, the bill to
    // recall): the panel's confirm and its cancel; true when taken.
    bool boxPanelKey(const QWidget* panel, QComboBox* box, QWidget* focus, int key, void (TfrmPosBillDOS::*confirm)(),
                     void (TfrmPosBillDOS::*cancel)());
    bool tellOutcome(PosSale::Outcome outcome, const QString& notNumber);
    QString storedRate(const QString& key) const;
    void storeRate(const QString& key, const QString& rate) const;
    QString askInput(const QString& prompt, const QString& text);

    PosSale m_sale;
    PosSaleModel* m_model;
    // Text widths fitColumns has measured, per font.
    struct TextWidths {
        struct Of {
            QFont font;
            QHash<QString, int> known;
        };
        Of cells, titles;
    } m_widths;
    // The gift the fewest points reach, as last read.
    std::optional<PosBillDOSData::LeastGift> m_leastGift;
    QString m_leastGiftDate;
    bool m_prepared = false;
    bool m_filterOn = false;
    bool m_checkingQty = false;
    bool m_showingMember = false;
    // The widget the key being handled was sent to.
    QWidget* m_keyTarget = nullptr;
};
