/*
 * Shows the providers in a grid where just the balance column can be typed in, and saves or posts
 * those balances for the chosen month. A typed value is committed by the delegate into the grid's
 * model, whose dataChanged handler marks the list modified and sums the totals row anew. Saving
 * hands the rows to PayMonthData and lowers the mark; posting is refused while the mark is up, so
 * the order is type, save, post. m_posted decides whether cells can be edited, whether the month
 * can be chosen and what the confirm button does.
 */
#include "fPayBegin.h"

#include "BillStates.h"
#include "Globals.h"
#include "Money.h"
#include "MsgBox.h"
#include "PayMonthData.h"
#include "SqlError.h"
#include "ZEdit.h"
#include "ZEditRules.h"
#include "ZStringGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QToolButton>

// The balance cells' editor: the grid's own look and editor, but Enter
// commits and moves down a row instead of on to a new row, and only the
// characters of a number are typed.
class BalanceCellDelegate : public QStyledItemDelegate {
public:
    BalanceCellDelegate(QAbstractItemDelegate* look, std::function<void()> enter, QObject* parent)
        : QStyledItemDelegate(parent), m_look(look), m_enter(std::move(enter))
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_look->paint(p, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return m_look->sizeHint(option, index);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = m_look->createEditor(parent, option, index);
        // Kept so that the window's buttons can commit an edit still in progress. The QPointer
        // turns null by itself once the view deletes the editor, and it is mutable because
        // createEditor is const.
        m_editor = w;
        return w;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override { m_look->setEditorData(editor, index); }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        m_look->setModelData(editor, model, index);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        m_look->updateEditorGeometry(editor, option, index);
    }

    // Puts what the open editor holds into its cell and closes it.
    void commitOpenEditor()
    {
        if (!m_editor)
            return;
        QWidget* w = m_editor;
        // Cleared before the signals go out, so a call that comes back in meanwhile finds no
        // editor and returns. commitData has to precede closeEditor, because closing gives up the
        // editor and the text in it.
        m_editor = nullptr;
        emit commitData(w);
        emit closeEditor(w, NoHint);
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // The value is stored before the row changes, and the key is consumed so that the
                // base delegate does not act on it as well.
                commitOpenEditor();
                m_enter();
                return true;
            }
            // A key for which TypedChar gives no character passes on to the base; a character that
            // emReal does not accept is swallowed here.
            const QChar ch = TypedChar(k);
            if (!ch.isNull() && !Zarn::KeyAccepted(Zarn::emReal, ch))
                return true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    // Borrowed, not owned: this is the delegate the grid had before. Qt does not delete a delegate
    // when another replaces it, but it has to outlive this one.
    QAbstractItemDelegate* m_look;
    std::function<void()> m_enter;
    mutable QPointer<QWidget> m_editor;
};

