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
#include "BillStep.h"
#include "DialogHook.h"
#include "Globals.h"
#include "ListQuery.h"
#include "RowStatement.h"
#include "SaleLine.h"
#include "Spreadsheet.h"
#include "SqlCondition.h"
#include "TextKeyHash.h"
#include "fBase.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

class CachedTableModel;
class DataGrid;
class GoodsPrinter;
class RptReport;
class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QDateEdit;
class QDialog;
class QLineEdit;
class QFrame;
class QPushButton;
class TZEdit2;
class QKeyEvent;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;
class TZEdit;
class TfrmCreditLimit;
namespace StockOutPrints {
struct Footers;
}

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
    // The pay-type box of a kind whose header has one (PayTypeBox); null otherwise.
    QComboBox* edtPayType = nullptr;
    // The number prefix box of a kind that numbers by prefix (PrefixBox); null otherwise.
    QComboBox* edtBillPre = nullptr;
    // The code of the prefix chosen in edtBillPre; empty when none.
    QString BillPrefix() const;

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
    // A goods code typed into line row: the line filled; false when it is not.
    virtual bool EnterGoodsCode(int) { return false; }
    virtual void SetRedBill(bool Value);

    // Services.
    int FindGoodsCode(QString& Code);
    // After a goods search of typed text that found count goods: true when
    // one is taken; otherwise told (none) or the goods picker opened from the
    // typed text (several), and false.
    bool TakeGoodsMatch(int count, const QString& typed);
    // Barcode entry on a line: false, with a message and the line removed,
    // when the goods have no such size.
    bool ScannedSizeDefined(int row, const QString& code, const QString& sizeColumn);
    // The line other than row that holds the goods code; -1 when none. A
    // repeated scan counts there.
    int OtherLineOf(int row, const QString& code) const;
    // The goods code typed on line row with a terminal alias taken and, with
    // barcode entry (barcode), the size split off into sizeColumn ("Size1"
    // unless split); false when nothing is typed or TakeGoodsMatch refuses.
    bool TypedGoods(int row, QString& code, QString& sizeColumn, bool& barcode);
    // A scan of goods held on another line counts one more of sizeColumn
    // there, row removed, the line recalculated through recalc and made
    // current: true. False when no other line holds the goods.
    bool CountScanOnOtherLine(int row, const QString& code, const QString& sizeColumn,
                              const std::function<void(int)>& recalc);
    // TypedGoods for a line to fill: with barcode entry the size must be
    // defined, and a repeated scan counts on the line that holds the goods
    // (recalculated through recalc); false then, and when nothing is taken.
    bool TakeTypedGoods(int row, QString& code, QString& sizeColumn, bool& barcode,
                        const std::function<void(int)>& recalc);
    // The goods code of line row taken: sizeColumn "Size1" unless a barcode
    // gave one; with barcode entry the size must be defined, and a repeated
    // scan counts on the line that holds the goods (recalculated through
    // recalc). False when the line is not to be filled.
    bool TakeScannedLine(int row, const QString& code, QString& sizeColumn, bool barcode,
                         const std::function<void(int)>& recalc);
    // Line row filled quietly from the goods of code, in the header's
    // warehouse (barcode entry counting one of sizeColumn).
    void FillTypedGoods(int row, const QString& code, bool barcode, const QString& sizeColumn);
    // A typed line done: the footer summed and, after a scan, an empty line
    // ready for the next one. True.
    bool LineEntered(bool barcode);
    // The print menu of a stock-out, or "未入帐出货单不允许打印" where only a
    // bill in its final state prints (printable: it is) and it is not.
    void PopOutPrintMenu(bool printable);
    // A size column's field (upper case): SIZE1 .. SIZE20.
    static bool IsSizeField(const QString& upper);
    // A key typed into a line of a stock-out that the line takes not: goods
    // typed where the bill comes from sales orders only, the bin, a minus in
    // a size where refuseMinus; told where it says why. True when used up.
    bool RefusedOutLineKey(QKeyEvent* key, bool refuseMinus);
    // The stock on hand of line row's goods, colour and pack in its
    // warehouse, for a line with a goods code: where warns(code, qty, stock)
    // holds it is shown on the line and told, never refused.
    void WarnOfLineShortage(int row, const std::function<bool(const QString& code, Money qty, Money stock)>& warns);
    // Lines may be added and typed (not a posted, void or audited bill).
    bool LinesTakeTyping() const;
    // An empty line at the end (unless one is there), its goods code current.
    virtual void AppendEmptyRow();
    // The goods code column, or the first shown column without one.
    int CodeColumn() const;
    // Hands the text of the line grid's open editor to the lines and closes it.
    void CommitOpenEditor();
    // A posted, void or audited bill's lines take no typing.
    void SetLinesEditable(bool editable);
    void RefreshLineStock();
    // The current line of data (qryList) with insertStatement (UList); the
    // header is InsertRecordBySQL(qryBill, 0, UBill).
    bool InsertRecordBySQL(CachedTableModel* data = nullptr, int row = -1, const QString& insertStatement = QString());
    void UniteLines(CachedTableModel* query = nullptr);

    // The size columns of line row spread from its pack, quietly.
    void SpreadLinePackSizes(int row);
    // lines appended quietly, each numbered (RCount) as the grid shows it;
    // the last row appended, -1 for none.
    int AppendLines(const QList<QVariantMap>& lines);
    // After an import into the lines: the bill modified, the footer summed,
    // line current (when there are lines) made current and followed up.
    void ShowImportedLines(int current = 0);

    // A field of line row as text; a field set quietly where the lines have it.
    QString LineText(int row, const char* field) const;
    void SetLineField(int row, const char* field, const QString& value);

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
    // The line warehouse picker: the code and name put into the line
    // columns LineLocateColumns names for the focused cell.
    virtual void dbgrdDataEditButtonClick();
    // The line columns of the warehouse code and name for the focused cell.
    virtual QPair<QString, QString> LineLocateColumns() const;
    void btnRefreshClick();
    void popInsertNewRowClick();
    void popUniteClick();
    void NCopyAndInsertClick();
    void fCopyAndAppendClick();
    virtual void btnNewClick();
    virtual void btnSaveClick() {}
    virtual void btnPrintClick() {}
    // Paging: a bill kind that pages gives the shown bill's neighbour in
    // number order (empty when there is none) and loads a bill by number.
    virtual QString NeighbourBill(BillStep) { return {}; }
    virtual void LoadBill(const QString&) {}
    void btnFirstClick() { navigate(BillStep::First); }
    void btnPreviewClick() { navigate(BillStep::Prior); }
    void btnNextClick() { navigate(BillStep::Next); }
    void btnLastClick() { navigate(BillStep::Last); }
    void navigate(BillStep step);
    virtual void qryListAfterScroll() {}
    // Ctrl+H anywhere in the window: the stock query window, once the program binds it.
    virtual void OpenStockList();
    // The button column as wide as its widest button: a wide header must not
    // squeeze it below its captions.
    void FitButtonPanel();


    // ---- grid layout, footer, price rights, stock panel, menus, closing, export

    QToolButton* btnFormSet;
    QToolButton* btnExport;

    // The stock side panel under the line grid: hidden unless a window shows it.
    QSplitter* A_sStockList;
    QWidget* A_pStockList;
    QWidget* A_pStockInformation;
    QToolButton* A_sbShowRigth;
    QToolButton* A_sbShowLeft;
    QCheckBox* chkLocateIDOnly;
    DataGrid* A_grdStockList;
    CachedTableModel* A_qryStockList;

    // PM1 (besides the line items above and the copy and import items
    // below), in menu order; "保存" is bound by the bill windows.
    QAction* menuStockList;
    QAction* popSave;
    QAction* popNew;
    QAction* popFormat;
    QAction* popSetup;
    QAction* popPrintBill;
    QAction* popFirst;
    QAction* popPrior;
    QAction* popNext;
    QAction* popLast;
    QAction* popExit;
    QAction* NAutoListNeEx;
    QAction* N100000;
    QAction* N200000;
    QAction* N300000;
    // The print button's menu; "打印" and "模板设置" are bound by the bill windows.
    QMenu* PrintMenu;
    QAction* popPrint;
    QAction* popTemplate;
    QAction* popStockList;

    // The rights that show the price columns of a bill, and what they show.
    static const QList<PriceRight>& BillPriceRights();

    // Builds Grid's columns from layout FrmID; its total columns go to
    // FooterTotalColumns[Slot] (indexes into Grid->columns()).
    void LoadGridColumns(const QString& FrmID, CachedTableModel* DataSet, DataGrid* Grid, int Slot);
    // The line count in the first shown column, the sums of the slot's columns.
    void UpdateFooterTotals(CachedTableModel* DataSet, DataGrid* Grid, int Slot);
    // The footer of the line grid's column of FieldName ("0" when empty, ""
    // when no column shows it).
    QString GetFooterValue(const QString& FieldName) const;
    // Never makes a column writable again.
    void SetColumnsReadOnly(const QStringList& Names);
    void ShadeColumns(const QStringList& Names);
    // "Col0".. by column position; an empty width loads as 64, nothing is capped.
    void SaveColumnWidths(const QString& Key, const DataGrid* Grid);
    void LoadColumnWidths(const QString& Key, DataGrid* Grid);
    // Hides the price columns of Grid (default: the line grid) the user has no
    // right to see, and locks prices without "修改价格".
    void ApplyPriceRights(DataGrid* Grid = nullptr);
    void PrepareAfterOpen() override { ApplyPriceRights(); }
    // Whether the user may type prices: a super user, a window without
    // rights, or the right "修改价格".
    bool MayChangePrices() const;
    QStringList WithheldPriceFields() const override;
    // After a layout was loaded again: Names read-only, and "Price" and
    // "Discount" too unless the user may change prices.
    void LockReloadedColumns(QStringList Names);
    // A field of the line data that is not shown is not summed in the footer.
    void SetFieldVisible(const QString& field, bool visible);
    bool FieldVisible(const QString& field) const;
    // The stock grid's columns follow the line grid's widths.
    void AlignStockColumns();
    int StockPanelHeight() const { return m_stockHeight; }
    void SetStockPanelHeight(int height);

    virtual void btnFormSetClick();
    void btnExportClick();
    SheetResult ExportGrid();
    SheetResult ExportGridWithHeaders();
    SheetResult ExportGridPlain();
    // The visible line columns as a sheet: with their title levels and footer,
    // or plain (one caption row, no footer).
    SheetExport GridSheet(bool withHeaders) const;
    void PanelContentMouseDown(Qt::MouseButton button);
    void dbgrdDataMouseDown(Qt::MouseButton button);
    void dbgrdDataColWidthsChanged();
    void dbgrdDataColEnter();
    void A_sbShowRigthClick();
    void A_sbShowLeftClick();
    void A_grdStockListDblClick();
    void chkLocateIDOnlyClick();
    void N100000Click();
    void N200000Click();
    void N300000Click();
    void NAutoListNeExClick();
    // The layout window for frmId; the dialog result (1: saved).
    virtual int OpenFormatSetting(const QString& frmId);

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    void buildLayoutParts();
    void setupStockPanel();
    void updatePopupState();
    QSet<QString> m_hiddenFields;
    // GridColumns' answers (is a field one of the grid's columns) for the column names they were found in.
    mutable QStringList m_listedFor;
    mutable TextKeyMap<bool> m_listed;
    // The stock grid's total columns: its slot 0 is the line grid's too.
    QList<int> m_stockTotals;
    bool m_priceRightsApplied = false;
    int m_stockHeight = 100;
    // Line column widths by lower-case field, kept across a reset of the lines.
    QHash<QString, int> m_lineWidths;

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
    // One sheet row put into a new line of grid's lines, field by field: the
    // reason the window refused it (what it told, or that the line names no
    // goods), the line then removed; empty when the line came in.
    QString ImportSheetLine(DataGrid* grid, const QStringList& fields, const QStringList& values);
    void N116Click();
    void menuDataSetLocateClick();

    static bool GetPromotionPrice(const QString& LocateID, const QString& Code, const QString& DateText, Money& Price);
    static int FindCustomerCode(QString& Code);
    // True when DataSet has a field named FieldName, in any case.
    static bool DataSetHasField(const QString& FieldName, const CachedTableModel* DataSet);

    // Whether the shown bill's state lets the button act; a button whose
    // function the window does not perform yet stays disabled regardless.
    bool StateAllows(const QToolButton* button) const { return m_stateAllowed.value(button, false); }

