#pragma once
// TfrmMonthConfirmPay "应付款月结": closes the payables of a month for every
// provider, or undoes the latest close. Opened modally after the function
// right "PayConfirm" was checked; the statements are in PayMonthData.

#include "fBaseModal.h"

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QSpinBox;

class TfrmMonthConfirmPay : public TFormBaseModal {
    Q_OBJECT
    // Handed over by the main window.
    Q_PROPERTY(QString RightsText MEMBER RightsText)
public:
    explicit TfrmMonthConfirmPay(QWidget* parent = nullptr);

    QString RightsText;

    QLabel* Label1;
    QSpinBox* SpinEditYear;
    QComboBox* cbxMonth;
    QFrame* shpState;
    QLabel* lblState;
    QPlainTextEdit* Memo1;
    QToolButton* btnOK;
    QToolButton* btnDel;
    QToolButton* btnCancel;

    // The chosen month: year + month.
    QString MonthKey() const;
    // Shows the month's state and which of the two buttons applies.
    void MonthChanged();
    void btnOKClick();
    void btnDelClick();

protected:
    void FormCreate() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showClosed(bool closed);
};
