#include "fFunction.h"

#include "MsgBox.h"
#include "ZEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kNewChild = QStringLiteral("新增子级!");
const QString kEditing = QStringLiteral("修改数据!");

} // namespace

TfrmFunction::TfrmFunction(QWidget* parent) : TFormBaseModal(parent)
{
    setObjectName(QStringLiteral("frmFunction"));
    setWindowTitle(QStringLiteral("功能维护"));
    SetButtonsOnLeft();
    auto* layout = new QHBoxLayout(PanelRight);
    tvwData = new QTreeWidget(PanelRight);
    tvwData->setObjectName(QStringLiteral("tvwData"));
    tvwData->setHeaderHidden(true);
    pgeData = new QTabWidget(PanelRight);
    pgeData->setObjectName(QStringLiteral("pgeData"));
    auto* page = new QWidget(pgeData);
    pgeData->addTab(page, QStringLiteral("系统功能"));
    lblStatus = new QLabel(page);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    edtID = new TZEdit(page);
    edtID->setObjectName(QStringLiteral("edtID"));
    edtName = new TZEdit(page);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtDes = new TZEdit(page);
    edtDes->setObjectName(QStringLiteral("edtDes"));
    chkReturn = new QCheckBox(QStringLiteral("回车键确认存盘"), page);
    chkReturn->setChecked(true);
    btnOK = new QPushButton(QStringLiteral("确认"), page);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("取消"), page);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* form = new QFormLayout(page);
    form->addRow(lblStatus);
    form->addRow(QStringLiteral("编号"), edtID);
    form->addRow(QStringLiteral("名称"), edtName);
    form->addRow(QStringLiteral("说明"), edtDes);
    form->addRow(chkReturn);
    auto* okRow = new QHBoxLayout;
    okRow->addWidget(btnOK);
    okRow->addWidget(btnCancel);
    form->addRow(okRow);
    layout->addWidget(tvwData, 1);
    layout->addWidget(pgeData, 1);
    pgeData->setVisible(false);

    btnRefresh->setText(QStringLiteral("刷新"));
    btnRefresh->setVisible(true);
    btnNew->setText(QStringLiteral("新增"));
    btnNew->setVisible(true);
    btnEdit = addToolButton(QStringLiteral("btnEdit"), QStringLiteral("修改"), true);
    btnDel = addToolButton(QStringLiteral("btnDel"), QStringLiteral("删除"), true);
    btnCopy = addToolButton(QStringLiteral("btnCopy"), QStringLiteral("复制"), true);
    btnCut = addToolButton(QStringLiteral("btnCut"), QStringLiteral("剪切"), true);
    btnPaste = addToolButton(QStringLiteral("btnPaste"), QStringLiteral("粘贴"), true);
    btnSave->setVisible(false);

    connect(btnRefresh, &QToolButton::clicked, this, [this] {
        m_markTreeId.clear();
        LoadTree();
    });
    connect(btnNew, &QToolButton::clicked, this, &TfrmFunction::btnNewClick);
    connect(btnEdit, &QToolButton::clicked, this, &TfrmFunction::btnEditClick);
    connect(btnDel, &QToolButton::clicked, this, &TfrmFunction::btnDelClick);
    connect(btnCopy, &QToolButton::clicked, this, &TfrmFunction::btnCopyClick);
    connect(btnCut, &QToolButton::clicked, this, &TfrmFunction::btnCutClick);
    connect(btnPaste, &QToolButton::clicked, this, &TfrmFunction::btnPasteClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmFunction::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { pgeData->setVisible(false); });
    connect(edtName, &QLineEdit::textChanged, this,
            [this](const QString& t) { btnOK->setEnabled(!t.trimmed().isEmpty()); });
    connect(tvwData, &QTreeWidget::currentItemChanged, this, &TfrmFunction::selectionChanged);
    connect(tvwData, &QTreeWidget::itemDoubleClicked, this, &TfrmFunction::btnEditClick);
    edtName->installEventFilter(this);
    edtDes->installEventFilter(this);
    LoadTree();
}

void TfrmFunction::LoadTree()
{
    tvwData->clear();
    QList<QTreeWidgetItem*> lastAtLevel;
    for (const FunctionNode& n : FunctionTree::Nodes()) {
        QTreeWidgetItem* parent = n.Level > 0 && n.Level - 1 < lastAtLevel.size() ? lastAtLevel[n.Level - 1] : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvwData);
        item->setText(0, n.Name + QStringLiteral(" (") + n.FunctionID + QLatin1Char(')'));
        item->setData(0, Qt::UserRole, n.TreeID);
        item->setData(0, Qt::UserRole + 1, n.FunctionID);
        item->setExpanded(n.Level < 2);
        lastAtLevel.resize(n.Level + 1);
        lastAtLevel[n.Level] = item;
    }
    selectionChanged();
}

