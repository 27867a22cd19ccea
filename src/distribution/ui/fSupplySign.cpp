/*
 * Runs the shop's signing window: to the base window's bill list, lines and sign panel it adds a
 * page where counted goods are entered and compared with the supplied lines. Codes arrive by
 * typing, from the goods picker or from terminal scans, and all three routes end in
 * CheckCodeEntry, which lets CheckRows work on m_check and acts on the kind of result.
 * btnSignClick checks the bill, may ask for a matching comparison before a signing, and leaves the
 * question and the reload to the base. The counted rows live only in m_check, and BillRowChanged
 * empties them. OpenSupplySign checks the right, then reuses or creates the one window.
 */
#include "fSupplySign.h"

#include "BringWindowForward.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "GridLayout.h"
#include "MsgBox.h"
#include "PickerHooks.h"
#include "Rights.h"
#include "SqlError.h"
#include "SupplySignData.h"
#include "TerminalDialog.h"
#include "TerminalRight.h"
#include "WindowOpener.h"
#include "fFormatSetting.h"
#include "fSupplyDiff.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kFunction = QStringLiteral("SignShop");
const QString kNoAccess = QStringLiteral("对不起,你没有操作本功能的权限!");
// Keeps this grid's saved widths apart from the base's "Bill" and "List"; saving and loading must
// use the same suffix.
const QString kCheckSuffix = QStringLiteral("Check");
const QString kCode = QStringLiteral("Code");

using CheckResult = SupplyCheckData::CheckRows::Result;

} // namespace

TfrmSupplySign::TfrmSupplySign(QWidget* parent)
    : TfrmSupplySignBase({SupplySignData::ShopCaption, QStringLiteral("frmSupplySign"), SupplySignData::SignButton,
                          QStringLiteral("SignState"), QStringLiteral("signNMReceive"), QStringLiteral("进货单")},
                         parent),
      cbxSignState(m_flagBox)
{
    // The warehouse code is no filter a user sets here: it holds the working
    // warehouse of the window's creation.
    edtLocateID->hide();
    lblLocateNM->hide();
    // The base keeps no pointer to its caption labels, so this one is found by its text. The text
    // must equal the caption given in buildFilter, inner spaces included, or the label stays
    // visible beside the hidden field.
    for (QLabel* label : PanelFilter->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("仓    库"))
            label->hide();
    buildCheckPage();
    // Signing compares first while the option asks for it.
    SupplyRecheck = [this] { return CompareCheckWithSupply(); };
}

void TfrmSupplySign::buildCheckPage()
{
    btnCheck = addToolButton(QStringLiteral("btnCheck"), SupplyCheckData::PageCaption);
    btnDelete = addToolButton(QStringLiteral("btnDelete"), QStringLiteral("删除"), QStringLiteral("删除当前行内容 Ctrl+D"));
    btnDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(btnCheck, &QToolButton::clicked, this, [this] { btnCheckClick(); });
    connect(btnDelete, &QToolButton::clicked, this, [this] { btnDeleteClick(); });

    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("TabCheck"));
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    chkBarCode = new QCheckBox(QStringLiteral("条码输入,且条码中包含尺码"), page);
    chkBarCode->setObjectName(QStringLiteral("chkBarCode"));
    chkBarCode->setChecked(true);
    lay->addWidget(chkBarCode);
    m_check = new CachedTableModel(QString(), QString(), SupplyCheckData::CheckColumns(), this);
    // Only the code and the size quantities can be typed; the other columns are read-only. This
    // prefix test is case-sensitive, unlike the name tests in checkFieldChanged.
    for (const QString& f : SupplyCheckData::CheckColumns())
        if (f != kCode && !f.startsWith(QLatin1String("Size")))
            m_check->setReadOnly(f, true);
    dbgrdCheck = new DataGrid(page);
    dbgrdCheck->setObjectName(QStringLiteral("dbgrdCheck"));
    dbgrdCheck->setModel(m_check);
    // A double-click picks goods; typing edits.
    dbgrdCheck->view()->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::SelectedClicked);
    // Lets eventFilter see Enter, Tab and "+" before the view handles them.
    dbgrdCheck->view()->installEventFilter(this);
    lay->addWidget(dbgrdCheck, 1);
    PageControl1->addTab(page, SupplyCheckData::PageCaption);

    CheckMenu = new QMenu(this);
    CheckMenu->setObjectName(QStringLiteral("CheckMenu"));
    mniChkMachine = CheckMenu->addAction(QStringLiteral("盘点机数据导入"), this, [this] { mniChkMachineClick(); });
    mniChkMachine->setObjectName(QStringLiteral("mniChkMachine"));
    mniChkMachine->setShortcut(QKeySequence(Qt::Key_F10));
    mniChkMachine->setShortcutContext(Qt::WindowShortcut);
    // With the action on the window as well as in the popup menu, F10 works while the menu is
    // closed.
    addAction(mniChkMachine);
    dbgrdCheck->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in viewport coordinates, so it is mapped through the
    // viewport; mapping through the view would shift the menu by the header sizes.
    connect(dbgrdCheck->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { CheckMenu->popup(dbgrdCheck->view()->viewport()->mapToGlobal(at)); });
    connect(dbgrdCheck->view(), &QAbstractItemView::doubleClicked, this, [this] { dbgrdCheckDblClick(); });
    // Code written by program would come back through this signal as well, so pickGoods and the
    // terminal import write it under Suspend and call CheckCodeEntry themselves.
    connect(m_check, &CachedTableModel::fieldChanged, this, &TfrmSupplySign::checkFieldChanged);
}

