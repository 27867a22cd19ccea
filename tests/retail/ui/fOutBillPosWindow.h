#pragma once
// The POS sales bill window as the window tests drive it: pickers, the
// credit dialog, the options window and the layout editor answered by the
// test, the answers recorded.

#include "Globals.h"
#include "ZListView.h"
#include "fBaseData.h"
#include "fOutBillPos.h"

#include <QDialog>
#include <functional>
#include <gtest/gtest.h>

class TestOutBillPos : public TfrmOutBillPos {
public:
    using TfrmOutBillPos::TfrmOutBillPos;
    QStringList credits;
    int optionsShown = 0;
    int layoutsOpened = 0;
    int layoutAnswer = 1;
    std::function<void(QDialog*)> picker;

    int OpenFormatSetting(const QString& frmId) override
    {
        ++layoutsOpened;
        return frmId == QStringLiteral("OutList") ? layoutAnswer : 0;
    }

protected:
    void ShowCustomerCreditDialog(const QString& customerId) override { credits << customerId; }
    void ShowSystemOptions() override { ++optionsShown; }
    void ExecPicker(QDialog* dialog) override
    {
        if (picker)
            picker(dialog);
    }
};

// What the customer picker of a POS bill window showed.
struct ShownCustomerPicker {
    bool vipOnly = false;
    QStringList listed; // the codes, in order
};
// A picker answer that records the customer picker into shown and picks picked.
inline std::function<void(QDialog*)> RecordCustomerPicker(ShownCustomerPicker& shown, const QString& picked)
{
    return [&shown, picked](QDialog* d) {
        auto* list = qobject_cast<TfrmBaseDataMMF*>(d);
        if (!list) {
            ADD_FAILURE() << "not the customer picker";
            return;
        }
        shown.vipOnly = list->f_bVipOnly;
        list->show();
        for (int i = 0; i < list->lvwData->topLevelItemCount(); ++i)
            shown.listed << list->lvwData->topLevelItem(i)->text(0);
        list->hide();
        gDialog.PickedValue = picked;
    };
}
