/*
 * Checks the lookups used while a bill is filled in: a shop's promotion price, a customer code
 * from typed text, and the rows, aliases and sizes behind data from a terminal. Rows are stored
 * through add(), with plan() writing a whole promotion, and the lookups are then asked with good,
 * odd and hostile input. Several of them hand their result back through a reference argument, so
 * the tests check that argument along with the return value.
 */
#include "BillLineFixture.h"
#include "BillLookups.h"
#include "StockBookFixture.h"

using namespace StockBook;

namespace {

void add(const char* table, const QVariantMap& values)
{
    InsertRow(QString::fromLatin1(table), values);
}

// Writes a promotion as three rows tied by poid: the header with state and period, one price line
// for goods M1, and one shop. Both times must match "yyyy-MM-dd HH:mm", or Qt yields an invalid
// date.
void plan(const char* poid, const char* state, const char* begin, const char* end, const char* shop, const char* price)
{
    add("SalePromotion", {{"POID", poid},
                          {"State", QString::fromUtf8(state)},
                          {"BeginDate", QDateTime::fromString(QString::fromLatin1(begin), "yyyy-MM-dd HH:mm")},
                          {"EndDate", QDateTime::fromString(QString::fromLatin1(end), "yyyy-MM-dd HH:mm")}});
    add("SalePromotionList", {{"POID", poid}, {"MatID", "M1"}, {"Price", mv(price)}});
    add("LocateSP", {{"POID", poid}, {"LocateID", shop}});
}

} // namespace

class BillLookupsDb : public StockBookFixture {};

TEST_F(BillLookupsDb, PromotionPriceOfTheShopsApprovedPlanThatBeganLast)
{
    BillLineFixture::Goods("M1", "G1");
    BillLineFixture::Goods("M2", "G2");
    // On 10 May, P1 and P2 both run in shop 101 and P2 wins with 70.5 because it began later. P3
    // began later still but is not approved, and P4 belongs to shop 102. P2's end minute is still
    // inside its period; one minute later the price falls back to P1's 80.
    plan("P1", "已审核", "2026-01-01 00:00", "2026-12-31 23:59", "101", "80");
    plan("P2", "已审核", "2026-03-01 00:00", "2026-06-30 12:00", "101", "70.5");
    plan("P3", "未审核", "2026-04-01 00:00", "2026-12-31 23:59", "101", "50");
    plan("P4", "已审核", "2026-05-01 00:00", "2026-12-31 23:59", "102", "60");
    struct Case {
        const char* shop;
        const char* code;
        const char* when;
        bool found;
        const char* price;
    };
    const Case cases[] = {
        {"101", "G1", "2026-05-10 10:00", true, "70.5"},
        {"101", "g1", "2026-05-10", true, "70.5"},
        {"101", "G1", "2026-06-30 12:00:00", true, "70.5"},
        {"101", "G1", "2026-06-30 12:01", true, "80"},  // the later plan has ended
        {"101", "G1", "2025-12-31 23:59", false, "0"},
        {"102", "G1", "2026-05-10 10:00", true, "60"},
        {"103", "G1", "2026-05-10 10:00", false, "0"},
        {"101", "G2", "2026-05-10 10:00", false, "0"},
        {"101", "G1", "2026-05-10' OR '1'='1", false, "0"},
    };
    for (const Case& c : cases) {
        // Starts at a price no plan has, so the cases that find nothing prove that the lookup sets
        // it to 0.
        Money price = m("99");
        EXPECT_EQ(GetPromotionPrice(c.shop, c.code, c.when, price), c.found) << c.shop << ' ' << c.code << ' ' << c.when;
        EXPECT_EQ(price, m(c.price)) << c.shop << ' ' << c.code << ' ' << c.when;
    }
}

TEST_F(BillLookupsDb, CustomerCodeByCodePrefixOrNameOrMnemonic)
{
    for (const auto& [id, name, pydm] : {std::tuple{"C001", "张三", "ZS"}, {"C0012", "李四", "LS"}, {"K9", "王C00", "WC"},
                                         {"A_1", "甲", "J"}, {"AX1", "乙", "Y"}})
        add("Customer", {{"CustomerID", id}, {"Name", QString::fromUtf8(name)}, {"PYDM", pydm}});
    struct Case {
        const char* typed;
        int count;
        const char* code;
    };
    const Case cases[] = {
        {"C001", 2, "C001"},   // an exact code that is also a prefix of another
        {"c0012", 1, "C0012"},
        {"zs", 1, "C001"},
        {"三", 1, "C001"},
        {"C00", 3, "C001"},    // two by code, one by name
        {"A_", 1, "A_1"},      // "_" matches itself only
        {"%", 0, "%"},
        {"Q", 0, "Q"},
    };
    for (const Case& c : cases) {
        // Goes in as the typed text and comes back as the stored code, so "c0012" returns "C0012".
        // With no match it keeps what was typed. Were "_" a wildcard, "A_" would also find AX1 and
        // count 2.
        QString code = QString::fromUtf8(c.typed);
        EXPECT_EQ(FindCustomerCode(code), c.count) << c.typed;
        EXPECT_EQ(code, QString::fromUtf8(c.code)) << c.typed;
    }
}

TEST_F(BillLookupsDb, TerminalRowsOfThisWorkstationAliasesAndHeldSizes)
{
    add("CKMachine", {{"ComputerName", "PC-A"}, {"BarCode", "B1"}, {"Qty", mv("5")}});
    add("CKMachine", {{"ComputerName", "PC-B"}, {"BarCode", "B2"}, {"Qty", mv("1")}});
    add("CKMachine", {{"ComputerName", "PC-A"}, {"BarCode", " B3 "}, {"Qty", mv("2")}});
    QList<TerminalData::Row> rows;
    ASSERT_TRUE(TerminalData::ReadRows("PC-A", rows));
    // Fatal on a mismatch, because the lines below index into the list. The barcode " B3 " is
    // expected back with its blanks, unlike the alias lookup, which trims both the code asked for
    // and the one it returns.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].BarCode, "B1");
    EXPECT_EQ(rows[0].Qty, m("5"));
    EXPECT_EQ(rows[1].BarCode, " B3 ");

    add("mmfbarcode", {{"BarCode", "OLD1"}, {"NewBarCode", " G103 "}});
    EXPECT_EQ(TerminalData::Alias(" OLD1 "), "G103");
    EXPECT_EQ(TerminalData::Alias("G103"), "");

    // A colour row's sizes are its key row's.
    BillLineFixture::Goods("K1", "G1");
    BillLineFixture::Goods("K2", "G1R", {{"KeyMatID", "K1"}});
    BillLineFixture::Sizes("K1", {2, 3});
    // K2 has no sizes of its own and answers with K1's 2 and 3. "Size21" must not pass as Size2,
    // and goods that do not exist hold nothing.
    for (const auto& [matId, field, held] : {std::tuple{"K2", "Size3", true}, {"K2", "size2", true}, {"K2", "Size1", false},
                                             {"K1", "Size21", false}, {"K1", "Size2 = 1 OR 1", false}, {"X", "Size2", false}})
        EXPECT_EQ(TerminalData::SizeHeld(matId, field), held) << matId << ' ' << field;
}
