#include "fBaseListFind.h"

#include "FindConditionBuilder.h"
#include "FindInputMemory.h"
#include "Globals.h"
#include "ZComboBox.h"
#include "ZEdit.h"

#include <QAbstractButton>
#include <QCheckBox>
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
    Inputs->setRowStretch(100, 1);
}

void TfrmBaseListFind::FormCreate()
{
    TFormBaseModal::FormCreate();
    gDialog.DialogConfirmed = 0;
    gDialog.FindConditionSql.clear();
    edtID->addItems(FindDialogData::StyleCodes());
    // Offered, not chosen: the box starts empty.
    edtID->setCurrentIndex(-1);
}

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

void TfrmBaseListFind::btnCancelClick()
{
    gDialog.DialogConfirmed = 2;
    reject();
}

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
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier)
            if (handleKey(k->key()))
                return true;
    }
    return TFormBaseModal::eventFilter(watched, event);
}

void TfrmBaseListFind::keyPressEvent(QKeyEvent* e)
{
    if ((e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) && handleKey(e->key()))
        return;
    TFormBaseModal::keyPressEvent(e);
}

namespace {

QLabel* inputLabel(QWidget* panel, const char* name, const QString& label)
{
    auto* l = new QLabel(label, panel);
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

TZEdit* TfrmBaseListFind::addNameBox(const char* name)
{
    auto* e = new TZEdit(PanelRight);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    Inputs->addWidget(e, m_row - 1, 2);
    return e;
}

void TfrmBaseListFind::ExecPicker(QDialog* dialog)
{
    dialog->exec();
}

TZComboBox* TfrmBaseListFind::addCombo(const char* name, const QString& label, const QStringList& items)
{
    QLabel* l = inputLabel(PanelRight, name, label);
    auto* c = new TZComboBox(PanelRight);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    Inputs->addWidget(l, m_row, 0);
    Inputs->addWidget(c, m_row, 1);
    ++m_row;
    return c;
}
