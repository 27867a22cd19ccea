// The cashier's stock look-up without a window: the panel text read as a
// code and mode under the cashier switches, and the stock rows it lists.

#include "Globals.h"
#include "MsgRecorder.h"
#include "PosStockData.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using PosStockData::Lookup;
using PosStockData::Switches;

class PosStockDataTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        gSettings.OptSizeWidth = 15;
        InsertRow("Locate", {{"LocateID", "102"}, {"TreeID", "102"}, {"Name", "二店"}});
        // Style K100 in two colours; 1234 and ZZ9 found by their barcodes;
        // 12X9 only by its code's start.
        goods("M1", "K100-1", "K100", "6901");
        goods("M2", "K100-2", "K100", "6902");
        goods("M3", "1234", "K200", "5550");
        goods("M4", "ZZ9", "K300", "12399");
        goods("M5", "A10001", "K400", "7700");
        goods("M6", "B12345", "K500", "8800");
        goods("M7", "12X9", "K600", "9900");
        goods("M8", "ABC", "K700", "ABC-barcode");
        for (const char* mat : {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8"})
            for (const char* locate : {"101", "102"})
                InsertRow("Stock", {{"MatID", mat}, {"LocateID", locate}, {"Qty", 5}, {"Size3", 2}, {"CostPrice", 40}});
    }
    static void goods(const char* mat, const char* code, const char* style, const char* barcode)
    {
        InsertRow("MMF", {{"MatID", mat}, {"Code", code}, {"KCode", style}, {"BarCode", barcode}, {"KeyMatID", mat},
                          {"Name", "鞋"}, {"QuotePrice", 120}});
    }
    // "code@warehouse" of every row the statement lists, in its order.
    static QStringList rows(const Lookup& l)
    {
        const SqlCondition s = PosStockData::StockStatement(l.code, l.mode);
        QSqlQuery q = NewQuery();
        EXPECT_TRUE(OpenQuerySQL(q, s.sql, s.params)) << qPrintable(s.sql);
        QStringList out;
        while (q.next())
            out << FieldText(q, 0).trimmed() + "@" + FieldText(q, q.record().indexOf("LocateNM")).trimmed();
        return out;
    }
    MsgRecorder msgs;
};

QStringList both(std::initializer_list<const char*> codes)
{
    QStringList out;
    for (const char* c : codes)
        out << QString::fromUtf8(c) + "@总仓" << QString::fromUtf8(c) + "@二店";
    return out;
}

} // namespace

TEST_F(PosStockDataTest, PanelTextAndSwitchesGiveCodeModeAndRows)
{
    const Switches off;
    const Switches lastTwo{true, false, {}, {}};
    const Switches atPositions{false, true, QStringLiteral("7"), QStringLiteral("8")};
    struct Case {
        const char* text;
        Switches switches;
        Lookup::Kind kind;
        const char* code;
        int mode;
        QStringList listed;
    } cases[] = {
        // A full style code: all its goods in all warehouses.
        {"K100", off, Lookup::Found, "K100", PosStockData::kStyleCode, both({"K100-1", "K100-2"})},
        {" 1234 ", lastTwo, Lookup::Found, "1234", PosStockData::kExactCode, both({"1234"})},
        // A scanned text that is no code: the rest is the prefix, 03 the size.
        {"A1000103", lastTwo, Lookup::Found, "A10001", 3, both({"A10001"})},
        // Ten characters, the size at 7-8: the first six are the code.
        {"B1234507XY", atPositions, Lookup::Found, "B12345", 7, both({"B12345"})},
        // Without switches the part before "/" is a code or barcode prefix.
        {"123/45", off, Lookup::Found, "123", PosStockData::kPrefix, both({"1234", "ZZ9"})},
        // Typed wildcards and quotes are plain characters.
        {"1%", off, Lookup::Found, "1%", PosStockData::kPrefix, {}},
        {"' or '1'='1", off, Lookup::Found, "' or '1'='1", PosStockData::kPrefix, {}},
        {"/45", off, Lookup::Nothing, "", PosStockData::kPrefix, {}},
        {"   ", lastTwo, Lookup::Nothing, "", PosStockData::kPrefix, {}},
        // Two characters are too short for a size: a prefix.
        {"12", lastTwo, Lookup::Found, "12", PosStockData::kPrefix, both({"1234", "12X9", "ZZ9"})},
        // Shorter than the start position: a prefix.
        {"B1234", atPositions, Lookup::Found, "B1234", PosStockData::kPrefix, both({"B12345"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Lookup l = PosStockData::ParseLookup(QString::fromUtf8(c.text), c.switches);
        EXPECT_EQ(l.kind, c.kind);
        EXPECT_EQ(l.code, QString::fromUtf8(c.code));
        EXPECT_EQ(l.mode, c.mode);
        if (l.kind == Lookup::Found)
            EXPECT_EQ(rows(l), c.listed);
    }
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

TEST_F(PosStockDataTest, SizePartThatIsNoNumberIsToldAndLooksNothingUp)
{
    struct Case {
        const char* text;
        Switches switches;
    } cases[] = {
        {"A10001X3", {true, false, {}, {}}},
        // A sign would make another mode of it.
        {"ABC-1", {true, false, {}, {}}},
        {"B12345XY99", {false, true, QStringLiteral("7"), QStringLiteral("8")}},
        {"B1234507XY", {false, true, QStringLiteral("七"), {}}},
        // An end before the start leaves no size.
        {"B1234507XY", {false, true, QStringLiteral("7"), QStringLiteral("5")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        msgs.clear();
        EXPECT_EQ(PosStockData::ParseLookup(QString::fromUtf8(c.text), c.switches).kind, Lookup::BadSize);
        EXPECT_EQ(msgs.count(), 1);
    }
}

TEST_F(PosStockDataTest, RowsCarryTheSizeColumnsInUseAndTheWarehouseName)
{
    gSettings.OptSizeWidth = 4;
    const SqlCondition s = PosStockData::StockStatement("1234", PosStockData::kExactCode);
    QSqlQuery q = NewQuery();
    ASSERT_TRUE(OpenQuerySQL(q, s.sql, s.params));
    QStringList fields;
    for (int i = 0; i < q.record().count(); ++i)
        fields << q.record().fieldName(i).toLower();
    EXPECT_EQ(fields, QString("code name model qty costprice quoteprice size1 size2 size3 size4 locateid locatenm").split(' '));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromVariant(q.value(8)), Money::fromInt(2));
    EXPECT_EQ(FieldText(q, 11).trimmed(), "总仓");
}