TfrmPayBegin::TfrmPayBegin(QWidget* parent) : TfrmBaseList(parent)
{
    setObjectName(QStringLiteral("frmPayBegin"));
    setWindowTitle(QStringLiteral("应付款初始化"));
    lblTitle->setText(QStringLiteral("应付款初始化"));

    setButtonCaption(btnSave, QStringLiteral(" 保存"));
    btnSave->setToolTip(QStringLiteral("保存 Ctrl+W"));
    setButtonCaption(btnRefresh, QStringLiteral(" 刷新"));
    setButtonCaption(btnDel, QStringLiteral("全部清零"));
    btnDel->setToolTip(QStringLiteral("全部清零"));
    btnConfirm = addToolButton(QStringLiteral("btnConfirm"), QStringLiteral("入帐"), QStringLiteral("入帐 F4"));
    btnNew->hide();
    btnLocate->hide();

    // The list's 修改 and 删除 items are this window's 保存 and 全部清空; nothing is added here.
    delete mniNew;
    // Deleting the action also takes it out of the menu; the pointer is nulled so that it does not
    // dangle.
    mniNew = nullptr;
    mniEdit->setText(QStringLiteral("保存"));
    mniEdit->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    mniDel->setText(QStringLiteral("全部清空"));
    mniDel->setShortcut(QKeySequence());
    mniConfirm = new QAction(QStringLiteral("入帐"), this);
    PopupMenu1->insertAction(mniDel, mniConfirm);
    mniConfirm->setShortcut(QKeySequence(Qt::Key_F4));
    // With this context the key works while the focus is in a widget the action was added to, or
    // in one of its children. Adding it to the window therefore makes F4 work from the grid and
    // the header alike.
    mniConfirm->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(mniConfirm);
    connect(mniConfirm, &QAction::triggered, this, [this] { btnConfirmClick(); });
    connect(btnConfirm, &QToolButton::clicked, this, [this] { btnConfirmClick(); });

    auto* top = static_cast<QHBoxLayout*>(Panel1->layout());
    Label1 = new QLabel(QStringLiteral("月份"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    SpinEditYear = new QSpinBox(Panel1);
    SpinEditYear->setObjectName(QStringLiteral("SpinEditYear"));
    SpinEditYear->setRange(0, 9999);
    cbxMonth = new QComboBox(Panel1);
    cbxMonth->setObjectName(QStringLiteral("cbxMonth"));
    // Two digits, "01" to "12", because MonthKey joins this text to the year and FormCreate looks
    // it up: 2024 and "05" give "202405".
    for (int m = 1; m <= 12; ++m)
        cbxMonth->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    Label5 = new QLabel(QStringLiteral("(从6月份开始做帐,初始化月份应为5月份)"), Panel1);
    Label5->setObjectName(QStringLiteral("Label5"));
    shpState = new QFrame(Panel1);
    shpState->setObjectName(QStringLiteral("shpState"));
    shpState->setFrameShape(QFrame::Box);
    auto* stateLayout = new QHBoxLayout(shpState);
    stateLayout->setContentsMargins(6, 2, 6, 2);
    lblState = new QLabel(BillState::Posted, shpState);
    lblState->setObjectName(QStringLiteral("lblState"));
    lblState->setStyleSheet(QStringLiteral("color: red;"));
    stateLayout->addWidget(lblState);
    int at = 1;
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, SpinEditYear, cbxMonth, Label5, shpState})
        top->insertWidget(at++, w);
    shpState->hide();

    grdData->SetZARNFinBill(true);
    // The present delegate is read before it is replaced, so that painting and editing can be
    // passed on to it.
    m_delegate = new BalanceCellDelegate(grdData->itemDelegate(), [this] { moveToNextRow(); }, grdData);
    grdData->setItemDelegate(m_delegate);
    grdData->installEventFilter(this);
    // After the list's own click handling: 保存 stays usable on every row, 全部清零 too.
    connect(grdData, &ZGrid::SelectCell, this, [this] { placeButtons(); });
    connect(grdData->Data(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from) {
        // Model indexes leave out the fixed rows and columns: with one title row, model row 0 is
        // grid row 1. The test against lastProviderRow() also keeps showTotal's own write to the
        // totals row from calling showTotal again without end.
        const int row = from.row() + grdData->FixedRows();
        if (!m_loading && from.column() + grdData->FixedCols() == BalanceCol && row <= lastProviderRow()) {
            m_modified = true;
            showTotal();
        }
    });
}

void TfrmPayBegin::FormCreate()
{
    TfrmBaseList::FormCreate();
    PayMonthData::OpeningState state;
    try {
        state = PayMonthData::ReadOpeningState();
    } catch (const SqlError&) {
        // shown and logged; the window opens as not posted
    }
    showPosted(state.posted);
    QString year, month;
    // A stored month such as "202405" is split into 2024 and "05"; without one, today's month is
    // offered.
    if (!state.beginMonth.isEmpty()) {
        year = state.beginMonth.left(4);
        month = state.beginMonth.mid(4, 2);
    } else {
        const QDate today = QDate::currentDate();
        year = QString::number(today.year());
        month = today.toString(QStringLiteral("MM"));
    }
    SpinEditYear->setValue(year.toInt());
    // findText gives -1 for a month that is not in the list; qMax turns that into the first entry.
    cbxMonth->setCurrentIndex(qMax(0, cbxMonth->findText(month)));
}