QString TfrmFunction::CurrentTreeID() const
{
    return tvwData->currentItem() ? tvwData->currentItem()->data(0, Qt::UserRole).toString() : QString();
}

bool TfrmFunction::SelectNode(const QString& treeId)
{
    for (QTreeWidgetItemIterator it(tvwData); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == treeId) {
            tvwData->setCurrentItem(*it);
            return true;
        }
    return false;
}

void TfrmFunction::selectionChanged()
{
    QTreeWidgetItem* item = tvwData->currentItem();
    for (QToolButton* b : {btnNew, btnEdit, btnDel, btnCopy, btnCut})
        b->setEnabled(item != nullptr);
    btnPaste->setEnabled(item && !m_markTreeId.isEmpty());
    if (!item)
        return;
    FunctionNode n;
    if (!FunctionTree::ReadNode(item->data(0, Qt::UserRole + 1).toString(), n))
        return;
    m_oldId = n.FunctionID;
    m_isNew = false;
    edtID->setText(n.FunctionID);
    edtName->setText(n.Name);
    edtDes->setText(n.Des);
    lblStatus->setText(kEditing);
}

void TfrmFunction::btnNewClick()
{
    if (CurrentTreeID().isEmpty())
        return;
    pgeData->setVisible(true);
    m_isNew = true;
    edtID->setText(FunctionTree::ProposedChildCode(CurrentTreeID()));
    edtName->clear();
    edtDes->clear();
    edtName->setFocus();
    lblStatus->setText(kNewChild);
}

void TfrmFunction::btnEditClick()
{
    if (CurrentTreeID().isEmpty())
        return;
    pgeData->setVisible(true);
    if (m_isNew)
        selectionChanged();
}

void TfrmFunction::btnOKClick()
{
    FunctionNode n{edtID->text(), QString(), edtName->text(), edtDes->text()};
    const QString parent = CurrentTreeID();
    if (!FunctionTree::SaveNode(n, m_isNew, parent, m_oldId))
        return;
    const bool wasNew = m_isNew;
    LoadTree();
    if (wasNew) {
        SelectNode(parent);
        if (ShowMsgBox(QStringLiteral("数据保存成功，继续新增下一条吗?"), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
            btnNewClick();
            return;
        }
    } else {
        SelectNode(n.TreeID);
    }
    pgeData->setVisible(false);
}

void TfrmFunction::btnDelClick()
{
    const QString treeId = CurrentTreeID();
    if (treeId.isEmpty())
        return;
    if (!FunctionTree::IsAdministrator()) {
        FunctionTree::DeleteSubtree(treeId); // tells why not
        return;
    }
    if (treeId != QLatin1String("1")
        && ShowMsgBox(QStringLiteral("确定要删除“%1”?").arg(m_oldId), MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
        return;
    if (FunctionTree::DeleteSubtree(treeId))
        delete tvwData->currentItem();
}

void TfrmFunction::mark(bool copy)
{
    const QString treeId = CurrentTreeID();
    if (treeId.isEmpty())
        return;
    if (treeId == QLatin1String("1")) {
        ShowMsgBox(QStringLiteral("这是根节点，不能全部剪切或复制!"), MB_OK | MB_ICONWARNING);
        return;
    }
    m_markTreeId = treeId;
    m_markCopy = copy;
    btnPaste->setEnabled(true);
}

void TfrmFunction::btnCopyClick()
{
    mark(true);
}

void TfrmFunction::btnCutClick()
{
    mark(false);
}

void TfrmFunction::btnPasteClick()
{
    const QString target = CurrentTreeID();
    if (!FunctionTree::IsAdministrator()) {
        FunctionTree::PasteSubtree(m_markTreeId, target, m_markCopy); // tells why not
        return;
    }
    if (target.isEmpty() || m_markTreeId.isEmpty() || target == m_markTreeId)
        return;
    if (FunctionTree::PasteSubtree(m_markTreeId, target, m_markCopy)) {
        LoadTree();
        SelectNode(target);
    }
}

bool TfrmFunction::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && chkReturn->isChecked()
            && btnOK->isEnabled()) {
            btnOKClick();
            return true;
        }
    }
    return TFormBaseModal::eventFilter(watched, event);
}
