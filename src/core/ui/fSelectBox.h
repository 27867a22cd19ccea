#pragma once
// A small choice dialog: a prompt over an editable drop-down list.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QGroupBox;

class TfrmSelectBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectBox(QWidget* parent = nullptr);
    QGroupBox* GroupBox1;
    QComboBox* ComboBox1;
};

// Shows the dialog modally; chosen receives the trimmed text, empty after 取消.
// Returns whether 确定 was pressed.
bool SelectFromList(const QString& caption, const QString& prompt, const QString& initial, QString& chosen,
                    const QStringList& items, QWidget* parent = nullptr);
