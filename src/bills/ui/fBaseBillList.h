#pragma once
// TfrmBaseBillList: the list base of the bill lists, one row per bill of a
// date range in the warehouses the user may see. It holds the filter bar
// (dates, warehouse, bill number), reloads standing on a bill, reloads when a
// bill window or a dialog was confirmed, and carries what several bill lists
// have alike: the post and void buttons that follow the row's state, the batch
// post, the voucher marks with their run, the print menu with the batch print
// of the listed bills' lines, and the layout setting. A list supplies its
// statement, its key and layout, and what it does to a bill.

#include "BillStates.h"
#include "BillListSupport.h"
#include "LocateScope.h"
#include "WindowOpener.h"
#include "fBaseListEx.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>
#include <optional>

class QAction;
class QMenu;

// The voucher marks of a list and its voucher run, as the list's data names them.
struct BillListVouchers {
    // The pick-mark kind of the marked bills.
    QString MarkTable;
    std::optional<QString> (*ToggleMark)(const QString& id, const ScopeOwner& owner);
    bool (*MarkListed)(const SqlCondition& listStatement, VoucherRuns::MarkAll how, const ScopeOwner& owner);
    bool (*HasMarks)(const ScopeOwner& owner);
    VoucherRuns::Outcome (*Run)(const VoucherRuns::Request& request, const QString& markTable, const ScopeOwner& owner);
    // Told when 会计凭证生成 finds no marked bill.
    QString NoMarks;
    // What the voucher panel proposes.
    QString Kind;
    QString Debit;
    QString Credit;
};

class TfrmBaseBillList : public TfrmBaseListEx {
    Q_OBJECT
public:
    // The states of a listed bill the lists test.
    inline static const QString Posted = BillState::Posted;
    inline static const QString Unposted = BillState::Unposted;
    inline static const QString Unaudited = BillState::Unaudited;
    inline static const QString Audited = QStringLiteral("财务审核");
    inline static const QString Void = BillState::Void;

    QDateEdit* dtBeginDate = nullptr;
    QDateEdit* dtEndDate = nullptr;
    QLineEdit* edtLocate = nullptr;
    QComboBox* cbxBillID = nullptr;
    // Made by the lists that have them.
    QToolButton* SpeedButton1 = nullptr; // 批量入帐
    QToolButton* btnDepose = nullptr;    // 作废单据 / 撤消作废
    // The captions of the post and void buttons, which follow the state.
    inline static const QString PostCaption = QStringLiteral("入帐");
    inline static const QString UnpostCaption = QStringLiteral("撤消入帐");
    inline static const QString VoidCaption = QStringLiteral("作废单据");
    inline static const QString UndoVoidCaption = QStringLiteral("撤消作废");
    // The right both captions of the void button are granted by.
    inline static const QString VoidRight = QStringLiteral("作废");
    QAction* N1 = nullptr;               // 全部选择(不含已生成)
    QAction* N2 = nullptr;               // 全部选择(含已生成)
    QAction* N3 = nullptr;               // 全部取消
    QMenu* PrintMenu = nullptr;
    QAction* N13 = nullptr;     // 打印
    QAction* nBatch = nullptr;  // 批量打印
    QAction* NModule = nullptr; // 模板设置
    QAction* NBachM = nullptr;  // 批量模板
    // The rows of the last batch print.
    RptDatasetPtr BatchRows;

    // Loads the list and stands on the row whose key is keyValue.
    void RefreshList(const QString& keyValue = {}, const QString& keyField = QStringLiteral("MatIOID")) override;
    // Reads the list again as it is (marks kept), standing on keyValue's row.
    void ReopenList(const QString& keyValue);
    // The buttons that follow the current row's state: 删除 for an unposted
    // bill, the post button's and the void button's captions.
    virtual void UpdateStateButtons();
    void FormActivate() override;

    virtual void btnNewClick() {}
    virtual void btnDeleteClick() {}
    virtual void btnConfirmClick() {}
    virtual void btnDeposeClick() {}
    // 批量入帐: the right and the question, the list's batch, then the end told.
    void SpeedButton1Click();
    void btnFormSetClick();

