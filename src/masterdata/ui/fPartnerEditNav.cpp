/*
 * Shared behaviour of the partner record editors: it builds labelled boxes and links on the work
 * panel, tracks whether the record was changed, and routes F2, double-clicks and focus changes to
 * the pick and check hooks of the derived editor. Text changes reach markModified and
 * followPrefix, and both stand still while m_loading is set, so code that fills boxes sets that
 * flag first. g_bIsNew separates a new record, whose code box may follow a prefix, from a stored
 * one. A derived constructor creates its boxes first and only then calls watchInputs and
 * setPrefixBoxes.
 */
#include "fPartnerEditNav.h"

#include "HotLink.h"
#include "Money.h"
#include "MsgBox.h"
#include "ZEdit.h"

#include <optional>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

TfrmPartnerEditNav::TfrmPartnerEditNav(const PartnerCodeRule& rule, QWidget* parent)
    : TfrmBaseDataNav(parent)
    , CodeRule(rule)
{
    chkAutoNew = new QCheckBox(QStringLiteral("新增存盘后自动清空"), PanelRight);
    chkAutoNew->setObjectName(QStringLiteral("chkAutoNew"));
    btnNew->setToolTip(QStringLiteral("填写新单据 Ctrl+N"));
    for (QToolButton* b : {btnNowPage, btnCopy, btnPaste})
        b->hide();
}

void TfrmPartnerEditNav::setCaption(const QString& caption)
{
    m_caption = caption;
    setWindowTitle(caption);
    lblTitle->setText(caption);
}

// Preparing the code box may change its text, which would count as an edit. m_loading silences
// markModified meanwhile, and the old p_bIsModified is put back, so a blank new record does not
// look changed.
void TfrmPartnerEditNav::showNewRecord(QWidget* firstBox)
{
    setWindowTitle(m_caption + QStringLiteral("(新增)"));
    const bool modified = p_bIsModified;
    m_loading = true;
    PrepareCodeBox(CodeRule, edtID, firstBox);
    m_loading = false;
    p_bIsModified = modified;
}

void TfrmPartnerEditNav::showStoredRecord()
{
    setWindowTitle(m_caption + QStringLiteral("(修改)"));
}

void TfrmPartnerEditNav::FormShow()
{
    TfrmBaseDataNav::FormShow();
    if (g_bIsNew) {
        showNewRecord(firstBox());
    } else {
        showStoredRecord();
        btnNew->setEnabled(false);
        popNew->setEnabled(false);
    }
}

// The label takes 84 pixels and the box starts after it: x = 16 puts the label at 16 and the box
// at 100. With an empty label the box sits at x itself. Names need a three-letter prefix, since
// "edtFax" gives "lblFax".
TZEdit* TfrmPartnerEditNav::addBox(const char* name, const QString& label, int x, int y, int w)
{
    const QString n = QString::fromLatin1(name);
    auto* e = new TZEdit(PanelRight);
    e->setObjectName(n);
    e->setGeometry(label.isEmpty() ? x : x + 84, y, w, 21);
    if (!label.isEmpty()) {
        auto* l = new QLabel(label, PanelRight);
        l->setObjectName(QStringLiteral("lbl") + n.mid(3));
        l->setGeometry(x, y + 2, 84, 18);
        // A refusal of what was typed names the box by this caption.
        l->setBuddy(e);
    }
    return e;
}

THotLink* TfrmPartnerEditNav::addLink(const char* name, const QString& text, int x, int y,
                                      std::function<void()> onClick)
{
    auto* link = new THotLink(text, PanelRight);
    link->setObjectName(QString::fromLatin1(name));
    link->setGeometry(x, y, 80, 18);
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
    m_links.insert(link, std::move(onClick));
    return link;
}

// Only boxes that already exist as direct children of PanelRight are found, so call this after the
// last addBox. The event filter installed here is what brings double-clicks and focus losses to
// eventFilter.
void TfrmPartnerEditNav::watchInputs(std::initializer_list<QPlainTextEdit*> memos)
{
    for (QLineEdit* e : PanelRight->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        connect(e, &QLineEdit::textChanged, this, &TfrmPartnerEditNav::markModified);
        e->installEventFilter(this);
    }
    for (QPlainTextEdit* m : memos)
        connect(m, &QPlainTextEdit::textChanged, this, &TfrmPartnerEditNav::markModified);
}

void TfrmPartnerEditNav::markModified()
{
    if (!m_loading)
        p_bIsModified = true;
}

void TfrmPartnerEditNav::showOnly(std::initializer_list<TZEdit*> boxes)
{
    for (TZEdit* e : boxes) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
}

// This handler does not look at m_loading, so filling a code box from a stored record also fills
// the name beside it. A failed lookup leaves the name empty, never the name of the previous code.
void TfrmPartnerEditNav::showNameOf(QLineEdit* code, QLineEdit* name, QString (*lookup)(const QString&))
{
    connect(code, &QLineEdit::textChanged, this, [name, lookup](const QString& c) {
        QString text;
        try {
            text = lookup(c);
        } catch (const SqlError&) {
        }
        name->setText(text);
    });
}

