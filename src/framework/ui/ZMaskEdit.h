#pragma once
// The date box: "yyyy-mm-dd" under an input mask, today's date when empty,
// and a date check when the focus leaves. "text" is the USER property.

#include <QLineEdit>

class TZMaskEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    explicit TZMaskEdit(QWidget* parent = nullptr);
    int Tag = 1;

    // False (after the message) when the text is not a valid date.
    bool CheckOnExit();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void fillTodayWhenEmpty();
};
