/*
 * Connects the framework's hooks to this program's own picker and stocktaking terminal windows.
 * BindProgramPickers only stores functions; a window is built, on the stack, and run modally when
 * its hook is called. Picks come back through the shared gDialog, which is cleared before the
 * window opens so that an earlier choice cannot pass for a new one.
 */
#include "PickerBindings.h"

#include "PickerHooks.h"

#include "Globals.h"
#include "fBaseDataMMFEx.h"
#include "fCKMachine.h"
#include "fCKMachineEx.h"
#include "fDept.h"
#include "fLocate.h"
#include "fMatList.h"
#include "fNewBaseBill.h"
#include "fSeries.h"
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

QStringList PickGoods(QWidget* parent, const QString& searchText, const QString& stockLocateId)
{
    TfrmBaseDataMMFEx w(parent);
    w.SetUp(QStringLiteral("货品清单"), QStringLiteral("Code"), QStringLiteral("Code"), 0, QStringLiteral("MMF"));
    w.SearchText = searchText;
    w.StockLocateId = stockLocateId;
    gDialog.PickedValue.clear();
    gDialog.PickValues.clear();
    gDialog.PickCount = 0;
    w.exec();
    // PickCount decides which field holds the result: 3 returns the first three PickValues, while
    // 0 or 1 falls back to PickedValue, or to an empty list when that is blank.
    if (gDialog.PickCount >= 2)
        return gDialog.PickValues.mid(0, gDialog.PickCount);
    if (!gDialog.PickedValue.isEmpty())
        return {gDialog.PickedValue};
    return {};
}

} // namespace

void BindProgramPickers()
{
    LocatePicker() = PickWithTree<TfrmLocate>;
    DeptPicker() = PickWithTree<TfrmDept>;
    SubjectPicker() = PickWithTree<TfrmSubject>;
    SeriesPicker() = PickWithTree<TfrmSeries>;
    GoodsPicker() = PickGoods;
    // The stocktaking terminal's windows, for the bill windows and the goods list.
    BillImportUi::CKMachineDialog = [](QWidget* parent) {
        TfrmCKMachine w(parent);
        w.exec();
    };
    MatListUi::CKMachineExportDialog = [](QWidget* parent) {
        TfrmCKMachineEx w(parent);
        w.exec();
    };
}
