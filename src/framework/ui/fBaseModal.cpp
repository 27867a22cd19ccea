/*
 * Gives modal dialogs a work panel and a button panel in a splitter, and one life cycle. The first
 * show runs FormCreate, and each show runs FormShow; accept, reject and the close box ask
 * FormCloseQuery and then run FormClose before the dialog ends, with m_closing holding this to one
 * pass. LoadGeometry and SaveGeometry keep size and place per window title, for descendants to
 * call from those hooks.
 */
#include "fBaseModal.h"

#include "Globals.h"
#include "Registry.h"
#include "Translate.h"
#include "fBase.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QSplitter>
#include <QToolButton>

TFormBaseModal::TFormBaseModal(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormBaseModal"));
    setWindowTitle(QStringLiteral("FormBaseModal"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    outer->addWidget(Splitter1);
    PanelRight = new QWidget(Splitter1);
    PanelRight->setObjectName(QStringLiteral("PanelRight"));
    PanelLeft = new QWidget(Splitter1);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    PanelLeft->setMinimumHeight(28);
    Splitter1->addWidget(PanelRight);
    Splitter1->addWidget(PanelLeft);
    Splitter1->setStretchFactor(0, 1);
    m_buttons = new QBoxLayout(QBoxLayout::LeftToRight, PanelLeft);
    m_buttons->setContentsMargins(2, 2, 2, 2);
    // The stretch must exist before the first button, since addToolButton inserts at count() - 1,
    // just ahead of it. The first button goes to 0 with count 1, the next to 1 with count 2, so
    // they stand in creation order.
    m_buttons->addStretch(1);

    btnSave = addToolButton(QStringLiteral("btnSave"), QStringLiteral(" 保存"), true);
    btnRefresh = addToolButton(QStringLiteral("btnRefresh"), QStringLiteral(" 清空"), false);
    brnPreview = addToolButton(QStringLiteral("brnPreview"), QStringLiteral(" 前页"), false);
    btnFirst = addToolButton(QStringLiteral("btnFirst"), QStringLiteral(" 首页"), false);
    btnNext = addToolButton(QStringLiteral("btnNext"), QStringLiteral(" 后页"), false);
    btnLast = addToolButton(QStringLiteral("btnLast"), QStringLiteral(" 尾页"), false);
    btnPrint = addToolButton(QStringLiteral("btnPrint"), QStringLiteral(" 打印"), false);
    btnNew = addToolButton(QStringLiteral("btnNew"), QStringLiteral(" 新单"), false);
    btnLocate = addToolButton(QStringLiteral("btnLocate"), QStringLiteral(" 查找"), false);
    btnExit = addToolButton(QStringLiteral("btnExit"), QStringLiteral(" 返回"), true);
    btnPageSetup = addToolButton(QStringLiteral("btnPageSetup"), QStringLiteral("设置"), false);
    connect(btnExit, &QToolButton::clicked, this, &QDialog::reject);
}

QToolButton* TFormBaseModal::addToolButton(const QString& name, const QString& caption, bool visible)
{
    auto* b = new QToolButton(PanelLeft);
    b->setObjectName(name);
    b->setText(caption);
    b->setProperty("kvBuiltInCaption", caption.trimmed());
    b->setVisible(visible);
    m_buttons->insertWidget(m_buttons->count() - 1, b);
    return b;
}

void TFormBaseModal::SetButtonsOnLeft(int width)
{
    Splitter1->setOrientation(Qt::Horizontal);
    // insertWidget() moves a panel already in the splitter. The stretch factor belongs to the work
    // panel itself, so that panel still takes the spare room.
    Splitter1->insertWidget(0, PanelLeft);
    m_buttons->setDirection(QBoxLayout::TopToBottom);
    Splitter1->setSizes({width, 600});
}

QString TFormBaseModal::GeometryKey() const
{
    // Dialogs with the same title share one entry, and the title must be the same at load and at
    // save.
    return gSettings.FormFormatRegPath + windowTitle();
}

void TFormBaseModal::LoadGeometry()
{
    QStringList v;
    ReadWriteRegStrings(RegRoot::CurrentUser, GeometryKey(),
                        {QStringLiteral("Top"), QStringLiteral("Left"), QStringLiteral("Width"), QStringLiteral("Height")},
                        v, false);
    bool ok = false;
    QRect g = geometry();
    if (!m_firstSized) {
        m_firstSized = true;
        // Stored numbers still win below. A FirstSize of 400x300 with a size hint of 420x280
        // starts at 420x300; a stored width of 500 then makes it 500x300.
        g.setSize((FirstSize.isValid() ? FirstSize : g.size()).expandedTo(sizeHint()));
    }
    // An empty or unreadable string fails toInt and keeps the present value. Top and left may be
    // negative, as on a second screen, while a width or height must be above 0.
    if (int t = v[0].trimmed().toInt(&ok); ok)
        g.moveTop(t);
    if (int l = v[1].trimmed().toInt(&ok); ok)
        g.moveLeft(l);
    if (int w = v[2].trimmed().toInt(&ok); ok && w > 0)
        g.setWidth(w);
    if (int h = v[3].trimmed().toInt(&ok); ok && h > 0)
        g.setHeight(h);
    setGeometry(g);
}

void TFormBaseModal::SaveGeometry()
{
    QRect g = geometry();
    QStringList v{QString::number(g.top()), QString::number(g.left()), QString::number(g.width()),
                  QString::number(g.height())};
    ReadWriteRegStrings(RegRoot::CurrentUser, GeometryKey(),
                        {QStringLiteral("Top"), QStringLiteral("Left"), QStringLiteral("Width"), QStringLiteral("Height")},
                        v, true);
}

void TFormBaseModal::FormCreate()
{
    TranslateForm(this, QString());
}

void TFormBaseModal::showEvent(QShowEvent* e)
{
    if (!m_created) {
        // Set before the call, so a show event raised from within FormCreate cannot run it twice.
        m_created = true;
        FormCreate();
    }
    m_closing = false;
    FormShow();
    QDialog::showEvent(e);
}

void TFormBaseModal::done(int r)
{
    // Every way out (返回, Esc, accept) passes the close request once.
    if (!m_closing) {
        if (!FormCloseQuery())
            return;
        m_closing = true;
        FormClose();
    }
    QDialog::done(r);
}

void TFormBaseModal::closeEvent(QCloseEvent* e)
{
    if (!m_closing) {
        if (!FormCloseQuery()) {
            e->ignore();
            return;
        }
        // A refusal above leaves m_closing false, so the next attempt asks again. Once it is set,
        // the reject() made by QDialog::closeEvent passes through done() without a second
        // FormClose.
        m_closing = true;
        FormClose();
    }
    QDialog::closeEvent(e);
}

void TFormBaseModal::keyPressEvent(QKeyEvent* e)
{
    if (IsCaptionCollectionKey(e->key(), e->modifiers())) {
        CollectFormTexts(this, QString());
        return;
    }
    QDialog::keyPressEvent(e);
}
