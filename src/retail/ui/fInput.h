#pragma once
// TfrmInput: the one-field dialog the cashier answers for a discount factor
// or a fixed total. The answer goes to the dialog channels: PickedValue the
// trimmed text, DialogConfirmed 1 on 确认 (Enter), 2 on 取消 (Esc).

#include "fBaseModal.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmInput : public TFormBaseModal {
    Q_OBJECT
public:
    explicit TfrmInput(QWidget* parent = nullptr);

    void SetPrompt(const QString& caption, const QString& prompt, const QString& text);

    QLabel* lblPrompt;
    QLineEdit* edtInput;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void confirm();
    void cancel();
};
