/*
 * Lets the user pick three dBASE file paths on three tabs and writes the goods or the customers to
 * the first two on request. The constructor builds the tabs with one local helper, wires the
 * buttons and ends with FormCreate, which loads the stored paths. Both exports run through
 * exportTo, which checks the path, asks before replacing a file and reports success. Exporting and
 * storing paths are separate: an export happens at once, while the paths are stored when the
 * dialog is closed with btnOK.
 */
#include "fCKMachineEx.h"

#include "CKMachineData.h"
#include "Globals.h"
#include "MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kDbfFilter = QStringLiteral("dBASE文件 (*.dbf)");

} // namespace

TfrmCKMachineEx::TfrmCKMachineEx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCKMachineEx"));
    setWindowTitle(QStringLiteral("盘点机接口"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // One page: the path edit with its browse button, and 导出 where the page exports.
    auto page = [this](const QString& caption, const char* name, QPushButton** browse, QPushButton** exportButton) {
        auto* w = new QWidget(PageControl1);
        auto* grid = new QGridLayout(w);
        auto* edit = new QLineEdit(w);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 32);
        *browse = new QPushButton(QStringLiteral("..."), w);
        grid->addWidget(new QLabel(QStringLiteral("数据库文件："), w), 0, 0);
        grid->addWidget(edit, 0, 1);
        grid->addWidget(*browse, 0, 2);
        // A null exportButton makes a page without an export, as the sales page is.
        if (exportButton) {
            *exportButton = new QPushButton(QStringLiteral("导出"), w);
            grid->addWidget(*exportButton, 1, 2);
        }
        // The empty third row takes the spare height, so the fields stay at the top of the page.
        grid->setRowStretch(2, 1);
        PageControl1->addTab(w, caption);
        return edit;
    };
    // The helper returns the path edit and hands the buttons back through the addresses given, so
    // the three calls also fix the order of the tabs.
    edtProduct = page(QStringLiteral("产品资料"), "edtProduct", &btnProductBrowse, &btnProductExport);
    edtCustomer = page(QStringLiteral("客户档案"), "edtCustomer", &btnCustomerBrowse, &btnCustomerExport);
    edtSale = page(QStringLiteral("销售记录"), "edtSale", &btnSaleBrowse, nullptr);
    btnProductExport->setObjectName(QStringLiteral("btnProductExport"));
    btnCustomerExport->setObjectName(QStringLiteral("btnCustomerExport"));

    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    // A file to be exported may not exist yet, hence the save dialog; the sales file is picked
    // among existing ones. The save dialog's own overwrite question is off because exportTo asks
    // it, and the user would otherwise answer twice.
    auto browse = [this](QLineEdit* edit, bool save) {
        const QString start = edit->text().trimmed();
        const QString path = save ? QFileDialog::getSaveFileName(this, windowTitle(), start, kDbfFilter, nullptr,
                                                                 QFileDialog::DontConfirmOverwrite)
                                  : QFileDialog::getOpenFileName(this, windowTitle(), start, kDbfFilter);
        if (!path.isEmpty())
            edit->setText(QDir::toNativeSeparators(path));
    };
    // The copy capture keeps browse usable after the constructor has returned; the edit is reached
    // through this at the time of the click.
    connect(btnProductBrowse, &QPushButton::clicked, this, [=] { browse(edtProduct, true); });
    connect(btnCustomerBrowse, &QPushButton::clicked, this, [=] { browse(edtCustomer, true); });
    connect(btnSaleBrowse, &QPushButton::clicked, this, [=] { browse(edtSale, false); });
    connect(btnProductExport, &QPushButton::clicked, this, [this] { btnProductExportClick(); });
    connect(btnCustomerExport, &QPushButton::clicked, this, [this] { btnCustomerExportClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    FormCreate();
}

void TfrmCKMachineEx::FormCreate()
{
    // Covers closing by Esc, which does not pass btnCancelClick.
    gDialog.DialogConfirmed = 0;
    const CKMachineData::ExportPaths paths = CKMachineData::LoadExportPaths();
    edtProduct->setText(paths.ProductFile);
    edtCustomer->setText(paths.CustomerFile);
    edtSale->setText(paths.SaleFile);
}

void TfrmCKMachineEx::exportTo(QLineEdit* edit, bool (*write)(const QString&), const QString& done)
{
    // Works on the text in the edit, so a path typed by hand and not yet stored is used as well.
    const QString path = edit->text().trimmed();
    if (path.isEmpty()) {
        ShowMsgBox(QStringLiteral("请输入数据库文件!"));
        edit->setFocus();
        return;
    }
    // The existence test uses the file path that DbfFilePath makes of the entry, not the entry
    // itself. Any answer other than yes, closing the box included, leaves the file alone.
    if (QFile::exists(CKMachineData::DbfFilePath(path)) &&
        ShowMsgBox(CKMachineData::DbfFileName(path) + QStringLiteral(" 文件已经存在,要覆盖吗？"),
                   MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    // A write that returns false gets no message here.
    if (write(path))
        ShowMsgBox(done);
}

void TfrmCKMachineEx::btnProductExportClick()
{
    // The write function is passed as a plain function pointer, so a further export needs just a
    // function taking the path and returning success.
    exportTo(edtProduct, CKMachineData::ExportGoods, QStringLiteral("产品资料导出成功！"));
}

void TfrmCKMachineEx::btnCustomerExportClick()
{
    exportTo(edtCustomer, CKMachineData::ExportCustomers, QStringLiteral("客户资料导出成功！"));
}

void TfrmCKMachineEx::btnOKClick()
{
    gDialog.DialogConfirmed = 1;
    // The brace list fills ExportPaths by position: goods, customers, sales. Nothing is exported
    // here; files written earlier by the export buttons stay whichever way the dialog is closed.
    CKMachineData::SaveExportPaths({edtProduct->text().trimmed(), edtCustomer->text().trimmed(),
                                    edtSale->text().trimmed()});
    accept();
}

void TfrmCKMachineEx::btnCancelClick()
{
    gDialog.DialogConfirmed = 0;
    reject();
}
