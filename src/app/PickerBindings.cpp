#include "PickerBindings.h"

#include "PickerHooks.h"

#include "Globals.h"
#include "fBaseTree.h"
#include "fDept.h"
#include "fLocate.h"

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

// Picks a node in a tree window of its own, switched to picker mode.
template <class TreeWindow>
QString PickWithTree(QWidget* parent)
{
    TreeWindow w(parent);
    w.f_bPickMode = true;
    gDialog.PickedValue.clear();
    w.exec();
    return gDialog.PickedValue;
}

} // namespace

void BindProgramPickers()
{
    LocatePicker() = PickWithTree<TfrmLocate>;
    DeptPicker() = PickWithTree<TfrmDept>;
    SubjectPicker() = [](QWidget* parent) {
        return PickFromTree(parent, QStringLiteral("会计科目"), QStringLiteral("Subject"), QStringLiteral("SubjectID"),
                            gSettings.SubjectTreeRule, gSettings.SubjectCodeRule, QStringLiteral("Subject"));
    };
}
