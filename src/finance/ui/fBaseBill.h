#pragma once
// TfrmBaseBill: the base of the finance bills whose lines live in the string
// grid grdData. Header edits above the grid, totals, remark and people below
// it; new bill, delete line, refresh, browsing with a snapshot of the bill
// being edited, copy and paste of a bill or a line through the bill file,
// printing and the spreadsheet export laid out from the window itself. The
// bill windows load, save and post; the base decides when and keeps the flags.

#include "SqlCondition.h"
#include "fBaseGrid.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>

class QAction;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
struct BillFileSnapshot;

class TfrmBaseBill : public TfrmBaseGrid {
    Q_OBJECT
public:
    explicit TfrmBaseBill(QWidget* parent = nullptr);

    QString f_sTbl;
    QString f_sIndexFieldName;
    bool g_bIsNew = true;
    bool f_bModified = false;
    bool f_bBillRed = false;
    bool f_bHasSnapshot = false;

    // Header
    QLabel* lblTitle;
    QLabel* lblType;
    QLineEdit* edtType;
    QLabel* lblCode;
    QLineEdit* edtCode;
    QLineEdit* edtNM;
    QLabel* lblBillID;
    QLineEdit* edtBillID;
    QLabel* lblLoca;
    QLineEdit* edtLoca;
    QLabel* lblDate;
    QDateEdit* edtDate;
    QLabel* lblID;
    QLineEdit* edtID;
    QFrame* shpState;
    QLabel* lblState;
    // Below the grid
    QLabel* lblSumCaption;
    QLineEdit* edtTotaBig;
    QLabel* lblQtySum;
    QLabel* lblSum;
    QLabel* lblDes;
    QPlainTextEdit* edtDes;
    QLabel* lblTabNM;
    QLineEdit* edtTabNM;
    QLabel* lblDeliver;
    QLineEdit* edtDeliver;
    QLabel* lblManager;
    QLineEdit* edtManager;
    QLabel* lblAccept;
    QLineEdit* edtAccept;
    QLabel* lblEditDate;
    QLabel* lblStatusCaption;
    QLabel* lblBillStatus;

    QToolButton* btnDelete;
    QToolButton* btnConfirm;
    QToolButton* btnNowPage;
    QToolButton* btnCopy;
    QToolButton* btnPaste;
    QToolButton* btnExport;

    QMenu* PopupMenu1;
    QAction* popNew;
    QAction* popSave;
    QAction* popRefresh;
    QAction* popDelete;
    QAction* popConfirm;
    QAction* popFirst;
    QAction* popPrior;
    QAction* popNext;
    QAction* popLast;
    QAction* popNowPage;
    QAction* popCopy;
    QAction* popPaste;
    QAction* popCopyRow;
    QAction* popPasteRow;
    QAction* popUndoPaste;
    QAction* popLocate;
    QAction* popPrint;
    QAction* popPageSetup;
    QAction* popExport;
    QAction* popExit;

    // Hooks
    virtual void ClearBill();
    virtual void LoadBill(const QString& billNo) { Q_UNUSED(billNo); }
    virtual void RecalcTotals();
    // May the cursor leave the grid's current cell? The default treats the
    // lines as goods lines.
    virtual bool ValidateCell();
    // A cell as a refusal names it: "第1行" and its column's title (title
    // when the grid shows none).
    QString cellLabel(int col, int row, const QString& title) const;
    virtual void LookupHeaderField();
    virtual void GotoBill(const QString& where);
    // The number browsing starts from, and the rows it visits (all by default).
    virtual QString ShownBillNo() const;
    virtual SqlCondition NavFilter() const { return {}; }

    // Commands
    // False when refused (rights) or cancelled at the question.
    virtual bool btnNewClick();
    virtual void btnSaveClick();
    virtual void btnRefreshClick();
    virtual void btnConfirmClick();
    void btnDeleteClick();
    void btnNowPageClick();
    void btnCopyClick();
    void btnPasteClick();
    void CopyRow();
    void PasteRow();
    void UndoPasteRow();
    virtual void btnPrintClick();
    virtual void btnPageSetupClick();
    void btnExportClick();
    void popExportClick();

    void SaveBillToFile(const QString& section);
    void LoadBillFromFile(const QString& section);
    int FindProviderCode(QString& text);
    // Builds the bill's report; previews it, or prints it when direct.
    bool PrintBill(bool direct);
    // Writes the bill into a new spreadsheet in the temporary folder and opens
    // it (SheetUi::OpenAfterExport); false, with a message, when not written.
    bool ExportToExcel(ZGrid* grid);
    QString LastExportPath() const { return m_lastExport; }

    QString CopySection() const { return QStringLiteral("复制") + objectName(); }
    // Applies the red (negative bill) look of f_bBillRed.
    void ApplyRedLook();
    // The state controls and buttons of a posted bill (read-only) or not.
    void ShowPosted(bool posted);

protected:
    void FormCreate() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void MarkModified() { f_bModified = true; }
    // Sends the grid a Tab, so the cell being edited is committed and checked.
    void CommitGridCell();
    // A bill with a taller header or footer: where the grid begins, the room
    // kept below it and the least width of the panel.
    void SetBillLayout(int gridTop, int footerHeight, int minWidth);
    // Puts a control below the grid (place: x, offset from the grid's bottom,
    // width, height), or moves one already there.
    void PlaceInFooter(QWidget* w, const QRect& place);

private:
    // The button's right, then a bill with lines; a refusal is told.
    bool mayOutput(QToolButton* button, const QString& emptyRefusal);
    void layoutPanel();
    QList<QWidget*> panelControls() const;
    QStringList currentRowCells() const;
    void setCurrentRowCells(const QStringList& values);
    bool validateGoodsCode(int row);

    // Controls below the grid: their place relative to the grid's bottom.
    QList<QPair<QWidget*, QRect>> m_footer;
    int m_gridTop = 104;
    int m_footerHeight = 124;
    QString m_lastExport;
};
