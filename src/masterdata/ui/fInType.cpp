/*
 * Holds the stock-in type tree to two levels by putting checks in front of the tree editor base.
 * New, paste and delete each stop on a refusal and otherwise hand control to the base handler of
 * the same name. The public constructor passes its tree kind and wording to the protected one, so
 * a second tree can share these handlers. Renumbering runs in a dialog of its own, and the tree is
 * refreshed once that is confirmed.
 */
#include "fInType.h"

#include "Globals.h"
#include "MsgBox.h"
#include "ZEdit.h"
#include "fEditNumber.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kInLevelRefusal = QStringLiteral(
    "入库类型只有两级，第1级作为月结报表汇总，第2级作为明细\r\r如果确实需要多级入库类型，请与软件供应商联系...");

} // namespace

// The braces fill TypeTexts by position, so they must keep the order of its fields.
TfrmInType::TfrmInType(QWidget* parent)
    : TfrmInType(CodeTree::InType,
                 {QStringLiteral("入库类型(如生产入库、采购入库、配货入库等)"), QStringLiteral("入库类型 (1)"),
                  QStringLiteral("重要提示: 可以采用多至两级的进货类型,"), kInLevelRefusal,
                  QStringLiteral("你剪切或复制的节点带有下级，粘贴后级数会大于2!\r\r") + kInLevelRefusal},
                 parent)
{
}

TfrmInType::TfrmInType(CodeTree kind, const TypeTexts& texts, QWidget* parent)
    : TfrmBaseTree(parent), m_kind(kind), m_texts(texts)
{
    setObjectName(QStringLiteral("frmInType"));
    setWindowTitle(texts.caption);
    f_tblData = CodeTreeTable(kind);
    f_iExpandLevel = 1;
    FunctionId = f_tblData.table;

    auto* form = static_cast<QFormLayout*>(TabSheet1->layout());
    int row = 4; // after the status, the code, the name and the description
    // row moves on with each call, so the notes take rows 4, 5 and 6 and push any later rows down.
    auto note = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, TabSheet1);
        l->setObjectName(QString::fromLatin1(name));
        form->insertRow(row++, l);
        return l;
    };
    lblNote1 = note("lblNote1", texts.note);
    lblNote2 = note("lblNote2", QStringLiteral("第1级将在月结报表中作为表头。"));
    lblNote3 = note("lblNote3", QStringLiteral("需要更多信息，请参阅帮助..."));

    // The find button renumbers here; the pop-up item 查找 keeps its text and does the same.
    btnLocate->setText(QStringLiteral("修改编号"));
    btnLocate->setProperty("kvBuiltInCaption", QStringLiteral("修改编号"));
    btnLocate->setToolTip(QStringLiteral("修改记录编号"));
}

void TfrmInType::FormShow()
{
    TfrmBaseTree::FormShow();
    // Set after the base call so that the base cannot overwrite it; an empty tree gives null and
    // is skipped.
    if (QTreeWidgetItem* root = tvwData->topLevelItem(0))
        root->setText(0, m_texts.rootText);
}

void TfrmInType::ShowFields(const RowValues& record)
{
    TfrmBaseTree::ShowFields(record);
    edtID->setReadOnly(true); // a code changes only through 修改编号
}

void TfrmInType::ClearFields()
{
    TfrmBaseTree::ClearFields();
    edtID->setReadOnly(false);
}

// treeId is the node that would become the parent. True means the user has been told and the
// caller must stop.
bool TfrmInType::levelRefused(const QString& treeId)
{
    if (!StockTypeLevelFull(treeId))
        return false;
    ShowMsgBox(m_texts.levelRefusal);
    return true;
}

void TfrmInType::btnNewClick()
{
    if (tvwData->currentItem() && levelRefused(f_sCurTreeID))
        return;
    TfrmBaseTree::btnNewClick();
}

void TfrmInType::btnPasteClick()
{
    // With nothing marked, no target, or the marked node as its own target, the base handles the
    // click alone.
    if (f_nodeMark && tvwData->currentItem() && tvwData->currentItem() != f_nodeMark) {
        if (levelRefused(f_sCurTreeID))
            return;
        if (!m_texts.childrenRefusal.isEmpty() && f_nodeMark->childCount() > 0) {
            ShowMsgBox(m_texts.childrenRefusal);
            return;
        }
    }
    TfrmBaseTree::btnPasteClick();
}

void TfrmInType::btnDelClick()
{
    if (CodeTreeDeleteRefused(m_kind, f_tblData, f_sCurID, f_sCurTreeID))
        return;
    TfrmBaseTree::btnDelClick();
}

void TfrmInType::btnLocateClick()
{
    if (!buttonRight(QStringLiteral("修改编号")))
        return;
    if (!tvwData->currentItem() || f_sCurID.isEmpty())
        return;
    if (f_sCurID == QLatin1String("1")) {
        ShowMsgBox(QStringLiteral("根节点编号不能修改!"));
        return;
    }
    TfrmEditNumber edit(this);
    edit.CodeKind = f_tblData.table;
    edit.edtID->setText(f_sCurID);
    edit.exec();
    if (gDialog.DialogConfirmed != 1)
        return;
    // The flag is shared through gDialog, so it is cleared before other code can read it as its
    // own answer.
    gDialog.DialogConfirmed = 0;
    popRefreshClick();
}
