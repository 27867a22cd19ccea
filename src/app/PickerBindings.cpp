#include "PickerBindings.h"

#include "PickerHooks.h"

#include "Globals.h"
#include "fBaseTree.h"
#include "fLocate.h"
#include "fSubject.h"

namespace {

// Picks a node of a code tree in the tree editor switched to picker mode; the
// editor still guards its data-changing buttons with the tree's own right.
QString PickFromTree(QWidget* parent, const QString& caption, const QString& table, const QString& keyField,
                     const QString& treeRule, const QString& codeRule, const QString& functionId)
{
    TfrmBaseTree w(parent);
    w.setWindowTitle(caption);
    w.f_tblData = TreeTable(table, keyField, treeRule, codeRule, {0, 2});
    w.FunctionId = functionId;
    w.f_bPickMode = true;
    gDialog.PickedValue.clear();
    w.exec();
    return gDialog.PickedValue;
}

// Picks a node in a tree window of its own in picker mode.
template <class Tree>
QString PickInTree(QWidget* parent)
{
    Tree w(parent);
    w.f_bPickMode = true;
    gDialog.PickedValue.clear();
    w.exec();
    return gDialog.PickedValue;
}

} // namespace

void BindProgramPickers()
{
    LocatePicker() = PickInTree<TfrmLocate>;
    DeptPicker() = [](QWidget* parent) {
        return PickFromTree(parent, QStringLiteral("部门档案"), QStringLiteral("Dept"), QStringLiteral("DeptID"),
                            gSettings.DeptTreeRule, gSettings.DeptCodeRule, QStringLiteral("Dept"));
    };
    SubjectPicker() = PickInTree<TfrmSubject>;
}
