/*
 * Takes payment for one bill: the caller sets the amount due and perhaps a voucher amount, the
 * cashier types what was received, and the result goes back through gDialog and PayRows(). The
 * fields themselves hold the working amounts, and a change runs through signals from one to the
 * next: voucher amount to received, received to change. SetDue therefore belongs before
 * SetVoucherAmount. A split over several pay types is made in a floating panel whose amounts live
 * in m_rows. Keys for the controls built here pass through handleKey before the controls see them.
 */
#include "fPosReceiveDOS.h"

#include "Globals.h"
#include "MsgBox.h"
#include "SqlError.h"
#include "Translate.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

using namespace PosReceiveDOSData;

namespace {

const int kNarrow = 540;
const int kWide = 710;

QLineEdit* amountEdit(QWidget* parent, const char* name, bool readOnly)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    e->setAlignment(Qt::AlignRight);
    QFont f = e->font();
    f.setPointSize(f.pointSize() + 6);
    e->setFont(f);
    return e;
}

} // namespace

TfrmPosReceiveDOS::TfrmPosReceiveDOS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPosReceiveDOS"));
    setWindowTitle(Caption());
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* grid = new QGridLayout;
    Edit1 = amountEdit(this, "Edit1", true);
    Edit2 = amountEdit(this, "Edit2", false);
    Edit3 = amountEdit(this, "Edit3", true);
    Edit4 = amountEdit(this, "Edit4", true);
    Edit4->hide();
    cbxType = new QComboBox(this);
    cbxType->setObjectName(QStringLiteral("cbxType"));
    const std::pair<const char*, QWidget*> rows[] = {
        {"应    收", Edit1}, {"实    收", Edit2}, {"找    赎", Edit3}, {"付款方式", cbxType}};
    int r = 0;
    for (const auto& [text, w] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(text), this), r, 0);
        grid->addWidget(w, r++, 1);
    }
    top->addLayout(grid, 1);

    auto* voucherBox = new QGridLayout;
    edtCashPaperID = new QLineEdit(this);
    edtCashPaperID->setObjectName(QStringLiteral("edtCashPaperID"));
    edtCashPaperTotal = new QLineEdit(this);
    edtCashPaperTotal->setObjectName(QStringLiteral("edtCashPaperTotal"));
    edtCashPaperIDList = new QPlainTextEdit(this);
    edtCashPaperIDList->setObjectName(QStringLiteral("edtCashPaperIDList"));
    edtCashPaperIDList->setReadOnly(true);
    edtCashPaperIDList->setFocusPolicy(Qt::NoFocus);
    lblCashPaper = new QLabel(QStringLiteral("现金券金额"), this);
    auto* lblVoucherId = new QLabel(QStringLiteral("现金券输入"), this);
    voucherBox->addWidget(lblVoucherId, 0, 0);
    voucherBox->addWidget(edtCashPaperID, 0, 1);
    voucherBox->addWidget(lblCashPaper, 1, 0);
    voucherBox->addWidget(edtCashPaperTotal, 1, 1);
    voucherBox->addWidget(edtCashPaperIDList, 2, 0, 1, 2);
    auto* voucherFrame = new QFrame(this);
    // payTypeChanged finds the frame by this name; under another name it would no longer be shown
    // or hidden, and no error would tell.
    voucherFrame->setObjectName(QStringLiteral("pnlCashPaper"));
    voucherFrame->setLayout(voucherBox);
    top->addWidget(voucherFrame);
    outer->addLayout(top);

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定(Enter)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(ESC)"), this);
    auto* btnPay = new QPushButton(QStringLiteral("其它付款方式"), this);
    // In a QDialog a focused auto-default button takes Enter as a click; here handleKey decides
    // what Enter does.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    btnPay->setAutoDefault(false);
    buttons->addWidget(btnPay);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);

    // The several-pay-types panel floats at the top left over the fields.
    pPayType = new QFrame(this);
    pPayType->setObjectName(QStringLiteral("pPayType"));
    pPayType->setFrameShape(QFrame::Box);
    pPayType->setAutoFillBackground(true);
    auto* payLayout = new QVBoxLayout(pPayType);
    grdPayType = new QTableWidget(0, 2, pPayType);
    grdPayType->setObjectName(QStringLiteral("grdPayType"));
    grdPayType->setHorizontalHeaderLabels({QStringLiteral("付款方式"), QStringLiteral("金额")});
    grdPayType->verticalHeader()->hide();
    grdPayType->horizontalHeader()->setStretchLastSection(true);
    lblPayTotal = new QLabel(pPayType);
    lblPayTotal->setAlignment(Qt::AlignRight);
    btnPayOK = new QPushButton(QStringLiteral("确认(F8)"), pPayType);
    btnPayOK->setAutoDefault(false);
    payLayout->addWidget(grdPayType);
    payLayout->addWidget(lblPayTotal);
    payLayout->addWidget(btnPayOK);
    pPayType->hide();

    connect(btnOK, &QPushButton::clicked, this, &TfrmPosReceiveDOS::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPosReceiveDOS::btnCancelClick);
    connect(btnPay, &QPushButton::clicked, this, &TfrmPosReceiveDOS::popPayTypeClick);
    connect(btnPayOK, &QPushButton::clicked, this, &TfrmPosReceiveDOS::popPayTypeClick);
    connect(Edit2, &QLineEdit::textChanged, this, &TfrmPosReceiveDOS::receivedChanged);
    connect(edtCashPaperTotal, &QLineEdit::textChanged, this, &TfrmPosReceiveDOS::voucherAmountChanged);
    connect(cbxType, &QComboBox::currentTextChanged, this, &TfrmPosReceiveDOS::payTypeChanged);
    connect(grdPayType, &QTableWidget::cellChanged, this, &TfrmPosReceiveDOS::payCellChanged);

    // FormCreate
    TranslateForm(this);
    gDialog.DataSavedFlag = 0;
    try {
        m_rows = PosReceiveDOSData::PayRows();
    } catch (const SqlError&) {
        // Told by the SQL services; only cash is offered.
    }
    QStringList names;
    for (const PayRow& row : std::as_const(m_rows))
        names << row.PayTypeID;
    // Cash is offered even when the rows lack it or could not be read, so the setCurrentText below
    // finds its entry.
    if (!names.contains(CashName))
        names.prepend(CashName);
    cbxType->addItems(names);
    cbxType->setCurrentText(CashName);
    payTypeChanged();
    // Runs after the controls are built, since only widgets that exist now get the filter. Cell
    // editors made later are not covered; keys they leave unused can still reach keyPressEvent.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // The cash is typed as the dialog opens; 应收 and 找赎 only show.
    Edit2->setFocus();
}

