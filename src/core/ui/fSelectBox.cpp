/*
 * Builds a modal box with an editable drop-down list and wraps it in one call that returns the
 * choice. The text may be one of the items or anything typed, so a caller that needs a listed
 * value has to check it.
 */
#include "fSelectBox.h"

#include "ButtonRow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSelectBox::TfrmSelectBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectBox"));
    GroupBox1 = new QGroupBox(this);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    auto* inner = new QVBoxLayout(GroupBox1);
    inner->addWidget(ComboBox1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(NewButtonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool SelectFromList(const QString& caption, const QString& prompt, const QString& initial, QString& chosen,
                    const QStringList& items, QWidget* parent)
{
    TfrmSelectBox box(parent);
    box.setWindowTitle(caption);
    box.GroupBox1->setTitle(prompt);
    box.ComboBox1->addItems(items);
    // Must follow addItems, which makes the first item current in an empty box and would replace
    // the initial text.
    box.ComboBox1->setEditText(initial);
    const bool ok = box.exec() == QDialog::Accepted;
    // Typing " abc " gives "abc". Confirming an empty box returns true with an empty text, so only
    // the return value tells it from a cancel.
    chosen = ok ? box.ComboBox1->currentText().trimmed() : QString();
    return ok;
}
