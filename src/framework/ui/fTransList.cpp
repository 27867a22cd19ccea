/*
 * Edits the caption translations of one window class, stored as rows of systrans. CollectFormTexts
 * is the way in: it forms the class key from a window, opens its rows, fills them from the
 * window's captions when there are none, and then shows the list modally. Edits stay in the
 * CachedTableModel until applyChanges is called, by the save button, by either delete button or
 * after the first collection.
 */
#include "fTransList.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "MsgBox.h"
#include "SqlServices.h"
#include "Translate.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TfrmTransList::TfrmTransList(QWidget* parent) : TfrmBaseDbList(parent)
{
    setObjectName(QStringLiteral("frmTransList"));
    setWindowTitle(QStringLiteral("翻译字符串窗口"));
    // CollectFormTexts creates this window on the stack, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    btnDel = addToolButton(QStringLiteral("btnDel"), QStringLiteral("删除"), QStringLiteral("删除当前行内容 Ctrl+D"));
    tbtDelAll = addToolButton(QStringLiteral("tbtDelAll"), QStringLiteral("全部删除"));
    for (QToolButton* b : {btnRefresh, btnNew, btnFirst, btnPreview, btnNext, btnLast})
        b->hide();
    Panel1->setFixedHeight(29);
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(4, 2, 4, 2);
    top->addWidget(new QLabel(QStringLiteral("定位"), Panel1));
    edtText = new QLineEdit(Panel1);
    edtText->setObjectName(QStringLiteral("edtText"));
    top->addWidget(edtText, 1);

    m_model = new CachedTableModel(QStringLiteral("systrans"), QStringLiteral("ID"),
                                   {QStringLiteral("frmClassID"), QStringLiteral("conname"), QStringLiteral("OrgText"),
                                    QStringLiteral("ChinaJTText"), QStringLiteral("ChinaFTText"), QStringLiteral("EngText")},
                                   this);
    // These three fields tell which widget a row belongs to and what it said at first. Only the
    // translated texts may be edited.
    for (const char* f : {"frmClassID", "conname", "OrgText"})
        m_model->setReadOnly(QString::fromLatin1(f), true);
    dbgrdData->setModel(m_model);
    dbgrdData->setColumns({{QStringLiteral("frmClassID"), QStringLiteral("内部ID"), true, 100},
                           {QStringLiteral("conname"), QStringLiteral("内部名称ID"), true, 100},
                           {QStringLiteral("OrgText"), QStringLiteral("原始内容"), true, 150},
                           {QStringLiteral("ChinaJTText"), QStringLiteral("修改后内容"), true, 150},
                           {QStringLiteral("ChinaFTText"), QStringLiteral("繁体中文"), false},
                           {QStringLiteral("EngText"), QStringLiteral("英文文本"), false}});

    connect(btnSave, &QToolButton::clicked, this, &TfrmTransList::btnSaveClick);
    connect(btnDel, &QToolButton::clicked, this, &TfrmTransList::btnDelClick);
    connect(tbtDelAll, &QToolButton::clicked, this, &TfrmTransList::tbtDelAllClick);
    connect(edtText, &QLineEdit::returnPressed, this, &TfrmTransList::edtTextKeyDown);
}

bool TfrmTransList::OpenClass(const QString& frmClassID)
{
    m_class = frmClassID;
    return m_model->open(SqlCondition(QStringLiteral("frmClassID = ?"), {frmClassID}));
}

void TfrmTransList::btnSaveClick()
{
    // The success message depends on the result of applyChanges; after false nothing is said here.
    if (m_model->applyChanges())
        ShowMsgBox(QStringLiteral("保存成功"), MB_OK | MB_ICONINFORMATION);
}

void TfrmTransList::btnDelClick()
{
    if (!m_model->isOpen())
        return;
    // Without a current cell the row is -1. The changes are applied only when removeRowAt reports
    // that a row was removed.
    int row = dbgrdData->view()->currentIndex().row();
    if (m_model->removeRowAt(row))
        m_model->applyChanges();
}