void TfrmPosReceiveDOS::SetDue(Money due)
{
    Edit1->setText(due.toString(2));
    // Edit1 has no change signal connected, so the change is worked out again by hand.
    receivedChanged();
}

void TfrmPosReceiveDOS::SetVoucherAmount(Money amount, const QString& label)
{
    lblCashPaper->setText(label);
    edtCashPaperTotal->setText(amount.toString(2));
}

Money TfrmPosReceiveDOS::due() const
{
    return AmountOf(Edit1->text()).value_or(Money());
}

Money TfrmPosReceiveDOS::voucher() const
{
    return AmountOf(edtCashPaperTotal->text()).value_or(Money());
}

void TfrmPosReceiveDOS::receivedChanged()
{
    Edit3->setText(ChangeText(due(), AmountOf(Edit2->text()).value_or(Money()), voucher()));
}

void TfrmPosReceiveDOS::voucherAmountChanged()
{
    if (Edit2->text().trimmed().isEmpty() && !voucher().isZero())
        Edit2->setText(QStringLiteral("0"));
    // The rest after vouchers is proposed as received: 100 due with a 30 voucher gives 70.00,
    // which in turn refreshes the change. It overwrites what was typed before, and clearing the
    // vouchers puts the full 100.00 back.
    Edit2->setText((due() - voucher()).toString(2));
    Edit2->selectAll();
}

