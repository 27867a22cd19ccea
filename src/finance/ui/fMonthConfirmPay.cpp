/*
 * Lets the user choose a month and close its payables or undo that close. Each change of year or
 * month runs MonthChanged, which asks PayMonthData about the month and enables the one button that
 * applies, or neither. The click handlers check the right, read the month's state from whether
 * shpState is hidden, run the PayMonthData check, ask the user and then write. After a success
 * they switch the display through showClosed without asking for the state again.
 */
#include "fMonthConfirmPay.h"

#include "AccountingPeriod.h"
#include "MsgBox.h"
#include "PayMonthData.h"
#include "Rights.h"

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

TfrmMonthConfirmPay::TfrmMonthConfirmPay(QWidget* parent) : TFormBaseModal(parent)
{
    setObjectName(QStringLiteral("frmMonthConfirmPay"));
    setWindowTitle(QStringLiteral("应付款月结"));
    btnSave->hide();
    btnOK = addToolButton(QStringLiteral("btnOK"), QStringLiteral("确认月结"), true);
    btnDel = addToolButton(QStringLiteral("btnDel"), QStringLiteral("撤消月结"), true);
    // 返回 stays last, before the closing stretch.
    btnCancel = btnExit;
    auto* buttons = static_cast<QBoxLayout*>(PanelLeft->layout());
    // Removing the button first takes it out of count(). The last item is then the stretch, and
    // inserting at count() - 1 lands just before it.
    buttons->removeWidget(btnCancel);
    buttons->insertWidget(buttons->count() - 1, btnCancel);

    auto* body = new QVBoxLayout(PanelRight);
    auto* month = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("月  份:"), PanelRight);
    Label1->setObjectName(QStringLiteral("Label1"));
    SpinEditYear = new QSpinBox(PanelRight);
    SpinEditYear->setObjectName(QStringLiteral("SpinEditYear"));
    SpinEditYear->setRange(0, 9999);
    // A year is judged once typed, not after each digit.
    SpinEditYear->setKeyboardTracking(false);
    cbxMonth = new QComboBox(PanelRight);
    cbxMonth->setObjectName(QStringLiteral("cbxMonth"));
    // Months are padded to two digits, 01 to 12, because MonthKey appends this text directly to
    // the year.
    for (int m = 1; m <= 12; ++m)
        cbxMonth->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    shpState = new QFrame(PanelRight);
    shpState->setObjectName(QStringLiteral("shpState"));
    shpState->setFrameShape(QFrame::Box);
    auto* stateLayout = new QHBoxLayout(shpState);
    stateLayout->setContentsMargins(6, 2, 6, 2);
    lblState = new QLabel(QStringLiteral("已月结"), shpState);
    lblState->setObjectName(QStringLiteral("lblState"));
    lblState->setStyleSheet(QStringLiteral("color: red;"));
    stateLayout->addWidget(lblState);
    month->addWidget(Label1);
    month->addWidget(SpinEditYear);
    month->addWidget(cbxMonth);
    month->addStretch(1);
    month->addWidget(shpState);
    body->addLayout(month);
    Memo1 = new QPlainTextEdit(PanelRight);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setPlainText(QStringLiteral("月结将对整个应付款进行统计和审核，\n"
                                       "月结完成后，本月的所有应付数据不能再作修改!\n"
                                       "可以撤消月结，但只能撤消本月的月结!\n"
                                       "欲了解更多关于月结的信息，请参阅帮助..."));
    Memo1->setEnabled(false);
    Memo1->setMinimumSize(380, 100);
    body->addWidget(Memo1, 1);
    shpState->hide();
    FirstSize = QSize(440, 240);

    // Connected after the boxes are filled: adding the first item to a combo box changes its
    // current index and would otherwise run MonthChanged during construction.
    connect(SpinEditYear, &QSpinBox::valueChanged, this, [this] { MonthChanged(); });
    connect(cbxMonth, &QComboBox::currentIndexChanged, this, [this] { MonthChanged(); });
    connect(btnOK, &QToolButton::clicked, this, [this] { btnOKClick(); });
    connect(btnDel, &QToolButton::clicked, this, [this] { btnDelClick(); });
}

