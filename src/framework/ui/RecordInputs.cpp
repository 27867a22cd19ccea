/*
 * Copies values between widgets and pairs keyed by object name, and runs a paste that spares the
 * record's number. InputValues and SetInputValues test the same widget kinds in the same order, so
 * what one collects the other can put back through a lookup by name.
 */
#include "RecordInputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

QList<QPair<QString, QString>> InputValues(const QList<QWidget*>& controls, bool withComboBoxes)
{
    QList<QPair<QString, QString>> values;
    for (QWidget* w : controls) {
        if (w->objectName().isEmpty())
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            values << qMakePair(w->objectName(), e->text());
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            values << qMakePair(w->objectName(), c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (auto* l = qobject_cast<QLabel*>(w))
            values << qMakePair(w->objectName(), l->text());
        else if (auto* cb = qobject_cast<QComboBox*>(w); cb && withComboBoxes)
            values << qMakePair(w->objectName(), cb->currentText());
    }
    return values;
}

void SetInputValues(const QList<QWidget*>& controls, const std::function<std::optional<QString>(const QString&)>& value,
                    bool withComboBoxes)
{
    for (QWidget* w : controls) {
        if (w->objectName().isEmpty())
            continue;
        // The lookup runs for every named control, even one of a kind that is then passed over.
        const std::optional<QString> v = value(w->objectName());
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (v)
                e->setText(*v);
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            // An empty optional never equals "1", so a missing value unticks the box.
            c->setChecked(v == QLatin1String("1"));
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            l->setText(v.value_or(QString()));
        } else if (auto* cb = qobject_cast<QComboBox*>(w); cb && withComboBoxes) {
            // A combo box that is not editable changes only when the text matches one of its
            // items.
            cb->setCurrentText(v.value_or(QString()));
        }
    }
}

void PasteKeepingNumber(QLineEdit* number, bool& isNew, const std::function<void()>& load)
{
    // load may overwrite both the edit and the caller's flag, so the copies are taken before it
    // runs.
    const QString kept = number->text();
    const bool wasNew = isNew;
    load();
    number->setText(kept);
    isNew = wasNew;
}