void TfrmSupplySign::FormCreate()
{
    TfrmSupplySignBase::FormCreate();
    loadCheckLayout();
    // A change of this text normally looks up the warehouse name and reloads the list. Both are
    // held back here, as FormShow runs the first query once all filters have their values.
    const QSignalBlocker block(edtLocateID);
    edtLocateID->setText(gLogin.CurrentLocateId);
}

void TfrmSupplySign::loadCheckLayout()
{
    loadLayout(dbgrdCheck, SupplyCheckData::Layout, kCheckSuffix);
}

bool TfrmSupplySign::FormCloseQuery()
{
    SaveDBGridWidths(widthKey(kCheckSuffix), dbgrdCheck);
    return TfrmSupplySignBase::FormCloseQuery();
}

void TfrmSupplySign::btnFormSetClick()
{
    // The grid holding the focus decides which layout is edited. The ancestor test covers the
    // inner view and an open cell editor; with the focus elsewhere the base chooses between its
    // own two grids.
    QWidget* focus = focusWidget();
    if (!focus || (focus != dbgrdCheck && !dbgrdCheck->isAncestorOf(focus))) {
        TfrmSupplySignBase::btnFormSetClick();
        return;
    }
    if (!CheckButtonRight(QStringLiteral("格式")))
        return;
    // Saved before the dialog because loadCheckLayout reads the widths back under the same key;
    // otherwise widths dragged since the last save would be lost.
    SaveDBGridWidths(widthKey(kCheckSuffix), dbgrdCheck);
    ShowFormatSetting(SupplyCheckData::Layout, this);
    if (gDialog.DialogConfirmed == 1)
        loadCheckLayout();
}

void TfrmSupplySign::BillRowChanged()
{
    // A reload of the list ends here too, so counted rows also go when the same bill stays
    // current, for instance after a signing.
    TfrmSupplySignBase::BillRowChanged();
    // Counted rows belong to the bill they were counted for.
    if (m_check && m_check->rowCount() > 0) {
        m_check->removeAllRows();
        dbgrdCheck->recalcFooter();
    }
}

// Makes a row current in its first visible column, so the current cell is one the user can see.
// Rows out of range are ignored, which lets callers pass 0 for an empty page.
void TfrmSupplySign::setCheckRow(int row)
{
    if (row < 0 || row >= m_check->rowCount())
        return;
    const QList<int> shown = dbgrdCheck->visibleColumns();
    dbgrdCheck->view()->setCurrentIndex(m_check->index(row, shown.isEmpty() ? 0 : shown.first()));
}