void TfrmMonthConfirmPay::FormCreate()
{
    TFormBaseModal::FormCreate();
    // The month of the last day of the previous accounting period.
    const QDate last = ParseDateText(GetPeriodEnd(-1, QDate::currentDate()));
    if (last.isValid()) {
        // Both signals are held back until the closing brace, so no check runs on a new year
        // paired with the old month. A last day of 29 February 2024 sets 2024 and index 1, and the
        // single check below then sees 202402.
        const QSignalBlocker year(SpinEditYear), month(cbxMonth);
        SpinEditYear->setValue(last.year());
        cbxMonth->setCurrentIndex(last.month() - 1);
    }
    MonthChanged();
}

// The year is followed by the two-digit month text, so 2024 and March give 202403.
QString TfrmMonthConfirmPay::MonthKey() const
{
    return QString::number(SpinEditYear->value()) + cbxMonth->currentText().trimmed();
}

// Exactly one of the two buttons is enabled afterwards. The frame shown or hidden here is also
// what the click handlers test, so it must change together with the buttons.
void TfrmMonthConfirmPay::showClosed(bool closed)
{
    shpState->setVisible(closed);
    lblState->setVisible(closed);
    btnOK->setEnabled(!closed);
    btnDel->setEnabled(closed);
}

// Everything is switched off before the month is judged. TooLate can therefore simply return and
// leave neither button usable.
void TfrmMonthConfirmPay::MonthChanged()
{
    shpState->hide();
    btnOK->setEnabled(false);
    btnDel->setEnabled(false);
    switch (PayMonthData::ChooseMonth(MonthKey())) {
    case PayMonthData::MonthChoice::TooLate:
        return;
    case PayMonthData::MonthChoice::Closed:
        showClosed(true);
        return;
    case PayMonthData::MonthChoice::Open:
        showClosed(false);
        return;
    }
}

// The steps run from the cheapest refusal to the write: right, shown state, data check, question,
// close. Leaving at any of them keeps the display as it was.
void TfrmMonthConfirmPay::btnOKClick()
{
    if (!CheckButtonRight(RightsText, QStringLiteral("确认月结")))
        return;
    // The key is read once, so the month that is checked is also the month that is closed.
    const QString key = MonthKey();
    // isHidden reports the explicit hide or show of the frame itself. isVisible would also be
    // false whenever the window around it is not shown.
    if (!shpState->isHidden()) {
        ShowMsgBox(QStringLiteral("已作月结，不能重复月结!"));
        return;
    }
    if (!PayMonthData::CheckClose(key))
        return;
    // Anything but IDYES stops here, so both No and Cancel leave the month open.
    if (ShowMsgBox(QStringLiteral("月结将统计和审核所有进销存数据，月结后不能再对本月数据进行操作\r\r确认进行月结吗?"),
                   MB_YESNOCANCEL | MB_ICONQUESTION)
        != IDYES)
        return;
    if (!PayMonthData::CloseMonth(key))
        return;
    showClosed(true);
    ShowMsgBox(QStringLiteral("月结成功!"));
}

// Mirrors btnOKClick with the state test reversed: the frame has to be showing, since there is
// nothing to undo for an open month.
void TfrmMonthConfirmPay::btnDelClick()
{
    if (!CheckButtonRight(RightsText, QStringLiteral("撤消月结")))
        return;
    const QString key = MonthKey();
    if (shpState->isHidden()) {
        ShowMsgBox(QStringLiteral("未作月结，不能进行撤消操作!"));
        return;
    }
    if (!PayMonthData::CheckUndoClose(key))
        return;
    if (ShowMsgBox(QStringLiteral("撤消月结将删除上次月结所统计的所有数据,\r\r确认进行撤消操作吗?"),
                   MB_YESNOCANCEL | MB_ICONQUESTION)
        != IDYES)
        return;
    if (!PayMonthData::UndoMonthClose(key))
        return;
    ShowMsgBox(QStringLiteral("月结撤消操作成功!"));
    showClosed(false);
}

// Plain Return closes the month if btnOK is enabled and is swallowed otherwise, so it does not
// reach the base class. It has no path to the undo button.
void TfrmMonthConfirmPay::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        // Going through click() runs btnOKClick with its right check and question, just as the
        // mouse does.
        if (btnOK->isEnabled())
            btnOK->click();
        return;
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        btnCancel->click();
        return;
    }
    TFormBaseModal::keyPressEvent(e);
}
