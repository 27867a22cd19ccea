/*
 * Runs a modal dialog of search inputs and reports through gDialog how it ended. The first show
 * resets that result, then the remembered inputs and the geometry are restored; closing, by
 * confirm or cancel alike, writes them back, both keyed by the window title. An event filter on
 * the child widgets turns Enter, Escape and F2 into the buttons and the picker hook. Helpers for
 * descendants add grid rows through the shared counter m_row, tie name boxes to code boxes, and
 * run pickers that answer in gDialog.PickedValue.
 */
#include "fBaseListFind.h"

#include "FindConditionBuilder.h"
#include "FindInputMemory.h"
#include "FormSupport.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "fBaseTree.h"
#include "flocateFind.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>

namespace {

// A group box of radio buttons stands for a radio group: its value is the index
// of the ticked button.
QList<QRadioButton*> radioItems(QWidget* w)
{
    // The index follows the buttons' child order, so creating them in another order changes what a
    // stored number means.
    auto* box = qobject_cast<QGroupBox*>(w);
    return box ? box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly) : QList<QRadioButton*>();
}

bool isTickBox(QWidget* w)
{
    return qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
}

// An index outside the items ticks none.
void setRadioIndex(const QList<QRadioButton*>& items, int index)
{
    for (int i = 0; i < items.size(); ++i) {
        // The ticked button of an auto-exclusive group ignores setChecked(false), so exclusivity
        // is off during the change. With three items, index 1 ticks the second and -1 leaves none
        // ticked.
        items[i]->setAutoExclusive(false);
        items[i]->setChecked(i == index);
        items[i]->setAutoExclusive(true);
    }
}

void clearCombo(QComboBox* c)
{
    if (c->isEditable())
        c->clearEditText();
    else
        c->setCurrentIndex(-1);
}

} // namespace

TfrmBaseListFind::TfrmBaseListFind(QWidget* parent) : TFormBaseModal(parent)
{
    setObjectName(QStringLiteral("frmBaseListFind"));
    setWindowTitle(QStringLiteral("查询条件基类"));
    resize(432, 413);
    btnSave->hide();
    btnExit->hide();
    // The buttons stand in a column on the right.
    SetButtonsOnLeft(78);
    // SetButtonsOnLeft has put the button panel first; adding it again moves it to the end. The
    // sizes follow that order: 354 + 78 = 432, the dialog's width.
    Splitter1->addWidget(PanelLeft);
    Splitter1->setSizes({354, 78});
    Panel3 = PanelLeft;
    btnOK = addToolButton(QStringLiteral("btnOK"), QStringLiteral("确认"), true);
    btnCancel = addToolButton(QStringLiteral("btnCancel"), QStringLiteral("取消"), true);
    btnClear = addToolButton(QStringLiteral("btnClear"), QStringLiteral("清空"), true);
    btnClear->setToolTip(QStringLiteral("当清空后确认表示检索所有记录..."));
    connect(btnOK, &QToolButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnClear, &QToolButton::clicked, this, [this] { btnClearClick(); });

    Inputs = new QGridLayout(PanelRight);
    Label1 = new QLabel(QStringLiteral("编  号"), PanelRight);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtID = new TZComboBox(PanelRight);
    edtID->setObjectName(QStringLiteral("edtID"));
    edtID->setEditable(true);
    Label11 = new QLabel(QStringLiteral("名  称..."), PanelRight);
    Label11->setObjectName(QStringLiteral("Label11"));
    edtNM = new TZEdit(PanelRight);
    edtNM->setObjectName(QStringLiteral("edtNM"));
    Inputs->addWidget(Label1, 0, 0);
    Inputs->addWidget(edtID, 0, 1);
    Inputs->addWidget(Label11, 1, 0);
    Inputs->addWidget(edtNM, 1, 1);
    // Row 100 takes the spare height and keeps the inputs together at the top, as long as m_row
    // stays below it.
    Inputs->setRowStretch(100, 1);
}