void TfrmSupplySign::StartNewCheckRow()
{
    // Keeps repeated calls from piling up empty rows. The current cell is not moved to the empty
    // row found.
    if (SupplyCheckData::CheckRows(*m_check).EmptyRow() >= 0)
        return;
    setCheckRow(m_check->appendRow({}));
}

int TfrmSupplySign::FindGoodsByPrefix(QString& code)
{
    return SupplyCheckData::FindGoodsByPrefix(code);
}

void TfrmSupplySign::RecalcCheckQty(int row)
{
    SupplyCheckData::CheckRows(*m_check).RecalcQty(row);
    dbgrdCheck->recalcFooter();
}

void TfrmSupplySign::checkFieldChanged(int row, const QString& field)
{
    if (field.compare(kCode, Qt::CaseInsensitive) == 0) {
        // Typed into the grid: the entry may remove or add rows, which must
        // wait until the editor has handed over its text and gone. A scan
        // ends with Enter or Tab, which in barcode mode starts the next row.
        QWidget* focus = QApplication::focusWidget();
        if (focus && dbgrdCheck->view()->viewport()->isAncestorOf(focus)) {
            // A plain row number could point to another row by the time the timer fires. The
            // persistent index follows its row when others are inserted or removed, and turns
            // invalid when the row itself goes.
            const QPersistentModelIndex at = m_check->index(row, 0);
            QTimer::singleShot(0, this, [this, at] {
                if (!at.isValid())
                    return;
                CheckCodeEntry(at.row());
                // CheckCodeEntry may have started the next row already; this second call then
                // finds it empty and adds nothing.
                if (chkBarCode->isChecked())
                    StartNewCheckRow();
            });
            return;
        }
        CheckCodeEntry(row);
    } else if (field.contains(QLatin1String("SIZE"), Qt::CaseInsensitive))
        RecalcCheckQty(row);
}

// The common end of typed, picked and scanned codes. Enter works on the code already stored in the
// row, so callers must write it first; picked tells it that the code was chosen in the picker.
CheckResult TfrmSupplySign::CheckCodeEntry(int row, bool picked)
{
    const bool barcode = chkBarCode->isChecked();
    CheckResult r;
    try {
        r = SupplyCheckData::CheckRows(*m_check).Enter(row, barcode, picked);
    } catch (const SqlError&) {
        return r; // shown and logged by the services
    }
    switch (r.kind) {
    case CheckResult::Unknown:
        if (gSettings.OptAllowNotMMF)
            ShowMsgBox(QStringLiteral("无此货品，请重新输入!!"), MB_OK | MB_ICONINFORMATION);
        break;
    case CheckResult::Several:
        // Several goods match: the picker opens on the search text, and each code chosen there
        // comes back through this method with picked set. A cancelled picker gives a default
        // result.
        return pickGoods(row, r.searchText);
    case CheckResult::Merged:
        dbgrdCheck->recalcFooter();
        break;
    case CheckResult::Filled:
        dbgrdCheck->recalcFooter();
        // A barcode carries its size, so the row needs no more typing and the next one can start.
        // Without barcode mode the user stays on the row to fill in sizes.
        if (barcode)
            StartNewCheckRow();
        break;
    case CheckResult::Nothing:
        break;
    }
    return r;
}

// Puts the first chosen code into the given row and each further one into an empty or appended
// row. With three codes picked on row 2, the first replaces that row's code and the other two go
// elsewhere. Only the first result is returned, as it belongs to the row the caller asked about.
CheckResult TfrmSupplySign::pickGoods(int row, const QString& search)
{
    // With no picker installed the call ends like a cancelled one.
    const QStringList picked = GoodsPicker() ? GoodsPicker()(this, search, QString()) : QStringList();
    if (picked.isEmpty() || row < 0 || row >= m_check->rowCount())
        return {};
    auto enter = [this](int at, const QString& code) {
        {
            // The inner block ends the suspension before CheckCodeEntry runs, so only the write of
            // the code is covered by it.
            CachedTableModel::Suspend quiet(*m_check);
            m_check->setValue(at, kCode, code);
        }
        return CheckCodeEntry(at, true);
    };
    const CheckResult first = enter(row, picked.first());
    for (int i = 1; i < picked.size(); ++i) {
        // Searched anew for each code, because the entry before may have filled its row, merged it
        // or, in barcode mode, started a new one.
        int next = SupplyCheckData::CheckRows(*m_check).EmptyRow();
        if (next < 0)
            next = m_check->appendRow({});
        setCheckRow(next);
        enter(next, picked[i]);
    }
    return first;
}

