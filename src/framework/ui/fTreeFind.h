#pragma once
// TfrmTreeFind: the text a tree editor searches its nodes for. Its last input
// is remembered in the find dialogs' input file, section "查找条件".

#include <QDialog>

class QLabel;
class QPushButton;
class TZEdit;

class TfrmTreeFind : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTreeFind(QWidget* parent = nullptr);

    // After OK: the trimmed input (gDialog.DialogConfirmed is 1); empty otherwise.
    QString SearchText;

    QLabel* Label2;
    TZEdit* edtContent;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    static QString IniName() { return QStringLiteral("查找条件中间文件"); }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void restoreInputs();
    void rememberInputs();
};
