/*
 * Runs the modal edit form for a partner record: a two-column grid of boxes, pickers for coded
 * fields, and a save that closes the form only on success. Edits of the name boxes and pick boxes
 * run through followPrefix, which rewrites the code in edtID while CodeRule uses a prefix. The
 * result is left in gDialog.DialogConfirmed: 0 from construction, 1 after a save, 2 after a
 * cancel. Pickers hand their choice back through gDialog.PickedValue.
 */
#include "fPartnerEditModal.h"

#include "Globals.h"
#include "MsgBox.h"
#include "SqlError.h"
#include "ZEdit.h"
#include "fBaseData.h"
#include "fCityEx.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

const QString kPickHint = QStringLiteral("按F2或双击可选择,按Tab移动");

} // namespace

TfrmPartnerEditModal::TfrmPartnerEditModal(const PartnerCodeRule& rule, QWidget* parent)
    : TFormBaseModal(parent)
    , CodeRule(rule)
{
    m_grid = new QGridLayout(PanelRight);
    edtID = addBox("edtID", QString(), 0, 0);
    edtShortNm = addBox("edtShortNm", QString(), 0, 1);
    edtNM = addBox("edtNM", QString(), 1, 0);
    // Row 20 leaves rows 2 to 19 free for boxes added later through addBox and addMemo.
    edtArea = addBox("edtArea", QStringLiteral("所处地区..."), 20, 0);
    edtCity = addBox("edtCity", QString(), 20, 1);
    edtCity->setReadOnly(true);
    edtCity->setFocusPolicy(Qt::NoFocus);
    edtArea->setToolTip(kPickHint);
    // The city name follows each change of the area code. A failed lookup blanks it, because an
    // exception must not escape from a slot into Qt.
    connect(edtArea, &QLineEdit::textChanged, this, [this](const QString& code) {
        try {
            edtCity->setText(ProviderData::CityName(code));
        } catch (const SqlError&) {
            edtCity->clear();
        }
    });
    connect(btnSave, &QToolButton::clicked, this, &TfrmPartnerEditModal::btnSaveClick);
    gDialog.DialogConfirmed = 0;
}

// Each logical column takes two grid columns, label then box, so column 1 lands in grid columns 2
// and 3. The label's name swaps the three-letter prefix: "edtArea" gives "lblArea". The event
// filter installed here is what brings double-click picking and the exit checks to the box.
TZEdit* TfrmPartnerEditModal::addBox(const char* name, const QString& label, int row, int column)
{
    const QString n = QString::fromLatin1(name);
    auto* l = new QLabel(label, PanelRight);
    l->setObjectName(QStringLiteral("lbl") + n.mid(3));
    auto* e = new TZEdit(PanelRight);
    e->setObjectName(n);
    e->setMinimumWidth(150);
    l->setBuddy(e);
    m_grid->addWidget(l, row, column * 2);
    m_grid->addWidget(e, row, column * 2 + 1);
    e->installEventFilter(this);
    return e;
}

QPlainTextEdit* TfrmPartnerEditModal::addMemo(const char* name, const QString& label, int row)
{
    auto* l = new QLabel(label, PanelRight);
    l->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name));
    auto* m = new QPlainTextEdit(PanelRight);
    m->setObjectName(QString::fromLatin1(name));
    m->setFixedHeight(48);
    m->setTabChangesFocus(true);
    m->installEventFilter(this);
    // The memo spans grid columns 1 to 3, so it fills the whole row beside its label.
    m_grid->addWidget(l, row, 0);
    m_grid->addWidget(m, row, 1, 1, 3);
    return m;
}

void TfrmPartnerEditModal::setPickBoxes(const QList<CodePick>& picks)
{
    m_picks = picks;
    for (const CodePick& p : picks) {
        p.box->setZARNEditMask(emNone);
        p.box->setToolTip(kPickHint);
    }
    for (QLineEdit* source : {static_cast<QLineEdit*>(edtNM), static_cast<QLineEdit*>(edtShortNm)})
        connect(source, &QLineEdit::textChanged, this, [this, source] { followPrefix(source); });
    for (const CodePick& p : picks)
        connect(p.box, &QLineEdit::textChanged, this, [this, box = p.box] { followPrefix(box); });
}