void TfrmSupplySign::dbgrdCheckDblClick()
{
    // A bill already signed takes no more goods from the picker.
    if (currentDone())
        return;
    if (m_check->rowCount() == 0)
        StartNewCheckRow();
    const int row = dbgrdCheck->view()->currentIndex().row();
    // Without a current cell the goods go to row 0, which exists because an empty page has just
    // been given a row.
    pickGoods(row < 0 ? 0 : row, QString());
}

void TfrmSupplySign::btnDeleteClick()
{
    const int row = dbgrdCheck->view()->currentIndex().row();
    if (m_check->rowCount() == 0 || row < 0)
        return;
    m_check->removeRowAt(row);
    dbgrdCheck->recalcFooter();
}

void TfrmSupplySign::mniChkMachineClick()
{
    if (!TerminalData::UserMayImport())
        return;
    QList<TerminalData::Row> scans;
    if (!TerminalRowsFromDialog(window(), GetComputerNameStr(), scans))
        return;
    // The old counts go only after the dialog has delivered scans; a refused right or a cancelled
    // dialog leaves them as they are.
    m_check->removeAllRows();
    SupplyCheckData::CheckRows rows(*m_check);
    for (const TerminalData::Row& scan : scans) {
        const QString barcode = scan.BarCode.trimmed();
        // In barcode mode the scan before may have left an empty row, which is used first; a row
        // is appended only when there is none.
        int row = rows.EmptyRow();
        if (row < 0)
            row = m_check->appendRow({});
        setCheckRow(row);
        {
            CachedTableModel::Suspend quiet(*m_check);
            m_check->setValue(row, kCode, barcode);
        }
        const CheckResult entry = CheckCodeEntry(row);
        // The entry result says what became of the code; the size column comes from the barcode
        // itself, and the scanned quantity is passed along with both.
        rows.CountTerminal(entry, SupplyCheckData::TerminalSizeColumn(barcode), scan.Qty);
    }
    // A last scan that filled its row in barcode mode has started one row too many; it goes before
    // the footer is counted.
    rows.RemoveEmptyRows();
    setCheckRow(0);
    dbgrdCheck->recalcFooter();
}

