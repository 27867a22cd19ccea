#pragma once
// TfrmCheckBill: the stocktaking bill window ("盘点单"), also the window of a
// stock-initialisation bill (initialisation mode). One CheckBill header, its
// CheckBillList lines with book and counted quantities side by side, the
// lines again in a second layout (dbgrdLocate), the missing-goods page and
// this workstation's kept terminal scan. Statements live in CheckBillData,
// the line arithmetic in CheckBillLines.

#include "CheckBillData.h"
#include "CheckBillLines.h"
#include "fNewBaseBill.h"

#include <QDate>
#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class TUCheckBill;

class TfrmCheckBill : public TfrmNewBaseBill {
    Q_OBJECT
public:
    explicit TfrmCheckBill(QWidget* parent = nullptr);
    ~TfrmCheckBill() override;

    // Header controls (the base holds number, date, warehouse and maker).
    TZEdit* edtDes;
    TZEdit* edtSeriesID;
    TZEdit* edtSeriesNM;
    QComboBox* cbxCheckType;
    QGroupBox* rgpFilter;
    QButtonGroup* rgpFilterButtons;
    QCheckBox* chknotZero;
    QCheckBox* chkNotShowZero;
    QCheckBox* chkMat;
    QCheckBox* chkLinkRow;

    // Pages and grids besides the line grid.
    DataGrid* dbgrdLocate;
    DataGrid* dbgrdBal;
    DataGrid* dbgrdBarCode;
    CachedTableModel* qryBal;
    CachedTableModel* qryBarCode;
    QWidget* tabBal;
    QWidget* tabBarCode;

    // The find panel.
    QFrame* PanelFind;
    QLineEdit* edtFind;
    QRadioButton* rbFindFromStart;
    QRadioButton* rbFindInside;
    QPushButton* btnFindOK;
    QPushButton* btnFindCancel;
    QPushButton* btnFindNext;
    QAction* popFind;
    QAction* popFindNext;
    QLabel* pProgress;

    QToolButton* btnConfirm;
    QToolButton* SpeedButton1; // 导入
    QToolButton* SpeedButton3; // 查找
    QToolButton* btnunite;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton2;
    QMenu* ImportMenu;

    std::unique_ptr<TUCheckBill> CheckPoster;
    // The workstation whose kept scan the window shows and empties.
    QString ComputerName;
    bool IniMode() const { return m_iniMode; }

    // Shows the stored bill (nothing for an empty number).
    void LoadBill(const QString& CheckID) override;
    // Makes the window the new stock-initialisation bill of fillDate.
    void SetIniMode(const QDate& fillDate);

    // The current line made consistent; the counted sizes from the pack.
    void RecalcRow() override;
    bool SpreadPackSizes(const QString& SizePrefix, const QString& QtyField) override;
    void RecalcCheckLine();
    bool SpreadPackToSizes();
    // The line without a code (appended when there is none) becomes current.
    void AppendBlankLine();
    void AppendEmptyRow() override { AppendBlankLine(); }

    void dsListDataChange(int row, const QString& field) override;
    bool dbgrdDataKeyPress(QKeyEvent* key) override;
    void dbgrdDataDblClick() override;
    // The warehouse ellipsis of a line: the base picker, then the line's stock rows again.
    void dbgrdDataEditButtonClick() override;
    void btnNewClick() override;
    void btnFormSetClick() override;
    // 删除: the current line on the first page, the current scan row on the third.
    void btnRefreshClick();
    // 保存: the bill, or on the scan page the kept scan.
    void btnSaveClick() override;
    // The content and home-warehouse checks of a save (refusals shown).
    bool ValidateCheckBill();
    // Replaces this workstation's kept scan by the scan grid's rows.
    bool SaveScannedDetail();
    // 合并数量 / 合并相同货品: equal lines merged into the first.
    void btnuniteClick();

    // The stock rows of the header's warehouse and category as lines (code
    // empty: every goods): the first into the current line when editCurrent,
    // else after the last line; counted 0 when clearCounted, else = book.
    void ImportStockRows(const QString& Code, bool EditCurrent, bool ClearCounted);
    // The goods of the warehouse with no line on the saved bill, counted = book.
    void ImportMissingGoods(const QString& Warehouse, const QString& Category);
    void popImportStockClick();    // 导入库存(实盘数清空)
    void popimportstockexClick();  // 导入库存(实盘数不清空)
    void popImportMMFClick();      // 导入档案
    void N2Click();                // 导入漏盘货品
    // 从Excel导入: the base's spreadsheet panel, into the lines.
    void popImportFromExcelClick();
    QAction* popImportStock;
    QAction* popimportstockex;
    QAction* popImportMMF;
    QAction* N2;

    void edtLocateIDChange();
    void rgpFilterClick();
    // The filter's index (0 all, 1 盈/亏, 2 盈, 3 亏).
    int FilterIndex() const;
    // True when the line is drawn red (a shortage).
    bool LineDrawnRed(int row) const;

    void SpeedButton3Click();
    void btnFindOKClick();
    void btnFindCancelClick();
    void btnFindNextClick();
    void pgeDataChange();

    // The footers of the line grids (over the lines the filter shows) and of the scan grid.
    void UpdateCheckFooters();