void TfrmPartnerEditModal::FormShow()
{
    TFormBaseModal::FormShow();
    // Text changes made while the code box is prepared must not count as typing, so followPrefix
    // is held off until it is done.
    m_loading = true;
    PrepareCodeBox(CodeRule, edtID, edtShortNm);
    m_loading = false;
}

// Rewrites the code only when the changed box is the one the prefix comes from and it holds the
// form's focus; text set by code into an unfocused box leaves edtID alone.
void TfrmPartnerEditModal::followPrefix(QWidget* source)
{
    if (m_loading || !CodeRule.usesPrefix())
        return;
    QLineEdit* named = prefixSource();
    if (!named || source != named || focusWidget() != named)
        return;
    edtID->setText(CodeRule.prefixOf(named->text()));
}

void TfrmPartnerEditModal::btnSaveClick()
{
    const ProviderData::SaveResult r = SaveRecord();
    if (!r.ok()) {
        // On failure the form stays open with the input kept, and focus goes to the box of the
        // column the save named, if it has an enabled one.
        if (QWidget* box = BoxOfColumn(m_columnBoxes, r.focus); box && box->isEnabled())
            box->setFocus();
        return;
    }
    ShowMsgBox(SavedText(), MB_OK | MB_ICONINFORMATION);
    gDialog.DialogConfirmed = 1;
    accept();
}

void TfrmPartnerEditModal::reject()
{
    gDialog.DialogConfirmed = 2;
    TFormBaseModal::reject();
}

void TfrmPartnerEditModal::PickField(QWidget* box)
{
    // Cleared first, so a picker closed without a choice leaves the box as it was instead of
    // taking an earlier value.
    gDialog.PickedValue.clear();
    auto* edit = qobject_cast<QLineEdit*>(box);
    if (!edit)
        return;
    if (box == edtArea) {
        TfrmCityEx tree(this);
        tree.f_bPickMode = true;
        tree.exec();
    } else {
        const auto pick = std::find_if(m_picks.begin(), m_picks.end(), [box](const CodePick& p) { return p.box == box; });
        if (pick == m_picks.end())
            return;
        TfrmBaseData w(this);
        w.SetTable(pick->caption, pick->key, pick->order, 1, pick->table);
        w.FillList({QStringLiteral("编号"), pick->caption}, {0, 1});
        w.exec();
    }
    if (const QString picked = gDialog.PickedValue.trimmed(); !picked.isEmpty()) {
        // Focus must come before the text: followPrefix ignores a box without focus, so the
        // reverse order would leave the code's prefix stale.
        edit->setFocus();
        edit->setText(picked);
    }
}

bool TfrmPartnerEditModal::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            box->setFocus();
            PickField(box);
            return true;
        }
        // The region check waits until focus moves to another place in this window, so half-typed
        // codes are not checked. The event is not consumed, and the box still handles its own
        // focus loss.
        if (event->type() == QEvent::FocusOut && IsExitWithinWindow(static_cast<QFocusEvent*>(event))) {
            followPrefix(box);
            if (box == edtArea)
                CheckRegion(edtArea, edtCity);
        }
    }
    // With MemoMultiLine off, plain Enter leaves the memo like any other box; Shift+Enter still
    // reaches the editor.
    if (qobject_cast<QPlainTextEdit*>(watched) && event->type() == QEvent::KeyPress && !gSettings.MemoMultiLine) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    return TFormBaseModal::eventFilter(watched, event);
}

void TfrmPartnerEditModal::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2 && e->modifiers() == Qt::NoModifier) {
        PickField(focusWidget());
        return;
    }
    // Enter is consumed here because QDialog would otherwise click its default button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        focusNextChild();
        return;
    }
    TFormBaseModal::keyPressEvent(e);
}
