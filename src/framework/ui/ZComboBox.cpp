/*
 * Makes both combo boxes editable and, under emNone, stops typed characters before QComboBox
 * passes them to its line edit.
 */
#include "ZComboBox.h"

#include "MsgBox.h"
#include "ZEdit.h"

#include <QKeyEvent>

TZComboBox::TZComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    QPalette p = palette();
    // Setting the colour without a group gives the active base colour to the disabled and inactive
    // states too.
    p.setColor(QPalette::Base, p.color(QPalette::Active, QPalette::Base));
    setPalette(p);
}

void TZComboBox::keyPressEvent(QKeyEvent* e)
{
    const QChar ch = TypedChar(e);
    if (ZARNEditMask == emNone && !ch.isNull() && ch != Zarn::kEnter && ch != Zarn::kBackspace) {
        ShowMsgBox(QStringLiteral("此下拉列表框不能录入,只能选择!"));
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}

TZComboBox1::TZComboBox1(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
}

void TZComboBox1::keyPressEvent(QKeyEvent* e)
{
    if (ZARNEditMask == emNone) {
        const QChar ch = TypedChar(e);
        // TypedChar gives null for Delete, so that key is tested by its code; Backspace is caught
        // as a character.
        if (e->key() == Qt::Key_Delete || (!ch.isNull() && ch != Zarn::kEnter)) {
            e->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(e);
}
