#pragma once
// The own edit boxes. A box of ZARNEditMask emNone takes no typing; a number
// box keeps what is typed as written and checks it when the focus leaves; "text" is the USER property, so models and
// QDataWidgetMapper read and write them as plain line edits.

#include "ZEditRules.h"

#include <QLineEdit>

// Shared behaviour of TZEdit, TZEdit1 and TZEdit2.
class TZEditBase : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(Zarn::ZarnEditMaskSet ZARNEditMask READ ZARNEditMask WRITE setZARNEditMask)
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    ZarnEditMaskSet ZARNEditMask() const { return m_mask; }
    virtual void setZARNEditMask(ZarnEditMaskSet mask) { m_mask = mask; }
    int Tag = 0;

    // The check run when the focus leaves: false (after the message) when the
    // text is not a number the mask allows; text that is no number, or one
    // beyond the range, is told naming the box (BoxCaption).
    bool CheckOnExit();

protected:
    TZEditBase(bool skipEmptyOnExit, QWidget* parent);
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // A refused character; TZEdit answers emNone with its message.
    virtual void keyRefused(QChar ch) {}

private:
    ZarnEditMaskSet m_mask = emChar;
    bool m_skipEmpty;
};

class TZEdit : public TZEditBase {
    Q_OBJECT
    Q_PROPERTY(bool ZarnUnderLine MEMBER ZarnUnderLine)
public:
    explicit TZEdit(QWidget* parent = nullptr);
    bool ZarnUnderLine = false;

protected:
    void keyRefused(QChar ch) override;
};

// Borderless, in its parent's colour; white while it has the focus.
class TZEdit1 : public TZEditBase {
    Q_OBJECT
public:
    explicit TZEdit1(QWidget* parent = nullptr);
    void setZARNEditMask(ZarnEditMaskSet mask) override;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void takeParentColour();
};

class TZEdit2 : public TZEditBase {
    Q_OBJECT
public:
    explicit TZEdit2(QWidget* parent = nullptr);
    void setZARNEditMask(ZarnEditMaskSet mask) override;
};

// Turns a key press into the character the filters judge: typed text,
// Backspace or Enter. Null for keys that type nothing (arrows, Delete, shortcuts).
QChar TypedChar(const QKeyEvent* e);
// True for focus changes inside the window (Tab, mouse, code), the moves after
// which a box's input is checked; not for a message box or popup taking it.
bool IsExitWithinWindow(const QFocusEvent* e);
