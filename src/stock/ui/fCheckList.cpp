/*
 * Drives two bill lists from one base class; a flag fixed at construction decides which bills are
 * listed, under which function the bill window opens, and whether the list reloads on activation.
 * The filter bar feeds Filter(), which the list statement is built from. Delete, post and void
 * take the bill number from the list, refuse by the bill's state, pass the change to CheckListData
 * and reload only after it succeeded. Merging and refreshing the book quantities leave the listed
 * rows as they are.
 */
#include "fCheckList.h"

#include "AccountingPeriod.h"
#include "CheckBillData.h"
#include "DataGrid.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SqlListModel.h"
#include "WindowOpener.h"
#include "fCheckBill.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kKey = QStringLiteral("CheckID");

} // namespace

TfrmCheckListBase::TfrmCheckListBase(bool ini, QWidget* parent)
    : TfrmBaseBillList(kKey, CheckListData::LayoutId, parent), m_ini(ini)
{
    WholeKeyMatch = true;
    for (QToolButton* b : {btnNew, btnModify, btnDelete, btnConfirm})
        b->setEnabled(true);
    for (QToolButton* b : {btnSave, btnRefresh, btnPageSetup})
        b->hide();
    // "查找" has no action here.
    btnLocate->hide();
    setButtonCaption(btnNew, QStringLiteral("新单"));
    btnUnite = addToolButton(QStringLiteral("btnUnite"), QStringLiteral("合并单据"),
                             QStringLiteral("把选中的多张盘点单合并成一张新盘点单"));
    connect(btnUnite, &QToolButton::clicked, this, [this] { btnUniteClick(); });
    AddVoidButton();

    AddFilterBar(BillFilterOrder::DatesBillLocate, QStringLiteral("仓库"));

    // Void bills in the button-face colour.
    ColourBillRows(DBGrdData, {.VoidOnGrey = true});
    // Several bills are selected for a merge with the mouse and Ctrl.
    DBGrdData->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrdData->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    WireBillGrid([this] { btnModifyClick(); });

    PopupMenu1->addSeparator();
    popRefreshBook = PopupMenu1->addAction(QStringLiteral("刷新帐存数"), this, [this] { popRefreshBookClick(); });
    popRefreshBook->setToolTip(QStringLiteral("刷新帐存数是指把帐存数自动设置为库存数"));

    AddBatchPrintMenu();
}

QDate TfrmCheckListBase::FirstListedDay() const
{
    // The period is counted relative to the one that holds today, -1 being one period back; the
    // text that comes back still has to be parsed into a date.
    return ParseDateText(GetPeriodBegin(-1, QDate::currentDate()));
}

void TfrmCheckListBase::LoadListLayout()
{
    // The layout has to be loaded first: it brings the columns that the initialisation list then
    // hides one of.
    LoadGridLayout(CheckListData::LayoutId);
    if (!m_ini)
        return;
    // The initialisation list shares the layout without the count type.
    QList<DataGridColumn> columns = DBGrdData->columns();
    for (DataGridColumn& c : columns)
        if (c.fieldName.compare(QStringLiteral("CheckType"), Qt::CaseInsensitive) == 0)
            c.visible = false;
    // The loop changed a copy of the column list, so the grid hides nothing until the copy is
    // handed back.
    DBGrdData->setColumns(columns);
}

void TfrmCheckListBase::FormActivate()
{
    // The initialisation list does not reload on activation.
    if (!m_ini)
        TfrmBaseBillList::FormActivate();
}

CheckListData::ListFilter TfrmCheckListBase::Filter() const
{
    auto f = BarFilter<CheckListData::ListFilter>();
    // The flag and the maker are added to what the bar supplies, so that both lists can share one
    // statement builder.
    f.Ini = m_ini;
    FillMaker(f);
    return f;
}

// ---- loading

