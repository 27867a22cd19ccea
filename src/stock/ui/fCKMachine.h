#pragma once
// TfrmCKMachine ("盘点机接口"): reads the stocktaking terminal's scan file into
// this workstation's terminal rows, which the opener then reads when
// gDialog.DialogConfirmed is 1. The reading is CKMachineData::Import.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmCKMachine : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCKMachine(QWidget* parent = nullptr);

    QLineEdit* edtFile;
    QPushButton* btnBrowse;
    QComboBox* cboTag;
    QCheckBox* chkQty;
    QRadioButton* rbn1;  // 覆盖现有记录
    QRadioButton* rbn2;  // 并入到现有记录
    QPushButton* btnImport;
    QPushButton* btnCancel;

    void FormCreate();
    void btnBrowseClick();
    void btnImportClick();
    void btnCancelClick();
};
