#pragma once
// Driving the sales report windows offscreen: the window with its modal
// dialogs and pictures answered by the test, Enter and a double-click on a
// box, and a find dialog filled and confirmed.

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QTimer>
#include <QToolButton>

#include <functional>

template <class Base>
class ReportUnderTest : public Base {
public:
    std::function<void(QDialog*)> onDialog;
    QStringList pictures;

protected:
    void ExecDialog(QDialog* dialog) override
    {
        if (onDialog)
            onDialog(dialog);
    }
    void ShowPicture(const QString& code) override { pictures << code; }
};

inline void ReportEnter(QWidget* target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

inline void ReportDoubleClick(QWidget* target)
{
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(target, &dbl);
}

// Confirms the find dialog of class D that click opens, after fill.
template <class D>
void ReportFind(QToolButton* click, const std::function<void(D&)>& fill)
{
    QTimer::singleShot(0, [fill] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<D*>(top); d && d->isVisible()) {
                fill(*d);
                d->btnOK->click();
                return;
            }
    });
    click->click();
}
