/*
 * Runs dtmUser's stock, order-line and stock-card writers and its stock search against a test
 * database. The number of size columns in a statement follows gSettings.OptSizeWidth, and the
 * stock key follows two further options, so the tests set these options first and then inspect
 * statements or write rows. FindStockRow leaves its hits in the shared qryStock, which has to be
 * read before the next search replaces them. Options and found rows outlive a single test, so the
 * fixture restores the defaults around each one and empties qryStock at the end.
 */
#include "dtmUser.h"
#include "Globals.h"
#include "Money.h"
#include "Schema.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QRegularExpression>

namespace {

// Takes text instead of a number, so that a literal such as 33.3333 is not first rounded to a
// binary double.
Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// The size columns a statement binds, by family ("Size", "DgSize", ...).
QStringList sizeColumns(const RowStatement& s, const QString& family)
{
    // The anchors keep the families apart: "Size" matches Size1 but not DgSize1, and at least one
    // digit must follow. filter() keeps the order of the columns, so a comparison with numbered()
    // checks their order too.
    const QRegularExpression re(QStringLiteral("^%1\\d+$").arg(family), QRegularExpression::CaseInsensitiveOption);
    return s.columns.filter(re);
}

// Counts from 1: numbered("Size", 3) gives Size1, Size2, Size3, and n = 0 gives an empty list.
QStringList numbered(const QString& family, int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << family + QString::number(i);
    return out;
}

// Goes straight to InsertRow instead of InsertStock, so a row can hold just the columns a search
// needs, including a NULL SOID.
void addStock(const QVariantMap& values)
{
    InsertRow(QStringLiteral("Stock"), values);
}

} // namespace

class StockBook : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SetDefaultGlobals();
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        // dtmUser() hands out one shared object, so rows found by one test would still be there in
        // the next.
        dtmUser().qryStock.clear();
        DbTest::TearDown();
    }
};

TEST_F(StockBook, StatementsCarryTheSizeColumnsInUse)
{
    // The width first grows and then shrinks, so size columns left over from the 20-wide statement
    // would show up at 1.
    for (int n : {10, 20, 1}) {
        SCOPED_TRACE(n);
        gSettings.OptSizeWidth = n;
        dtmUser().SetSizeColumnSQL();
        ASSERT_EQ(dtmUser().SizeWidth(), n);

        const RowStatement& ins = dtmUser().UStock().InsertSQL;
        EXPECT_EQ(sizeColumns(ins, QStringLiteral("Size")), numbered(QStringLiteral("Size"), n));
        // Each bound column has one placeholder. A surplus or missing one would leave values and
        // columns out of step.
        EXPECT_EQ(ins.sql.count(QLatin1Char('?')), ins.columns.size());
        // The insert leaves ID out; the reload test below finds a positive one in the stored row.
        EXPECT_FALSE(ins.columns.contains(QStringLiteral("ID"), Qt::CaseInsensitive));
        for (const char* c : {"MatID", "LocateID", "Model3", "SOID", "Qty", "PackQty", "CostPrice", "Locate1", "InDate"})
            EXPECT_TRUE(ins.columns.contains(QString::fromLatin1(c), Qt::CaseInsensitive)) << c;

        const RowStatement& mod = dtmUser().UStock().ModifySQL;
        EXPECT_EQ(sizeColumns(mod, QStringLiteral("Size")), numbered(QStringLiteral("Size"), n));
        EXPECT_EQ(mod.keyColumn, QStringLiteral("ID"));
        // The one extra placeholder is the ID in the WHERE clause, which is kept in keyColumn and
        // not among the columns.
        EXPECT_EQ(mod.sql.count(QLatin1Char('?')), mod.columns.size() + 1);
        EXPECT_TRUE(mod.sql.endsWith(QStringLiteral("WHERE ID = ?")));

        // Order lines: posting updates what was delivered, ordered and received.
        const RowStatement& so = dtmUser().USOList().ModifySQL;
        for (const char* family : {"DgSize", "POSize", "INSize"})
            EXPECT_EQ(sizeColumns(so, QString::fromLatin1(family)), numbered(QString::fromLatin1(family), n));
        // Posting must leave the line's own sizes and price alone. Size1 and up are written by the
        // insert only, which is checked below.
        EXPECT_TRUE(sizeColumns(so, QStringLiteral("Size")).isEmpty());
        EXPECT_TRUE(so.columns.contains(QStringLiteral("INPackQty")));
        EXPECT_FALSE(so.columns.contains(QStringLiteral("Price")));
        EXPECT_EQ(sizeColumns(dtmUser().USOList().InsertSQL, QStringLiteral("Size")), numbered(QStringLiteral("Size"), n));

        const RowStatement& po = dtmUser().UPOList().ModifySQL;
        // Compares the whole list, order included: for n = 1 it is DgQty, DgPackQty, DgSize1,
        // INDate.
        EXPECT_EQ(po.columns, QStringList({"DgQty", "DgPackQty"}) + numbered(QStringLiteral("DgSize"), n) +
                                  QStringList{QStringLiteral("INDate")});
    }
}

