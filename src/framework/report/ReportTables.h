#pragma once
// Pieces of the built-in table layouts: a band, and framed columns laid out
// from the left with their titles in a header band and their expressions in a
// rows band.

#include "ReportTemplate.h"

#include <QList>
#include <QString>

RptBand RptMakeBand(RptBandType type, const QString& name, double height, const QString& dataset = {});

struct RptTableColumn {
    QString title;
    QString expr;
    double width = 20;
    bool number = false; // right-aligned
};
// Header objects are named headPrefix + n, row objects cellPrefix + n (n from 1).
void RptAddTableColumns(RptBand& header, RptBand& rows, const QList<RptTableColumn>& columns,
                        const QString& headPrefix, const QString& cellPrefix);
// The page footer "n/m" of the built-in layouts.
RptBand RptPageNumberFooter();
// A layout of one page of the bands, in order, titled title.
RptTemplate RptOnePageTemplate(const QString& title, const QList<RptBand>& bands);
