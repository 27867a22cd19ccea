/*
 * Edits the connection profile of the current account set and passes it to m_setup, which checks,
 * confirms, creates or restores. showValues and typedValues translate between the profile and the
 * widgets, and every action reads the widgets afresh through typedValues. The engine selected in
 * cbxID decides which login fields are enabled. The dialog closes as accepted only after m_setup
 * has found no faulty field and confirmed the values.
 */
#include "fSetDatabase.h"

#include "ButtonRow.h"
#include "AccountSets.h"
#include "Globals.h"
#include "PickOnlyKeys.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSetDatabase::TfrmSetDatabase(QWidget* parent)
    : QDialog(parent),
      m_setup([this](const QString& title, const QString& folder, const QString& name, QString* chosen) {
          // Looks up ChooseFile at the time of the call, not now. The member is still empty here
          // and is filled further down, and a replacement set later takes effect too. While it is
          // empty the answer is false, as if no file had been chosen.
          return ChooseFile && ChooseFile(title, folder, name, chosen);
      })
{
    setObjectName(QStringLiteral("frmSetDatabase"));
    setWindowTitle(QStringLiteral("数据库连接设置"));

    lblDBName = new QLabel(CurrentAccountSetName(), this);
    lblDBName->setObjectName(QStringLiteral("lblDBName"));
    cbxID = new QComboBox(this);
    cbxID->setObjectName(QStringLiteral("cbxID"));
    // Each entry carries its DbType as an int, so the code finds the engine by this data and does
    // not depend on the order or the wording of the entries.
    cbxID->addItem(DbTypeName(DbType::SQLite), int(DbType::SQLite));
    cbxID->addItem(DbTypeName(DbType::PostgreSQL), int(DbType::PostgreSQL));
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edtServerName = edit("edtServerName");
    edtDatabaseName = edit("edtDatabaseName");
    edtUserID = edit("edtUserID");
    edtPassword = edit("edtPassword");
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPort = edit("edtPort");
    edtPort->setValidator(new QIntValidator(0, 65535, edtPort));

    btnOK = new QPushButton(QStringLiteral("确认"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCreate = new QPushButton(QStringLiteral("建立数据库"), this);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    btnRestore = new QPushButton(QStringLiteral("恢复数据库"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    // Keeps btnOK the default: an auto-default button would take over Enter as soon as it got the
    // focus.
    for (QPushButton* b : {btnCancel, btnCreate, btnRestore})
        b->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("当前账套:"), lblDBName);
    form->addRow(QStringLiteral("数据库类型"), cbxID);
    form->addRow(QStringLiteral("服务器名称"), edtServerName);
    form->addRow(QStringLiteral("数据库"), edtDatabaseName);
    form->addRow(QStringLiteral("登录用户"), edtUserID);
    form->addRow(QStringLiteral("登录密码"), edtPassword);
    form->addRow(QStringLiteral("端口"), edtPort);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addLayout(NewButtonRow({btnOK, btnCancel}, {btnCreate, btnRestore}));
    resize(480, 300);

    showValues(DatabaseSetup::InitialValues());

    ChooseFile = [this](const QString& title, const QString& folder, const QString& name, QString* chosen) {
        QFileDialog dialog(this, title, folder);
        dialog.selectFile(name);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // On cancel, *chosen is left untouched, so the caller must go by the return value.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        *chosen = dialog.selectedFiles().first();
        return true;
    };
    // activated fires only when the user picks an entry. showValues sets the index from code, and
    // a signal that fired then too could let cbxIDChange overwrite the loaded server and user.
    connect(cbxID, &QComboBox::activated, this, &TfrmSetDatabase::cbxIDChange);
    connect(btnOK, &QPushButton::clicked, this, &TfrmSetDatabase::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Creating and restoring work on the values as typed at the click. Neither closes the dialog,
    // and neither runs the field check of btnOKClick here.
    connect(btnCreate, &QPushButton::clicked, this, [this] { m_setup.createDatabase(typedValues()); });
    connect(btnRestore, &QPushButton::clicked, this, [this] { m_setup.restoreDatabase(typedValues()); });
    new PickOnlyKeys(cbxID, nullptr, [this] { btnCancel->click(); });
}

void TfrmSetDatabase::showValues(const ConnectionProfile& p)
{
    cbxID->setCurrentIndex(cbxID->findData(int(p.type)));
    edtServerName->setText(p.server);
    edtDatabaseName->setText(p.database);
    edtUserID->setText(p.user);
    edtPassword->setText(p.password);
    // Port 0 means none given and is shown as an empty box; typedValues turns the empty box back
    // into 0, since toInt() yields 0 for it. A port of 5432 passes both ways unchanged.
    edtPort->setText(p.port > 0 ? QString::number(p.port) : QString());
    updateLoginFields();
}

ConnectionProfile TfrmSetDatabase::typedValues() const
{
    ConnectionProfile p;
    p.type = DbType(cbxID->currentData().toInt());
    p.server = edtServerName->text();
    p.database = edtDatabaseName->text();
    p.user = edtUserID->text();
    p.password = edtPassword->text();
    p.port = edtPort->text().toInt();
    return p;
}

// Only PostgreSQL uses login and port here. Disabled boxes keep their text, and typedValues still
// reads them.
void TfrmSetDatabase::updateLoginFields()
{
    bool login = DbType(cbxID->currentData().toInt()) == DbType::PostgreSQL;
    edtUserID->setEnabled(login);
    edtPassword->setEnabled(login);
    edtPort->setEnabled(login);
}

void TfrmSetDatabase::cbxIDChange()
{
    // The server of one engine means nothing to the other; SQLite's is the data folder.
    bool sqlite = DbType(cbxID->currentData().toInt()) == DbType::SQLite;
    edtServerName->setText(sqlite ? DefaultSqliteFolder() : QString());
    // Server and user are reset for the new engine, while database, password and port stay as
    // typed.
    edtUserID->setText(gSettings.DbDefaultUser);
    updateLoginFields();
}

void TfrmSetDatabase::focusField(DatabaseSetup::Field field)
{
    switch (field) {
    case DatabaseSetup::Field::Server: edtServerName->setFocus(); break;
    case DatabaseSetup::Field::Database: edtDatabaseName->setFocus(); break;
    case DatabaseSetup::Field::User: edtUserID->setFocus(); break;
    case DatabaseSetup::Field::Other: edtPort->setFocus(); break;
    case DatabaseSetup::Field::None: break;
    }
}

void TfrmSetDatabase::btnOKClick()
{
    ConnectionProfile typed = typedValues();
    DatabaseSetup::Field field = m_setup.check(typed);
    // The first stage only points at a field and keeps the dialog open. confirm() runs on values
    // that passed it, and its refusal also leaves the dialog open for another try.
    if (field != DatabaseSetup::Field::None) {
        focusField(field);
        return;
    }
    if (m_setup.confirm(typed))
        accept();
}
