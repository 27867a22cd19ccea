#pragma once
// TfrmMonthReportPay "应付款余额表": one row per provider for a month from
// PayMonth; a month after the latest closed one is rebuilt from the posted
// bills every time it is shown. Opens the ledger of a row's provider and the
// payment list. The statements are MonthReportPayData's.

#include "fBaseList.h"

class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QSpinBox;
class TZEdit;

class TfrmMonthReportPay : public TfrmBaseList {
    Q_OBJECT
public:
    explicit TfrmMonthReportPay(QWidget* parent = nullptr);

    static QString Caption() { return QStringLiteral("应付款余额表"); }

    QWidget* Panel2;
    QSpinBox* SpinEditYear;
    QComboBox* cbxMonth;
    TZEdit* edtName;
    QToolButton* btnCode;
    QToolButton* btnFindCondition;
    QToolButton* btnConfirm;
    QToolButton* SpeedButton1;
    QFrame* shpState;
    QLabel* lblState;

    // "yyyymm" of the chosen month.
    QString MonthKey() const;
    void ShowMonth();

    void RefreshList() override;
    void btnLocateClick() override;
    void btnConfirmClick();
    void SpeedButton1Click();

protected:
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs a modal picker or find dialog; tests answer it.
    virtual void ExecPicker(QDialog* dialog);

private:
    void setInert(bool inert);
    void pickProvider();

    bool m_ready = false;
};
