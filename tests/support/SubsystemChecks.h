#pragma once
// The first checks of a business subsystem's schema module, on the fresh
// database of a DbTest: registered at its order with seed version 1, after
// the bills' modules, and recorded with the digest of its delivered rows.

#include "Schema.h"
#include "SqlServices.h"

#include <gtest/gtest.h>

inline void ExpectSubsystemModule(const QString& name, int order, const QList<DeliveredRow>& delivered)
{
    int billsOrder = 0;
    const SchemaModule* module = nullptr;
    const QList<SchemaModule> modules = SchemaRegistry::instance().modules();
    for (const SchemaModule& m : modules) {
        if (m.name == QLatin1String("bills_services"))
            billsOrder = m.order;
        if (m.name == name)
            module = &m;
    }
    ASSERT_TRUE(module) << qPrintable(name);
    EXPECT_EQ(module->order, order);
    EXPECT_GT(module->order, billsOrder);
    EXPECT_EQ(module->seedVersion, 1);
    ASSERT_TRUE(module->seedFingerprint);
    EXPECT_EQ(module->seedFingerprint(), DeliveredRowsFingerprint(delivered));

    QStringList recorded{QString(), QString()};
    ASSERT_TRUE(SQLFirstValues(QStringLiteral("SELECT SeedVersion, SeedFingerprint FROM SchemaVersion WHERE Module = ?"),
                               {name}, recorded));
    EXPECT_EQ(recorded[0].toInt(), 1);
    EXPECT_EQ(recorded[1], DeliveredRowsFingerprint(delivered));
}