    // ---- posting and month balances
    // 入帐: the difference posting; a "全盘" bill is overwrite-posted.
    void btnConfirmClick();
    // 盘点入帐(覆盖库存): the counted lines replace the warehouse's stock.
    // withCards: the variant that writes stock cards, for every goods, and
    // asks nothing (no control offers it).
    void popConfirmAllClick(bool withCards = false);
    void popConfirmUpdateClick() { popConfirmAllClick(true); }
    // 更新月结结余 (the hidden button): the counted quantities into the month balances.
    void SpeedButton4Click();
    QAction* popConfirmAll;

    // ---- sheets and the missing-goods report
    enum class Sheet { Count, Blank, Missing };
    void PrintSheet(Sheet sheet);
    void DesignSheet(Sheet sheet);
    void N39Click() { PrintSheet(Sheet::Blank); }
    void N11Click() { PrintSheet(Sheet::Count); }
    void N3Click() { PrintSheet(Sheet::Missing); }
    void N40Click() { DesignSheet(Sheet::Blank); }
    void N13Click() { DesignSheet(Sheet::Count); }
    void N4Click() { DesignSheet(Sheet::Missing); }
    QAction *N39, *N11, *N3, *N40, *N13, *N4;
    // The page "漏盘报表"; false (told) for a bill not saved.
    bool LoadMissingGoods();

    // ---- terminal data and the scan page
    void popCkMachineClick();    // 导入盘点机: terminal rows into the scan page
    void N116CheckClick();       // 盘点机数据导入 (F10): terminal rows straight into the lines
    void popImportCMSumClick();  // 汇总导入盘点机明细(无暂存)
    void N37Click();             // 汇总导入盘点机明细(有暂存)
    void Excel1Click();          // 导入Excel盘点机明细
    void N7Click();              // 保存盘点机明细: as 保存 on the scan page
    void N8Click();              // 清空盘点机明细
    void N9Click();              // 删除一行
    void dsBarCodeDataChange(int row, const QString& field);
    void RecalcBarcodeLine();
    void AppendBlankBarcodeLine();
    // Double-click or F2 on the scan page: the goods picker; the picked codes
    // go into the current scan row and appended rows.
    void dbgrdBarCodeDblClick();
    // Return true when the key was swallowed.
    bool dbgrdBarCodeKeyPress(QKeyEvent* key);
    // The grid the spreadsheet panel writes into: "BarCode" for the scan grid.
    QString ExcelTarget;
    QMenu* PopupMenu2;
    QAction *popCkMachine, *popImportCMSum, *N37, *Excel1, *N7, *N8, *N9;

    // ---- book maintenance; reloadBill: the whole bill afterwards, not only its lines
    void ClearCountedClick(bool reloadBill = false) { clearQuantities(true, reloadBill); } // 把实盘数的值清零
    void ClearBookClick(bool reloadBill = false) { clearQuantities(false, reloadBill); }   // 把帐存数的值清零
    void RefreshBookClick(bool sync, bool reloadBill = false); // 刷新现有条目库存数 / 与现有库存完全同步
    void N33Click();                                 // 从货品档案更新成本
    void btnLocateClick();                           // 提取档案属性
    QAction *N35, *N28, *N29, *N30, *N33;

protected:
    void FormCreate() override;
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct GridSlot {
        DataGrid* grid;
        CachedTableModel* data;
        QString layout;
        QString widthKey;
        int slot;
    };
    void buildHeader();
    void buildPages();
    void buildFindPanel();
    void buildButtons();
    void showHeader();
    void setState(const QString& state);
    void setDefaults();
    QString NeighbourBill(BillStep step) override;
    void applyFilter();
    void lineReadOnlyColumns(bool withPacks);
    bool enterCode(int row);
    void findFrom(int row);
    QList<GridSlot> gridSlots() const;
    // The number of the stored bill shown; empty for a new one.
    QString storedNumber() const;
    // The stored number, once the right passes (else told) and the bill is
    // saved (else told); empty after a refusal.
    QString numberToPost(const QString& right);
    void reloadLines(bool wholeBill);
    void clearQuantities(bool counted, bool reloadBill);
    void buildCommands();
    // The kept scan replaced after the question.
    void askAndSaveScan();
    // A code typed, scanned or imported into the scan row: the goods filled in.
    void scanCodeEntered(int row);
    void pickScanGoods(int row);
    // The goods picker over the pending search; the first pick goes into row
    // of data, each other into the row append gives; reenter runs the entry
    // again for a code the row already holds.
    void enterPicks(CachedTableModel& data, int row, const std::function<void(int)>& reenter,
                    const std::function<int()>& append);
    GridSlot focusedSlot() const;
    void loadLayout(const GridSlot& s);
    // The stock imports' common steps: right, warehouse, page and question.
    void importStock(bool clearCounted);
    bool importAllowed();
    void placeRows(CheckBillData::StockImport request, bool editCurrent);
    // What a stock import of code into line row reads, by the header and the check boxes.
    CheckBillData::StockImport stockRequest(const QString& code, int row) const;
    // The fields a stock import leaves as the line holds them.
    QStringList importedFields() const;

    CheckBillLines m_checkLines;
    bool m_ready = false;
    bool m_iniMode = false;
    QDate m_iniDate;
    QString m_findText;
    QPoint m_dragFrom;
};
