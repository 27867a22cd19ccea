/*
 * An event filter that turns Enter and a double-click into calls of one reload callback. It acts
 * only for widgets it has been installed on, and as a child of its owner it is deleted with it.
 */
#pragma once
// The keys of a list's filter bar: Enter in a box reloads; a double-click in
// the warehouse box picks a warehouse by name and reloads.

#include "Globals.h"
#include "fLocate.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

class FilterBarKeys : public QObject {
public:
    FilterBarKeys(QWidget* owner, QLineEdit* locate, std::function<void()> reload)
        : QObject(owner), m_owner(owner), m_locate(locate), m_reload(std::move(reload))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_reload();
                // Consumed, so the key does not go on to the box or its window.
                return true;
            }
        }
        if (event->type() == QEvent::MouseButtonDblClick && watched == m_locate) {
            TfrmLocate picker(m_owner);
            picker.f_bPickMode = true;
            picker.f_bPickName = true;
            // The pick comes back through the shared gDialog, so a value left by an earlier picker
            // must not pass for this one.
            gDialog.PickedValue.clear();
            picker.exec();
            if (!gDialog.PickedValue.trimmed().isEmpty()) {
                m_locate->setText(gDialog.PickedValue.trimmed());
                m_reload();
            }
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_owner;
    QLineEdit* m_locate;
    std::function<void()> m_reload;
};
