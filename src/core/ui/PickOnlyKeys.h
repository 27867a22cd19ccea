#pragma once
// Key handling of a pick-only list: Enter and Esc run the window's OK and
// Cancel, the arrow keys and Delete work, every other key is ignored.

#include <QObject>
#include <functional>

class PickOnlyKeys : public QObject {
public:
    PickOnlyKeys(QObject* target, std::function<void()> onEnter, std::function<void()> onEscape);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onEnter;
    std::function<void()> m_onEscape;
};