TEST_F(StockBook, ChangedSizeWidthRebuildsTheStatementsByItself)
{
    // SetSizeColumnSQL is not called here: asking for UStock() after the option changed must be
    // enough to get statements of the new width.
    gSettings.OptSizeWidth = 15;
    EXPECT_EQ(sizeColumns(dtmUser().UStock().InsertSQL, QStringLiteral("Size")).size(), 15);
    // The options window saved a new width and reloaded the options.
    gSettings.OptSizeWidth = 10;
    EXPECT_EQ(sizeColumns(dtmUser().UStock().InsertSQL, QStringLiteral("Size")).size(), 10);
    EXPECT_EQ(dtmUser().SizeWidth(), 10);
    // The rebuild triggered through UStock() must also reach the order lines, or tables would
    // disagree on the width.
    EXPECT_EQ(sizeColumns(dtmUser().USOList().ModifySQL, QStringLiteral("DgSize")).size(), 10);
}

TEST_F(StockBook, StockRowStoresAndReloads)
{
    gSettings.OptSizeWidth = 10;
    // The quote in the goods id would end a string literal if values were pasted into the SQL, and
    // 红 checks that text outside Latin-1 survives. Size2 to Size9 are missing, which the insert
    // accepts, unlike ModifyStock below.
    DataRow row{{"MatID", "A'1"},          {"LocateID", "101"},        {"Model", "红"},
                {"Model3", "12321"},       {"SOID", "SO-1"},           {"Qty", QVariant::fromValue(m("12.5"))},
                {"PackQty", QVariant::fromValue(m("2"))},            {"CostPrice", QVariant::fromValue(m("33.3333"))},
                {"Locate1", "A-01"},       {"Editdate", "2026-12-14 09:30"}, {"InDate", QDate(2026, 12, 1)},
                {"Size1", QVariant::fromValue(m("0.5"))},             {"Size10", QVariant::fromValue(m("12"))},
                {"Size11", QVariant::fromValue(m("99"))}};
    dtmUser().InsertStock(row);

    // The three empty arguments are model, Model3 and SOID. With the default key options and no
    // force, the row is found although it has a value in all three.
    ASSERT_TRUE(dtmUser().FindStockRow(QStringLiteral("A'1"), {}, {}, {}, QStringLiteral("101"), false));
    ASSERT_EQ(dtmUser().qryStock.size(), 1);
    // A copy is needed, because the next FindStockRow refills qryStock while got is still in use.
    DataRow got = dtmUser().qryStock.first();
    EXPECT_EQ(got.value("Qty").value<Money>(), m("12.5"));
    EXPECT_EQ(got.value("CostPrice").value<Money>(), m("33.3333"));
    EXPECT_EQ(got.value("Size1").value<Money>(), m("0.5"));
    EXPECT_EQ(got.value("Size10").value<Money>(), m("12"));
    EXPECT_EQ(got.value("Size11").value<Money>(), Money()) << "beyond the width in use: not written";
    EXPECT_EQ(got.value("Model").toString(), QStringLiteral("红"));
    EXPECT_EQ(got.value("Locate1").toString(), QStringLiteral("A-01"));
    EXPECT_GT(got.value("ID").toLongLong(), 0);

    // Posting changes the row it found and writes it back by ID.
    got["Qty"] = QVariant::fromValue(m("10"));
    // Size3 was not in the inserted row, so this takes a size from nothing to below zero in one
    // update.
    got["Size3"] = QVariant::fromValue(m("-2.25"));
    dtmUser().ModifyStock(got);
    ASSERT_TRUE(dtmUser().FindStockRow(QStringLiteral("A'1"), {}, {}, {}, QStringLiteral("101"), false));
    EXPECT_EQ(dtmUser().qryStock.first().value("Qty").value<Money>(), m("10"));
    EXPECT_EQ(dtmUser().qryStock.first().value("Size3").value<Money>(), m("-2.25"));
    EXPECT_EQ(dtmUser().qryStock.first().value("Model3").toString(), QStringLiteral("12321"));

    // A partial row would blank what it lacks: refused, nothing written.
    DataRow partial{{"ID", got.value("ID")}, {"Qty", QVariant::fromValue(m("1"))}};
    // The row lacks the size columns, among others. The checks that follow prove that the refusal
    // came before any write: Qty is still 10, not 1.
    EXPECT_THROW(dtmUser().ModifyStock(partial), SqlError);
    ASSERT_TRUE(dtmUser().FindStockRow(QStringLiteral("A'1"), {}, {}, {}, QStringLiteral("101"), false));
    EXPECT_EQ(dtmUser().qryStock.first().value("Qty").value<Money>(), m("10"));
    EXPECT_EQ(dtmUser().qryStock.first().value("Locate1").toString(), QStringLiteral("A-01"));
}

