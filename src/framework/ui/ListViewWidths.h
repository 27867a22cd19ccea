#pragma once
// The column widths of a list view, kept in the user's settings under a key
// as Col0, Col1, ... and read back when the window shows.

#include <QList>
#include <QString>

class QTreeWidget;

// Gives each column its stored width. A column with nothing stored takes its
// default (by position) when it has one; a stored value that is no positive
// number leaves the column as the view has it.
void LoadListViewWidths(QTreeWidget* view, const QString& key, const QList<int>& defaults);
void SaveListViewWidths(const QTreeWidget* view, const QString& key);
