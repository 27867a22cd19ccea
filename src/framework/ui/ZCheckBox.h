#pragma once
// The own check box and radio button. "checked" is the USER property.

#include <QCheckBox>
#include <QRadioButton>

class TZCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TZCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}
    explicit TZCheckBox(const QString& text, QWidget* parent = nullptr) : QCheckBox(text, parent) {}
};

// Blue caption while hovered or focused, black otherwise.
class TZRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit TZRadioButton(QWidget* parent = nullptr);
    explicit TZRadioButton(const QString& text, QWidget* parent = nullptr);

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void applyColour();
    bool m_mouseInside = false;
};
