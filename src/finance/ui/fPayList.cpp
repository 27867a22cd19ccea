/*
 * Lists payments for a date range, one row per payment or one per matched bill, and lets the user
 * open, delete, post or unpost the selected one. RefreshList turns the search panel into a filter,
 * hands the statement to the base list and fills the grid. Row actions take the number from
 * CurrentNumber but act on the row read again from storage, since the grid may be out of date.
 * grdDataClick sets the button captions by the stored state, and later commands read those
 * captions back, so it runs after each change to the rows.
 */
#include "fPayList.h"

#include "AccountingPeriod.h"
#include "FormSupport.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PayRows.h"
#include "SqlError.h"
#include "ToldOnce.h"
#include "UPayBill.h"
#include "WindowOpener.h"
#include "ZStringGrid.h"
#include "fPayAdjust.h"
#include "fPayAdjustBill.h"
#include "fPayBill.h"
#include "fPayListFind.h"
#include "fPrePayBill.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Besides being a caption, this text decides the direction of btnConfirmClick, which posts when
// the button shows it and unposts otherwise.
const QString kPost = QStringLiteral("入帐");
const QString kUnpost = QStringLiteral("撤消入帐");

// The order is the column order of the summary grid. Counted from 0, 付款金额 is column 4 and 状态
// column 7, and the column constants of PayListData used on this grid must agree with it.
const QStringList& summaryTitles()
{
    static const QStringList t{QStringLiteral("付款单号"), QStringLiteral("供应商"),   QStringLiteral("付款日期"),
                               QStringLiteral("预付款"),   QStringLiteral("付款金额"), QStringLiteral("经手人"),
                               QStringLiteral("收款人"),   QStringLiteral("状态"),     QStringLiteral("制表人"),
                               QStringLiteral("备注"),     QStringLiteral("附加信息")};
    return t;
}

// The payment number has to stay in column 0 here as in the summary, because CurrentNumber and the
// batch posting read it there in both views.
const QStringList& detailTitles()
{
    static const QStringList t{QStringLiteral("付款单号"), QStringLiteral("供应商名称"), QStringLiteral("付款日期"),
                               QStringLiteral("进货单号"), QStringLiteral("填发日期"),   QStringLiteral("进货金额"),
                               QStringLiteral("本次冲帐额"), QStringLiteral("备注")};
    return t;
}

} // namespace