void TfrmPayBegin::RefreshList()
{
    // Filling the grid changes cells just as typing does; m_loading keeps those changes from
    // marking the list modified.
    m_loading = true;
    m_modified = false;
    grdData->SetNumericCols({BalanceCol});
    grdData->SetTitles({QStringLiteral("供应商编码"), QStringLiteral("供应商名称"), QStringLiteral("期末余额")});
    // Widths are set on the first load alone, defaults first and the remembered ones over them, so
    // a refresh does not undo columns the user has dragged.
    if (!m_widthsSet) {
        m_widthsSet = true;
        grdData->SetColWidth(0, 120);
        grdData->SetColWidth(1, 260);
        grdData->SetColWidth(BalanceCol, 120);
        grdData->LoadColWidths(WidthKey(), 25);
    }
    Sql.SelectSql = PayMonthData::OpeningListSql();
    FillGrid({0, 1, 2}, {BalanceCol});
    showTotal();
    m_loading = false;
    placeButtons();
}

QString TfrmPayBegin::MonthKey() const
{
    return QString::number(SpinEditYear->value()).trimmed() + cbxMonth->currentText().trimmed();
}

int TfrmPayBegin::lastProviderRow() const
{
    // The last row holds the totals. With a title row and three providers there are 5 rows, and
    // the result is 3. Without providers the result is below FixedRows(), so the loops that end
    // here do not run.
    return grdData->RowCount() - 2;
}

void TfrmPayBegin::showTotal()
{
    // The totals row below the providers follows every balance typed.
    Money total;
    // A blank balance, or text that does not parse as money, adds nothing to the total; it is
    // SaveOpeningBalances that reports a bad number.
    for (int r = grdData->FixedRows(); r <= lastProviderRow(); ++r)
        if (const std::optional<Money> v = Money::parse(grdData->Cells(BalanceCol, r).trimmed()))
            total += *v;
    if (lastProviderRow() + 1 >= grdData->FixedRows())
        grdData->SetCells(BalanceCol, lastProviderRow() + 1, total.toPlainString());
}

bool TfrmPayBegin::isBalanceCell(int col, int row) const
{
    return !m_posted && col == BalanceCol && row >= grdData->FixedRows() && row <= lastProviderRow()
           && !grdData->Cells(0, row).trimmed().isEmpty();
}

void TfrmPayBegin::placeButtons()
{
    btnSave->setEnabled(!m_posted);
    mniEdit->setEnabled(!m_posted);
    // Stays enabled even when posted; btnDelClick then answers with a message and changes nothing.
    btnDel->setEnabled(true);
    mniDel->setEnabled(true);
    placeEditing();
}

void TfrmPayBegin::placeEditing()
{
    // The view has one set of edit triggers for all its cells, so it is switched with each
    // selection according to the cell now current.
    grdData->setEditTriggers(isBalanceCell(grdData->Col(), grdData->Row())
                                 ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                       | QAbstractItemView::EditKeyPressed
                                 : QAbstractItemView::NoEditTriggers);
}

void TfrmPayBegin::moveToNextRow()
{
    const int row = grdData->Row();
    // On the last provider the cursor stays put, so Enter neither reaches the totals row nor adds
    // a row.
    if (row < lastProviderRow())
        grdData->SetCurrentCell(grdData->Col(), row + 1);
}

bool TfrmPayBegin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdData && event->type() == QEvent::KeyPress) {
        // These are keys pressed with no editor open; while one is open, the delegate's filter
        // sees them first.
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            moveToNextRow();
            return true;
        }
        if (k->key() == Qt::Key_Delete)
            return true;
        // Outside the balance cells (and while posted) nothing is typed.
        if (!isBalanceCell(grdData->Col(), grdData->Row()) && (!TypedChar(k).isNull() || k->key() == Qt::Key_F2))
            return true;
    }
    return TfrmBaseList::eventFilter(watched, event);
}

