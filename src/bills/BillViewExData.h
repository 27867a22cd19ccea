#pragma once
// The data side of the multi-line source picker TfrmBillViewEx: the lines of
// approved purchase orders ("PO"; with received quantity "PORED"), of
// approved sales orders ("SO"; with delivered quantity "SORED") and of posted
// stock-out bills ("OUT"), their filters and order, and what a confirmation
// hands on. Typed filters are bound.

#include "BillSql.h"
#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct BillViewExFilter {
    // Bill numbers separated by ";": a piece before a ";" is the whole number
    // (sales orders: its beginning, or of the customer's order number), the
    // piece after the last ";" its beginning; an empty last piece matches nothing.
    QString BillIds;
    QString Partner;   // beginning of the partner's code or name
    QString SOID;      // part of the sales order of the line (order kinds)
    QString Code;      // beginning of the goods code (order kinds)
    QDate BeginDate;
    QDate EndDate;
};

// The grid's sort: a column position (0 is the tick column) or -1, and its
// direction (1 ascending, 0 descending).
struct BillViewExSort {
    int Column = -1;
    int Direction = 1;
};

// The grid titles, the tick column "选择" first; empty for an unknown kind.
QStringList BillViewExCaptions(const QString& kind);
// The kind's statement (the tick column is not part of it); empty for an unknown kind.
SqlCondition BillViewExSql(const QString& kind, const BillViewExFilter& filter, const BillViewExSort& sort = {});
// The kind's lines as texts; no rows for an unknown kind or a failure (shown).
BillSql::TextRows LoadBillViewExLines(const QString& kind, const BillViewExFilter& filter,
                                      const BillViewExSort& sort = {});

// The field holding a line's bill number ("POID", "SOID", "MatIOID") and its
// line identity ("ID").
QString BillViewExBillField(const QString& kind);
QString BillViewExLineField(const QString& kind);
// The table whose bills a confirmation marks ("PO", "SO", "MatOut").
QString BillViewExMarkTable(const QString& kind);
// The kind the single picker lists for the bill-number box: the order kind of a
// red kind ("SORED" lists "SO", "PORED" lists "PO").
QString BillViewExSingleKind(const QString& kind);

struct TickedLine {
    QString BillId;
    QString LineId;
};

// What a confirmation hands on, from the ticked lines in grid order.
struct BillLinePick {
    QString BillIds;   // each bill number and ";", again whenever a ticked line of another bill came between
    QString Lines;     // each line identity and ";"
    QString Value;     // the bill of the last ticked line
    QStringList Bills; // the bills to mark
};
BillLinePick CollectBillLinePick(const QList<TickedLine>& ticked);
