/*
 * Turns layout rows into fields in their order; titles are read as UTF-8, names as Latin-1.
 */
#include "LayoutColumn.h"

QList<LayoutField> LayoutFieldsOf(std::span<const LayoutColumn> columns)
{
    QList<LayoutField> fields;
    for (const LayoutColumn& c : columns)
        fields << FormStyle::Field(QString::fromLatin1(c.name), QString::fromUtf8(c.title), c.right, c.total,
                                   c.visible);
    return fields;
}