void TfrmPosReceiveDOS::payTypeChanged()
{
    const bool vouchers = cbxType->currentText() == VoucherName;
    if (QWidget* frame = findChild<QWidget*>(QStringLiteral("pnlCashPaper")))
        frame->setVisible(vouchers);
    resize(vouchers ? kWide : kNarrow, height());
}

void TfrmPosReceiveDOS::clearVouchers()
{
    edtCashPaperID->clear();
    edtCashPaperTotal->clear();
    edtCashPaperIDList->clear();
}

void TfrmPosReceiveDOS::edtCashPaperIDKeyPress()
{
    const QString id = edtCashPaperID->text().trimmed();
    if (id.isEmpty()) {
        if (edtCashPaperTotal->isEnabled())
            edtCashPaperTotal->setFocus();
        return;
    }
    QStringList listed = edtCashPaperIDList->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::optional<Money> face;
    try {
        // The numbers already listed go along with the new one. A refusal selects the number for
        // retyping; a database error leaves every field as it was.
        face = CheckVoucher(id, listed, QDate::currentDate());
    } catch (const SqlError&) {
        return;
    }
    if (!face) {
        edtCashPaperID->selectAll();
        edtCashPaperID->setFocus();
        return;
    }
    // The face value is added to the amount: 50 so far plus a 20 voucher gives 70.00.
    // voucherAmountChanged then lowers the received amount.
    edtCashPaperTotal->setText((voucher() + *face).toString(2));
    listed << id;
    edtCashPaperIDList->setPlainText(listed.join(QLatin1Char('\n')));
    edtCashPaperID->clear();
}

