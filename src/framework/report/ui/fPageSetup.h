#pragma once
// "页面设置": the page settings of one report name.

#include "PageSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TfrmPageSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPageSetup(QWidget* parent = nullptr);
    // Set before showing; showing loads the settings.
    QString ReportName;
    void LoadSettings();
    // "确认": writes the sixteen values and closes; with no printer installed it stays open.
    bool confirm();

    QComboBox* cbxPrinter = nullptr;
    QLineEdit* edtTiTle = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblContent = nullptr;
    QLineEdit* edtTopMargin = nullptr;
    QLineEdit* edtLeftMargin = nullptr;
    QLineEdit* edtRowHeight = nullptr;
    QLineEdit* edtTitleRowHeight = nullptr;
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbLandscape = nullptr;
    QCheckBox* chkMultRowTitle = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool fillPrinters();
    // The stored values, or the defaults for the printer, into the controls.
    void showValues(const PrinterDesc& printer);
    bool m_loaded = false;
};