// A mnemonic already present is kept, so text typed by hand survives later visits to the name box.
// If the read fails the box stays empty.
void TfrmPartnerEditNav::fillMnemonic(QLineEdit* pydm, const QString& name)
{
    if (!pydm->text().trimmed().isEmpty())
        return;
    QString mnemonic;
    try {
        mnemonic = ProviderData::Mnemonic(name);
    } catch (const SqlError&) {
    }
    pydm->setText(mnemonic);
}

void TfrmPartnerEditNav::setPrefixBoxes(QLineEdit* type, QLineEdit* staff)
{
    m_typeBox = type;
    m_staffBox = staff;
    for (QLineEdit* source : {static_cast<QLineEdit*>(edtNM), static_cast<QLineEdit*>(edtShortNm), type, staff})
        connect(source, &QLineEdit::textChanged, this, [this, source] { followPrefix(source); });
}

QLineEdit* TfrmPartnerEditNav::prefixSource() const
{
    return CodeRule.prefixSource<QLineEdit*>(edtNM, edtShortNm, m_typeBox, m_staffBox);
}

// Without force the source must hold the focus, so text set by code elsewhere leaves the code
// alone. A caller reacting to a focus loss passes force, because the focus has already moved on.
// Writing the prefix is not counted as an edit of the record.
void TfrmPartnerEditNav::followPrefix(QWidget* source, bool force)
{
    if (!g_bIsNew || m_loading || !CodeRule.usesPrefix())
        return;
    QLineEdit* named = prefixSource();
    if (!named || source != named || (!force && focusWidget() != named))
        return;
    const bool modified = p_bIsModified;
    m_loading = true;
    edtID->setText(CodeRule.prefixOf(named->text()));
    m_loading = false;
    p_bIsModified = modified;
}

// Text that does not parse as a number passes unchecked. With hundredAllowed off, 99.99 passes and
// 100 is refused; with it on, 100 passes and 100.01 is refused.
void TfrmPartnerEditNav::checkDiscount(QLineEdit* box, bool hundredAllowed)
{
    const std::optional<Money> v = Money::parse(box->text());
    const Money hundred = Money::fromInt(100);
    if (v && (hundredAllowed ? *v > hundred : *v >= hundred)) {
        ShowMsgBox(QStringLiteral("折扣率不能大于或等于100,请重输!"), MB_OK | MB_ICONINFORMATION);
        FocusLater(box);
    }
}

// An empty PickedValue means nothing was picked and the box keeps its text. The value must
// therefore be cleared before a picker opens, or an earlier pick would land here.
void TfrmPartnerEditNav::takePicked(QLineEdit* box)
{
    if (const QString picked = gDialog.PickedValue.trimmed(); !picked.isEmpty())
        box->setText(picked);
}

// Ends the filling that the caller began by setting m_loading. Clearing g_bIsNew also stops
// followPrefix from rewriting the code of a stored record.
void TfrmPartnerEditNav::recordShown()
{
    m_loading = false;
    g_bIsNew = false;
    p_bIsModified = false;
}

void TfrmPartnerEditNav::recordSaved(const QString& message)
{
    edtID->setEnabled(false);
    showStoredRecord();
    p_bIsModified = false;
    ShowMsgBox(message, MB_OK | MB_ICONINFORMATION);
}

void TfrmPartnerEditNav::focusRefused(const QString& column, bool visibleOnly)
{
    if (QWidget* box = BoxOfColumn(m_columnBoxes, column); box && box->isEnabled() && (!visibleOnly || box->isVisible()))
        box->setFocus();
}

// The form is cleared for the next record only after the base reports a successful save, so
// refused input stays on screen. The result is true even if starting the new record is then
// refused.
bool TfrmPartnerEditNav::btnSaveClick()
{
    if (!TfrmBaseDataNav::btnSaveClick())
        return false;
    if (chkAutoNew->isChecked())
        btnNewClick();
    return true;
}

// A link runs its stored action on mouse release and the event ends there. A double-clicked box
// takes the focus before its picker opens. A focus loss runs leaveBox only when IsExitWithinWindow
// accepts it, and the event still goes on to the base.
bool TfrmPartnerEditNav::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (const auto link = m_links.constFind(watched); link != m_links.constEnd()) {
            link.value()();
            return true;
        }
    }
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            box->setFocus();
            PickField(box, true);
            return true;
        }
        if (event->type() == QEvent::FocusOut && IsExitWithinWindow(static_cast<QFocusEvent*>(event)))
            leaveBox(box);
    }
    return TfrmBaseDataNav::eventFilter(watched, event);
}

void TfrmPartnerEditNav::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2 && e->modifiers() == Qt::NoModifier) {
        // focusWidget can be null when nothing in the window has had the focus, so each PickField
        // must cope with a null box.
        PickField(focusWidget());
        return;
    }
    TfrmBaseDataNav::keyPressEvent(e);
}
