#pragma once
// TfrmNewBaseBill: the base of the stock-bill windows, never shown by itself.
// A header panel over the header rows (qryBill) and the line grid over the
// line rows (qryList), both held in memory until the descendant's save writes
// them with InsertRecordBySQL. Lines are entered by goods code, style code or
// scanned barcode over the colour and size matrix; the arithmetic lives in
// BillLineModel.
//
// A descendant, in its FormCreate: sets KeyFieldName and the number of
// FooterTotalColumns slots, calls the base's FormCreate, sets UBill and UList
// (insert statements naming every column its save writes), opens qryBill and
// qryList with its statements on EmptyBillKey, and builds the grid columns.
// It shows lblState for a bill that may no longer change.

#include "BillLineModel.h"
#include "fBase.h"

#include <QList>
#include <QString>
#include <functional>

class CachedTableModel;
class DataGrid;
class QAction;
class QCheckBox;
class QDateEdit;
class QFrame;
class QPushButton;
class TZEdit2;
class QKeyEvent;
class QLabel;
class QMenu;
class QTabWidget;
class TZEdit;

class TfrmNewBaseBill : public TFormBase {
    Q_OBJECT
public:
    explicit TfrmNewBaseBill(QWidget* parent = nullptr);
    ~TfrmNewBaseBill() override;

    // Header panel.
    QWidget* PanelContent;
    TZEdit* edtMatIoID;
    QDateEdit* dtFillDate;
    TZEdit* edtLocateID;
    TZEdit* edtLocateNM;
    TZEdit* edtTabNM;
    QLabel* lblState;

    CachedTableModel* qryBill;
    CachedTableModel* qryList;
    // The insert statements of the header and of one line.
    QString UBill;
    QString UList;

    QTabWidget* pgeData;
    DataGrid* dbgrdData;
    QCheckBox* chkBarCode;
    QCheckBox* chkUniteGoods;
    QMenu* PM1;
    QAction* popInsertNewRow;
    QAction* popDelete;
    QAction* NCopyAndInsert;
    QAction* fCopyAndAppend;
    QAction* popUnite;

    // Window state.
    bool IsRedBill() const { return m_isRedBill; }
    bool Modified = false;
    bool IsNewBill = false;
    bool UseRetailPrice = false;
    bool AcceptFirstMatch = false;
    QString PendingGoodsText;
    QList<QList<int>> FooterTotalColumns;
    QString KeyFieldName;
    bool StockColumnsSync = false;
    bool ImportingExcel = false;

    // True while lblState is shown: nothing may change the bill.
    bool StateLocked() const;

    // Hooks.
    virtual void RecalcRow();
    virtual bool SpreadPackSizes(const QString& SizePrefix, const QString& QtyField);
    virtual void LookupHeaderField() {}
    virtual void SetRedBill(bool Value);

    // Services.
    int FindGoodsCode(QString& Code);
    void AppendEmptyRow();
    void RefreshLineStock();
    // The current line of data (qryList) with insertStatement (UList); the
    // header is InsertRecordBySQL(qryBill, 0, UBill).
    bool InsertRecordBySQL(CachedTableModel* data = nullptr, int row = -1, const QString& insertStatement = QString());
    void UniteLines(CachedTableModel* query = nullptr);

    // The current line (-1 when there is none) and the focused column's field.
    int CurrentRow() const;
    QString FocusedField() const;
    void SetCurrent(int row, const QString& field = QString());
    // The grid's columns, in grid order, as the recalculation sees them.
    QList<LineGridColumn> GridColumns() const;
    BillLineModel& Lines() { return m_lines; }

    // Handlers.
    virtual void dsListDataChange(int row, const QString& field);
    virtual void dbgrdDataDblClick();
    // Return true when the key was swallowed.
    virtual bool dbgrdDataKeyPress(QKeyEvent* key);
    virtual bool dbgrdDataKeyDown(QKeyEvent* key);
    bool FormKeyPress(QKeyEvent* key);
    void dbgrdDataEditButtonClick();
    void btnRefreshClick();
    void popInsertNewRowClick();
    void popUniteClick();
    void NCopyAndInsertClick();
    void fCopyAndAppendClick();
    virtual void btnNewClick();
    virtual void btnSaveClick() {}
    virtual void btnPrintClick() {}
    virtual void btnFirstClick() {}
    virtual void btnPreviewClick() {}
    virtual void btnNextClick() {}
    virtual void btnLastClick() {}
    virtual void qryListAfterScroll() {}
    // Ctrl+H in the line grid: the stock query window, once the program binds it.
    virtual void OpenStockList() {}

protected:
    void FormCreate() override;
    // The provider whose newest posted purchase price a new line takes (the
    // stock-in bill names its header's); empty: none.
    virtual QString LastPriceProviderId() const;
    // The footer totals of the line grid.
    void UpdateFooterTotals();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Resolves typed text to one goods code; false when the handler must stop.
    bool resolveGoods(int row, const QString& field, QString& candidate, QString& sizeColumn, bool barcode);
    void assignCode(int row, const QString& code);
    void copyLine(bool insertBefore);
    void watchKeys(QWidget* w);

    BillLineModel m_lines;
    bool m_isRedBill = false;

    // --- Copy and paste of a bill, spreadsheet and terminal imports, goods
    // locate and the look-ups of the descendants ---
public:
    QAction* NCopyBill;
    QAction* NPaste;
    QAction* popImportFromExcel;
    QAction* N116;
    QAction* menuDataSetLocate;
    // The spreadsheet import panel, moved by dragging its body.
    QFrame* PanelExcel;
    TZEdit2* edtExcelQty;
    TZEdit2* edtExcelCol;
    TZEdit2* edtExcelBegin;
    TZEdit2* edtExcelEnd;
    QPushButton* edtExcelOK;
    QPushButton* edtExcelCancel;

    // The header of PanelContent (its own edits, check boxes and labels), the
    // three flags and the lines, as one section of "单据中间文件.ini".
    void CopyBillToIni(const QString& Section);
    void PasteBillFromIni(const QString& Section);
    // "复制" + the window's name.
    QString CopySection() const;
    void NCopyBillClick();
    void NPasteClick();
    void popImportFromExcelClick();
    void edtExcelCancelClick();
    void edtExcelOKClick();
    void N116Click();
    void menuDataSetLocateClick();

    static bool GetPromotionPrice(const QString& LocateID, const QString& Code, const QString& DateText, Money& Price);
    static int FindCustomerCode(QString& Code);
    // True when DataSet has a field named FieldName, in any case.
    static bool DataSetHasField(const QString& FieldName, const CachedTableModel* DataSet);

private:
    void buildCopyAndImports();
    // The grid the spreadsheet import writes into: the focused one, else the line grid.
    DataGrid* focusedGrid();
};

// The questions of the imports, replaceable by tests.
namespace BillImportUi {
// The spreadsheet to import (empty: none chosen).
inline std::function<QString(QWidget* parent)> ExcelPathAsker;
// The terminal window (shown modally; it sets gDialog.DialogConfirmed to 1
// once its rows are in CKMachine). Unset: the terminal import does nothing.
inline std::function<void(QWidget* parent)> CKMachineDialog;
} // namespace BillImportUi
