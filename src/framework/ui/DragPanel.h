#pragma once
// A floating panel of a window that the user may drag by any free spot of
// its body, like a caption; it stays inside its parent, so it cannot be lost.

#include <QFrame>
#include <QMouseEvent>
#include <algorithm>

class DragPanel : public QFrame {
public:
    explicit DragPanel(QWidget* parent) : QFrame(parent)
    {
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Raised);
        setAutoFillBackground(true);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_grab = e->position().toPoint();
        QFrame::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (e->buttons() & Qt::LeftButton) {
            QPoint to = mapToParent(e->position().toPoint() - m_grab);
            const QRect room = parentWidget()->rect();
            to.setX(std::clamp(to.x(), 0, std::max(0, room.width() - width())));
            to.setY(std::clamp(to.y(), 0, std::max(0, room.height() - height())));
            move(to);
        }
        QFrame::mouseMoveEvent(e);
    }

private:
    QPoint m_grab;
};
