/*
 * Builds a line edit 22 pixels high, which parent then owns.
 */
#include "PlaceEdit.h"

#include <QLineEdit>

QLineEdit* PlaceEdit(QWidget* parent, const QString& name, int x, int y, int w)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, w, 22);
    return e;
}