void TfrmBaseListFind::FormCreate()
{
    TFormBaseModal::FormCreate();
    // The close box runs neither button handler, so the 0 set here is what the caller then reads.
    gDialog.DialogConfirmed = 0;
    gDialog.FindConditionSql.clear();
    edtID->addItems(FindDialogData::StyleCodes());
    // Offered, not chosen: the box starts empty.
    edtID->setCurrentIndex(-1);
}

// The filter goes on the widgets present at this moment. A combo box's popup list is a window of
// its own and is left out, so Enter still chooses an item there.
void TfrmBaseListFind::FormShow()
{
    LoadConditions();
    LoadGeometry();
    // Key preview: the dialog sees Enter, Escape and F2 before the input does.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->window() == this)
            w->installEventFilter(this);
}

void TfrmBaseListFind::FormClose()
{
    SaveConditions();
    SaveGeometry();
}

void TfrmBaseListFind::btnOKClick()
{
    gDialog.DialogConfirmed = 1;
    accept();
}

void TfrmBaseListFind::ConfirmWith(const std::function<SqlCondition()>& build)
{
    // The base's handler is named explicitly, because a descendant's btnOKClick that calls
    // ConfirmWith would otherwise call itself without end.
    if (TakeFindCondition(build))
        TfrmBaseListFind::btnOKClick();
}

void TfrmBaseListFind::btnCancelClick()
{
    gDialog.DialogConfirmed = 2;
    reject();
}

// Reaches the edit and combo boxes directly on PanelRight; unlike ResetControls, it leaves ticks
// and inputs inside group boxes alone.
void TfrmBaseListFind::btnClearClick()
{
    for (QWidget* w : PanelRight->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            clearCombo(c);
    }
}

void TfrmBaseListFind::ResetControls()
{
    // The search goes to every depth and so also finds the inner line edit of an editable combo
    // box; the parent check passes over it, as clearCombo handles the box. Radio buttons keep
    // their state.
    for (QWidget* w : PanelRight->findChildren<QWidget*>()) {
        if (auto* c = qobject_cast<QComboBox*>(w))
            clearCombo(c);
        else if (auto* e = qobject_cast<QLineEdit*>(w); e && !qobject_cast<QComboBox*>(w->parentWidget()))
            e->clear();
        else if (auto* b = qobject_cast<QCheckBox*>(w))
            b->setChecked(false);
    }
}

void TfrmBaseListFind::SaveConditions()
{
    QList<QPair<QString, QString>> entries;
    for (QWidget* w : PanelRight->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString name = w->objectName();
        if (name.isEmpty())
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            entries.append({name, e->text()});
        else if (auto* c = qobject_cast<QComboBox*>(w))
            entries.append({name, c->currentText()});
        else if (isTickBox(w))
            entries.append({name, static_cast<QAbstractButton*>(w)->isChecked() ? QStringLiteral("1")
                                                                                : QStringLiteral("0")});
        else if (auto* l = qobject_cast<QLabel*>(w))
            entries.append({name, l->text()});
        else if (const QList<QRadioButton*> items = radioItems(w); !items.isEmpty()) {
            int chosen = -1;
            for (int i = 0; i < items.size(); ++i)
                if (items[i]->isChecked())
                    chosen = i;
            entries.append({name, QString::number(chosen)});
        }
    }
    FindInputMemory::Save(windowTitle(), entries);
}

// Setting a code box runs the lookup FollowCode tied to it; a name box later in child order then
// takes its own stored text, if there is one.
void TfrmBaseListFind::LoadConditions()
{
    const QMap<QString, QString> stored = FindInputMemory::Load(windowTitle());
    for (QWidget* w : PanelRight->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString name = w->objectName();
        if (name.isEmpty())
            continue;
        const bool has = stored.contains(name);
        const QString v = stored.value(name);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (has)
                e->setText(v);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // An editable box accepts text outside its items; in a fixed one an unknown text makes
            // findText return -1, which leaves nothing chosen.
            if (has && c->isEditable())
                c->setEditText(v);
            else if (has)
                c->setCurrentIndex(c->findText(v));
        } else if (isTickBox(w)) {
            if (v == QLatin1String("1") || v == QLatin1String("0"))
                static_cast<QAbstractButton*>(w)->setChecked(v == QLatin1String("1"));
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            if (has)
                l->setText(v);
        } else if (const QList<QRadioButton*> items = radioItems(w); !items.isEmpty()) {
            // Absent or not a number: the first item.
            bool ok = false;
            // A stored "2" ticks the third button; "-1", saved for a group without a tick,
            // restores that state.
            const int i = v.trimmed().toInt(&ok);
            setRadioIndex(items, ok ? i : 0);
        }
    }
}

