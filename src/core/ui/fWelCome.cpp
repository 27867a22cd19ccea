/*
 * Lets the user choose an account set and applies the choice before the dialog is accepted. Each
 * show reads the current set's name and selects it in the box. OK and the settings button both go
 * through applyChoice, and neither goes on when it fails.
 */
#include "fWelCome.h"

#include "ButtonRow.h"
#include "AccountSets.h"
#include "Globals.h"
#include "PickOnlyKeys.h"
#include "fSetDatabase.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Reads the entries from the ini file and leaves the rest to the other constructor, which takes
// any list and so needs no file.
TfrmWelCome::TfrmWelCome(QWidget* parent) : TfrmWelCome(AccountSetList(ReadDbIniNames(DbIniPath())), parent) {}

TfrmWelCome::TfrmWelCome(const QStringList& list, QWidget* parent) : QDialog(parent), m_list(list)
{
    setObjectName(QStringLiteral("frmWelCome"));
    setWindowTitle(QStringLiteral("欢迎界面"));

    lbWe = new QLabel(QStringLiteral("欢迎使用『") + gSettings.ProductTitle +
                          QStringLiteral("』正式版,如有任何问题,请参阅在线帮助或通过电话、E-mail、网站、QQ "
                                         "等方式寻求技术支持! ") +
                          SupportWebAddress(),
                      this);
    lbWe->setObjectName(QStringLiteral("lbWe"));
    lbWe->setWordWrap(true);

    cbxID = new QComboBox(this);
    cbxID->setObjectName(QStringLiteral("cbxID"));
    cbxID->addItems(m_list);

    lblPath = new QLabel(QStringLiteral("当前账套:"), this);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    lblDBName = new QLabel(this);
    lblDBName->setObjectName(QStringLiteral("lblDBName"));
    bool showPath = ShowAccountSetPath();
    lblPath->setVisible(showPath);
    lblDBName->setVisible(showPath);

    btnOK = new QPushButton(QStringLiteral("确认"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnConfig = new QPushButton(QStringLiteral("配置"), this);
    btnConfig->setObjectName(QStringLiteral("btnConfig"));

    auto* current = new QHBoxLayout;
    current->addWidget(lblPath);
    current->addWidget(lblDBName, 1);
    auto* box = new QVBoxLayout(this);
    box->addWidget(lbWe);
    box->addWidget(cbxID);
    box->addLayout(current);
    box->addLayout(NewButtonRow({btnOK, btnCancel, btnConfig}));
    resize(460, 200);

    // Set before any button can be clicked, and replaceable from outside; btnConfigClick also
    // accepts an empty function.
    ShowSetDatabase = [this] {
        TfrmSetDatabase form(this);
        form.exec();
    };
    connect(btnOK, &QPushButton::clicked, this, &TfrmWelCome::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnConfig, &QPushButton::clicked, this, &TfrmWelCome::btnConfigClick);
    // The keys click the real buttons, so they take the same path as the mouse.
    new PickOnlyKeys(cbxID, [this] { btnOK->click(); }, [this] { btnCancel->click(); });
}

void TfrmWelCome::showEvent(QShowEvent* event)
{
    // Adding the entries made the first one current, so the remembered set has to be selected
    // afterwards.
    QDialog::showEvent(event);
    FormActivate();
}

void TfrmWelCome::FormActivate()
{
    QString name = CurrentAccountSetName();
    lblDBName->setText(name);
    // A remembered name no longer in the list leaves the choice empty.
    cbxID->setCurrentIndex(cbxID->findText(name));
}

bool TfrmWelCome::applyChoice()
{
    // With no choice the index is -1 and the text is empty; both are passed on for
    // ApplyAccountSetChoice to judge.
    return ApplyAccountSetChoice(m_list, cbxID->currentText(), cbxID->currentIndex());
}

void TfrmWelCome::btnOKClick()
{
    // A refused choice leaves the dialog open.
    if (applyChoice())
        accept();
}

void TfrmWelCome::btnConfigClick()
{
    // The choice is applied first because the settings window works on the chosen set.
    if (!applyChoice())
        return;
    if (ShowSetDatabase)
        ShowSetDatabase();
    // The name is read again, as the settings may have changed it.
    FormActivate();
}
