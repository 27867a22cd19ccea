#pragma once
// The own list view: read-only rows with column headers, whole-row selection,
// filled from a query by field names or one record at a time.

#include "ZFieldText.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTreeWidget>

class TZListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TZListView(QWidget* parent = nullptr);

    // One item per record; the first name's text is the caption, the others its
    // sub-items. A name the query lacks stops the fill (reported, false). The
    // query must be active; it is finished afterwards.
    bool LoadFromDataSet(QSqlQuery& query, const QStringList& fieldNames, const BoolTexts& boolTexts = {});
    // Append: a new selected item, missing values empty. Otherwise the selected
    // item's first values.size() columns take values; nothing without a selection.
    void PutItem(const QStringList& values, bool append);
};
