/*
 * Lays out a business window as a column of tool buttons beside a work area and drives its life
 * from opening to closing. The first show runs Create, which calls FormCreate once, and then
 * FormShow once. A close request passes FormCloseQuery, then FormClose, which registers the
 * buttons as grantable rights, and then formClosed goes out. Each button keeps its untranslated
 * caption as a property, and that caption is what both the rights test and the registration use.
 * Parts handed to DeferPart are built on first use and share the m_created flag with Create to
 * settle who translates them.
 */
#include "fBase.h"

#include "Globals.h"
#include "DbSession.h"
#include "IniLog.h"
#include "MsgBox.h"
#include "Rights.h"
#include "SqlServices.h"
#include "Translate.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Dynamic property that holds the trimmed built-in caption, so that rights keep matching after a
// translation has replaced the shown text.
const char* kCaptionProperty = "kvBuiltInCaption";
}


TFormBase::TFormBase(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormBase"));
    // Qt deletes the window after an accepted close, so a pointer to it must not be used once
    // formClosed has been handled.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    outer->addWidget(Splitter1);

    PanelLeft = new QWidget(Splitter1);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    PanelLeft->setMinimumWidth(28);
    m_buttonColumn = new QVBoxLayout(PanelLeft);
    m_buttonColumn->setContentsMargins(2, 2, 2, 2);
    m_buttonColumn->setSpacing(1);
    // This stretch stays the last layout item and keeps the buttons pushed to the top.
    m_buttonColumn->addStretch(1);

    PanelRight = new QWidget(Splitter1);
    PanelRight->setObjectName(QStringLiteral("PanelRight"));
    Splitter1->addWidget(PanelLeft);
    Splitter1->addWidget(PanelRight);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({72, 800});

    btnSave = addToolButton(QStringLiteral("btnSave"), QStringLiteral(" 保存"));
    btnRefresh = addToolButton(QStringLiteral("btnRefresh"), QStringLiteral(" 清空"));
    btnNew = addToolButton(QStringLiteral("btnNew"), QStringLiteral(" 新单"));
    btnFirst = addToolButton(QStringLiteral("btnFirst"), QStringLiteral(" 首页"));
    btnPreview = addToolButton(QStringLiteral("btnPreview"), QStringLiteral(" 上页"));
    btnNext = addToolButton(QStringLiteral("btnNext"), QStringLiteral(" 下页"));
    btnLast = addToolButton(QStringLiteral("btnLast"), QStringLiteral(" 尾页"));
    btnLocate = addToolButton(QStringLiteral("btnLocate"), QStringLiteral(" 查找"));
    btnPageSetup = addToolButton(QStringLiteral("btnPageSetup"), QStringLiteral("设置"));
    btnPrint = addToolButton(QStringLiteral("btnPrint"), QStringLiteral(" 打印"));
    btnExit = addToolButton(QStringLiteral("btnExit"), QStringLiteral(" 返回"));
    connect(btnExit, &QToolButton::clicked, this, &TFormBase::btnExitClick);
}

QToolButton* TFormBase::addToolButton(const QString& name, const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(PanelLeft);
    b->setObjectName(name);
    setButtonCaption(b, caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // count() - 1 is the place just above the closing stretch: 0 for the first button, 3 when
    // three buttons are already there.
    m_buttonColumn->insertWidget(m_buttonColumn->count() - 1, b);
    return b;
}

// Text and property have to change together: " 保存" is shown with its leading space, while "保存" is
// stored as the word for the rights test.
void TFormBase::setButtonCaption(QToolButton* button, const QString& caption)
{
    button->setText(caption);
    button->setProperty(kCaptionProperty, caption.trimmed());
}

QString TFormBase::BuiltInCaption(const QAbstractButton* button)
{
    QVariant v = button->property(kCaptionProperty);
    // A button made without setButtonCaption has no property, so its shown text stands in.
    return v.isValid() ? v.toString() : button->text().trimmed();
}

QList<QToolButton*> TFormBase::toolButtons() const
{
    QList<QToolButton*> out;
    // The stretch item has no widget, so the cast yields null and leaves it out.
    for (int i = 0; i < m_buttonColumn->count(); ++i)
        if (auto* b = qobject_cast<QToolButton*>(m_buttonColumn->itemAt(i)->widget()))
            out << b;
    return out;
}

void TFormBase::Create()
{
    if (m_created)
        return;
    // Set before the call, so a nested Create returns at once instead of running FormCreate again.
    m_created = true;
    FormCreate();
}

// The id is the index in m_parts; entries are only appended, so earlier ids stay valid.
int TFormBase::DeferPart(std::function<QWidget*()> build)
{
    m_parts.append({std::move(build), nullptr});
    return int(m_parts.size()) - 1;
}

// id must come from DeferPart, as the index is not checked here. A build that returns null is run
// again on the next call.
QWidget* TFormBase::Part(int id)
{
    DeferredPart& part = m_parts[id];
    if (!part.root) {
        part.root = part.build();
        // Built before FormCreate, it is translated there with the rest.
        if (m_created)
            TranslateForm(this, QString(), part.root);
    }
    return part.root;
}

void TFormBase::BuildDeferredParts()
{
    for (int i = 0; i < m_parts.size(); ++i)
        Part(i);
}

void TFormBase::FormCreate()
{
    CheckRights = true;
    TranslateForm(this, QString());
}

bool TFormBase::CheckButtonRight(const QString& word)
{
    // The :: is needed: inside the class the plain name finds the member overloads and hides the
    // global function.
    return !CheckRights || ::CheckButtonRight(RightsText, word);
}

bool TFormBase::CheckButtonRight(const QAbstractButton* button)
{
    return CheckButtonRight(BuiltInCaption(button));
}

void TFormBase::RegisterButtonRights()
{
    static const QStringList skipped{QStringLiteral("返回"), QStringLiteral("查询"), QStringLiteral("查找"),
                                     QStringLiteral("首页"), QStringLiteral("上页"), QStringLiteral("下页"),
                                     QStringLiteral("尾页"), QStringLiteral("审核"), QStringLiteral("入帐")};
    CheckRights = true;
    if (FunctionId.trimmed().isEmpty() || !CurrentSession())
        return;
    // One try spans the whole loop, so the first SQL failure ends the registration and the
    // remaining buttons wait for a later close.
    try {
        for (QToolButton* b : toolButtons()) {
            // isHidden() looks at the button's own state; isVisible() would also be false whenever
            // the window is not on the screen.
            if (b->isHidden())
                continue;
            const QString c = BuiltInCaption(b);
            if (c.isEmpty() || skipped.contains(c) || RightsTokens(RightsText).contains(c))
                continue;
            RegisterFunctionButton(FunctionId, c);
        }
    } catch (const SqlError& e) {
        // Registering rights must never keep a window from closing.
        LogSqlFailure(e.statement(), e.params(), e.message());
    }
}

void TFormBase::FormClose()
{
    RegisterButtonRights();
}

void TFormBase::showEvent(QShowEvent* e)
{
    // Comes before the base handler so that the controls are set up and translated when the window
    // appears; later shows find both flags set and skip this.
    Create();
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormBase::closeEvent(QCloseEvent* e)
{
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
    // Emitted last, while the object still exists, so receivers can still read its fields.
    emit formClosed();
}

void TFormBase::keyPressEvent(QKeyEvent* e)
{
    if (IsCaptionCollectionKey(e->key(), e->modifiers())) {
        CollectFormTexts(this, QString());
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFormBase::btnExitClick()
{
    // Goes through closeEvent, so FormCloseQuery can refuse this button too.
    close();
}