void TfrmTransList::tbtDelAllClick()
{
    if (!m_model->isOpen())
        return;
    // Takes row 0 again and again, because the following rows move up. The loop relies on each
    // removal lowering rowCount(), and the database is written once, after the last row.
    while (m_model->rowCount() > 0)
        m_model->removeRowAt(0);
    m_model->applyChanges();
}

void TfrmTransList::edtTextKeyDown()
{
    const QString t = edtText->text();
    if (t.isEmpty())
        return;
    // Searches from the top on each Enter, so of several rows with the same text the first is
    // always chosen. The typed text is not trimmed, and upper and lower case count as different.
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->value(r, QStringLiteral("ChinaJTText")).toString() == t) {
            dbgrdData->view()->setCurrentIndex(m_model->index(r, m_model->fieldColumn(QStringLiteral("ChinaJTText"))));
            return;
        }
}

bool IsCaptionCollectionKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Only these four modifiers are compared, so others, such as the keypad flag, do not disturb
    // the match. Ctrl+Alt+T is accepted, Ctrl+Alt+Shift+T is not.
    const auto relevant = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;
    return key == Qt::Key_T && (modifiers & relevant) == (Qt::ControlModifier | Qt::AltModifier);
}

namespace {
// Tests answer the modal translation window through this hook.
std::function<void(TfrmTransList*)> g_transListShown;
} // namespace

void SetTransListShowHook(std::function<void(TfrmTransList*)> hook)
{
    // An empty function brings back the modal window, since CollectFormTexts tests the hook before
    // calling it.
    g_transListShown = std::move(hook);
}

void CollectFormTexts(QWidget* form, const QString& suffix)
{
    if (!form || !IsKnownTable(QStringLiteral("systrans")))
        return;
    // Has to come before findChildren below, which finds only widgets that already exist.
    if (auto* window = qobject_cast<TFormBase*>(form))
        window->BuildDeferredParts();
    // metaObject() gives the real class of the window, even through a QWidget pointer. The suffix
    // lets windows of the same class keep separate sets of rows.
    const QString cls = QString::fromLatin1(form->metaObject()->className()) + suffix;
    TfrmTransList list;
    list.OpenClass(cls);
    // Captions are collected only while the class has no rows. Later calls show the stored rows
    // and keep earlier edits, but do not add widgets that are new in the window. After 全部删除 has
    // emptied the class, the next call collects afresh.
    if (list.model()->rowCount() == 0) {
        QList<QWidget*> widgets{form};
        widgets += form->findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            // The object name is stored as conname, the row's link to its widget, so a widget
            // without a name is left out.
            if (!HasCaption(w) || w->objectName().isEmpty())
                continue;
            const QString caption = CaptionOf(w);
            // The three Chinese texts start out equal and the English one empty. A widget btnOK
            // with the caption 确认 gets 确认 as OrgText, ChinaJTText and ChinaFTText.
            list.model()->appendRow({{QStringLiteral("frmClassID"), cls},
                                     {QStringLiteral("conname"), w->objectName()},
                                     {QStringLiteral("OrgText"), caption},
                                     {QStringLiteral("ChinaJTText"), caption},
                                     {QStringLiteral("ChinaFTText"), caption},
                                     {QStringLiteral("EngText"), QString()}});
        }
        list.model()->applyChanges();
    }
    if (g_transListShown) {
        // The hook gets a pointer to a local object, which is gone once this function returns; it
        // must not keep it.
        g_transListShown(&list);
        return;
    }
    // Shown modally as a window of its own, not a child of the main window.
    list.setWindowModality(Qt::ApplicationModal);
    list.setWindowFlag(Qt::Window, true);
    list.show();
    // show() returns at once, so this loop holds the function, and with it the local list, until
    // formClosed arrives.
    QEventLoop loop;
    QObject::connect(&list, &TFormBase::formClosed, &loop, &QEventLoop::quit);
    loop.exec();
}
