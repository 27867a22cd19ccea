/*
 * Builds a small dialog that offers four serial ports, preselects the one PosBillDOSData reports
 * and closes on either button.
 */
#include "fsetcom.h"

#include "ButtonRow.h"
#include "PosBillDOSData.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmsetcom::Tfrmsetcom(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmsetcom"));
    setWindowTitle(QStringLiteral("顾显使用端口设置"));
    // The dialog deletes itself on closing, so create it with new and do not use the pointer
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    cbxPort = new QComboBox(this);
    cbxPort->setObjectName(QStringLiteral("cbxPort"));
    cbxPort->addItems({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4")});
    // The box is not editable, so a port outside the list, such as COM5, changes nothing and COM1
    // stays selected.
    cbxPort->setCurrentText(PosBillDOSData::DisplayPort());

    btnOK = new QPushButton(QStringLiteral("确认"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("使用端口"), cbxPort);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(NewButtonRow({btnOK, btnCancel}));
}
