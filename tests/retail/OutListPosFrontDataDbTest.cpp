// The cashier's counter list: only the cashier's own bills of the POS out
// type (and its subtree) are listed whatever else is asked, and the list
// sorts by any of its result columns.

#include "ListQuery.h"
#include "OutBillPosFixture.h"
#include "OutListPosFrontData.h"

class OutListPosFrontDataDbTest : public OutBillPosFixture {
protected:
    void SetUp() override
    {
        OutBillPosFixture::SetUp();
        if (IsSkipped())
            return;
        // X9 at 10101 lies below P at 101, while P2 at 102 stands beside it, so the tree decides
        // that X9 belongs to the POS out type and P2 does not.
        InsertRow("OutType", {{"OutTypeID", "P"}, {"TreeID", "101"}, {"Name", "零售"}});
        InsertRow("OutType", {{"OutTypeID", "X9"}, {"TreeID", "10101"}, {"Name", "零售退货"}});
        InsertRow("OutType", {{"OutTypeID", "P2"}, {"TreeID", "102"}, {"Name", "批发"}});
    }
    static void bill(const QString& id, int total, const QVariantMap& more = {})
    {
        // The defaults make a bill that the list accepts; a test replaces one of them to have the
        // bill left out.
        QVariantMap v{{"Operator", "李四"}, {"OutTypeID", "P"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        posBill(id, v);
        posLine(id, "M2", {{"Qty", 1}, {"Price", total}, {"Total", total}, {"QuoteTotal", 200}});
    }
    static QStringList listed(OutListPosFrontData::ListFilter f = {}, const SqlCondition& find = {},
                              const QString& sortBy = {})
    {
        if (!f.BeginDate.isValid())
            f.BeginDate = f.EndDate = QDate::currentDate();
        // The cashier and the out type go in apart from the filter and the find condition, which
        // can therefore narrow the list but not lift these two.
        SqlCondition s = OutListPosFrontData::ListParts(f, "李四", "P").Assemble(find);
        // The sorted statement is written back into s. As the expected orders show, false asks for
        // descending.
        if (!sortBy.isEmpty())
            EXPECT_TRUE(SortedStatement(s, sortBy, false, s));
        QStringList ids;
        QSqlQuery q = OpenPassedOn(s.sql, s.params);
        while (q.next())
            ids << FieldText(q, 0).trimmed();
        return ids;
    }
};

TEST_F(OutListPosFrontDataDbTest, OnlyTheCashiersOwnPosBills)
{
    bill("F-01", 100);
    bill("F-02", 100, {{"Operator", "王五"}});
    bill("F-03", 100, {{"OutTypeID", "P2"}});
    bill("F-04", 150, {{"OutTypeID", "X9"}}); // below the POS out type whatever its code
    bill("F-05", 100, {{"FillDate", QDate::currentDate().addDays(-1)}});
    bill("F-06", 100, {{"IsSupply", "√"}});

    // F-02 has another cashier, F-03 an out type outside the subtree, F-05 yesterday's date and
    // F-06 the IsSupply mark.
    const QStringList own{"F-01", "F-04"};
    EXPECT_EQ(listed(), own);
    // A find condition narrows, never widens.
    EXPECT_EQ(listed({}, SqlCondition("(MatOut.Operator = ? OR 1 = 1)", {"王五"})), own);
    EXPECT_TRUE(listed({}, SqlCondition("MatOut.Operator = ?", {"王五"})).isEmpty());

    OutListPosFrontData::ListFilter shop;
    // An unknown name does not restrict the list; 二仓 does, and none of these bills belongs to it.
    shop.LocateName = "无此店";
    EXPECT_EQ(listed(shop), own);
    shop.LocateName = "二仓";
    EXPECT_TRUE(listed(shop).isEmpty());

    OutListPosFrontData::ListFilter number;
    number.BillId = "F-05";
    EXPECT_TRUE(listed(number).isEmpty()); // outside the dates even by its number
    number.BillId = "F-0";
    EXPECT_EQ(listed(number), own);
    // As an unescaped LIKE pattern F_0 would find F-01 and F-04, because the underscore stands for
    // any one character.
    number.BillId = "F_0"; // typed text is matched literally
    EXPECT_TRUE(listed(number).isEmpty());
}

TEST_F(OutListPosFrontDataDbTest, SortsByComputedColumns)
{
    bill("S-01", 150);
    bill("S-02", 50);
    bill("S-03", 100);
    for (const char* column : {"Total", "Qty", "MatIOID"}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(listed({}, {}, column).size(), 3);
    }
    // Totals of 150, 50 and 100 against a QuoteTotal of 200 leave discounts of 50, 150 and 100, so
    // the two descending orders are the reverse of each other.
    EXPECT_EQ(listed({}, {}, "Total"), (QStringList{"S-01", "S-03", "S-02"}));
    EXPECT_EQ(listed({}, {}, "DiscountTotal"), (QStringList{"S-02", "S-03", "S-01"}));
}
