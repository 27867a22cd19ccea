#pragma once
// The POS sales bill window as the window tests drive it: pickers, the
// credit dialog, the options window and the layout editor answered by the
// test, the answers recorded.

#include "fOutBillPos.h"

#include <QDialog>
#include <functional>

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
