#pragma once
// A stored template that prints the named fields of one dataset, each as
// "field=[field]", so a print test reads what every price field printed
// whatever the window's built-in layout holds; and the text of a printed
// report as the user would see it.

#include "Report.h"
#include "ReportTemplate.h"

#include <QStringList>

inline bool SavePriceProbe(const QString& file, const QString& dataset, const QStringList& fields)
{
    RptBand band;
    band.dataset = dataset;
    QStringList texts;
    for (const QString& f : fields)
        texts << f + QStringLiteral("=[") + f + QLatin1Char(']');
    band.objects << RptTextObject(QStringLiteral("Probe"), texts.join(QLatin1Char(' ')), QRectF(0, 0, 190, 6));
    RptPage page;
    page.bands << band;
    RptTemplate layout;
    layout.pages << page;
    return SaveRptTemplate(layout, file);
}

// Every text of the printed pages, "|" between objects.
inline QString PrintedText(const RptReport& report)
{
    return RptPrepareForUser(report).texts().join(QLatin1Char('|'));
}
