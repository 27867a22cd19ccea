#include "PickerBindings.h"

#include "PickerHooks.h"

#include "Globals.h"
#include "fDept.h"
#include "fLocate.h"
#include "fSubject.h"

namespace {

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
    SubjectPicker() = PickWithTree<TfrmSubject>;
}
