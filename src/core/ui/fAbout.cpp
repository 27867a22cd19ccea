/*
 * Builds the about dialog in its constructor: the window icon, three texts from gSettings and one
 * button that closes it. The texts are read once, so a later change in gSettings shows only in a
 * newly created dialog.
 */
#include "fAbout.h"

#include "Globals.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFaboutForm::TFaboutForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FaboutForm"));
    setWindowTitle(QStringLiteral("关于"));
    // The dialog deletes itself once closed, so it must be created with new and its pointer not
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    lblTitle = new QLabel(gSettings.AppTitle, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblVersion = new QLabel(QStringLiteral("版本号：") + gSettings.AppVersion, this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblCompany = new QLabel(gSettings.CompanyShortName, this);
    lblCompany->setObjectName(QStringLiteral("lblCompany"));
    btnClose = new QPushButton(QStringLiteral("关 闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addWidget(lblCompany);
    auto* top = new QHBoxLayout;
    // Spare width goes to the texts; the icon keeps its own size at the top.
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(buttons);
}
