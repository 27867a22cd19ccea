#pragma once
// The data side of the single source-bill picker TfrmBillView: one statement
// per kind word ("SO", "PO", "OUT", "IN", "SOMEET", "SUPPLY"), the list
// columns, and the marks of the picked orders. Typed filters are bound; a
// filter whose text is blank adds nothing, any other text is used as typed.

#include "LocateScope.h"
#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct BillViewFilter {
    QString BillId;    // bill-number filter: prefix of the number
    QString Partner;   // partner filter: prefix of the code or of the name
    QDate BeginDate;   // "SO", "OUT" and "IN" take bills of these days
    QDate EndDate;
};

// True for the kinds the picker lists.
bool BillViewKnowsKind(const QString& kind);
// The kinds that show the filter panel ("SO", "OUT", "IN").
bool BillViewHasFilters(const QString& kind);
// The list columns of a kind; empty for the kinds that keep the designed ones.
QStringList BillViewCaptions(const QString& kind);
// The kind's statement; empty for a kind the picker does not know.
SqlCondition BillViewSql(const QString& kind, const BillViewFilter& filter);
// One row per bill: the texts of the listed fields, dates in the settings'
// date format. Empty for an unknown kind or a statement that failed (reported).
QList<QStringList> LoadBillViewRows(const QString& kind, const BillViewFilter& filter);

// The table whose bills a confirmation of the kind marks ("SO", "PO"); empty
// for the other kinds.
QString BillViewMarkTable(const QString& kind);
// The picked numbers as the order kinds hand them on: one number alone, several
// each followed by ";".
QString BillViewPickedIds(const QStringList& billIds);
