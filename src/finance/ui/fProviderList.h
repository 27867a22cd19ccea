#pragma once
// TfrmProviderList "应付款明细帐": the payables ledger of one provider for a
// month, or for every month of the year up to it, with its running balance;
// printed as a ledger page. The rows are ProviderLedgerData's.

#include "fBaseList.h"

class QCheckBox;
class RptReport;
class QComboBox;
class QDialog;
class QLineEdit;
class QSpinBox;
class TZEdit;

class TfrmProviderList : public TfrmBaseList {
    Q_OBJECT
public:
    explicit TfrmProviderList(QWidget* parent = nullptr);

    static QString Caption() { return QStringLiteral("应付款明细帐"); }

    QWidget* Panel2;
    QSpinBox* SpinEditYear;
    QLineEdit* edtYear;
    QComboBox* cbxMonth;
    QCheckBox* chkAll;
    TZEdit* edtSubjectID;
    QLineEdit* edtSubject;
    QToolButton* btnCode;

    // The provider whose ledger is shown; reads it once.
    void SetProvider(const QString& providerId);
    QString ProviderId() const { return m_providerId; }

    void RefreshList() override;
    // 查找 reads the ledger again.
    void btnLocateClick() override { btnRefreshClick(); }
    void btnPrintClick() override;
    void grdDataClick() override;
    // The list price rights: without "显示单价" the ledger page prints no
    // 贷方, which holds the stock-in bills' amounts.
    QStringList WithheldPriceFields() const override;

protected:
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs a modal picker; tests answer it.
    virtual void ExecPicker(QDialog* dialog);
    // Shows the ledger page in the print preview; tests keep it.
    virtual void ShowReport(const RptReport& report);

private:
    void pickProvider();
    void findProvider();

    QString m_providerId;
    bool m_filling = false;
};
