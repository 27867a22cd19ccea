#pragma once
// TFormBasePick: the base of the modal pickers over a list (TfrmBaseData and
// the multi-select goods picker). A search box "编号或名称" leads the work
// panel; 确认 closes with the pick, 取消 without, and a close without the
// pick leaves gDialog.PickedValue empty. F5 shows everything again, Esc
// cancels; in the list Enter picks, Delete does nothing and Backspace goes
// back to the search box.

#include "fBaseModal.h"

class QKeyEvent;
class QLabel;
class QPushButton;
class TZEdit;

class TFormBasePick : public TFormBaseModal {
    Q_OBJECT
public:
    explicit TFormBasePick(QWidget* parent = nullptr);

    // Closed by 确认.
    bool f_bConfirmed = false;

    QLabel* Label1;
    TZEdit* edtID;
    // Made by the picker where its layout places them.
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnOKClick();
    void btnCancelClick();

protected:
    // Fills the list again from the search box.
    virtual void refreshList() = 0;
    // The keys the list shares with every picker (see above); true when k
    // was one of them. Enter picks only when canPick and 确认 is enabled.
    bool listKeyPress(const QKeyEvent* k, bool canPick = true);

    void FormClose() override;
    void keyPressEvent(QKeyEvent* e) override;
};
