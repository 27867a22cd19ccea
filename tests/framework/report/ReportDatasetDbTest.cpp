// Report datasets read from a statement with bound values and from item models.

#include "ReportDataset.h"
#include "Report.h"
#include "DbSession.h"
#include "TestDb.h"

#include <QDateTime>
#include <QStandardItemModel>
#include <gtest/gtest.h>

// Checks that report datasets give a template the same kind of rows whether they come from an SQL
// statement or a Qt item model. The database tests create and fill a table through the fixture's
// session, open a query dataset on it, then register it under the name the master band refers to
// and compare the prepared texts. The model test reads its dataset directly, with no report or
// SQL.
class ReportDataset : public DbTest {};

TEST_F(ReportDataset, QueryRowsAreReadOnceWithBoundValues)
{
    ASSERT_TRUE(ExecuteSQL("CREATE TABLE RptProbe (Code VARCHAR(20), Name VARCHAR(40), Qty NUMERIC(19,4))"));
    // The quote in "A'1" would end a literal pasted into the statement; as a bound value it must
    // come back unchanged.
    const QStringList codes = {"A'1", "B2", "C3"};
    for (int i = 0; i < codes.size(); ++i)
        ASSERT_TRUE(ExecuteSQL("INSERT INTO RptProbe (Code, Name, Qty) VALUES (?, ?, ?)",
                               {codes[i], QStringLiteral("名称%1").arg(i), QStringLiteral("%1.5").arg(i)}));
    auto ds = std::make_shared<RptQueryDataset>();
    ASSERT_TRUE(ds->open("SELECT Code, Name, Qty FROM RptProbe WHERE Code <> ? ORDER BY Code", {"B2"}));
    ASSERT_EQ(ds->rowCount(), 2);
    // Field names are matched without regard to case, here and for "NAME" below.
    EXPECT_EQ(ds->fieldIndex("name"), 1);
    EXPECT_EQ(ds->value(0, "Code").toString(), "A'1");
    EXPECT_EQ(ds->value(1, "NAME").toString(), QStringLiteral("名称2"));

    RptTemplate t;
    RptPage p;
    RptBand b;
    b.type = RptBandType::Summary;
    RptObject o;
    o.text = "[SUM(Qty)|2]";
    b.objects << o;
    p.bands << b;
    RptBand m;
    m.type = RptBandType::MasterData;
    m.dataset = "Query1";
    // The master band goes ahead of the Summary and has no objects, so the total is the only text.
    // With B2 filtered out, it is 0.5 + 2.5 = 3.00.
    p.bands.prepend(m);
    t.pages << p;
    RptReport r(t);
    r.setDataset("Query1", ds);
    EXPECT_EQ(r.prepare().texts(), QStringList{"3.00"});
}

TEST_F(ReportDataset, ModelRowsUseHeaderCaptionsAsFields)
{
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({"编码", "数量"});
    model.setItem(0, 0, new QStandardItem("X"));
    model.setItem(1, 1, new QStandardItem("7"));
    // The dataset is given a pointer to the model, which is declared first and so outlives it.
    RptModelDataset ds(&model);
    EXPECT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(ds.fieldNames(), (QStringList{"编码", "数量"}));
    EXPECT_EQ(ds.value(0, "编码").toString(), "X");
    EXPECT_EQ(ds.value(1, 1).toString(), "7");
    EXPECT_FALSE(ds.value(0, "missing").isValid());
}

TEST_F(ReportDataset, DatesPrintAlikeOnEveryEngine)
{
    // A date-time column, as bills keep their dates: SQLite holds the bound
    // text, PostgreSQL a time stamp.
    ASSERT_TRUE(ExecuteSQL(QStringLiteral("CREATE TABLE RptDates (Code VARCHAR(20), FillDate %1)")
                               .arg(RequireSession().dialect().dateTimeType())));
    ASSERT_TRUE(ExecuteSQL("INSERT INTO RptDates (Code, FillDate) VALUES (?, ?)", {"A", QDate(2026, 12, 16)}));
    ASSERT_TRUE(ExecuteSQL("INSERT INTO RptDates (Code, FillDate) VALUES (?, ?)",
                           {"B", QDateTime(QDate(2026, 12, 16), QTime(9, 30, 5))}));
    auto ds = std::make_shared<RptQueryDataset>();
    ASSERT_TRUE(ds->open("SELECT Code, FillDate FROM RptDates ORDER BY Code"));
    RptTemplate t;
    RptPage p;
    RptBand m;
    m.type = RptBandType::MasterData;
    m.dataset = "Query1";
    RptObject o;
    o.text = "[FillDate]";
    m.objects << o;
    RptObject rounded;
    // The two-decimal format must leave a date as it is, so each row prints the same text twice.
    rounded.text = "[FillDate|2]";
    m.objects << rounded;
    p.bands << m;
    t.pages << p;
    RptReport r(t);
    r.setDataset("Query1", ds);
    EXPECT_EQ(r.prepare().texts(),
              (QStringList{"2026-12-16", "2026-12-16", "2026-12-16 09:30:05", "2026-12-16 09:30:05"}));
}
