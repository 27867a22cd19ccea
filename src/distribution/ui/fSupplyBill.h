#pragma once
// TfrmSupplyBill: the supply bill window ("配货单"): goods sent from an out
// warehouse to a shop's in warehouse. One Supply header and its SupplyList
// lines, held in the base's header and line rows until 保存 writes them.
// Statements and rules live in SupplyBillData.

#include "RowStatement.h"
#include "fNewBaseBill.h"

#include <QPointer>
#include <QString>

class QAction;
class QDialog;
class QPushButton;
class RptReport;
struct RptTemplate;

class TfrmSupplyBill : public TfrmNewBaseBill {
    Q_OBJECT
public:
    explicit TfrmSupplyBill(QWidget* parent = nullptr);
    ~TfrmSupplyBill() override;

    // Header controls besides the base's number, date, out warehouse (edtLocateID,
    // its name edtLocateNM) and maker.
    TZEdit* edtlocateIDIn;
    TZEdit* edtLocateINNM;
    TZEdit* edtDes;
    TZEdit* edtManager;
    TZEdit* edtCheckNM;
    TZEdit* edtConfirmNM;
    TZEdit* edtSignNM;
    TZEdit* edtGMCheck;

    // Workflow buttons: 审核, 财务审核, 仓库签发 and 门店签收 in the button panel, 总经理审核
    // above the grid, 引入补货申请单 in the header.
    QToolButton* btnConfirm;
    QToolButton* btnOutCheck;
    QToolButton* btnBox;
    QToolButton* btnSign;
    QToolButton* SpeedButton1;
    QPushButton* btnGMCheck;
    QPushButton* Button1;
    // The print menu: 打印, 打印2, 模板设置, 模板设置2.
    QAction* N11;
    QAction* N117;
    QAction* N13;
    QAction* N118;

    // The replenishment requests whose lines the bill took over.
    QStringList RequestNos;

    // Shows the bill with that number, or a new bill when there is none.
    void LoadBill(const QString& POID);
    // The number as the header shows it ("<新配货单>" for a new bill).
    QString BillNo() const;

    void btnNewClick() override;
    void btnSaveClick() override;
    void btnFormSetClick() override;
    void LookupHeaderField() override;
    void dsListDataChange(int row, const QString& field) override;
    bool dbgrdDataKeyPress(QKeyEvent* key) override;

    // The checks before a save; false (told, focus on the field) refuses it.
    bool ValidateBill();

    void edtLocateIDChange();

    void btnConfirmClick();
    void btnOutCheckClick();
    void btnGMCheckClick();
    // 仓库签发: the issue window at this bill.
    void btnSignClick();
    // 扫描装箱: a new packing window on the bill at every press.
    void btnBoxClick();
    // 门店签收: the shop signing window at this bill.
    void SpeedButton1Click();
    void Button1Click();
    void N11Click();
    void N117Click();
    void N13Click();
    void N118Click();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildWorkflow();
    void printBill(const RptTemplate& builtIn, const QString& suffix, const QStringList& memos);
    void designBill(const RptTemplate& builtIn, const QString& suffix);
    void reopen(const QString& poid);
    void ReopenBill(const QString& number) override;
    void showHeader();
    void showState();
    void startNewBill();
    DataRow headerRow() const;
    bool EnterGoodsCode(int row) override;
    QString headerValue(const QString& column) const;

};

// The newest supply bill window; null once it has closed. The box check
// shows a checked bill again in it.
QPointer<TfrmSupplyBill>& NewestSupplyBillWindow();
// Shows the bill again as stored in the newest supply bill window when that
// window shows it: after a step on the bill run from another window.
void ReloadShownSupplyBill(const QString& poid);