QStringList TfrmCheckListBase::SelectedBills() const
{
    // Rows are selected whole, and the selection model reports one index per cell, so a bill turns
    // up once for each column. The contains test keeps its first appearance: two rows of three
    // columns give six indexes but two numbers.
    QStringList ids;
    const int key = qrydata->fieldColumn(kKey);
    // A negative column means the rows carry no key field; the result is then an empty list, not
    // an error.
    if (key < 0)
        return ids;
    for (const QModelIndex& i : DBGrdData->view()->selectionModel()->selectedIndexes()) {
        const QString id = qrydata->index(i.row(), key).data().toString().trimmed();
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    return ids;
}

// ---- bills

TfrmCheckBill* TfrmCheckListBase::openBillWindow()
{
    // The opener hands over the rights and applies the price-column rights.
    return OpenChildWindow<TfrmCheckBill>(m_ini ? CheckListData::IniFunction : CheckListData::Function);
}

void TfrmCheckListBase::btnNewClick()
{
    if (!CheckButtonRight(btnNew))
        return;
    // Only this workstation's scan is emptied; another may be counting.
    try {
        CheckBillData::ClearKeptScan(GetComputerNameStr());
    } catch (const SqlError&) {
        // With the scan not emptied no window opens, so a new bill cannot start on top of the
        // counts of an earlier one.
        return;
    }
    openBillWindow();
}

void TfrmCheckListBase::btnModifyClick()
{
    // An empty number means there is no bill to open, and no window is created for it.
    const QString id = BillToModify(*this, kKey);
    if (id.isEmpty())
        return;
    // The window may be null, so the bill is loaded only into one that really opened.
    if (TfrmCheckBill* bill = openBillWindow())
        bill->LoadBill(id);
}

void TfrmCheckListBase::btnDeleteClick()
{
    // Each state that forbids deletion is paired with the text shown for it; both tell the user
    // which step to undo first.
    const QString id =
        BillToDelete(*this, kKey,
                     {{Void, QStringLiteral("盘点单已经作废,不能删除,如确需删除，请先撤消作废!")},
                      {Posted, QStringLiteral("盘点单已经入帐,不能删除,如确需删除，请先撤消入帐!")}});
    if (id.isEmpty())
        return;
    if (!ConfirmBillDelete(QStringLiteral("盘点单"), id))
        return;
    // The row is remembered before the delete because the reload drops the bill. Afterwards there
    // is no key to return to, so StandOnKey gets an empty key and this position.
    const int row = CurrentRow();
    if (!CheckListData::DeleteBill(id, windowTitle()))
        return;
    RefreshList();
    StandOnKey(kKey, QString(), row, true);
    UpdateStateButtons();
}

void TfrmCheckListBase::btnConfirmClick()
{
    // RunBillPosting holds the common course of posting and unposting; this structure supplies
    // what is particular to stocktaking. The callbacks run before it returns, so capturing this
    // window is enough.
    BillListPosting how;
    how.KeyField = kKey;
    how.RepostRefusal = QStringLiteral("已经入帐的单据不能重复入帐!");
    how.UnpostQuestion = QStringLiteral("确认撤消入帐此盘点单吗?");
    how.PostRefused = [](const QString& id) { return CheckListData::TellRepeatedGoods(id); };
    // Returning true refuses the unposting, and the callback has by then told the user why. Bills
    // of the initialisation list pass whatever their count type; in the other list a full count
    // (全盘) is refused.
    how.UnpostRefused = [this](const QString&) {
        if (m_ini || CurrentValue(QStringLiteral("CheckType")) != QStringLiteral("全盘"))
            return false;
        ShowMsgBox(QStringLiteral("全盘的单据不能撤消入帐!"), MB_OK | MB_ICONWARNING);
        return true;
    };
    how.Run = [this](const QString& id, bool posting) {
        return posting ? CheckListData::PostBill(id, nullptr) : CheckListData::UnpostBill(id, m_ini, nullptr);
    };
    const QString id = RunBillPosting(*this, how);
    // An empty number means nothing was changed, so the list is reloaded only after a real posting
    // or unposting, and then on that bill.
    if (!id.isEmpty())
        RefreshList(id);
}

void TfrmCheckListBase::btnDeposeClick()
{
    const QString id = BillForAction(VoidRight, QStringLiteral("请选中具体单号进行删除操作"));
    if (id.isEmpty())
        return;
    const QString state = CurrentValue(QStringLiteral("State"));
    bool done = false;
    // One button serves both directions and its caption decides which: the void caption leads to
    // voiding, any other text to undoing. A change of the caption therefore changes what a click
    // does.
    if (btnDepose->text().trimmed() == VoidCaption) {
        if (state == Posted) {
            ShowMsgBox(QStringLiteral("已入帐的单据不能作废!"), MB_OK | MB_ICONWARNING);
            return;
        }
        if (state == Void) {
            ShowMsgBox(QStringLiteral("出货单已作废,不能再次作废!"), MB_OK | MB_ICONWARNING);
            return;
        }
        // Only an explicit yes goes on; both no and cancel leave the bill untouched.
        if (ShowMsgBox(QStringLiteral("确定作废当前单据吗？"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
            return;
        done = CheckListData::VoidBill(id);
    } else {
        if (state != Void) {
            ShowMsgBox(QStringLiteral("出货单未作废,不能撤消作废!"), MB_OK | MB_ICONWARNING);
            return;
        }
        if (ShowMsgBox(QStringLiteral("确定撤消作废当前单据吗？"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
            return;
        done = CheckListData::UndoVoid(id);
    }
    if (done)
        RefreshList(id);
}

void TfrmCheckListBase::btnUniteClick()
{
    if (!CheckButtonRight(btnUnite))
        return;
    // Taken before the merge so that the cursor can be put back on the same row; a negative row
    // means there was none, and the cursor is then left alone.
    const int row = CurrentRow();
    CheckListData::MergeBills(SelectedBills(), m_ini);
    // The sources stay as they were; the list is not reloaded.
    if (row >= 0)
        DBGrdData->view()->setCurrentIndex(qrydata->index(row, qMax(0, DBGrdData->view()->currentIndex().column())));
}

void TfrmCheckListBase::popRefreshBookClick()
{
    const QString id = BillForAction(QStringLiteral("刷新帐存数"), QStringLiteral("请选中具体单号"));
    if (!id.isEmpty())
        CheckListData::RefreshBook(id);
}

// ---- printing

QString TfrmCheckListBase::PrintTitlePrefix() const
{
    return m_ini ? QStringLiteral("报表 - ") : QStringLiteral("通用报表 - ");
}

// ---- the two lists

TfrmCheckList::TfrmCheckList(QWidget* parent) : TfrmCheckListBase(false, parent)
{
    setObjectName(QStringLiteral("frmCheckList"));
    setWindowTitle(QStringLiteral("盘点单查询"));
}

TfrmCheckListIni::TfrmCheckListIni(QWidget* parent) : TfrmCheckListBase(true, parent)
{
    setObjectName(QStringLiteral("frmCheckListIni"));
    setWindowTitle(QStringLiteral("库存初始化单"));
    lblNote = new QLabel(QStringLiteral("(初始化盘点单的备注默认为[库存初始化])"), Panel1);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    // The cast relies on Panel1 having a horizontal box layout; the label itself belongs to
    // Panel1, which deletes it.
    static_cast<QHBoxLayout*>(Panel1->layout())->addWidget(lblNote);
}

// Replaces the base handler without calling it, so the button right is checked here again.
void TfrmCheckListIni::btnNewClick()
{
    if (!CheckButtonRight(btnNew))
        return;
    // The month is held as yyyyMM. 202403 is cut into 2024 and 03 and becomes 2024-03-01; where
    // periods are calendar months, the bill is then dated 2024-02-29.
    const QString month = gSettings.OptIniMonth.trimmed();
    // Anything but six characters counts as not set, and so does 190001. A six-character text that
    // yields no date ends at the validity test further down.
    if (month.size() != 6 || month == QStringLiteral("190001")) {
        ShowMsgBox(QStringLiteral("请在系统参数->公司信息设定启用月份!"), MB_OK | MB_ICONWARNING);
        return;
    }
    if (ShowMsgBox(QStringLiteral("系统参数当前设定的启用月份为") + month + QStringLiteral("\r\r根据此月份进行初始化吗?"),
                   MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    // The day before the period that holds the first day of the first month.
    const QDate date = ParseDateText(
        GetPeriodEndStr(month.left(4) + QLatin1Char('-') + month.mid(4, 2) + QStringLiteral("-01"), -1));
    if (!date.isValid())
        return;
    if (TfrmCheckBill* bill = openBillWindow())
        bill->SetIniMode(date);
}