TEST_F(StockBook, OrderLineAndStockCardWritersKeepTheirColumns)
{
    gSettings.OptSizeWidth = 5;
    // Price is stored here but left out of the line passed to ModifySOList, so a later 50 shows
    // that the update did not touch it.
    ExecuteSQL("INSERT INTO SOList (SOID, MatID, Qty, Price, Size1) VALUES ('SO1', 'A1', 3, 50, 3)");
    const QString id = SQLFirstValue("SELECT ID FROM SOList WHERE SOID = 'SO1'");
    // Unused columns are given as zero or null instead of being left out. A key with an empty
    // QVariant is present and writes NULL, which is not the same as a missing key.
    DataRow line{{"ID", id.toLongLong()}, {"DgQty", QVariant::fromValue(m("2"))}, {"DgPackQty", 0},
                 {"POID", "PO1"}, {"PODeliverDate", QVariant()}, {"POQty", 0}, {"INQty", 0}, {"POPackQty", 0},
                 {"INPackQty", 0}};
    // A width of 5 needs DgSize1 to DgSize5, and the same for POSize and INSize. DgSize1 = 2
    // agrees with the DgQty of 2.
    for (int i = 1; i <= 5; ++i) {
        line.insert(QStringLiteral("DgSize%1").arg(i), i == 1 ? 2 : 0);
        line.insert(QStringLiteral("POSize%1").arg(i), 0);
        line.insert(QStringLiteral("INSize%1").arg(i), 0);
    }
    dtmUser().ModifySOList(line);
    // One slot for each selected column. The list is filled in place and reused by the MatCard
    // query, which also selects four columns.
    QStringList v{QString(), QString(), QString(), QString()};
    SQLFirstValues("SELECT DgQty, DgSize1, Price, POID FROM SOList WHERE SOID = 'SO1'", {}, v);
    EXPECT_EQ(Money::fromString(v[0]), m("2"));
    EXPECT_EQ(Money::fromString(v[1]), m("2"));
    EXPECT_EQ(Money::fromString(v[2]), m("50")) << "columns posting does not change stay as stored";
    EXPECT_EQ(v[3], QStringLiteral("PO1"));

    dtmUser().InsertMatCard({{"MatID", "A1"}, {"LocateID", "101"}, {"IOTag", "+"}, {"MatIOID", "IN1"},
                             {"InQty", QVariant::fromValue(m("4"))}, {"EndQty", QVariant::fromValue(m("4"))},
                             {"Level", "1"}});
    SQLFirstValues("SELECT InQty, EndQty, IOTag, Level FROM MatCard WHERE MatIOID = 'IN1'", {}, v);
    EXPECT_EQ(Money::fromString(v[0]), m("4"));
    EXPECT_EQ(Money::fromString(v[1]), m("4"));
    EXPECT_EQ(v.mid(2), QStringList({"+", "1"}));
}

