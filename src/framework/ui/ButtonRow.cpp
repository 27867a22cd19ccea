/*
 * Lines up two groups of buttons with a stretch between them.
 */
#include "ButtonRow.h"

#include <QHBoxLayout>

QHBoxLayout* NewButtonRow(const QList<QWidget*>& right, const QList<QWidget*>& left)
{
    // Has no parent: the caller must install or delete it.
    auto* row = new QHBoxLayout;
    for (QWidget* w : left)
        row->addWidget(w);
    row->addStretch();
    for (QWidget* w : right)
        row->addWidget(w);
    return row;
}
