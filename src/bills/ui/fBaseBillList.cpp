/*
 * Carries the common run of a bill list: build, load, follow the current row, act on a bill,
 * print. A derived list calls the Add and Wire methods to build the parts it wants, and parts it
 * leaves out stay null, which the state and print code tests for. Loading takes the derived list's
 * statement and then brings the buttons in line with the row it stands on. The voucher steps go
 * through the function pointers kept in m_vouchers, and reopen the list on the same bill when they
 * report success.
 */
#include "fBaseBillList.h"

#include "DataGrid.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Rights.h"
#include "WindowOpener.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

TfrmBaseBillList::TfrmBaseBillList(const QString& keyField, const QString& layoutId, QWidget* parent)
    : TfrmBaseListEx(parent), KeyField(keyField), LayoutId(layoutId)
{
    // The lambdas call through this at click time, so a derived list's override runs although the
    // connection is made in the base constructor.
    connect(btnNew, &QToolButton::clicked, this, [this] { btnNewClick(); });
    connect(btnDelete, &QToolButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnConfirm, &QToolButton::clicked, this, [this] { btnConfirmClick(); });
    connect(btnFormSet, &QToolButton::clicked, this, [this] { btnFormSetClick(); });
}

bool TfrmBaseBillList::SeesAllMakers() const
{
    return gLogin.IsSuperUser || HasButtonRight(RightsText, QStringLiteral("不控制制单人查询"));
}

QString TfrmBaseBillList::CurrentUserName()
{
    return gLogin.CurrentUserName;
}

// ---- building

void TfrmBaseBillList::AddFilterBar(BillFilterOrder order, const QString& locateCaption)
{
    // FormCreate and BarFilter use the date edits without a null test, so the bar has to be in
    // place before either runs.
    AddBillFilterBar(this, order, locateCaption, [this] { RefreshList(); }, dtBeginDate, dtEndDate, edtLocate,
                     cbxBillID);
}

void TfrmBaseBillList::WireBillGrid(const std::function<void()>& modify)
{
    DBGrdData->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(DBGrdData, &DataGrid::currentRowChanged, this, [this] { UpdateStateButtons(); });
    // Both lambdas hold their own copy of modify, so the caller's function object need not outlive
    // this call.
    connect(DBGrdData->view(), &QAbstractItemView::doubleClicked, this, [modify] { modify(); });
    connect(btnModify, &QToolButton::clicked, this, [modify] { modify(); });
}

void TfrmBaseBillList::AddBatchPostButton()
{
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("批量入帐"),
                                 QStringLiteral("将列表中未入帐的单据全部入帐"));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TfrmBaseBillList::AddVoidButton()
{
    btnDepose = addToolButton(QStringLiteral("btnDepose"), VoidCaption, QStringLiteral("将单据作废"));
    // Registered for granting under the right its clicks test, not its caption.
    btnDepose->setProperty("kvBuiltInCaption", VoidRight);
    QFont bold = btnDepose->font();
    bold.setBold(true);
    btnDepose->setFont(bold);
    btnDepose->setStyleSheet(QStringLiteral("color: red"));
    connect(btnDepose, &QToolButton::clicked, this, [this] { btnDeposeClick(); });
}

void TfrmBaseBillList::AddVoucherMarks(const BillListVouchers& vouchers)
{
    // MarkListed, HasMarks and Run are called without a null test, so a list that adds the marks
    // must supply them. ToggleMark may be null: a double-click on the mark cell then opens the
    // bill like any other cell.
    m_vouchers = vouchers;
    popVoucherBuild->setVisible(true);
    PopupMenu1->addSeparator();
    N1 = PopupMenu1->addAction(QStringLiteral("全部选择(不含已生成)"), this, [this] { N1Click(); });
    N2 = PopupMenu1->addAction(QStringLiteral("全部选择(含已生成)"), this, [this] { N2Click(); });
    N3 = PopupMenu1->addAction(QStringLiteral("全部取消"), this, [this] { N3Click(); });
    edtVoucherGroup->setEditable(false);
}

void TfrmBaseBillList::AddBatchPrintMenu()
{
    PrintMenu = new QMenu(this);
    N13 = PrintMenu->addAction(QStringLiteral("打印"), this, [this] { N13Click(); });
    nBatch = PrintMenu->addAction(QStringLiteral("批量打印"), this, [this] { nBatchClick(); });
    PrintMenu->addSeparator();
    NModule = PrintMenu->addAction(QStringLiteral("模板设置"), this, [this] { NModuleClick(); });
    NBachM = PrintMenu->addAction(QStringLiteral("批量模板"), this, [this] { NBachMClick(); });
}

// ---- loading

void TfrmBaseBillList::FormCreate()
{
    TfrmBaseListEx::FormCreate();
    LoadListLayout();
    LoadColumnWidths(windowTitle());
    // The range runs from FirstListedDay to today; unless a list overrides that day, both ends are
    // today.
    dtBeginDate->setDate(FirstListedDay());
    dtEndDate->setDate(QDate::currentDate());
}

QDate TfrmBaseBillList::FirstListedDay() const
{
    return QDate::currentDate();
}

void TfrmBaseBillList::FormActivate()
{
    RefreshOnConfirmedDialog(*this, KeyField);
}