TEST_F(StockBook, FindStockRowFollowsTheStockKeyOptions)
{
    // Four A1 rows lie at 101, with the orders SO1, SO2, empty and NULL, and one lies at 102. The
    // last must not be found below, so "every order" means 4, not 5. Spelling out the first tuple
    // fixes the element type as const char*, which lets nullptr stand for NULL.
    for (const auto& [soid, model3, locate] : {std::tuple{"SO1", "111", "101"}, {"SO2", "222", "101"},
                                               {"", "111", "101"}, {nullptr, "111", "101"}, {"SO1", "111", "102"}})
        addStock({{"MatID", "A1"}, {"LocateID", locate}, {"Model3", model3},
                  {"SOID", soid ? QVariant(QString::fromLatin1(soid)) : QVariant()}, {"Qty", 1}});
    addStock({{"MatID", "B'1"}, {"LocateID", "101"}, {"Qty", 1}});

    // One search and its expected row count. stockSOID and useModel3 switch those columns into the
    // key, and force decides whether an empty SOID is itself a condition.
    struct Case {
        const char* name; bool stockSOID; bool useModel3; const char* matId; const char* model3; const char* soid;
        bool force; int rows;
    };
    // Size pack 111 at 101 matches the rows with SO1, empty and NULL, hence 3. With SOID out of
    // the key, neither "SO1" nor force narrows the search, hence 4.
    const Case cases[] = {
        {"empty SOID, not forced: every order", true, false, "A1", "", "", false, 4},
        {"empty SOID, forced: empty or NULL only", true, false, "A1", "", "", true, 2},
        {"one order", true, false, "A1", "", "SO1", false, 1},
        {"SOID not in the key", false, false, "A1", "", "SO1", true, 4},
        {"size pack in the key", false, true, "A1", "111", "", false, 3},
        {"size pack and order", true, true, "A1", "222", "SO2", false, 1},
        {"trailing blanks", false, false, "A1  ", "", "", false, 4},
        {"quote in the goods id", false, false, "B'1", "", "", false, 1},
        {"no row", false, false, "A2", "", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gSettings.OptStockSOID = c.stockSOID;
        gSettings.OptUseModel3 = c.useModel3;
        // The added rows have no model, yet the search passes 红 and still finds them, so the model
        // does not narrow it. The blanks around 101 must be ignored too.
        EXPECT_EQ(dtmUser().FindStockRow(QString::fromUtf8(c.matId), QStringLiteral("红"), QString::fromLatin1(c.model3),
                                         QString::fromLatin1(c.soid), QStringLiteral(" 101 "), c.force),
                  c.rows > 0);
        // The last case follows a search that found one row, so its 0 also shows that a miss
        // empties qryStock.
        EXPECT_EQ(dtmUser().qryStock.size(), c.rows);
    }
}
