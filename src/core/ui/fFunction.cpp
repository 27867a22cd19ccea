/*
 * Fits the general tree editor to the function tree. The constructor names the table, its key and
 * the code rule; the button overrides test for an administrator before they hand over to the base
 * class, and StoreRecord passes the edit boxes on to FunctionTree.
 */
#include "fFunction.h"

#include "MsgBox.h"
#include "ZEdit.h"

#include <QTabWidget>

namespace {

// Everyone who reaches the window holds these; the administrator test guards the changes.
const QString kRights = QStringLiteral("新增,修改,删除,打印");

// True means refused: the message has been shown and the caller must return before it reaches the
// base method.
bool refuseUnlessAdministrator(const QString& message)
{
    if (FunctionTree::IsAdministrator())
        return false;
    ShowMsgBox(message, MB_OK | MB_ICONWARNING);
    return true;
}

} // namespace

TfrmFunction::TfrmFunction(QWidget* parent) : TfrmBaseTree(parent)
{
    setObjectName(QStringLiteral("frmFunction"));
    setWindowTitle(QStringLiteral("功能维护"));
    pgeData->setTabText(0, QStringLiteral("系统功能"));
    f_tblData = TreeTable(QStringLiteral("FunctionEx"), QStringLiteral("FunctionID"), FunctionTree::TreeRule,
                          FunctionTree::TreeRule, {0, 2});
    f_iExpandLevel = 2;
    CheckRights = true;
    RightsText = kRights;
}

void TfrmFunction::FormCreate()
{
    TfrmBaseTree::FormCreate();
    // Set again after the base FormCreate, so these values hold whatever that method did to them.
    CheckRights = true;
    RightsText = kRights;
}

// The tree code is first translated to a FunctionID, by which the base selects. NodeOfCode decides
// the result, so a stored node that the tree does not show gives false.
bool TfrmFunction::SelectNode(const QString& treeId)
{
    for (const FunctionNode& n : FunctionTree::Nodes())
        if (n.TreeID == treeId.trimmed()) {
            SelectCode(n.FunctionID);
            return NodeOfCode(n.FunctionID) != nullptr;
        }
    return false;
}

QString TfrmFunction::NextChildCode()
{
    return FunctionTree::ProposedChildCode(f_sCurTreeID);
}

void TfrmFunction::btnOKClick()
{
    if (refuseUnlessAdministrator(QStringLiteral("你无权修改系统的功能,不能存盘!")))
        return;
    TfrmBaseTree::btnOKClick();
}

void TfrmFunction::btnDelClick()
{
    if (refuseUnlessAdministrator(QStringLiteral("你无权删除系统功能,不能存盘,只有系统管理员才有此权限!")))
        return;
    TfrmBaseTree::btnDelClick();
}

void TfrmFunction::btnPasteClick()
{
    if (refuseUnlessAdministrator(QStringLiteral("你无此修改的权限,不能复制或剪切数据!")))
        return;
    TfrmBaseTree::btnPasteClick();
}

bool TfrmFunction::StoreRecord(bool isNew, const QString& code, const QVariantMap& fields)
{
    Q_UNUSED(fields);
    // FunctionTree checks the name, writes the event-log row and the node in one transaction.
    FunctionNode node{code, QString(), edtName->text(), edtDes->text()};
    // The selected tree code and the old ID travel as separate arguments, beside the node with its
    // new values.
    return FunctionTree::SaveNode(node, isNew, f_sCurTreeID, f_sOldID);
}
