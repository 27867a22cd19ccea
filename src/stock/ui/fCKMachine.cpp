/*
 * Collects what is needed to read a stocktaking terminal's scan file (path, separator, quantity
 * flag, overwrite or merge) and passes it to CKMachineData::Import under this workstation's name.
 * The constructor builds and wires the widgets and ends with FormCreate, which fills path and
 * separator from the last import. The answer leaves through gDialog.DialogConfirmed: 0 from
 * creation on, 1 once an import has succeeded. An opener therefore reads that flag after the
 * dialog has closed.
 */
#include "fCKMachine.h"

#include "CKMachineData.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "SqlError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmCKMachine::TfrmCKMachine(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCKMachine"));
    setWindowTitle(QStringLiteral("盘点机接口"));

    auto* fileBox = new QGroupBox(this);
    auto* grid = new QGridLayout(fileBox);
    edtFile = new QLineEdit(fileBox);
    edtFile->setObjectName(QStringLiteral("edtFile"));
    edtFile->setMinimumWidth(edtFile->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 32);
    btnBrowse = new QPushButton(QStringLiteral("..."), fileBox);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    cboTag = new QComboBox(fileBox);
    cboTag->setObjectName(QStringLiteral("cboTag"));
    cboTag->setEditable(true);
    cboTag->addItems({QStringLiteral(","), QStringLiteral(";"), QStringLiteral(":"), QStringLiteral("/"),
                      QStringLiteral("\\"), QStringLiteral("|")});
    chkQty = new QCheckBox(QStringLiteral("文件数据中包含数量"), fileBox);
    chkQty->setObjectName(QStringLiteral("chkQty"));
    grid->addWidget(new QLabel(QStringLiteral("盘点机文件："), fileBox), 0, 0);
    grid->addWidget(edtFile, 0, 1);
    grid->addWidget(btnBrowse, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("分隔符："), fileBox), 1, 0);
    grid->addWidget(cboTag, 1, 1, Qt::AlignLeft);
    grid->addWidget(chkQty, 2, 1);

    auto* modeBox = new QGroupBox(this);
    auto* modes = new QHBoxLayout(modeBox);
    rbn1 = new QRadioButton(QStringLiteral("覆盖现有记录"), modeBox);
    rbn1->setObjectName(QStringLiteral("rbn1"));
    // Radio buttons with the same parent exclude one another, so btnImportClick need ask rbn1
    // alone: unchecked means that rbn2, the merge, is chosen.
    rbn1->setChecked(true);
    rbn2 = new QRadioButton(QStringLiteral("并入到现有记录"), modeBox);
    rbn2->setObjectName(QStringLiteral("rbn2"));
    modes->addWidget(rbn1);
    modes->addWidget(rbn2);
    modes->addStretch();

    btnImport = new QPushButton(QStringLiteral("导入"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnImport);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileBox);
    layout->addWidget(modeBox);
    layout->addLayout(buttons);

    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowseClick(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // Must stay last: FormCreate writes into edtFile and cboTag, which have to exist by then.
    FormCreate();
}

void TfrmCKMachine::FormCreate()
{
    // Esc rejects a QDialog without passing btnCancelClick, so the 0 has to be in place from the
    // start.
    gDialog.DialogConfirmed = 0;
    // The comma stands unless LastImport replaces it.
    QString path, separator = QStringLiteral(",");
    try {
        CKMachineData::LastImport(path, separator);
    } catch (const SqlError&) {
        // told by the services; the dialog opens empty
    }
    edtFile->setText(path);
    // The box is editable, so a separator that is not among the six listed is shown too.
    cboTag->setCurrentText(separator);
}

void TfrmCKMachine::btnBrowseClick()
{
    // A cancelled file dialog returns an empty path, and the field then keeps what it had.
    const QString path = QFileDialog::getOpenFileName(this, windowTitle(), edtFile->text().trimmed(),
                                                      QStringLiteral("Dat文件 (*.dat);;文本文件 (*.txt);;所有文件 (*)"));
    if (!path.isEmpty())
        edtFile->setText(QDir::toNativeSeparators(path));
}

void TfrmCKMachine::btnImportClick()
{
    CKMachineData::ScanLayout layout;
    layout.Separator = cboTag->currentText().trimmed();
    layout.WithQty = chkQty->isChecked();
    // On false the dialog stays open with its entries, so the user can correct them and try again;
    // DialogConfirmed is still 0 then.
    if (!CKMachineData::Import(edtFile->text().trimmed(), layout, rbn1->isChecked(), GetComputerNameStr()))
        return;
    gDialog.DialogConfirmed = 1;
    accept();
}

void TfrmCKMachine::btnCancelClick()
{
    gDialog.DialogConfirmed = 0;
    reject();
}
