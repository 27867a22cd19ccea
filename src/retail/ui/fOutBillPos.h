#pragma once
// TfrmOutBillPos: the office editor of the POS sales bills ("POS销售单"),
// MatOut rows marked IsPos with their MatOutList lines, as the cashier
// wrote them or as the office enters them. Statements and line pricing live
// in OutBillPosData, the prints' datasets and layouts in OutBillPosPrints;
// the window asks its questions and calls them.
//
// The till-side editor differs at the virtual hooks below (warehouse rule,
// out type, customer picker, goods fill, cost rule, colour look-up, the
// second derivation of a typed amount, RetailTotal, negative sizes, the
// save's rules and the prints' title and order).

#include "Money.h"
#include "OutBillPosData.h"
#include "OutBillPosPrints.h"
#include "fNewBaseBill.h"

#include <QHash>
#include <QSet>
#include <memory>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QToolButton;
class RptReport;
class TUOutBill;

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
    TZEdit* DBEditEh6; // InManager, filled by posting
    QCheckBox* chkValueAdd;

    QToolButton* btnConfirm;
    QToolButton* btnCheck;
    QToolButton* btnOutCheck;
    QToolButton* SpeedButton2; // "装箱差异"
    QAction* popIn;
    // The print menu: the five prints, their templates, the variables' help.
    QAction* N11;
    QAction* N2;
    QAction* N5;
    QAction* N8;
    QAction* N6;
    QAction* N13;
    QAction* N3;
    QAction* N4;
    QAction* N9;
    QAction* N7;
    QAction* N1;
    // The six colour columns of the last "打印三".
    QStringList ColourSlots;
    QAction* NSysConfig;

    std::unique_ptr<TUOutBill> OutPoster;

    // Shows the stored bill (nothing for an empty number).
    void LoadBill(const QString& MatIOID) override;
    void LookupHeaderField() override;
    void btnNewClick() override;
    void btnSaveClick() override;
    // The checks before a save; false after a refusal (told, focus moved).
    bool ValidateBill(OutBillPosData::SaveRequest& request);
    void btnCheckClick();
    void btnOutCheckClick();
    void btnConfirmClick();
    void SpeedButton2Click();
    // "打印": the print menu, unless unposted bills may not print.
    void btnPrintClick() override;
    void PrintBill(OutBillPosPrints::Print print);
    void DesignTemplate(OutBillPosPrints::Print print);
    void N1Click();

    // Header edit events.
    void edtLocateIDChange();
    void edtCustomerIDChange();
    void edtCustomerIDExit();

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

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    // The header takes OptPosOutTypeID when shown and on "新单".
    virtual bool AppliesPosOutType() const { return true; }
    // The save follows the till-side rules (SaveRequest::tillSide).
    virtual bool SavesTillSide() const { return false; }
    // The title of a print before the template's file name, and its line order.
    virtual QString PrintTitle() const { return QStringLiteral("通用报表 - "); }
    virtual OutBillPosPrints::LineOrder PrintLineOrder() const { return OutBillPosPrints::LineOrder::Office; }

private:
    void buildHeader();
    void buildButtons();
    void setDefaults(bool atCreation);
    void ReopenBill(const QString& number) override;
    void NewBillDefaults() override;
    void buildPrints();
    // "审核" and "财务审核": the refusal, the question, the state step.
    void auditStep(QToolButton* button, QString (*refusal)(const QString&), const QString& question,
                   bool (*step)(const QString&, const QString&), const QString& userColumn, const QString& state);
    OutBillPosData::SaveRequest saveRequest() const;
    // The datasets of a print put into report.
    void prepareDatasets(OutBillPosPrints::Print print, RptReport& report);
    void showHeader();
    void ShowBillState(const QString& state) override;
    QString NeighbourBill(BillStep step) override;
    bool EnterGoodsCode(int row) override;
    void fillSale(int row);
    QList<bool> sizeShown() const;
    OutBillPosData::LineValues lineValues(int row) const;
    void setLineValues(int row, const OutBillPosData::LineValues& v);
    void refreshLineStock(int row);
    void warnOfShortage(int row);

};
