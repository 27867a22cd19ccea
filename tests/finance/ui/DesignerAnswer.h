#pragma once
// Answers the template designer the next modal opening brings up: the first
// text replaced, the template saved as file, the designer closed.

#include "fRptDesigner.h"

#include <QApplication>
#include <QTimer>

// Where the designer did not open, saved stays false.
inline void AnswerDesignerSavingAs(const QString& file, const QString& text, bool& saved)
{
    saved = false;
    QTimer::singleShot(0, [file, text, &saved] {
        auto* d = qobject_cast<TfrmRptDesigner*>(QApplication::activeModalWidget());
        if (!d)
            return;
        d->doc().setText(0, 0, text);
        saved = d->saveFileAs(file);
        d->accept();
    });
}
