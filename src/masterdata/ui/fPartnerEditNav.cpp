#include "fPartnerEditNav.h"

#include "MsgBox.h"
#include "ZEdit.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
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

void TfrmPartnerEditNav::showNewRecord(QWidget* firstBox)
{
    setWindowTitle(m_caption + QStringLiteral("(新增)"));
    prepareCodeBox(firstBox);
}

void TfrmPartnerEditNav::showStoredRecord()
{
    setWindowTitle(m_caption + QStringLiteral("(修改)"));
}

TZEdit* TfrmPartnerEditNav::addBox(const char* name, const QString& label, int x, int y, int w)
{
    const QString n = QString::fromLatin1(name);
    if (!label.isEmpty()) {
        auto* l = new QLabel(label, PanelRight);
        l->setObjectName(QStringLiteral("lbl") + n.mid(3));
        l->setGeometry(x, y + 2, 84, 18);
    }
    auto* e = new TZEdit(PanelRight);
    e->setObjectName(n);
    e->setGeometry(label.isEmpty() ? x : x + 84, y, w, 21);
    return e;
}

void TfrmPartnerEditNav::prepareCodeBox(QWidget* firstBox)
{
    const bool modified = p_bIsModified;
    m_loading = true;
    if (CodeRule.isManual()) {
        edtID->clear();
        edtID->setEnabled(true);
        edtID->setFocus();
    } else {
        edtID->setText(CodeRule.name());
        edtID->setEnabled(false);
        firstBox->setFocus();
    }
    m_loading = false;
    p_bIsModified = modified;
}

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

bool TfrmPartnerEditNav::checkRegion(QLineEdit* code, QLineEdit* name)
{
    const QString c = code->text().trimmed();
    // An empty region is stored as "1", the root.
    if (c.isEmpty() || c == QLatin1String("1") || !name->text().trimmed().isEmpty())
        return true;
    ShowMsgBox(QStringLiteral("无此城市编号，请重输！\r\r缺省值为1"), MB_OK | MB_ICONINFORMATION);
    focusLater(code);
    return false;
}

void TfrmPartnerEditNav::focusLater(QWidget* box)
{
    QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
}

bool TfrmPartnerEditNav::btnSaveClick()
{
    if (!TfrmBaseDataNav::btnSaveClick())
        return false;
    if (chkAutoNew->isChecked())
        btnNewClick();
    return true;
}

bool TfrmPartnerEditNav::eventFilter(QObject* watched, QEvent* event)
{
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
        PickField(focusWidget());
        return;
    }
    TfrmBaseDataNav::keyPressEvent(e);
}