    // The voucher marks and the run.
    void N1Click() { markAll(VoucherRuns::MarkAll::NotWritten); }
    void N2Click();
    void N3Click() { markAll(VoucherRuns::MarkAll::None); }
    void popVoucherBuildClick() override;
    void btnVoucherOKClick() override;

    // A list with a print menu pops it; the others print the grid.
    void btnPrintClick() override;
    void N13Click() { PrintList(false); }
    void NModuleClick() { PrintList(true); }
    void nBatchClick() { PrintBatch(false); }
    void NBachMClick() { PrintBatch(true); }
    // The rows of the listed bills for the batch print; false for an empty list.
    bool FillBatchPrintQuery();

protected:
    TfrmBaseBillList(const QString& keyField, const QString& layoutId, QWidget* parent);
    void FormCreate() override;

    // The list's key column and layout.
    const QString KeyField;
    const QString LayoutId;
    // A bill to stand on is matched whole, not by its start.
    bool WholeKeyMatch = false;

    // The list statement from the bar.
    virtual ListSqlParts ListStatement() const = 0;
    // The first day the bar shows at the open (today unless a list says).
    virtual QDate FirstListedDay() const;
    virtual void LoadListLayout() { LoadGridLayout(LayoutId); }
    // Runs before the format window opens.
    virtual void BeforeFormatSetting() {}
    // The batch post of the listed bills.
    virtual void PostListedBills() {}
    // The printed list's title ahead of the template's file name; the batch
    // print's, the same unless a list says.
    virtual QString PrintTitlePrefix() const { return QStringLiteral("报表 - "); }
    virtual QString BatchTitlePrefix() const { return PrintTitlePrefix(); }
    // The lines of the bills for the batch print and its built-in layout.
    virtual RptDatasetPtr BatchPrintRows(const QStringList& ids) const;
    virtual RptTemplate BatchTemplate() const;

    // The filter bar into the list's filter panel ahead of its own buttons:
    // Enter in a box reloads, a double-click in the warehouse box picks one.
    void AddFilterBar(BillFilterOrder order, const QString& locateCaption);
    // The bar's values into a list filter.
    template <class Filter>
    Filter BarFilter() const
    {
        Filter f;
        f.BeginDate = dtBeginDate->date();
        f.EndDate = dtEndDate->date();
        f.LocateName = edtLocate->text();
        f.BillId = cbxBillID->currentText();
        return f;
    }
    // The bills of every maker with the right "不控制制单人查询", else the user's own.
    template <class Filter>
    void FillMaker(Filter& f) const
    {
        f.AllMakers = SeesAllMakers();
        f.MakerName = CurrentUserName();
    }
    // The grid takes no typing; a new current row updates the state buttons;
    // 修改 and a double-click run modify.
    void WireBillGrid(const std::function<void()>& modify);
    void AddBatchPostButton();
    // 作废单据 / 撤消作废, in bold red.
    void AddVoidButton();
    // The voucher marks in the grid's menu and the voucher run.
    void AddVoucherMarks(const BillListVouchers& vouchers);
    void AddBatchPrintMenu();
    // 新增: the bill window of class Bill under function, after the button's
    // right; null when refused.
    template <class Bill>
    Bill* OpenNewBill(const QString& function)
    {
        return CheckButtonRight(btnNew) ? OpenChildWindow<Bill>(function) : nullptr;
    }
    // The current bill for an action under the right named right: empty
    // without the right or without a bill (noBill told).
    QString BillForAction(const QString& right, const QString& noBill);
    // 修改 on the current bill: on the voucher-mark cell it marks or unmarks
    // the bill for the next voucher run, elsewhere it opens the bill in the
    // window of function.
    void ModifyInWindow(const QString& function);
    void PrintList(bool design) { PrintListGrid(*this, PrintTitlePrefix(), design); }
    void PrintBatch(bool design);

private:
    bool SeesAllMakers() const;
    static QString CurrentUserName();
    void markAll(VoucherRuns::MarkAll how);
    BillListVouchers m_vouchers{};
};
