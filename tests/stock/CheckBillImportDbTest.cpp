// Filling a stocktaking bill from the stock book: forgotten goods and the
// merge of duplicate stock rows, on both engines.
#include "CheckBillFixture.h"

#include "DbSession.h"

namespace {

// Makes updates of Stock fail for rows where the condition on NEW holds.
void checkImportRefuseStockUpdate(const char* when)
{
    if (RequireSession().dialect().type() == DbType::SQLite) {
        ExecuteSQL(QStringLiteral("CREATE TRIGGER RefuseStock BEFORE UPDATE ON Stock WHEN %1 "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(QString::fromLatin1(when)));
    } else {
        ExecuteSQL(QStringLiteral("CREATE FUNCTION refuse_stock() RETURNS trigger AS $$ BEGIN "
                                  "IF %1 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                       .arg(QString::fromLatin1(when)));
        ExecuteSQL(QStringLiteral("CREATE TRIGGER RefuseStock BEFORE UPDATE ON Stock FOR EACH ROW "
                                  "EXECUTE FUNCTION refuse_stock()"));
    }
}

} // namespace

class CheckBillImportDbTest : public CheckBillFixture {
protected:
    // "MatID/LocateID/Qty/CostPrice/Size1" of every stock row, ordered.
    static QStringList stockRows()
    {
        QStringList out;
        ReadPrepared(QStringLiteral("SELECT MatID, LocateID, Qty, CostPrice, Size1, Locate1 FROM Stock "
                                    "ORDER BY MatID, LocateID, ID"),
                     {}, [&](QSqlQuery& q) {
                         while (q.next())
                             out << QStringLiteral("%1/%2/%3/%4/%5/%6")
                                        .arg(FieldText(q, 0).trimmed(), FieldText(q, 1).trimmed(),
                                             m(q.value(2)).toPlainString(), m(q.value(3)).toPlainString(),
                                             m(q.value(4)).toPlainString(), FieldText(q, 5).trimmed());
                     });
        return out;
    }
};

TEST_F(CheckBillImportDbTest, MissingGoodsAreThoseWithoutASavedLine)
{
    bill("C1");
    billLine("C1", "M1", {1}, {1}, 7.5);
    CheckBillData::StockImport r;
    r.locateId = "101";
    r.seriesId = "1";
    r.withAccessories = true;
    r.missingFrom = "C1";
    const QList<DataRow> rows = CheckBillData::StockRows(r).toMaps();
    // Only B200's stock row, counted as on the book (even at quantity 0).
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("Code").toString(), "B200");
    EXPECT_EQ(m(rows[0].value("ChkQty")), m(rows[0].value("OldQty")));
    // Nothing saved yet: every goods with stock in the warehouse's subtree.
    r.missingFrom = "C2";
    QStringList codes;
    for (const DataRow& row : CheckBillData::StockRows(r).toMaps())
        codes << row.value("Code").toString() + "@" + row.value("LocateID").toString();
    EXPECT_EQ(codes, (QStringList{"A100@A1", "A100@A2", "B200@101"}));
}

TEST_F(CheckBillImportDbTest, DuplicateStockRowsMergeIntoOne)
{
    EXPECT_FALSE(CheckBillData::HasDuplicateStock("101"));
    stock("M2", "101", {3}, "蓝", 5);
    ExecuteSQL("UPDATE Stock SET Locate1 = 'B9' WHERE MatID = 'M2' AND Qty = 0");
    stock("M2", "101", {4}, "蓝", 6);
    // Goods without a goods record, one set in a sub-warehouse.
    stock("GONE", "A1", {1}, "", 2);
    stock("GONE", "A1", {2}, "", 1);
    // Another branch is not touched.
    stock("M1", "1019", {1}, "黑", 3);
    EXPECT_TRUE(CheckBillData::HasDuplicateStock("101"));
    EXPECT_TRUE(CheckBillData::HasDuplicateStock("1019"));

    const QStringList before = stockRows();
    checkImportRefuseStockUpdate("NEW.Qty = 3 AND NEW.MatID = 'GONE'");
    EXPECT_THROW(CheckBillData::MergeDuplicateStock("101"), SqlError);
    EXPECT_EQ(stockRows(), before);
    ExecuteSQL(QStringLiteral("DROP TRIGGER RefuseStock") +
               (RequireSession().dialect().type() == DbType::SQLite ? QString() : QStringLiteral(" ON Stock")));

    EXPECT_EQ(CheckBillData::MergeDuplicateStock("101"), 3);
    EXPECT_EQ(stockRows(), (QStringList{"GONE/A1/3/2/3/", "M1/1019/9/8/9/", "M1/1019/1/3/1/", "M1/A1/10/7.5/4/",
                                        "M1/A2/2/0/2/", "M2/101/7/6/7/B9"}));
    EXPECT_EQ(m(SQLFirstValue("SELECT Cost FROM Stock WHERE MatID = 'M2'")), m("6"));
    EXPECT_FALSE(CheckBillData::HasDuplicateStock("101"));
}