bool TfrmBaseListFind::handleKey(int key)
{
    switch (key) {
    case Qt::Key_F2:
        PickField();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // click() reaches the virtual handler through the signal, so a descendant's override runs;
        // a disabled button ignores it, yet the key counts as handled.
        btnOK->click();
        return true;
    case Qt::Key_Escape:
        btnCancel->click();
        return true;
    }
    return false;
}

bool TfrmBaseListFind::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && m_pickBoxes.contains(watched)) {
        auto* box = static_cast<QWidget*>(watched);
        // The focus goes first because PickFor by default calls PickField, which opens the picker
        // of the focused input.
        box->setFocus();
        PickFor(box);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // The keypad's Enter carries KeypadModifier and is let in too; Shift+Enter passes on to
        // the input.
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier)
            if (handleKey(k->key()))
                return true;
    }
    return TFormBaseModal::eventFilter(watched, event);
}

void TfrmBaseListFind::keyPressEvent(QKeyEvent* e)
{
    // Serves the moments when the dialog itself has the focus, as it is not among its filtered
    // children. QDialog's own Escape would reject without btnCancelClick, leaving DialogConfirmed
    // at 0 instead of 2.
    if ((e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) && handleKey(e->key()))
        return;
    TFormBaseModal::keyPressEvent(e);
}

namespace {

QLabel* inputLabel(QWidget* panel, const char* name, const QString& label)
{
    auto* l = new QLabel(label, panel);
    // The three-letter prefix is replaced, so "edtCode" gives "lblCode". Being named, the label
    // has its text saved and restored with the inputs.
    l->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name).mid(3));
    return l;
}

} // namespace

TZEdit* TfrmBaseListFind::addEdit(const char* name, const QString& label)
{
    QLabel* l = inputLabel(PanelRight, name, label);
    auto* e = new TZEdit(PanelRight);
    e->setObjectName(QString::fromLatin1(name));
    Inputs->addWidget(l, m_row, 0);
    Inputs->addWidget(e, m_row, 1);
    ++m_row;
    return e;
}

TZEdit* TfrmBaseListFind::addNameBox(const char* name, int span)
{
    auto* e = new TZEdit(PanelRight);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    // m_row already points past the last row, so m_row - 1 is the code box's row, provided that
    // row was the last one added.
    Inputs->addWidget(e, m_row - 1, 2, 1, span);
    return e;
}

QCheckBox* TfrmBaseListFind::addCheck(const char* name, const QString& caption, int column, int span)
{
    auto* c = new QCheckBox(caption, PanelRight);
    c->setObjectName(QString::fromLatin1(name));
    Inputs->addWidget(c, m_row++, column, 1, span);
    return c;
}

QLabel* TfrmBaseListFind::newLabel(const char* name, const QString& text)
{
    auto* l = new QLabel(text, PanelRight);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

void TfrmBaseListFind::addRange(QWidget* head, QWidget* from, const char* toName, const QString& toText, QWidget* until)
{
    Inputs->addWidget(head, m_row, 0);
    Inputs->addWidget(from, m_row, 1);
    Inputs->addWidget(newLabel(toName, toText), m_row, 2);
    Inputs->addWidget(until, m_row++, 3);
}

// removeWidget() neither hides nor reparents: the four remain children of PanelRight and stay
// among the remembered inputs, even once hidden.
void TfrmBaseListFind::takeOutBaseInputs()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, edtID, Label11, edtNM})
        Inputs->removeWidget(w);
}

