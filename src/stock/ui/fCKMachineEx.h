#pragma once
// TfrmCKMachineEx ("盘点机接口"): writes the goods and the customers as dBASE
// files for the stocktaking terminal and keeps the three file paths in this
// workstation's settings on 确定. The writing is CKMachineData.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;

class TfrmCKMachineEx : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCKMachineEx(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QLineEdit* edtProduct;
    QLineEdit* edtCustomer;
    QLineEdit* edtSale;
    QPushButton* btnProductBrowse;
    QPushButton* btnCustomerBrowse;
    QPushButton* btnSaleBrowse;
    QPushButton* btnProductExport;   // 导出 of 产品资料
    QPushButton* btnCustomerExport;  // 导出 of 客户档案
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void FormCreate();
    void btnProductExportClick();
    void btnCustomerExportClick();
    void btnOKClick();
    void btnCancelClick();

private:
    // Asks before replacing an existing file, writes, and tells the success.
    void exportTo(QLineEdit* edit, bool (*write)(const QString&), const QString& done);
};
