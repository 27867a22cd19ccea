/*
 * Keeps a tree widget's column widths as registry strings through ReadWriteRegStrings, whose last
 * argument is false for the load and true for the save. widthNames gives both sides the same names
 * by position, so a stored width belongs to a column's place, not to its title.
 */
#include "ListViewWidths.h"

#include "Registry.h"

#include <QTreeWidget>

namespace {

QStringList widthNames(const QTreeWidget* view)
{
    QStringList names;
    for (int i = 0; i < view->columnCount(); ++i)
        names << QStringLiteral("Col%1").arg(i);
    return names;
}

} // namespace

void LoadListViewWidths(QTreeWidget* view, const QString& key, const QList<int>& defaults)
{
    QStringList values;
    ReadWriteRegStrings(RegRoot::CurrentUser, key, widthNames(view), values, false);
    for (int i = 0; i < view->columnCount(); ++i) {
        // value(i) is empty past the end of the list, which leads to the default.
        const QString stored = values.value(i).trimmed();
        bool ok = false;
        const int w = stored.toInt(&ok);
        if (ok && w > 0)
            view->setColumnWidth(i, w);
        else if (i < defaults.size() && stored.isEmpty())
            view->setColumnWidth(i, defaults[i]);
    }
}

void SaveListViewWidths(const QTreeWidget* view, const QString& key)
{
    QStringList values;
    for (int i = 0; i < view->columnCount(); ++i)
        values << QString::number(view->columnWidth(i));
    ReadWriteRegStrings(RegRoot::CurrentUser, key, widthNames(view), values, true);
}