void TfrmPosReceiveDOS::btnOKClick()
{
    closePayEditor();
    gDialog.PayVoucherTotal = voucher();
    const QString list = edtCashPaperIDList->toPlainText().trimmed();
    // The accepted list goes first; a number still in the entry field is used only when the list
    // is empty.
    gDialog.PayVoucherIds = list.isEmpty() ? edtCashPaperID->text().trimmed() : list;
    const OkCheck check = CheckOk(due(), Edit2->text(), voucher());
    auto backToReceived = [this] {
        Edit2->selectAll();
        Edit2->setFocus();
    };
    if (check == OkCheck::Empty || check == OkCheck::NotNumber) {
        ShowMsgBox(check == OkCheck::Empty ? QStringLiteral("实收金额不能为空!") : QStringLiteral("实收金额不是数字!"),
                   MB_OK | MB_ICONINFORMATION);
        backToReceived();
        return;
    }
    // A short payment is allowed, but only on a Yes; No and Cancel both go back to the amount.
    if (check == OkCheck::Short &&
        ShowMsgBox(QStringLiteral("实收金额小于应收金额,确认收款吗!"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) {
        backToReceived();
        return;
    }
    gDialog.PayTypeName = cbxType->currentText();
    // The received total includes the vouchers: 70.00 typed with a 30.00 voucher is reported as
    // 100.00. The change is taken as shown in Edit3.
    gDialog.PayReceived = AmountOf(Edit2->text()).value_or(Money()) + voucher();
    gDialog.PayChange = AmountOf(Edit3->text()).value_or(Money());
    gDialog.DataSavedFlag = 1;
    accept();
}

void TfrmPosReceiveDOS::btnCancelClick()
{
    gDialog.DataSavedFlag = 2;
    reject();
}

void TfrmPosReceiveDOS::fillPayGrid()
{
    // setItem fires cellChanged, and without the flag each filled amount would be treated as typed
    // and start a card check.
    m_filling = true;
    grdPayType->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        auto* name = new QTableWidgetItem(m_rows[i].PayTypeID);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        name->setData(Qt::UserRole, m_rows[i].ID);
        grdPayType->setItem(i, 0, name);
        grdPayType->setItem(i, 1, new QTableWidgetItem(m_rows[i].Total.isZero() ? QString() : m_rows[i].Total.toString(2)));
    }
    m_filling = false;
    // Row -1 skips the row part of payCellChanged, so only the total is refreshed.
    payCellChanged(-1, 1);
}

Money TfrmPosReceiveDOS::payRowTotal(int row) const
{
    const QTableWidgetItem* item = grdPayType->item(row, 1);
    return item ? AmountOf(item->text()).value_or(Money()) : Money();
}

void TfrmPosReceiveDOS::payCellChanged(int row, int column)
{
    if (m_filling || column != 1)
        return;
    if (row >= 0 && row < m_rows.size()) {
        m_rows[row].Total = payRowTotal(row);
        // Under the cell editor's commit a message's event loop would let the
        // editor be deleted while its own events are still being delivered.
        if (grdPayType->indexWidget(grdPayType->model()->index(row, column))) {
            // Only the row is remembered; the check runs from the event loop once the commit is
            // over, or earlier if closePayEditor is called. The timer is bound to this dialog and
            // lapses if the dialog is destroyed first.
            m_pendingCardRow = row;
            QTimer::singleShot(0, this, [this] { checkPendingCardRow(); });
        } else {
            checkCardRow(row);
        }
    }
    showPayTotal();
}

void TfrmPosReceiveDOS::checkPendingCardRow()
{
    // Taking the row and clearing it in one step lets both the timer and closePayEditor call this;
    // whichever comes second finds -1 and leaves.
    const int row = std::exchange(m_pendingCardRow, -1);
    if (row < 0 || row >= m_rows.size())
        return;
    checkCardRow(row);
    showPayTotal();
}

void TfrmPosReceiveDOS::checkCardRow(int row)
{
    // CheckCardRow works on a copy, which is taken over only on a refusal. After a database error
    // kept is still true and the typed amount stands.
    PayRow checked = m_rows[row];
    bool kept = true;
    try {
        kept = CheckCardRow(checked, CustomerID);
    } catch (const SqlError&) {
    }
    if (kept)
        return;
    m_rows[row] = checked;
    m_filling = true;
    grdPayType->item(row, 1)->setText(checked.Total.isZero() ? QString() : checked.Total.toString(2));
    m_filling = false;
    // Makes the next popPayTypeClick leave the panel open once, so the cashier sees the corrected
    // amount.
    m_keepPanel = false;
    grdPayType->setFocus();
}

void TfrmPosReceiveDOS::closePayEditor()
{
    if (QWidget* editor = grdPayType->indexWidget(grdPayType->currentIndex())) {
        QAbstractItemDelegate* delegate = grdPayType->itemDelegate();
        // The commit writes the text into the cell while the editor still exists, so
        // payCellChanged only marks the row. Once the editor is closed, the check below runs
        // without waiting for the timer.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    checkPendingCardRow();
}

void TfrmPosReceiveDOS::showPayTotal()
{
    Money sum;
    for (const PayRow& p : std::as_const(m_rows))
        sum += p.Total;
    lblPayTotal->setText(sum.toString(2));
}

void TfrmPosReceiveDOS::popPayTypeClick()
{
    // A typed amount is taken and checked before the panel acts on it.
    closePayEditor();
    if (pPayType->isHidden()) {
        // The grid is filled from the fields only at the first opening; later openings keep the
        // split as edited. With 70 received in cash and 30 in vouchers, those two rows start at
        // 70.00 and 30.00.
        if (!m_payOpened) {
            m_payOpened = true;
            const Money received = AmountOf(Edit2->text()).value_or(Money());
            for (PayRow& p : m_rows) {
                if (p.PayTypeID == VoucherName)
                    p.Total = voucher();
                else if (p.PayTypeID == cbxType->currentText())
                    p.Total = received;
            }
            fillPayGrid();
        }
        pPayType->move(0, 0);
        pPayType->resize(std::max(320, width() / 2), std::max(240, height()));
        pPayType->raise();
        pPayType->show();
        grdPayType->setFocus();
        grdPayType->setCurrentCell(0, 1);
        m_keepPanel = true;
        return;
    }
    if (!m_keepPanel) {
        m_keepPanel = true;
        return;
    }
    pPayType->hide();
    Money sum;
    for (const PayRow& p : std::as_const(m_rows))
        sum += p.Total;
    // Vouchers are taken off the sum because Edit2 holds the amount without them: rows of 70 and
    // 30 with a 30 voucher give 70.00. A sum of zero leaves Edit2 as typed.
    if (!sum.isZero())
        Edit2->setText((sum - voucher()).toString(2));
    Edit2->setFocus();
}

std::optional<QList<PayRow>> TfrmPosReceiveDOS::PayRows() const
{
    // No value means the panel was not opened; an empty list means it was opened but holds no
    // amounts. Callers must keep the two apart.
    if (!m_payOpened)
        return std::nullopt;
    QList<PayRow> used;
    for (const PayRow& p : m_rows)
        if (!p.Total.isZero())
            used << p;
    return used;
}

bool TfrmPosReceiveDOS::PayPanelShown() const
{
    return !pPayType->isHidden();
}

void TfrmPosReceiveDOS::keyPressEvent(QKeyEvent* e)
{
    if (!handleKey(focusWidget(), e))
        QDialog::keyPressEvent(e);
}

bool TfrmPosReceiveDOS::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits before the widget, so a key handled here does not reach the field. The
    // isWidgetType test makes the cast valid.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        handleKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TfrmPosReceiveDOS::handleKey(QWidget* focus, QKeyEvent* e)
{
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The key is compared by its text, so a capital S does not open the drawer. It is used up even
    // when no OpenCashDrawer is set.
    if (e->text() == QStringLiteral("s")) {
        if (OpenCashDrawer)
            OpenCashDrawer();
        return true;
    }
    if (key == Qt::Key_F8) {
        popPayTypeClick();
        return true;
    }
    if (key == Qt::Key_F4) {
        clearVouchers();
        return true;
    }
    if (key == Qt::Key_F1) {
        // isVisibleTo(this) is false while the voucher frame is hidden, so F1 cannot move the
        // focus into a hidden field.
        if ((focus == Edit2 || focus == cbxType) && edtCashPaperID->isVisibleTo(this))
            edtCashPaperID->setFocus();
        else if (focus == edtCashPaperID || focus == edtCashPaperTotal)
            Edit2->setFocus();
        return true;
    }
    const bool panel = !pPayType->isHidden();
    if (key == Qt::Key_Escape) {
        if (panel)
            popPayTypeClick();
        else
            btnCancelClick();
        return true;
    }
    if (enter) {
        if (panel) {
            popPayTypeClick();
        } else if (focus == edtCashPaperID) {
            edtCashPaperIDKeyPress();
        } else if (focus == edtCashPaperTotal) {
            Edit2->setFocus();
        } else {
            btnOKClick();
        }
        return true;
    }
    const QString text = e->text();
    // Arrows and Backspace carry no printable text, so they pass on to the field. A 5 returns
    // false and is typed; a letter x returns true and is dropped.
    if (focus == Edit2 && !text.isEmpty() && text.at(0).isPrint()) {
        if (text == QStringLiteral("+")) {
            cbxType->setCurrentText(CashName);
            cbxType->setFocus();
            return true;
        }
        // Only digits, a point and a minus sign are typed into the amount.
        return !(text.at(0).isDigit() || text == QStringLiteral(".") || text == QStringLiteral("-"));
    }
    // Printable keys are swallowed here, or the combo box could jump to an entry starting with
    // that character and change the pay type.
    if (focus == cbxType && !text.isEmpty() && text.at(0).isPrint()) {
        if (text == QStringLiteral("-")) {
            cbxType->setCurrentText(CashName);
            Edit2->setFocus();
        }
        return true;
    }
    return false;
}
