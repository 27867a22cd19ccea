#include "StaffPicker.h"

#include "Globals.h"
#include "fBaseData.h"

QString PickStaffName(QWidget* parent, bool withCodes, const std::function<void(QDialog*)>& exec)
{
    TfrmBaseData w(parent);
    w.ShowStaff(withCodes);
    // A picker closed without a choice leaves nothing behind.
    gDialog.PickedValue.clear();
    if (exec)
        exec(&w);
    else
        w.exec();
    return gDialog.PickedValue;
}
