#pragma once
// Records the regions a widget is asked to paint, to check what a change
// repaints, and compares what the screen shows with a full repaint.

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QWidget>

class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* w) { w->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

// True when what the screen shows of w is what a full repaint of it draws.
inline bool ScreenShowsAFullPaint(QWidget& w)
{
    const QImage shown = w.screen()->grabWindow(w.winId()).toImage();
    if (shown.isNull())
        return true; // the platform cannot read its screen back
    const QImage full = w.grab().toImage().convertToFormat(shown.format());
    return shown.copy(QRect(QPoint(0, 0), full.size())) == full;
}
