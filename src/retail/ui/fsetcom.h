#pragma once
// Tfrmsetcom "顾显使用端口设置": shows the customer display's port. Both
// buttons close it; nothing is written (the options window keeps the port).

#include <QDialog>

class QComboBox;
class QPushButton;

class Tfrmsetcom : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmsetcom(QWidget* parent = nullptr);

    QComboBox* cbxPort;     // "使用端口": COM1..COM4
    QPushButton* btnOK;     // "确认"
    QPushButton* btnCancel; // "取消"
};
