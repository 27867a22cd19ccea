/*
 * Binds Series to the tree code, with MMF.SeriesID as the one reference that follows a changed
 * code, and looks up that same column before deletion.
 */
#include "SeriesData.h"

#include "Globals.h"
#include "UsageCheck.h"

TreeTable SeriesTreeTable()
{
    TreeTable t(QStringLiteral("Series"), QStringLiteral("SeriesID"), gSettings.SeriesTreeRule,
                gSettings.SeriesCodeRule, {0, 2});
    t.keyReferences = {{QStringLiteral("MMF"), QStringLiteral("SeriesID")}};
    return t;
}

QString SeriesDeleteRefusal(const QStringList& codes)
{
    if (FirstColumnUsing({{QStringLiteral("MMF"), QStringLiteral("SeriesID")}}, codes))
        return QStringLiteral("该系列下以经有货品,不能删除,删除后货品信息会丢失!");
    return {};
}
