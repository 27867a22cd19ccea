#include "Money.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "ZFieldText.h"

#include <QSqlQuery>

// Amounts in a grid read as Money writes them, whichever way the engine hands
// them over (SQLite: doubles, PostgreSQL: exact text), half-way cases and
// values beyond four decimals included.
TEST_F(DbTest, ZFieldReaderWritesAmountsAsMoneyDoes)
{
    ExecuteSQL("CREATE TABLE Amounts (N INTEGER, A NUMERIC(19,4), R NUMERIC(19,8))");
    const char* values[] = {"0",       "1",          "-1",        "100",         "0.1",   "-0.5",
                            "12.5000", "0.0001",     "-0.0001",   "2.675",       "0.00005", "-0.00005",
                            "1.00005", "99999999.9999", "-99999999.9999", "123456789012.3456", "0.12345678"};
    int n = 0;
    for (const char* v : values)
        ExecuteSQL("INSERT INTO Amounts (N, A, R) VALUES (?, ?, ?)", {n++, v, v});
    // A run of values at every fifth decimal, the half-way ones among them.
    QSqlQuery q(RequireSession().db());
    ASSERT_TRUE(q.exec(RequireSession().isPostgres()
                           ? "INSERT INTO Amounts SELECT 1000 + g, g * 0.00001 - 0.05, g * 0.00001 - 0.05 "
                             "FROM generate_series(0, 20000) g"
                           : "WITH RECURSIVE s(g) AS (SELECT 0 UNION ALL SELECT g + 1 FROM s WHERE g < 20000) "
                             "INSERT INTO Amounts SELECT 1000 + g, g * 0.00001 - 0.05, g * 0.00001 - 0.05 FROM s"));
    QSqlQuery rows = NewQuery();
    rows.setForwardOnly(true);
    ASSERT_TRUE(OpenQuerySQL(rows, "SELECT A, R FROM Amounts ORDER BY N"));
    const ZFieldReader reader(rows, "yyyy-mm-dd", BoolTexts());
    int checked = 0;
    while (rows.next()) {
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(reader.text(c), Money::fromVariant(rows.value(c)).toPlainString())
                << "value " << rows.value(c).toString().toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, n + 20001);
}
