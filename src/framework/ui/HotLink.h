#pragma once
// A label that shows as a link (red, underlined, hand cursor) while hovered.

#include <QColor>
#include <QLabel>

class THotLink : public QLabel {
    Q_OBJECT
public:
    explicit THotLink(QWidget* parent = nullptr);
    explicit THotLink(const QString& text, QWidget* parent = nullptr);
    bool MouseInside() const { return m_mouseInside; }

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    bool m_mouseInside = false;
    QColor m_savedColour;
};