protected:
    // True while a loaded header is put into the edits: their change handlers
    // leave the lines and the other edits alone.
    bool m_showingHeader = false;
    // A header control and the header column it shows.
    struct Bound {
        QString column;
        QWidget* control;
    };
    QList<Bound> m_bound;
    // The header edits whose picker LookupHeaderField opens.
    QList<QWidget*> m_pickEdits;
    // A header event over m_pickEdits: a double-click, or F2 on a bill that
    // may change, opens the picker; Enter moves on unless entered(the edit)
    // is false. True when the event is used up.
    bool HeaderPickEvent(QObject* watched, QEvent* event, const std::function<bool(QWidget*)>& entered = {});
    // A double-click on any line edit of the header opens its picker
    // (LookupHeaderField); true when the event is used up.
    bool HeaderEditDoubleClicked(QObject* watched, QEvent* event);
    // The bound controls show the header row.
    void ShowBoundHeader();
    // The bound controls show the header row, or fresh for a new bill.
    void ShowBoundHeader(const QVariantMap& fresh);
    // 新单 of a window that gives the steps below: the empty bill, the number
    // edit free and empty, the window's defaults, the buttons of no state.
    // Nothing without the button's right.
    void StartNewBill();
    // Opens the header and the lines of number again and shows the header.
    virtual void ReopenBill(const QString&) {}
    // What a new bill starts with besides an empty number.
    virtual void NewBillDefaults() {}
    // The lock, the state label and the buttons for the bill's state.
    virtual void ShowBillState(const QString&) {}
    // A bill posted or void is locked under its state, and confirm, 保存 and
    // 刷新 are off; any other state leaves them on.
    void ShowPostedState(const QString& state, const QString& posted, const QString& voided, QToolButton* confirm);
    // A changed field of line row that the bill takes (a field, a line, a
    // bill that is not locked).
    bool LineFieldTakesChange(int row, const QString& field) const;
    // 确认入帐's number: the stored bill's; empty when the user lacks the
    // right or the bill is new (told to save first).
    QString PostableNumber();
    // The header's KeyFieldName as read; empty when there is no header row.
    QString ShownNumber() const;
    // The stored number of the shown bill; empty for a new one.
    QString StoredNumber() const { return IsNewBill ? QString() : ShownNumber(); }
    // Buttons of functions the window does not perform yet.
    QSet<const QToolButton*> m_pendingButtons;
    // Records whether the state lets button act and enables it accordingly.
    void AllowButton(QToolButton* button, bool on);
    // A goods code typed into line row entered (a failed statement was
    // told) and the picker's first-match choice used up.
    void GoodsCodeTyped(int row);
    // 保存 may go on: the user has its right; the same goods are united
    // first when chkUniteGoods asks it.
    bool SaveMayStart();
    // The number save gives; empty after a failed statement (shown and
    // logged: nothing was kept) or a quantity or amount out of range (told),
    // and, save not run, while a line names no goods (LinesNameGoods).
    QString SavedNumber(const std::function<QString()>& save);
    // Every line of lines with a code or a count names its goods (MatID);
    // otherwise the first that does not is told by its line number, and false.
    static bool LinesNameGoods(const CachedTableModel& lines);
    // False for a bill whose lines may be free texts (fees): SavedNumber then
    // keeps lines that name no goods.
    virtual bool LinesNeedGoods() const { return true; }
    // The box of the field a check of the bill refused (failed), focused.
    template <class Field>
    static void FocusField(Field failed, std::initializer_list<std::pair<std::type_identity_t<Field>, QWidget*>> boxes)
    {
        for (const auto& [field, box] : boxes)
            if (field == failed)
                box->setFocus();
    }
    // A stored bill whose header row the window has read: its rows again
    // (ReopenBill), the price rights, the current line's follow-ups, the
    // number fixed and the stored state shown, nothing modified.
    void ShowLoadedBill(const QString& number);
    // After a save that gave number: the stored bill read again (ReopenBill),
    // its number fixed, the save told.
    void ReopenSavedBill(const QString& number);
    // The bill saved under number shown again and the save told; nothing
    // for an empty number (the window keeps what was typed).
    void ShowSavedBill(const QString& number);
    // Runs a picker dialog; tests answer it instead.
    virtual void ExecPicker(QDialog* dialog);
    // A list picker over table: the value of keyField of the row picked
    // (empty when none), its columns titled by titles over fields.
    QString PickFromList(const QString& caption, const QString& keyField, const QString& nameField, int returned,
                         const QString& table, const QStringList& titles, const QList<int>& fields);
    // The memos a print sets on the layout it loads.
    using PrintMemos = QList<QPair<QString, QString>>;
    // A print of the saved bill into printer's slot: refused without the
    // right, told for a bill not saved yet; prepare fills report and the
    // memos under the wait cursor (false, or a failed statement: no print).
    void PrintSavedBill(const GoodsPrinter& printer, RptReport& report, const QString& slot,
                        const std::function<bool(PrintMemos& memos)>& prepare);
    // 模板设置 of a print into printer's slot: refused without the right;
    // prepare fills report and the memos (a failed statement leaves them),
    // then the designer opens.
    void DesignBillTemplate(const GoodsPrinter& printer, RptReport& report, const QString& slot,
                            const std::function<void(PrintMemos& memos)>& prepare);
    // The printer of the line grid's prints, headed titlePrefix; with
    // suffixedValue a slot's value name carries the slot's suffix too.
    GoodsPrinter LinePrinter(const QString& titlePrefix, bool suffixedValue);
    // The print button runs btnPrintClick alone: a kind whose print menu
    // may be refused opens it from there.
    void PrintButtonAsksFirst();
    // The page-setup button becomes 退货, the forced return of a stock-out;
    // the locate button goes.
    void ShowForcedReturnButton();
    // The stock-out (MatOut with its MatOutList lines) a sale window edits:
    // the inserts over headerColumns and lineColumns, the empty bill opened
    // in the layout OutList.
    void OpenEmptyStockOut(const QStringList& headerColumns, const QStringList& lineColumns);
    // 格式 of a stock-out's lines: the layout OutList edited, its read-only
    // columns locked again once reloaded.
    void EditOutListLayout();
    // 审核 and its like on the stored stock-out bill: refusal(number) told
    // when it says why not, the user asked ("确认出货单" + number +
    // question), step(number, user) run. True when the step went through.
    bool ConfirmedBillStep(QToolButton* button, const std::function<QString(const QString& number)>& refusal,
                           const QString& question,
                           const std::function<bool(const QString& number, const QString& user)>& step);
    // The line grid's footers a stock-out print reads.
    StockOutPrints::Footers LineFooters() const;
    // 系统参数设置 of a sale: the options window (ShowSystemOptions) for a
    // user who passes the function "UserSetup"; a refusal is told.
    void NSysConfigClick();
    // The options window, as the menu's entry opens it.
    virtual void ShowSystemOptions();
    // A sale's customer edit left with customer: the customer's credit
    // (ShowCustomerCreditDialog), unless the bill is red, the option
    // OptAutoMaxSale is off or no customer is given.
    void CustomerLeft(const QString& customer);
    virtual void ShowCustomerCreditDialog(const QString& customerId);
    // Shows the filled credit dialog modally.
    virtual void ExecCreditDialog(TfrmCreditLimit* dialog);
    // Enter in the number edit (a new bill's typed number must be free in
    // table) or in the customer edit (the typed text resolved to one
    // customer, or the picker); false keeps the focus.
    bool HeaderCodeEntered(QWidget* w, const QString& table, QLineEdit* customer = nullptr);
    // The header panel's grid, and a field placed on it in block across row.
    QGridLayout* HeaderGrid() const;
    void PlaceHeaderField(int row, int block, const QString& caption, QWidget* code, QWidget* name = nullptr);
    // edtPayType made: editable, with the four pay types.
    QComboBox* PayTypeBox();
    // edtBillPre made: on showing it offers the user-defined prefixes or the
    // fixed one (fixedName) by the option OptUseAutoPre, the one last chosen
    // selected; closing remembers the choice.
    QComboBox* PrefixBox(std::function<QList<QPair<QString, QString>>()> prefixes,
                         std::function<QString()> fixedName);
    // With focused in edtPayType: the pay-type picker, its name put into the
    // box, and true. A kind lists code and name unless nameOnly.
    bool PickPayType(QWidget* focused, bool nameOnly = false);
    // The insert statements of header and line (UBill, UList) over the
    // described tables, naming the columns a save writes.
    void DescribeInserts(const QString& headerTable, const QStringList& headerColumns, const QString& lineTable,
                         const QStringList& lineColumns);
    // The empty bill opened (ReopenBill) and its line grid laid out by
    // layout, readOnly columns locked, with the widths the user left when
    // userWidths.
    void OpenEmptyBill(const QString& layout, const QStringList& readOnly = {}, bool userWidths = true);
    // The number of the bill of kind (the single bill picker) the user
    // picked; empty when none.
    QString PickSourceBill(const QString& kind);
    // A field typed into sale line row, by its upper-case name: a price,
    // discount or amount goes through price, whose messages are told once
    // the footer is summed; a field that recomputes the line (the retail
    // price only where retailPrice) goes through recalc. True when the
    // line's quantity is to be checked against the stock now (not after a
    // typed amount); false too for any other field.
    bool SaleLineTyped(int row, const QString& upper, bool retailPrice,
                       const std::function<QStringList(SaleLine::LineEdit)>& price,
                       const std::function<void(int)>& recalc);
    // A header edit of the window's own; a name edit only shows (read-only, disabled).
    TZEdit* HeaderEdit(const char* name, bool readOnly = false);
    TZEdit* HeaderNameEdit(const char* name);
    // A code tree window of Tree opened as a picker: the code picked (empty
    // when none).
    template <class Tree>
    QString PickFromTree()
    {
        Tree w(this);
        w.f_bPickMode = true;
        ExecPicker(&w);
        return gDialog.PickedValue;
    }
    // The staff picker: the name picked (empty when none).
    QString PickStaff(bool withCodes = true);
    // The header picker of the focused control: pick(focused) gives what the
    // focused line edit takes (empty: nothing, or the picker has filled its
    // controls itself). Nothing on a locked bill; a failed look-up is nothing.
    void PickHeaderField(const std::function<QString(QWidget* focused)>& pick);
    // A change typed into code shows lookup(code's text) in name; a failed
    // look-up leaves it. Nothing while the header is shown or skip() holds.
    void BindHeaderName(QLineEdit* code, QLineEdit* name, std::function<QString(const QString&)> lookup,
                        std::function<bool()> skip = {});
    // The header warehouse (edtLocateID) named through lookup and put onto
    // every line (a line's own bin kept when keepBins; only a warehouse with
    // a name when namedOnly), the current line chosen again when keepLine.
    void ShowHeaderLocate(const std::function<QString(const QString&)>& lookup, bool keepBins, bool keepLine,
                          bool namedOnly = false);
    // Whether the header warehouse may be saved by the user: a super user,
    // or one mayUse lets use it; otherwise told, and false.
    bool HeaderLocateSavable(const std::function<bool(const QString& userId, const QString& locateId)>& mayUse);
    // The warehouse picker for the focused one of edits; nothing elsewhere.
    void PickHeaderLocate(const QList<QLineEdit*>& edits);
    // The stored header columns as read, overlaid by what the bound controls
    // show, with the fill date and, for a stored bill, its number.
    DataRow BoundHeaderRow(const QStringList& columns) const;
    // The header and the lines of a bill read again (the lines quietly and,
    // when numbered, with their line numbers for the grid).
    void OpenBillRows(const SqlCondition& header, const SqlCondition& lines, bool numbered = false);
    // The state label (shown with label while locked), the lines' typing and,
    // for a locked bill, the caller told that the bill is settled.
    void ShowStateLock(const QString& label, bool locked);
    // 格式 of the line grid: the layout edited and, once saved, loaded again
    // (the column widths kept when keepWidths) and reloaded() run; the frozen
    // columns and the stock grid's following held meanwhile, the price
    // rights applied again.
    void EditLineLayout(const QString& layout, bool keepWidths, const std::function<void()>& reloaded = {});
    // 确认入帐 of the saved bill number: refusal() tells why not (empty: go
    // on), the user is asked (a posted bill is taken back only by undoneBy),
    // post() posts. True when posted; every outcome is told, other
    // workstations in the way by their own sentence.
    bool ConfirmPosting(const QString& undoneBy, const std::function<QString()>& refusal,
                        const std::function<bool()>& post);
    // 确认入帐 of the stored bill (PostableNumber) that a red bill takes
    // back: postedText refuses a bill posted(number) finds posted already,
    // post(number) posts. The number posted; empty when it was not.
    QString PostStoredBill(const QString& postedText, const std::function<bool(const QString&)>& posted,
                           const std::function<bool(const QString&)>& post);

private:
    void buildCopyAndImports();
    // Insert, Down on the last line, or a code typed into the empty grid
    // starts a line; true when the key is used up.
    bool startLineByKey(QKeyEvent* key, QWidget* watched);
    // The grid the spreadsheet import and the frozen-column commands act on:
    // the focused one, else the line grid.
    DataGrid* focusedGrid();
    QHash<const QToolButton*, bool> m_stateAllowed;
    // Where PrefixBox's prefixes come from.
    std::function<QList<QPair<QString, QString>>()> m_prefixes;
    std::function<QString()> m_fixedPrefix;
};

// The questions of the imports, replaceable by tests.
namespace BillImportUi {
// The spreadsheet to import (empty: none chosen).
inline DialogHook<std::function<QString(QWidget* parent)>> ExcelPathAsker;
// The terminal window (shown modally; it sets gDialog.DialogConfirmed to 1
// once its rows are in CKMachine). Unset: the terminal import does nothing.
inline DialogHook<std::function<void(QWidget* parent)>> CKMachineDialog;
} // namespace BillImportUi