void TfrmPayBegin::showPosted(bool posted)
{
    // Set before placeButtons() at the end, which reads it to enable saving and cell editing.
    m_posted = posted;
    shpState->setVisible(posted);
    lblState->setVisible(posted);
    SpinEditYear->setEnabled(!posted);
    cbxMonth->setEnabled(!posted);
    // The caption is more than a label: btnConfirmClick reads it back to decide between posting
    // and taking the posting back.
    const QString caption = posted ? QStringLiteral("撤消入帐") : QStringLiteral("入帐");
    setButtonCaption(btnConfirm, caption);
    mniConfirm->setText(caption);
    placeButtons();
}

void TfrmPayBegin::btnSaveClick()
{
    TfrmBaseList::btnSaveClick();
    // A balance still in its editor is not yet in the grid, so it is committed before the cells
    // are read.
    m_delegate->commitOpenEditor();
    if (!CheckButtonRight(btnSave))
        return;
    QList<PayMonthData::OpeningBalance> rows;
    // Rows without a provider code are skipped, so a position in rows is not a grid row. With
    // codes in grid rows 1 and 3 alone, a bad index of 1 leads through this list to row 3.
    QList<int> gridRows;
    for (int r = grdData->FixedRows(); r <= lastProviderRow(); ++r) {
        const QString provider = grdData->Cells(0, r).trimmed();
        if (provider.isEmpty())
            continue;
        // The balance goes over as typed; one that cannot be read comes back as BadNumber, with
        // its position in bad.
        rows << PayMonthData::OpeningBalance{provider, grdData->Cells(BalanceCol, r)};
        gridRows << r;
    }
    int bad = -1;
    switch (PayMonthData::SaveOpeningBalances(MonthKey(), rows, &bad)) {
    case PayMonthData::SaveResult::Saved:
        m_modified = false;
        ShowMsgBox(QStringLiteral("保存成功!"));
        return;
    case PayMonthData::SaveResult::NoMonth:
        cbxMonth->setFocus();
        return;
    case PayMonthData::SaveResult::BadNumber:
        if (bad >= 0 && bad < gridRows.size())
            grdData->SetCurrentCell(BalanceCol, gridRows[bad]);
        return;
    default:
        return;
    }
}

void TfrmPayBegin::btnDelClick()
{
    if (!CheckButtonRight(btnDel))
        return;
    if (m_posted) {
        ShowMsgBox(QStringLiteral("已经入帐的单据不能修改!"));
        return;
    }
    m_delegate->commitOpenEditor();
    // Runs through the totals row too, which stays blank because a change there does not sum
    // again. Clearing the provider cells marks the list modified, and nothing is stored until it
    // is saved.
    for (int r = grdData->FixedRows(); r < grdData->RowCount(); ++r)
        grdData->SetCells(BalanceCol, r, QString());
}

void TfrmPayBegin::btnConfirmClick()
{
    // Committing first lets a balance still being typed raise m_modified, which the test further
    // down depends on.
    m_delegate->commitOpenEditor();
    const QString caption = BuiltInCaption(btnConfirm);
    if (!CheckButtonRight(caption))
        return;
    const bool posting = caption == QStringLiteral("入帐");
    if (posting && m_posted) {
        ShowMsgBox(QStringLiteral("应付帐款期初余额已经入帐，不能重复入帐"));
        return;
    }
    if (!posting && !m_posted) {
        ShowMsgBox(QStringLiteral("应付帐款期初余额未入帐，不能撤消入帐"));
        return;
    }
    // PostOpeningBalances is given the month and no balances, so what was typed but not saved
    // would not be part of the posting.
    if (posting && m_modified) {
        ShowMsgBox(QStringLiteral("应付帐款期初余额已被修改，请先保存数据!"));
        return;
    }
    const bool done = posting ? PayMonthData::PostOpeningBalances(MonthKey()) : PayMonthData::UnpostOpeningBalances();
    if (!done)
        return;
    ShowMsgBox(caption + QStringLiteral("成功!"));
    showPosted(posting);
}
