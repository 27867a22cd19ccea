#pragma once
// The built-in layout of a bill list's batch print: a title, a header per
// bill (grouped by groupExpr) and one line per bill line over dataset
// "Query1", the line columns side by side from the left.

#include "ReportTemplate.h"

#include <QList>
#include <QString>

struct BatchLineColumn {
    double Width;
    QString Text;
};

RptTemplate BillBatchTemplate(const QString& title, const QString& groupExpr, const QString& billHeader,
                              const QList<BatchLineColumn>& lineColumns);
