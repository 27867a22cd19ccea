#pragma once
// TfrmInBill: the stock-in bill window ("入库单"; as a return to the provider
// red and captioned "次品退厂"). One MatIN header, its MatINList lines and
// their size rows; "入帐" hands the saved bill to TUInBill. Statements live
// in InBillData. The fee bill is a subclass: the points where it differs are
// the virtual functions under "Points a subclass changes".

#include "InBillData.h"
#include "RowStatement.h"
#include "SqlCondition.h"
#include "ReportTemplate.h"
#include "fNewBaseBill.h"

#include <QDateTime>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class RptReport;
class PostingPrompt;
class TUInBill;

class TfrmInBill : public TfrmNewBaseBill {
    Q_OBJECT
public:
    explicit TfrmInBill(QWidget* parent = nullptr);
    ~TfrmInBill() override;

    // Header controls (the base holds the number, date, warehouse and entered-by).
    TZEdit* edtInTypeID;
    TZEdit* edtInTypeNM;
    TZEdit* edtProviderID;
    TZEdit* edtProviderNM;
    TZEdit* edtDes;
    QLabel* lblPO;
    TZEdit* edtPoPaper;
    TZEdit* edtPurchaser;
    TZEdit* edtManager;
    TZEdit* edtAcceptNM;
    // Present and saved, not shown.
    TZEdit* edtPayTotal;
    QDateEdit* dtPayDate;
    QComboBox* cmbINKind;
    TZEdit* edtLinkNM;
    TZEdit* edtTel;
    TZEdit* edtShipAddress;
    TZEdit* edtSubjectID;
    TZEdit* edtSubject;
    QCheckBox* chkValueAdd;
    QCheckBox* chkTax;

    QToolButton* btnConfirm;
    // "导入": the purchase-order import.
    QToolButton* SpeedButton1;
    // The label options panel "打印选项" and the print menu's items.
    QFrame* PanelQty;
    QCheckBox* chkSize;
    QPushButton* btnSizeOK;
    QPushButton* btnSizeCancel;
    QAction *N11, *N23, *N1, *N13, *N24, *N2;

    std::unique_ptr<TUInBill> InBillPoster;
    bool OrderImported = false;
    QDateTime PickerBeginDate, PickerEndDate;
    QString PickerBillIds, PickerSOID, PickerProvider;

    // Shows the stored bill (nothing for an empty number).
    void LoadBill(const QString& MatIOID) override;

    void LookupHeaderField() override;
    void dsListDataChange(int row, const QString& field) override;
    bool dbgrdDataKeyPress(QKeyEvent* key) override;
    void btnNewClick() override;
    void btnSaveClick() override;
    void btnConfirmClick();
    void btnFormSetClick() override;
    void chkTaxClick();

    // Purchase-order import: the picker, then the import of the picked lines.
    void edtPoPaperDblClick();
    void ImportOrderLines();
    // Labels: the queue from the lines, then their preview.
    void FillBarcodeQueue();
    void btnSizeOKClick();
    // "单据打印1" / "单据打印2" and the three template designers.
    void N11Click();
    void N23Click();
    void N13Click();
    void N24Click();
    void N2Click();

    // False (after the message, focus on the field) when the bill may not be saved.
    virtual bool CheckBeforeSave();
    // With a purchase-order prefix only lines with a code count.
    bool HasGoodsLines() const;

    void edtLocateIDChange();
    void edtProviderIDChange();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    QString LastPriceProviderId() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // ---- Points a subclass changes
    // Posts the saved bill; false after a refusal that has been told.
    virtual bool PostSavedBill(const QString& matIoId);
    // Draws a number inside the save's transaction; empty after a refusal.
    virtual QString DrawBillNo();
    // The line query of a bill and its grid layout.
    virtual SqlCondition LineQuery(const QString& matIoId) const;
    virtual QString LineLayoutId() const;
    // A typed code that matches no goods.
    virtual void GoodsCodeNotFound(int row, const QString& code);
    // The bills navigation pages over.
    virtual InBillData::LineKind PagedKind() const { return InBillData::LineKind::StockIn; }
    // The header as the save writes it, from the controls and the carried columns.
    virtual void PrepareHeaderForSave(DataRow& header) const;
    // The save tests the warehouse (and the user's right to it) and the stock-in type.
    virtual bool HeaderNeedsWarehouse() const { return true; }
    // The warehouse of a new bill, at creation and on "新单".
    virtual QString NewBillLocate(bool atCreation) const;
    // The amount paid shows without its sign (a red bill stores it negative).
    virtual bool PayTotalShownUnsigned() const { return true; }
    // A goods line counts one piece as it is entered and takes the goods' provider.
    virtual bool LinesCountPieces() const { return true; }
    // The title of the print and template windows, before the template's name.
    virtual QString ReportTitle() const { return QStringLiteral("通用报表 - "); }
    // The prompt the window's posting objects speak through.
    PostingPrompt* PostingPromptOf() const { return m_prompt.get(); }

    // The header row the controls and the header buffer make.
    DataRow HeaderRow() const;
    // Reopens the header and the lines of number and shows the header.
    void ReopenBill(const QString& number) override;

private:
    void buildHeader();
    void buildPrints();
    void printBill(const RptTemplate& builtIn, const QString& suffix);
    void designBill(const RptTemplate& builtIn, const QString& suffix);
    void applyOrderHeader();
    void setDefaults(bool atCreation);
    void showHeader();
    void ShowBillState(const QString& state) override;
    void NewBillDefaults() override { setDefaults(false); }
    QString NeighbourBill(BillStep step) override;
    bool EnterGoodsCode(int row) override;
    QList<QWidget*> m_codeEdits;
    std::unique_ptr<PostingPrompt> m_prompt;
};
