#pragma once
// The inputs a one-record editor or a bill window stashes or copies into the
// record file, and the paste of a copy over the record being edited.

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

// The values of the named line edits, check boxes ("1" or "0"), labels and,
// with withComboBoxes, combo boxes (their text) among controls, by object
// name in their order. Other controls are passed over.
QList<QPair<QString, QString>> InputValues(const QList<QWidget*>& controls, bool withComboBoxes = false);

// Puts stored values back into the same kinds of controls: a line edit keeps
// its text when value has none for it, a check box is ticked only by "1", a
// label (and a combo box) shows the value or nothing.
void SetInputValues(const QList<QWidget*>& controls, const std::function<std::optional<QString>(const QString&)>& value,
                    bool withComboBoxes = false);

// A paste covers all but the record's own number: runs load and gives back
// the number and whether the record is new.
void PasteKeepingNumber(QLineEdit* number, bool& isNew, const std::function<void()>& load);