TfrmPayList::TfrmPayList(QWidget* parent) : TfrmBaseList(parent)
{
    setObjectName(QStringLiteral("frmPayList"));
    setWindowTitle(Caption());
    lblTitle->setText(Caption());

    setButtonCaption(btnNew, QStringLiteral("新单"));
    btnNew->setToolTip(QStringLiteral("新单 Ctrl+N"));
    setButtonCaption(btnPageSetup, QStringLiteral("设置"));
    btnConfirm = addToolButton(QStringLiteral("btnConfirm"), kPost, QStringLiteral("入帐或撤消入帐 F4"));
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("批量入帐"),
                                 QStringLiteral("将列表中未入帐的单据全部入帐"));
    btnRefresh->hide();

    mniNew->setText(QStringLiteral("新增"));
    popConfirm = new QAction(kPost, this);
    // The separator goes in before the fourth entry and so becomes the fourth itself; the next
    // line then puts the posting entry before that separator. With a shorter menu value(3) is
    // null, and Qt appends instead.
    PopupMenu1->insertSeparator(PopupMenu1->actions().value(3));
    PopupMenu1->insertAction(PopupMenu1->actions().value(3), popConfirm);
    popConfirm->setShortcut(QKeySequence(Qt::Key_F4));
    popConfirm->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the action to the window as well lets F4 work while the focus is on the window or one
    // of its children, not just through the menu.
    addAction(popConfirm);

    PanelNew = new QMenu(this);
    PanelNew->setObjectName(QStringLiteral("PanelNew"));
    btnBlueBill = PanelNew->addAction(QStringLiteral("付 款 单"), this, [this] { btnNewClick(); });
    btnRedBill = PanelNew->addAction(QStringLiteral("预付款单"), this, [this] { btnRedBillClick(); });
    btnNew->installEventFilter(this);

    // The search panel above the grid.
    Panel2 = new QWidget(PanelRight);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* row = new QHBoxLayout(Panel2);
    row->setContentsMargins(4, 0, 4, 0);
    auto* label = new QLabel(QStringLiteral("付款日期"), Panel2);
    label->setObjectName(QStringLiteral("Label1"));
    edtBeginDate = new QLineEdit(Panel2);
    edtBeginDate->setObjectName(QStringLiteral("edtBeginDate"));
    auto* to = new QLabel(QStringLiteral("到"), Panel2);
    to->setObjectName(QStringLiteral("Label2"));
    edtEndDate = new QLineEdit(Panel2);
    edtEndDate->setObjectName(QStringLiteral("edtEndDate"));
    for (QLineEdit* e : {edtBeginDate, edtEndDate}) {
        e->setMaximumWidth(100);
        e->installEventFilter(this);
    }
    btnCode = new QToolButton(Panel2);
    btnCode->setObjectName(QStringLiteral("btnCode"));
    btnCode->setText(QStringLiteral("查找"));
    btnCode->setToolTip(QStringLiteral("查找或刷新数据F5"));
    rbnSum = new QRadioButton(QStringLiteral("汇总"), Panel2);
    rbnSum->setObjectName(QStringLiteral("rbnSum"));
    rbnSum->setChecked(true);
    rbnList = new QRadioButton(QStringLiteral("明细"), Panel2);
    rbnList->setObjectName(QStringLiteral("rbnList"));
    chkAll = new QCheckBox(QStringLiteral("显示所有付款单"), Panel2);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    btnFindCondition = new QToolButton(Panel2);
    btnFindCondition->setObjectName(QStringLiteral("btnFindCondition"));
    btnFindCondition->setText(QStringLiteral("更多条件..."));
    btnFindCondition->setAutoRaise(true);
    for (QWidget* w : std::initializer_list<QWidget*>{label, edtBeginDate, to, edtEndDate, btnCode, rbnSum, rbnList,
                                                      chkAll, btnFindCondition})
        row->addWidget(w);
    row->addStretch(1);
    // The cast is unchecked: PanelRight must have a QVBoxLayout, and position 1 puts the panel
    // after that layout's first item.
    static_cast<QVBoxLayout*>(PanelRight->layout())->insertWidget(1, Panel2);

    grdData->SetColCount(int(summaryTitles().size()));
    grdData->SetTitles(summaryTitles());

    connect(btnConfirm, &QToolButton::clicked, this, [this] { btnConfirmClick(); });
    connect(popConfirm, &QAction::triggered, this, [this] { btnConfirmClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(btnCode, &QToolButton::clicked, this, [this] { RefreshList(); });
    connect(btnFindCondition, &QToolButton::clicked, this, [this] { btnLocateClick(); });
    // clicked is used rather than toggled, because choosing one radio button also toggles the
    // other and would refresh twice.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{rbnSum, rbnList, chkAll})
        connect(b, &QAbstractButton::clicked, this, [this] { RefreshList(); });
    resize(1000, 600);
}

void TfrmPayList::FormCreate()
{
    TfrmBaseList::FormCreate();
    const QDate today = QDate::currentDate();
    edtBeginDate->setText(GetPeriodBegin(-1, today));
    edtEndDate->setText(GetPeriodEnd(0, today));
}

PayListData::View TfrmPayList::View() const
{
    return rbnList->isChecked() ? PayListData::View::Detail : PayListData::View::Summary;
}

QString TfrmPayList::CurrentNumber() const
{
    // Returns an empty string for the title rows, a row out of range and the total row, which is
    // known by 合计 in its first cell. Callers take empty to mean that no payment is selected.
    const int row = grdData->Row();
    if (row < grdData->FixedRows() || row >= grdData->RowCount())
        return {};
    const QString number = grdData->Cells(0, row).trimmed();
    return number.contains(QStringLiteral("合计")) ? QString() : number;
}

// ---- the list

void TfrmPayList::RefreshList()
{
    // The first date that fails gets the message and the focus, and the grid keeps its present
    // rows.
    for (QLineEdit* e : {edtBeginDate, edtEndDate})
        if (!IsValidDateStr(e->text().trimmed())) {
            ShowMsgBox(QStringLiteral("日期格式不对,请重输!"));
            e->setFocus();
            return;
        }
    PayListData::ListFilter f;
    f.view = View();
    f.begin = QDate::fromString(edtBeginDate->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
    f.end = QDate::fromString(edtEndDate->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
    f.showAll = chkAll->isChecked();
    f.scoped = CheckRights && PayListData::Scoped();
    SetListStatement(PayListData::ListParts(f));
    const bool summary = f.view == PayListData::View::Summary;
    const QStringList& titles = summary ? summaryTitles() : detailTitles();
    // The test works on the assembled statement, so SetListStatement has to come first. When no
    // reopening is needed, titles, widths and rows all stay as they are.
    if (!Reload.NeedsOpen(Sql.Assemble()))
        return;
    grdData->SetColCount(int(titles.size()));
    grdData->SetTitles(titles);
    // Widths are reset only when the view differs from the one last laid out, so a refresh within
    // the same view keeps the widths the user has dragged.
    if (m_widthView != int(f.view)) {
        // Each view opens at widths that show its captions and values.
        m_widthView = int(f.view);
        const QList<int> widths = summary ? QList<int>{110, 160, 90, 50, 96, 70, 70, 70, 70, 180, 120}
                                          : QList<int>{110, 160, 90, 110, 90, 96, 96, 180};
        for (int c = 0; c < widths.size(); ++c)
            grdData->SetColWidth(c, widths[c]);
        // Loaded after the defaults, which would otherwise overwrite them. Only the summary does
        // this; the detail view starts from its fixed widths.
        if (summary)
            grdData->LoadColWidths(WidthKey(), 25);
    }
    // Fields map one to one onto titles, 0 to 10 in the summary and 0 to 7 in the detail view, so
    // the statement must return its columns in title order.
    QList<int> fields;
    for (int i = 0; i < titles.size(); ++i)
        fields << i;
    const QList<int> sums = summary ? QList<int>{PayListData::SummaryAmountCol}
                                    : QList<int>{PayListData::DetailInTotalCol, PayListData::DetailAmountCol};
    grdData->SetNumericCols(sums);
    FillGrid(fields, sums);
}

// ---- row actions

bool TfrmPayList::readRow(const QString& number, std::optional<PayListData::Row>& row)
{
    // False means the read failed and the caller should just stop. True with an empty row means
    // the read worked but found no such payment, which callers handle themselves.
    try {
        row = PayListData::ReadRow(number);
    } catch (const SqlError&) {
        return false; // reported
    }
    return true;
}

void TfrmPayList::showBill(TfrmPayBill* bill, const QString& number)
{
    // OpenChildWindow's result is passed straight in, so a null window ends here. The new-bill
    // flag is cleared before the load, as the window is to show a saved bill.
    if (!bill)
        return;
    bill->g_bIsNew = false;
    bill->LoadPayBill(number);
}

bool TfrmPayList::closeEditors()
{
    WindowOpener* opener = CurrentWindowOpener();
    if (!opener)
        return false;
    // Prepayment windows are tried only if the payment windows all closed. A false result, also
    // given when there is no opener, makes btnSaveClick give up before opening anything.
    return opener->CloseChildForms(TfrmPayBill::staticMetaObject)
           && opener->CloseChildForms(TfrmPrePayBill::staticMetaObject);
}

void TfrmPayList::btnSaveClick()
{
    TfrmBaseList::btnSaveClick();
    // The caption doubles as the name of the right: grdDataClick sets it to 浏览 for a posted
    // payment and 修改 for an unposted one, so each needs its own right.
    if (!CheckButtonRight(btnSave->text().trimmed()))
        return;
    const QString number = CurrentNumber();
    if (number.isEmpty())
        return;
    std::optional<PayListData::Row> row;
    if (!readRow(number, row))
        return;
    if (!row) {
        ShowMsgBox(QStringLiteral("数据装载失败，请重试!\r\r仍有问题，请与软件供应商联系"));
        return;
    }
    if (!closeEditors())
        return;
    const QString payFunction = QStringLiteral("PayBill");
    // The stored kind picks the window, since all four kinds share this list. The two kinds
    // handled by showBill use windows derived from, or equal to, TfrmPayBill.
    switch (row->kind) {
    case PayListData::Kind::Adjustment:
        if (auto* w = OpenChildWindow<TfrmPayAdjust>(payFunction)) {
            w->g_bIsNew = false;
            w->ShowRecord(row->payId);
        }
        break;
    case PayListData::Kind::BillMatched:
        showBill(OpenChildWindow<TfrmPayAdjustBill>(payFunction), row->payId);
        break;
    case PayListData::Kind::Prepay:
        if (auto* w = OpenChildWindow<TfrmPrePayBill>(QStringLiteral("PrePayBill"))) {
            w->UpdateCaption();
            w->ShowRecord(row->payId);
        }
        break;
    case PayListData::Kind::Payment:
        showBill(OpenChildWindow<TfrmPayBill>(payFunction), row->payId);
        break;
    }
}

void TfrmPayList::btnDelClick()
{
    if (!CheckButtonRight(QStringLiteral("删除")))
        return;
    const QString number = CurrentNumber();
    std::optional<PayListData::Row> row;
    if (!readRow(number, row))
        return;
    // Judged by the state just read, so a payment posted since the list was filled is still
    // refused.
    if (row && PayListData::IsPostedState(row->state)) {
        ShowMsgBox(QStringLiteral("你选中的单据已经审核入帐,不能进行删除操作!"));
        return;
    }
    if (!row)
        return;
    if (ShowMsgBox(QStringLiteral("确定要删除“%1”?").arg(number), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    if (PayListData::DeletePayment(number) != PayListData::Deleted::Done)
        return;
    // The cursor returns to the same index, which then holds the following row. With payments in
    // rows 1 to 3 and the total in row 4, deleting row 3 moves the total to row 3, and
    // grdDataClick then disables posting for it.
    const int current = grdData->Row();
    // A deletion does not alter the statement text, so without this flag RefreshList could see
    // nothing to reopen and keep the deleted row on show.
    Reload.ForceReload = true;
    RefreshList();
    if (current < grdData->RowCount())
        grdData->SetCurrentCell(qMax(0, grdData->Col()), current);
    grdDataClick();
}

void TfrmPayList::setConfirmCaption(const QString& caption)
{
    // Button and menu entry must change together; btnConfirmClick serves both but reads only the
    // button.
    btnConfirm->setText(caption);
    popConfirm->setText(caption);
}

void TfrmPayList::grdDataClick()
{
    // Brings the buttons in line with the selected row: a posted payment can be unposted and
    // browsed but not deleted, an unposted one can be posted, edited and deleted. It reads storage
    // on each call, so a stale state cell does not mislead it.
    TfrmBaseList::grdDataClick();
    const QString number = CurrentNumber();
    btnConfirm->setEnabled(!number.isEmpty());
    popConfirm->setEnabled(!number.isEmpty());
    // Set before the early return, so that an empty or total row does not keep 撤消入帐 from the row
    // selected before.
    setConfirmCaption(kPost);
    if (number.isEmpty())
        return;
    QString state;
    try {
        if (const auto row = PayListData::ReadRow(number))
            state = row->state;
    } catch (const SqlError&) {
        // reported; judged as unposted, the actions read the row again
    }
    const bool posted = PayListData::IsPostedState(state);
    setConfirmCaption(posted ? kUnpost : kPost);
    btnDel->setEnabled(!posted);
    mniDel->setEnabled(!posted);
    const QString edit = posted ? QStringLiteral("浏览") : QStringLiteral("修改");
    btnSave->setText(edit);
    mniEdit->setText(edit);
}

void TfrmPayList::showState(const QString& number, const QString& state)
{
    // Updates the state cell in place and spares a reload. The detail view has no state column,
    // and writing there would overwrite a different value.
    if (View() != PayListData::View::Summary)
        return;
    // The last row is left out because it holds the totals.
    for (int r = grdData->FixedRows(); r < grdData->RowCount() - 1; ++r)
        if (grdData->Cells(0, r).trimmed() == number)
            grdData->SetCells(PayListData::SummaryStateCol, r, state);
}

void TfrmPayList::btnConfirmClick()
{
    const QString caption = btnConfirm->text().trimmed();
    // The direction is fixed by what the user saw on the button. The stored state is checked
    // against it below, and on a mismatch grdDataClick corrects the caption instead of the
    // opposite action being run.
    const bool posting = caption == kPost;
    if (!CheckButtonRight(posting ? QStringLiteral("确认入帐") : kUnpost))
        return;
    const QString number = CurrentNumber();
    std::optional<PayListData::Row> row;
    if (!readRow(number, row))
        return;
    if (!row) {
        ShowMsgBox(QStringLiteral("你选中的单号为空或无选择单号,不能进行[") + caption + QStringLiteral("]操作!"));
        return;
    }
    const bool posted = PayListData::IsPostedState(row->state);
    if (posting && posted) {
        ShowMsgBox(QStringLiteral("已经入帐的单据不能重复入帐!"));
        grdDataClick();
        return;
    }
    if (!posting && !posted) {
        ShowMsgBox(QStringLiteral("未入帐的单据不能撤消入帐!"));
        grdDataClick();
        return;
    }
    if (!posting) {
        // Only unposting can be refused on account of the remark; a non-empty answer is the text
        // to show, and it comes before the user is asked to confirm.
        if (const QString refusal = PayListData::UnpostRefusal(row->des); !refusal.isEmpty()) {
            ShowMsgBox(refusal);
            return;
        }
    }
    const QString question = posting
                                 ? QStringLiteral("单据确认入帐后，将正式生效\r\r入帐后单据不能再作删除或修改,确认进行入帐吗?")
                                 : QStringLiteral("确认将此付款单撤消入帐吗");
    if (ShowMsgBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    TUPayBill pay;
    // Both directions go through the same call with the failure text to match, so only success is
    // announced below.
    const bool done = RunToldOnce(
        [&] { return posting ? pay.PostBill(row->payId, true) : pay.UnpostBill(row->payId, true); },
        posting ? QStringLiteral("审核入帐失败！") : QStringLiteral("撤消入帐失败！"));
    if (done) {
        ShowMsgBox(posting ? QStringLiteral("审核入帐成功！\r\r入帐后的单据不能修改和删除!")
                           : QStringLiteral("撤消入帐成功！\r\r撤消入帐后的单据可以进行修改!"));
        showState(row->payId, posting ? PayRows::Posted : PayRows::Unposted);
    }
    // Runs after failure as well as success, so the caption follows what is actually stored: after
    // a successful posting it becomes 撤消入帐.
    grdDataClick();
}

void TfrmPayList::SpeedButton1Click()
{
    if (!CheckButtonRight(QStringLiteral("批量入帐")))
        return;
    if (ShowMsgBox(QStringLiteral("确认进行批量入帐操作吗?"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // The summary shows the state; the detail view leaves it to the posting,
    // which passes over every row not stored as unposted.
    const bool summary = View() == PayListData::View::Summary;
    QStringList numbers;
    for (int r = grdData->FixedRows(); r < grdData->RowCount() - 1; ++r) {
        const QString number = grdData->Cells(0, r).trimmed();
        // The detail view repeats a payment's number for each bill it was matched with, so rows
        // P1, P1, P2 give the list P1, P2 and each payment is submitted once.
        if (number.isEmpty() || numbers.contains(number))
            continue;
        if (summary && grdData->Cells(PayListData::SummaryStateCol, r).trimmed() != PayRows::Unposted)
            continue;
        numbers << number;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<bool> posted = PayListData::BatchPost(numbers);
    QApplication::restoreOverrideCursor();
    // Results are matched to numbers by position. value(i) gives false beyond the end of the list,
    // so a payment without a result keeps its shown state.
    for (int i = 0; i < numbers.size(); ++i)
        if (posted.value(i))
            showState(numbers[i], PayRows::Posted);
    grdDataClick();
    ShowMsgBox(QStringLiteral("批量入帐完成!"), MB_OK | MB_ICONINFORMATION);
}

// ---- new rows and the find dialog

void TfrmPayList::btnNewClick()
{
    // Both kinds of new bill are guarded by the same right, 新单, and run the base step before their
    // window opens.
    if (!CheckButtonRight(QStringLiteral("新单")))
        return;
    TfrmBaseList::btnNewClick();
    OpenChildWindow<TfrmPayBill>(QStringLiteral("PayBill"));
}

void TfrmPayList::btnRedBillClick()
{
    if (!CheckButtonRight(QStringLiteral("新单")))
        return;
    TfrmBaseList::btnNewClick();
    OpenChildWindow<TfrmPrePayBill>(QStringLiteral("PrePayBill"));
}

void TfrmPayList::btnLocateClick()
{
    // The list is refreshed only when the dialog reports success; cancelling leaves the rows
    // alone.
    if (RunFindDialog(new TfrmPayListFind(this)))
        RefreshList();
}

bool TfrmPayList::eventFilter(QObject* watched, QEvent* event)
{
    // Hovering over the button opens the menu of the two bill kinds at its right edge. The event
    // is still passed on, so the button keeps its normal hover and click behaviour.
    if (watched == btnNew && event->type() == QEvent::Enter && btnNew->isEnabled() && !PanelNew->isVisible())
        PanelNew->popup(btnNew->mapToGlobal(QPoint(btnNew->width(), 0)));
    // Enter in either date field searches at once, and returning true keeps the key press from
    // being handled again by the field.
    if ((watched == edtBeginDate || watched == edtEndDate) && IsEnterPress(event)) {
        RefreshList();
        return true;
    }
    return TfrmBaseList::eventFilter(watched, event);
}