QToolButton* TfrmBaseListFind::addLocateChoice(int column)
{
    auto* b = new QToolButton(PanelRight);
    b->setObjectName(QStringLiteral("SpeedButton1"));
    b->setText(QStringLiteral("选择多仓库..."));
    Inputs->addWidget(b, m_row++, column);
    connect(b, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    return b;
}

void TfrmBaseListFind::SpeedButton1Click()
{
    TfrmlocateFind choice(this);
    choice.LoadUserLocates(gLogin.CurrentUserId);
    ExecPicker(&choice);
}

void TfrmBaseListFind::FollowCode(TZEdit* code, TZEdit* name, NameLookup lookup)
{
    m_nameBoxes.insert(code, name);
    // Fires on typing and on setText() alike, so a picked or restored code gets its name too. The
    // catch is needed because an exception must not pass through Qt's signal emission.
    connect(code, &QLineEdit::textChanged, this, [code, name, lookup = std::move(lookup)] {
        const QString c = code->text().trimmed();
        try {
            name->setText(c.isEmpty() ? QString() : lookup(c));
        } catch (const SqlError&) {
            // Told already; the change ends here, the name stays as it was.
        }
    });
}

TfrmBaseListFind::NameLookup TfrmBaseListFind::FieldLookup(const QString& table, const QString& keyField,
                                                           const QString& nameField)
{
    return [=](const QString& code) { return LookupFieldValue(table, keyField, code, nameField); };
}

bool TfrmBaseListFind::CodeKnown(const TZEdit* code, const TZEdit* name, const QString& fallback)
{
    const QString c = code->text().trimmed();
    // Relies on FollowCode having filled the name box for the present code. With fallback "00",
    // the code "00" passes without a name, while "07" beside an empty name box is refused.
    if (c.isEmpty() || c == fallback || !name->text().trimmed().isEmpty())
        return true;
    ShowMsgBox(QStringLiteral("无此编号，请重输！\r\r缺省值为") + fallback, MB_OK | MB_ICONINFORMATION);
    return false;
}

bool TfrmBaseListFind::CodeAccepted(TZEdit* code, const TZEdit* name, const QString& fallback)
{
    if (CodeKnown(code, name, fallback))
        return true;
    code->setFocus();
    return false;
}

bool TfrmBaseListFind::LeavesWithinWindow(const QEvent* event)
{
    return event->type() == QEvent::FocusOut && IsExitWithinWindow(static_cast<const QFocusEvent*>(event));
}

void TfrmBaseListFind::PickOnDoubleClick(std::initializer_list<TZEdit*> boxes)
{
    PickOnDoubleClick(QList<TZEdit*>(boxes));
}

void TfrmBaseListFind::PickOnDoubleClick(const QList<TZEdit*>& boxes)
{
    for (TZEdit* box : boxes) {
        if (!m_pickBoxes.contains(box))
            m_pickBoxes.append(box);
        box->installEventFilter(this);
    }
}

void TfrmBaseListFind::ExecPicker(QDialog* dialog)
{
    CheckNoUnitOpen(dialog->windowTitle());
    dialog->exec();
}

QString TfrmBaseListFind::RunPicker(QDialog& picker)
{
    // Cleared first so that a picker closed without a choice gives an empty string, not the value
    // of the picker before it.
    gDialog.PickedValue.clear();
    ExecPicker(&picker);
    return gDialog.PickedValue;
}

QString TfrmBaseListFind::RunTreePicker(TfrmBaseTree& tree)
{
    tree.f_bPickMode = true;
    return RunPicker(tree);
}

void TfrmBaseListFind::PutPicked(TZEdit* box, const QString& picked)
{
    if (!picked.trimmed().isEmpty())
        box->setText(picked.trimmed());
}

TZComboBox* TfrmBaseListFind::addCombo(const char* name, const QString& label, const QStringList& items)
{
    QLabel* l = inputLabel(PanelRight, name, label);
    auto* c = new TZComboBox(PanelRight);
    c->setObjectName(QString::fromLatin1(name));
    // QComboBox chooses the first item when an empty box is filled, so the combo starts on
    // items[0] until LoadConditions or a descendant sets something else.
    c->addItems(items);
    Inputs->addWidget(l, m_row, 0);
    Inputs->addWidget(c, m_row, 1);
    ++m_row;
    return c;
}
