#pragma once
// TfrmOutBill: the stock-out bill window ("出货单"): a sale, a return from a
// customer (a red bill) or another shipment. One MatOut header, its
// MatOutList lines and their size rows. Statements live in OutBillData.
// The return terms of a sale, the rules that refuse a return and the forced
// return live here too. Packing and the box check open distribution's
// windows by name; their buttons stay disabled until those are registered.
// The six prints and their template designs are in the print menu.

#include "OutBillData.h"
#include "OutBillPrintData.h"
#include "RowStatement.h"
#include "fNewBaseBill.h"

#include <QHash>
#include <QSet>
#include <memory>

class DataGrid;
class QCheckBox;
class QComboBox;
class QAction;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class RptReport;
class QToolButton;
class PostingPrompt;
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
    // Shown on red bills.
    QLabel* lblCustID;
    TZEdit* edtCustID;
    QLabel* lblOutID;
    TZEdit* EdtOutID;
    // The return settings panel (退换货设定): days, last return date and the
    // header's rates, written into every line by 确认.
    QFrame* PanelReturnSet;
    TZEdit* edtReturnSetDay;
    QDateEdit* dtReturnDate;
    TZEdit* edtReturnRate;
    TZEdit* edtExchMatRate;
    QPushButton* btnReturnSetOK;
    QPushButton* btnReturnSetCancel;
    // The authorisation panel of a forced return: user code and password in
    // one masked edit.
    QFrame* PanelReturn;
    QLineEdit* edtUserName;
    QPushButton* btnReturnOK;
    QPushButton* btnReturnCancel;
    // The pop-up item "退换货设定": starts the forced return.
    QAction* N25;
    // The pop-up item "系统参数设置": the options window.
    QAction* NSysConfig;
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
    // How posting asks and tells; the standard message boxes when null.
    PostingPrompt* PostPrompt = nullptr;

    // Shows the stored bill (nothing for an empty number).
    void LoadBill(const QString& MatIOID) override;
    void SetRedBill(bool Value) override;
    void LookupHeaderField() override;
    void btnNewClick() override;

    // Header edit events.
    void edtLocateIDChange();
    void edtCustomerIDChange();
    // Leaving the customer edit: the credit dialog, for a bill that is not
    // red, with OptAutoMaxSale on and a customer.
    void edtCustomerIDExit();
    void edtOutKindChange();

    // ---- returns
    void btnReturnSetClick();
    void edtReturnSetDayChange();
    void btnReturnSetOKClick();
    void btnReturnSetCancelClick();
    // 退货: the forced return, by the user's own right or another's.
    void btnPageSetupClick();
    void btnReturnOKClick();
    void btnReturnCancelClick();
    // Whether the red bill's lines may come back (OptReturnBH, OptReturnBatch);
    // true at once after a forced return. A refusal is shown.
    bool CheckReturnAllowed();
    // A successful save ends the forced return it carried.
    void BillSaved();

    // ---- saving, audit, posting, packing
    // 保存: checks, then the bill in one transaction, shown again from the database.
    void btnSaveClick() override;
    // The checks of the header and lines before a save; a refusal is told
    // and focuses its edit. A blank customer or transport becomes "000".
    bool ValidateBill();
    void btnCheckClick();
    void btnConfirmClick();
    void btnBoxClick();
    void SpeedButton2Click();
    void btnFormSetClick() override;

    // ---- line entry
    // The discounts by goods kind of the customer's type (the header's customer).
    OutBillData::CustTypeDiscounts CustTypeDiscounts;
    // A typed goods code, a size, price, discount, amount, warehouse or pack
    // of a line; a line needs the customer first.
    void dsListDataChange(int row, const QString& field) override;
    // Recomputes line row from its values; false (and "配码输入错误" shown)
    // when the size pack is not all digits.
    bool RecalcLine(int row);
    // The VAT split of every line by the VAT box.
    void SplitLineTax();
    void chkValueAddClick();
    bool dbgrdDataKeyPress(QKeyEvent* key) override;
    void dbgrdDataDblClick() override;

    // ---- imports from other bills
    // The pop-up item "从入库单导入".
    QAction* popIn;
    // Appends the lines of a stock-in bill picked with the single picker.
    void popInClick();
    // Enter in the sales-order field: with text, the multi-line picker "SO"
    // and the import. Double-click (or F2): "SORED" on a red bill.
    void edtSoPaperEnter();
    void edtSoPaperDbClick();
    // Asks, then fills header and lines from the picked orders; once per
    // source value (ImportDone).
    void ImportFromSalesOrders();
    // Double-click (F2) and Enter in the stock-out bill field: the picker "OUT"
    // and the import.
    void EdtOutIDDblClick();
    void EdtOutIDEnter();
    void ImportFromOutBills();
    // Double-click (F2) in the order-fair field: the single picker; leaving
    // the field imports the order fair it names.
    void edtSOMeetIDDblClick();
    void edtSOMeetIDExit();

    // ---- printing
    // The print menu: with OptConfirmCanPrint only for a posted bill.
    void btnPrintClick() override;
    // The menu items of a print and of its template design (popPrint and
    // popTemplate for 打印).
    QAction* PrintAction(OutBillPrintData::Print print) const { return m_printItems.value(int(print)); }
    QAction* DesignAction(OutBillPrintData::Print print) const { return m_designItems.value(int(print)); }
    void PrintBill(OutBillPrintData::Print print);
    void DesignTemplate(OutBillPrintData::Print print);
    // The colour pivot's slots, kept while the window lives.
    QStringList ColourSlots;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildButtons();
    void buildPages();
    void setDefaults(bool atCreation);
    void ReopenBill(const QString& number) override;
    void NewBillDefaults() override;
    void showHeader();
    void ShowBillState(const QString& state) override;
    QString NeighbourBill(BillStep step) override;
    bool EnterGoodsCode(int row) override;
    // The sale's part of a line filled from its goods: cost, default price
    // and discount, bin, return rates.
    void fillSale(int row);
    OutBillData::LineValues lineValues(int row) const;
    void setLineValues(int row, const OutBillData::LineValues& v);
    void warnOfShortage(int row);
    // The header as a save writes it (MatOut columns).
    DataRow HeaderRow() const;
    // The shoe trade's size packs against the stock's (asked; false ends the save).
    bool StockPacksAccepted();
    // The number of a new bill, drawn for the header warehouse.
    QString DrawBillNo();
    void buildReturnPanels();
    void showPanel(QFrame* panel);
    void buildPrints();
    // The print's datasets on report; false when a statement failed (told).
    bool prepareDatasets(OutBillPrintData::Print print, RptReport& report, const OutBillPrintData::BalanceFigures& b);
    OutBillPrintData::BalanceFigures printBalance() const;

    QHash<int, QAction*> m_printItems;
    QHash<int, QAction*> m_designItems;
    // An import fills its source fields without asking for another import.
    bool m_importing = false;
    // The header from a source bill; cleared (the receipt "0") without one.
    void applyImportHeader(OutBillData::ImportSource source, const std::optional<DataRow>& header);
    // The bill's lines become lines (the stock-in import appends instead).
    void putImportLines(const QList<OutBillData::ImportLine>& lines, bool append);
    // The multi-line picker of kind over the sales-order field, then the import.
    void pickSalesOrders(const QString& kind);
    // The multi-line picker of kind over edit; a pick shows its bill numbers there.
    void pickSourceBills(TZEdit* edit, const QString& kind);
    // The import's question; Yes marks the source imported, then the header
    // of the source headerKey names and its lines (putLines) come in, and
    // the footer, the current line and the flags follow.
    void runImport(OutBillData::ImportSource source, const QString& question, const QString& headerKey,
                   const std::function<void()>& putLines);
};
