/*
 * Checks reading a panel's named inputs into name and value pairs, writing stored values back
 * through a lookup function, and pasting a record without taking over its number. The first two
 * tests build a fresh Panel, fill it and pass its controls in a fixed order, so the order of the
 * result and the skipped inputs both show. The paste test needs just one edit and two flags, which
 * its callback changes by reference.
 */
#include "RecordInputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// A panel with one input of each kind the record file keeps, an unnamed
// edit and a kind it does not keep.
struct Panel {
    QWidget panel;
    // The inputs are children of panel, which deletes them. It is declared first because their
    // initialisers take its address.
    QLineEdit* edit = new QLineEdit(&panel);
    QCheckBox* check = new QCheckBox(&panel);
    QLabel* label = new QLabel(&panel);
    QComboBox* combo = new QComboBox(&panel);
    QLineEdit* unnamed = new QLineEdit(&panel);
    QSpinBox* spin = new QSpinBox(&panel);
    Panel()
    {
        edit->setObjectName(QStringLiteral("edtCode"));
        check->setObjectName(QStringLiteral("chkRed"));
        label->setObjectName(QStringLiteral("lblName"));
        combo->setObjectName(QStringLiteral("cbxKind"));
        // The combo has no items, so setCurrentText would change nothing on a non-editable box; an
        // editable one takes the text into its line edit.
        combo->setEditable(true);
        spin->setObjectName(QStringLiteral("spnQty"));
    }
    QList<QWidget*> controls() const { return {edit, check, label, combo, unnamed, spin}; }
    void fill(const QString& text, bool checked, const QString& caption, const QString& comboText)
    {
        edit->setText(text);
        check->setChecked(checked);
        label->setText(caption);
        combo->setCurrentText(comboText);
        unnamed->setText(QStringLiteral("old"));
        spin->setValue(3);
    }
};

// Returns nullopt for an absent name, which keeps "nothing stored" apart from a stored empty
// string. The hash is captured by copy, so the function may outlive its argument.
std::function<std::optional<QString>(const QString&)> from(const QHash<QString, QString>& values)
{
    return [values](const QString& name) -> std::optional<QString> {
        const auto it = values.constFind(name);
        if (it == values.constEnd())
            return std::nullopt;
        return *it;
    };
}

} // namespace

TEST(RecordInputs, ValuesByNameInOrderComboBoxesOnlyWhenAsked)
{
    Panel p;
    p.fill(QStringLiteral("A01"), true, QStringLiteral("衬衫"), QStringLiteral("红单"));

    // The unnamed edit and the spin box were filled too, yet have no pair here.
    const QList<QPair<QString, QString>> plain{{QStringLiteral("edtCode"), QStringLiteral("A01")},
                                               {QStringLiteral("chkRed"), QStringLiteral("1")},
                                               {QStringLiteral("lblName"), QStringLiteral("衬衫")}};
    EXPECT_EQ(InputValues(p.controls()), plain);
    QList<QPair<QString, QString>> withCombo = plain;
    withCombo << qMakePair(QStringLiteral("cbxKind"), QStringLiteral("红单"));
    EXPECT_EQ(InputValues(p.controls(), true), withCombo);

    p.check->setChecked(false);
    EXPECT_EQ(InputValues(p.controls()).at(1).second, QStringLiteral("0"));
}

TEST(RecordInputs, RestoreLeavesAnEditWithoutValueAndClearsTheOthers)
{
    struct Case {
        QHash<QString, QString> stored;
        bool withCombo;
        QString edit, label, combo;
        bool checked;
    };
    // In the last case the stored "√" does not count as checked; the panel starts checked, so the
    // box must be cleared.
    const Case cases[] = {
        {{{QStringLiteral("edtCode"), QStringLiteral("B02")},
          {QStringLiteral("chkRed"), QStringLiteral("1")},
          {QStringLiteral("lblName"), QStringLiteral("裤")},
          {QStringLiteral("cbxKind"), QStringLiteral("蓝单")}},
         true, QStringLiteral("B02"), QStringLiteral("裤"), QStringLiteral("蓝单"), true},
        // Nothing stored: the edit keeps its text, the rest is emptied.
        {{}, true, QStringLiteral("old"), QString(), QString(), false},
        // Without combo boxes the combo keeps its text.
        {{{QStringLiteral("cbxKind"), QStringLiteral("蓝单")}, {QStringLiteral("chkRed"), QStringLiteral("√")}},
         false, QStringLiteral("old"), QString(), QStringLiteral("old"), false},
    };
    for (const Case& c : cases) {
        Panel p;
        // Each input starts filled and checked, so one that is emptied can be told from one left
        // alone.
        p.fill(QStringLiteral("old"), true, QStringLiteral("old"), QStringLiteral("old"));
        SetInputValues(p.controls(), from(c.stored), c.withCombo);
        EXPECT_EQ(p.edit->text(), c.edit);
        EXPECT_EQ(p.check->isChecked(), c.checked);
        EXPECT_EQ(p.label->text(), c.label);
        EXPECT_EQ(p.combo->currentText(), c.combo);
        EXPECT_EQ(p.unnamed->text(), QStringLiteral("old"));
    }
}

TEST(RecordInputs, PasteKeepsTheNumberAndTheNewState)
{
    QLineEdit number;
    number.setText(QStringLiteral("IN0001"));
    bool isNew = false;
    bool loaded = false;
    // The callback overwrites both the number and the flag, as loading another record would.
    // Without loaded, the test would also pass if the callback never ran.
    PasteKeepingNumber(&number, isNew, [&] {
        number.setText(QStringLiteral("IN0999"));
        isNew = true;
        loaded = true;
    });
    EXPECT_TRUE(loaded);
    EXPECT_EQ(number.text(), QStringLiteral("IN0001"));
    EXPECT_FALSE(isNew);
}
