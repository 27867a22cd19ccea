#pragma once
// The account-set chooser shown once at start-up. 确认 fixes ProjectName and
// OdbcKeyPath for the chosen set; 取消 (rejected) ends the program; 配置 opens
// the database settings window for the chosen set.

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

class TfrmWelCome : public QDialog {
    Q_OBJECT
public:
    // list: the chooser's entries; by default those of "DB.ini".
    explicit TfrmWelCome(QWidget* parent = nullptr);
    TfrmWelCome(const QStringList& list, QWidget* parent);

    // Opens the database settings window; tests replace it.
    std::function<void()> ShowSetDatabase;

    QComboBox* cbxID = nullptr;
    QLabel* lblPath = nullptr;
    QLabel* lblDBName = nullptr;
    QLabel* lbWe = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnConfig = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void btnOKClick();
    void btnConfigClick();
    bool applyChoice();

    QStringList m_list;
};
