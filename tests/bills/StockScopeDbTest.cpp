// A warehouse and everything below it counts the same stock wherever it is
// asked: the stock look-ups of the bills, the goods picker's stock column and
// the goods lists' stock column, for a warehouse with sub-warehouses (one of
// them renumbered away from its parent's code), for a leaf and for a code the
// warehouse tree does not know but stock rows are stored under.

#include "GoodsRules.h"
#include "PickerData.h"
#include "StockBookFixture.h"
#include "StockLookups.h"

using namespace StockBook;

namespace {

class StockScopeDbTest : public StockBookFixture {
protected:
    // The goods picker's LocateQty of the goods in row of the warehouse's list.
    static QString pickerQty(const QString& code, const QString& warehouse)
    {
        const SqlCondition s = PartnerPickSql(PartnerPickQuery{QStringLiteral("MMF"), code, warehouse, false, {}});
        QSqlQuery q = OpenPassedOn(s.sql, s.params);
        while (q.next())
            if (FieldText(q, 0).trimmed() == code)
                return Money::fromVariant(q.value(QStringLiteral("LocateQty"))).toPlainString();
        return QStringLiteral("(not listed)");
    }
    static QString listQty(const QString& matId, const QString& warehouse)
    {
        const SqlCondition c = GoodsRules::StockQtyColumn(QStringLiteral("MMF.MatID"), warehouse);
        return Money::fromString(SQLFirstValue(QStringLiteral("SELECT COALESCE(%1, 0) FROM MMF WHERE MatID = ?").arg(c.sql),
                                               c.params + SqlParams{matId}))
            .toPlainString();
    }
};

} // namespace

TEST_F(StockScopeDbTest, EveryWayOfAskingCountsTheSameSubtree)
{
    // 101 holds 10101 and 109 (renumbered, tree 10102); 102 beside it; 555 is
    // no warehouse of the tree but has stock rows.
    for (const auto& [code, tree] : {std::pair{"10101", "10101"}, {"109", "10102"}, {"102", "102"}})
        InsertRow(QStringLiteral("Locate"), {{"LocateID", code}, {"TreeID", tree}, {"Name", code}});
    const struct {
        const char* warehouse;
        const char* expected;
        bool leaf; // the exact-warehouse look-ups count the same
    } scopes[] = {
        {"101", "23", false}, {"10101", "7", true}, {"555", "17", true}, {"1", "53", false},
    };
    for (const auto& s : scopes) {
        // The picker lists the goods of the warehouse it is asked for.
        const QByteArray id = QByteArray("G") + s.warehouse;
        goods(id.constData(), {{"Model", "红"}, {"LocateID", QString::fromLatin1(s.warehouse)}});
        for (const auto& [at, qty] : {std::pair{"101", "5"}, {"10101", "7"}, {"109", "11"}, {"102", "13"}, {"555", "17"}})
            stock(id.constData(), at, qty, {{"Model", "红"}});
    }

    for (const auto& s : scopes) {
        const QString w = QString::fromLatin1(s.warehouse);
        const QString id = QStringLiteral("G") + w;
        SCOPED_TRACE(s.warehouse);
        const QString expected = QString::fromLatin1(s.expected);
        EXPECT_EQ(SumStockColumn(id, "红", "", w, "Qty").toPlainString(), expected);
        EXPECT_EQ(SumStockColumnLike(id, w, "Qty").toPlainString(), expected);
        EXPECT_EQ(pickerQty(id, w), expected);
        EXPECT_EQ(listQty(id, w), expected);
        if (s.leaf) {
            EXPECT_EQ(GetStockQty(id, "红", "", w, "").toPlainString(), expected);
            EXPECT_EQ(GetStockQtyAt(id, w).toPlainString(), expected);
        }
    }
    // The goods lists count every warehouse.
    EXPECT_EQ(listQty("G101", QString()), "53");
}
