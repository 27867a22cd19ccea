#pragma once
// TfrmSupplySign: the shop signing window ("配货单签收"). The issued supply
// bills to and from the warehouse subtree of the working warehouse it was
// created with, the lines of the current one, and 签收 / 撤消签收 of it. One
// instance, a maximised child of the main window, opened from the supply
// bill window's 门店签收 with the rights of "SignShop". Statements and
// transitions live in SupplySignData.

#include "SupplyCheckData.h"
#include "fSupplySignBase.h"

#include <QPointer>
#include <functional>

class QAction;
class QCheckBox;
class QMenu;

class TfrmSupplySign : public TfrmSupplySignBase {
    Q_OBJECT
public:
    explicit TfrmSupplySign(QWidget* parent = nullptr);

    QComboBox* cbxSignState;

    // The delivery re-check before a signing while OptMustCheckSupply is on:
    // false ends the click after the re-check's own messages. Empty: passes.
    std::function<bool()> SupplyRecheck;

    void btnSignClick() override;

    // ---- The page "配货单复核": what the shop counted of the current bill,
    // held in memory and emptied whenever the current bill changes.
    QCheckBox* chkBarCode = nullptr;  // "条码输入,且条码中包含尺码"
    DataGrid* dbgrdCheck = nullptr;
    QToolButton* btnCheck = nullptr;   // 配货单复核
    QToolButton* btnDelete = nullptr;  // 删除 (Ctrl+D)
    QMenu* CheckMenu = nullptr;
    QAction* mniChkMachine = nullptr;  // 盘点机数据导入 (F10)

    CachedTableModel* CheckModel() const { return m_check; }
    // Supplied against counted, per goods code, colour and size; true when
    // they agree. Differences are told, and on request recorded and shown in
    // the differences report.
    bool CompareCheckWithSupply();
    void btnCheckClick();
    void btnDeleteClick();
    // A new row unless a row without a code is there already.
    void StartNewCheckRow();
    int FindGoodsByPrefix(QString& code);
    void RecalcCheckQty(int row);
    // The code entry of a re-check row (the code typed, scanned or picked).
    SupplyCheckData::CheckRows::Result CheckCodeEntry(int row, bool picked = false);
    // The goods picker over the current row.
    void dbgrdCheckDblClick();
    // The stocktaking terminal's rows in place of the counted ones.
    void mniChkMachineClick();

    void BillRowChanged() override;
    void btnFormSetClick() override;

protected:
    SqlCondition ListStatement() const override;
    void FormCreate() override;
    bool FormCloseQuery() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCheckPage();
    void checkFieldChanged(int row, const QString& field);
    SupplyCheckData::CheckRows::Result pickGoods(int row, const QString& search);
    void setCheckRow(int row);
    void loadCheckLayout();

    CachedTableModel* m_check = nullptr;
};

// The one signing window, null while none is open.
QPointer<TfrmSupplySign>& SupplySignWindow();
// 门店签收: the function right "SignShop" (refused with
// "对不起,你没有操作本功能的权限!"), then the open window shown again with the
// user's rights, or a new one opened through the program's window opener; in
// either at the bill poid. Null when refused or when nothing could open.
TfrmSupplySign* OpenSupplySign(const QString& poid);
