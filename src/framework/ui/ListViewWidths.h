#pragma once
// The column widths of a list view, kept in the user's settings under a key
// as Col0, Col1, ... and read back when the window shows.

#include <QList>
#include <QString>

class QTreeWidget;

// Which stored widths give way to a column's default: only a missing one, or
// also one that is no positive number.
enum class WidthDefault { WhenUnset, WhenUnusable };

// Gives each column its stored width; a column with a default (by position)
// takes that instead where when says so.
void LoadListViewWidths(QTreeWidget* view, const QString& key, const QList<int>& defaults, WidthDefault when);
void SaveListViewWidths(const QTreeWidget* view, const QString& key);