// True only when nothing differs. Each other way out gives false, even after the report was shown,
// so a signing that waits for this result does not go on.
bool TfrmSupplySign::CompareCheckWithSupply()
{
    const QString poid = currentPoid();
    SupplyCheckData::Differences d;
    try {
        d = SupplyCheckData::Describe(poid, SupplyCheckData::Compare(SupplyCheckData::RowsOf(*LineModel()),
                                                                     SupplyCheckData::RowsOf(*m_check)));
    } catch (const SqlError&) {
        // A failed query counts as not matching, which also stops the signing.
        return false;
    }
    if (!d.any)
        return true;
    if (ShowMsgBox(d.message + QStringLiteral("\r\r要打印差异报表吗?"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return false;
    RowTable shown;
    try {
        bool stored = false;
        if (SupplyCheckData::HasStoredDiff(poid)) {
            // Yes builds the report anew from this comparison, No shows the stored one, which may
            // stem from earlier counts, and Cancel ends without a report.
            const int answer =
                ShowMsgBox(QStringLiteral("差异报表已存在,要重新生成差异报表吗？"), MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer != IDYES && answer != IDNO)
                return false;
            stored = answer == IDNO;
        }
        if (stored) {
            shown = SupplyCheckData::StoredDiff(poid);
        } else {
            // The new rows must be stored before they are shown; if that fails, no report opens.
            if (!SupplyCheckData::ReplaceDiff(poid, d.rows))
                return false;
            shown = SupplyCheckData::DiffTable(d.rows);
        }
    } catch (const SqlError&) {
        return false; // shown and logged by the services
    }
    TfrmSupplyDiff report(this);
    report.ShowDiffData(shown);
    report.exec();
    return false;
}

void TfrmSupplySign::btnCheckClick()
{
    if (CompareCheckWithSupply())
        ShowMsgBox(QStringLiteral("配送复核数量准确!"), MB_OK | MB_ICONINFORMATION);
}

bool TfrmSupplySign::eventFilter(QObject* watched, QEvent* event)
{
    // The base installs this filter on its own edit fields before the page is built, so dbgrdCheck
    // can still be null here.
    if (dbgrdCheck && watched == dbgrdCheck->view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        const bool tabOrEnter = k == Qt::Key_Tab || k == Qt::Key_Return || k == Qt::Key_Enter;
        // "+" starts a row in both modes, Enter and Tab only in barcode mode. Returning true keeps
        // the key from the view, where "+" would otherwise open a cell editor.
        if (key->text() == QLatin1String("+") || (tabOrEnter && chkBarCode->isChecked())) {
            StartNewCheckRow();
            return true;
        }
    }
    return TfrmSupplySignBase::eventFilter(watched, event);
}

SqlCondition TfrmSupplySign::ListStatement() const
{
    return SupplySignData::ShopListStatement(listFilter(&SupplySignData::ShopListFilter::sign));
}

void TfrmSupplySign::btnSignClick()
{
    // The button's text carries the direction. BillRowChanged sets it, with the undo text built as
    // "撤消" plus the step, so UnsignButton must be spelled the same or an undo would be taken for a
    // signing.
    const bool undo = btnSign->text().trimmed() == SupplySignData::UnsignButton;
    const SupplySignData::SignBill bill = SupplySignData::ReadBill(currentPoid());
    // The check uses the bill just read, not the list row, which may be out of date. After a
    // refusal the list is reloaded so that the user sees the stored state.
    if (!SupplySignData::CheckShopSign(bill, RightsText, undo)) {
        ShowStoredBill(bill.poid);
        return;
    }
    // An undo needs no count. For a signing the comparison comes before the question, so the user
    // is not asked to confirm something that is then stopped.
    if (!undo && gSettings.OptMustCheckSupply && SupplyRecheck && !SupplyRecheck())
        return;
    const QString question = undo ? QStringLiteral("确定撤消当前配货单的签收吗?(将撤消进货单:") + bill.matInId +
                                        QStringLiteral(")")
                                  : QStringLiteral("确定签收当前配货单吗?(将自动生成门店进货单)");
    // Capturing by reference works because askAndRun runs the steps before it returns. The panel
    // fields are read only after a Yes.
    askAndRun(
        question, undo, [&] { return SupplySignData::Unsign(bill.poid); },
        [&] { return SupplySignData::Sign({bill.poid, dtpSignDate->date(), edtSignNM->text(), edtSignDes->text()}); });
}

QPointer<TfrmSupplySign>& SupplySignWindow()
{
    // The QPointer becomes null by itself when the window is deleted, so OpenSupplySign can tell
    // an open window from a closed one.
    static QPointer<TfrmSupplySign> window;
    return window;
}

TfrmSupplySign* OpenSupplySign(const QString& poid)
{
    QString rights;
    if (!gLogin.IsSuperUser) {
        rights = GetUserRights(gLogin.CurrentUserId, kFunction);
        // A right of "-1" refuses the function. Super users skip the lookup, and their rights text
        // stays empty.
        if (rights.trimmed() == QLatin1String("-1")) {
            ShowMsgBox(kNoAccess, MB_OK | MB_ICONINFORMATION);
            return nullptr;
        }
    }
    QPointer<TfrmSupplySign>& w = SupplySignWindow();
    if (w) {
        // Must precede ShowBill, which reloads the lines and checks the price columns against
        // RightsText.
        w->RightsText = rights;
    } else {
        WindowOpener* opener = CurrentWindowOpener();
        if (!opener)
            return nullptr;
        w = qobject_cast<TfrmSupplySign*>(opener->OpenChildForm(Window<TfrmSupplySign>(), kFunction, kNoAccess));
        if (!w)
            return nullptr;
    }
    w->ShowBill(poid);
    BringWindowForward(w);
    return w;
}
