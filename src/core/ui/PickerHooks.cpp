/*
 * Supplies three replaceable pickers, each starting out as a modal list over its own code table.
 * The accessors return references to function-local statics, so assigning to LocatePicker() swaps
 * the picker for later callers throughout the process. The default pickers all end in
 * PickCodeFromList, which gives back the code of the chosen row or an empty string.
 */
#include "PickerHooks.h"

#include "UserAdmin.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

QString PickCodeFromList(QWidget* parent, const QString& caption, const QString& table, const QString& keyField,
                         const QString& nameField)
{
    QDialog dlg(parent);
    dlg.setWindowTitle(caption);
    auto* list = new QListWidget(&dlg);
    list->setObjectName(QStringLiteral("lstCodes"));
    for (const auto& [code, name] : UserAdmin::CodeNames(table, keyField, nameField)) {
        auto* item = new QListWidgetItem(code + QStringLiteral("  ") + name, list);
        // The code travels in the item's data because the visible text joins code and name and
        // could not be split reliably.
        item->setData(Qt::UserRole, code);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(list);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dlg, &QDialog::accept);
    // OK with no current row counts as cancelled, so callers have one empty result to test for.
    if (dlg.exec() != QDialog::Accepted || !list->currentItem())
        return QString();
    return list->currentItem()->data(Qt::UserRole).toString();
}

CodePicker& LocatePicker()
{
    static CodePicker picker = [](QWidget* parent) {
        return PickCodeFromList(parent, QStringLiteral("仓库"), QStringLiteral("Locate"), QStringLiteral("LocateID"),
                                QStringLiteral("Name"));
    };
    return picker;
}

CodePicker& DeptPicker()
{
    static CodePicker picker = [](QWidget* parent) {
        return PickCodeFromList(parent, QStringLiteral("部门"), QStringLiteral("Dept"), QStringLiteral("DeptID"),
                                QStringLiteral("DeptNM"));
    };
    return picker;
}

CodePicker& SubjectPicker()
{
    static CodePicker picker = [](QWidget* parent) {
        return PickCodeFromList(parent, QStringLiteral("会计科目"), QStringLiteral("Subject"),
                                QStringLiteral("SubjectID"), QStringLiteral("Name"));
    };
    return picker;
}
