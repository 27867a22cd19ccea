#pragma once
// The database settings of the current account set: engine, server (SQLite:
// the data folder), database (SQLite: the file), login, password (this session
// only) and port; creating, attaching and restoring the database.

#include "DatabaseSetup.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmSetDatabase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetDatabase(QWidget* parent = nullptr);

    // The backup file dialog; tests replace it.
    DatabaseSetup::FileChooser ChooseFile;

    // The values as typed.
    ConnectionProfile typedValues() const;

    QComboBox* cbxID = nullptr;
    QLineEdit* edtServerName = nullptr;
    QLineEdit* edtDatabaseName = nullptr;
    QLineEdit* edtUserID = nullptr;
    QLineEdit* edtPassword = nullptr;
    QLineEdit* edtPort = nullptr;
    QLabel* lblDBName = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnCreate = nullptr;
    QPushButton* btnRestore = nullptr;

private:
    void showValues(const ConnectionProfile& p);
    void cbxIDChange();
    void btnOKClick();
    void focusField(DatabaseSetup::Field field);
    void updateLoginFields();

    DatabaseSetup m_setup;
};