void TfrmBaseBillList::RefreshList(const QString& keyValue, const QString& keyField)
{
    // The row to stand on is sought in the member KeyField, so the default field name in the
    // declaration has no effect here.
    Q_UNUSED(keyField);
    if (ReloadBillList(*this, ListStatement(), KeyField, keyValue, WholeKeyMatch))
        UpdateStateButtons();
}

void TfrmBaseBillList::ReopenList(const QString& keyValue)
{
    if (ReopenBillList(*this, KeyField, keyValue))
        UpdateStateButtons();
}

// The posted state locks deletion and turns the post button into its undo; the void state turns
// only the void button. Any other state leaves deletion enabled and shows both forward captions.
void TfrmBaseBillList::UpdateStateButtons()
{
    const QString state = CurrentValue(QStringLiteral("State"));
    btnDelete->setEnabled(state != Posted);
    btnConfirm->setText(state == Posted ? UnpostCaption : PostCaption);
    if (btnDepose)
        btnDepose->setText(state == Void ? UndoVoidCaption : VoidCaption);
}

// ---- bills

void TfrmBaseBillList::SpeedButton1Click()
{
    if (!CheckButtonRight(SpeedButton1))
        return;
    if (ShowMsgBox(QStringLiteral("确认进行批量入帐操作吗?"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    PostListedBills();
    ShowMsgBox(QStringLiteral("批量入帐完成!"), MB_OK | MB_ICONINFORMATION);
}

void TfrmBaseBillList::btnFormSetClick()
{
    if (!CheckButtonRight(btnFormSet))
        return;
    RunFormatSetting(LayoutId, windowTitle(), [this] { LoadListLayout(); }, [this] { BeforeFormatSetting(); });
}

// ---- voucher marks and the voucher run

QString TfrmBaseBillList::BillForAction(const QString& right, const QString& noBill)
{
    // The right comes first, so a user without it is not told about a missing bill. An empty
    // result covers both cases, and the caller has only to stop on it.
    if (!CheckButtonRight(right))
        return {};
    const QString id = CurrentValue(KeyField);
    if (id.isEmpty())
        ShowMsgBox(noBill, MB_OK | MB_ICONWARNING);
    return id;
}

void TfrmBaseBillList::ModifyInWindow(const QString& function)
{
    const QString id = BillToModify(*this, KeyField);
    if (id.isEmpty())
        return;
    if (m_vouchers.ToggleMark && OnVoucherMarkCell(*this)) {
        // The optional is tested for holding a value, not for its text, so an empty string in it
        // still reopens the list. Either way the click ends here and no window opens.
        if (m_vouchers.ToggleMark(id, ScopeOwner::Current()))
            ReopenList(id);
        return;
    }
    OpenKeyedWindow(function, id);
}

void TfrmBaseBillList::markAll(VoucherRuns::MarkAll how)
{
    // Without a statement in the query there is no listed set to mark.
    if (qrydata->statement().isEmpty())
        return;
    if (m_vouchers.MarkListed(FullSql, how, ScopeOwner::Current()))
        ReopenList(CurrentValue(KeyField));
}

void TfrmBaseBillList::N2Click()
{
    // This choice takes in bills that already have a voucher; unlike N1Click and N3Click it asks
    // for the voucher right first.
    if (CheckVoucherRight(*this))
        markAll(VoucherRuns::MarkAll::All);
}

void TfrmBaseBillList::popVoucherBuildClick()
{
    if (!CheckVoucherRight(*this))
        return;
    if (!m_vouchers.HasMarks(ScopeOwner::Current())) {
        ShowMsgBox(m_vouchers.NoMarks, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The proposals are written anew at each opening, over whatever was typed the last time.
    edtVoucherKind->setCurrentText(m_vouchers.Kind);
    dtVoucherDate->setDate(QDate::currentDate());
    // The group box is not editable, so this text takes effect only if it is among the box's
    // items.
    edtVoucherGroup->setCurrentText(VoucherRuns::ByPartner);
    edtVoucherDebit->setText(m_vouchers.Debit);
    edtVoucherLender->setText(m_vouchers.Credit);
    ShowVoucherPanel(*this);
}

void TfrmBaseBillList::btnVoucherOKClick()
{
    const BillListVouchers& v = m_vouchers;
    if (RunVoucherPanel(*this, [&v](const VoucherRuns::Request& r) { return v.Run(r, v.MarkTable, ScopeOwner::Current()); }))
        ReopenList(CurrentValue(KeyField));
}

// ---- printing

void TfrmBaseBillList::btnPrintClick()
{
    if (PrintMenu)
        PrintMenu->popup(QCursor::pos());
    else
        PrintList(false);
}

// A list with a batch print overrides this and BatchTemplate; the base gives a null dataset and a
// default template.
RptDatasetPtr TfrmBaseBillList::BatchPrintRows(const QStringList& ids) const
{
    Q_UNUSED(ids);
    return {};
}

RptTemplate TfrmBaseBillList::BatchTemplate() const
{
    return {};
}

bool TfrmBaseBillList::FillBatchPrintQuery()
{
    return FillBatchRows(*this, KeyField, BatchRows, [this](const QStringList& ids) { return BatchPrintRows(ids); });
}

void TfrmBaseBillList::PrintBatch(bool design)
{
    // The rows are fetched through a callback and design tells the template item of the menu from
    // the print item.
    PrintListBatch(*this, BatchTitlePrefix(), design, [this] { return FillBatchPrintQuery(); }, BatchRows,
                   BatchTemplate());
}
