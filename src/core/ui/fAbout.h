#pragma once
// TFaboutForm "关于": the program's title, version, company and icon.

#include <QDialog>

class QLabel;
class QPushButton;

class TFaboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TFaboutForm(QWidget* parent = nullptr);

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblCompany;
    QPushButton* btnClose;
};
