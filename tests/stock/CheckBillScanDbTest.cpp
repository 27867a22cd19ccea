// The terminal rows into the scan page, the scan page's arithmetic and the
// two imports of a workstation's kept scan.

#include "CachedTableModel.h"
#include "CheckBillFixture.h"
#include "CheckBillLines.h"

#include <gtest/gtest.h>

namespace {

// Turns a workstation's scans into count lines and checks the result at each stage: terminal rows
// matched to goods and size columns, size counts added up on the scan page, and kept scan rows
// either listed against the stock book or added to a saved bill. The tests put rows into the
// database, call CheckBillData, and read back the returned table or CheckBillList and
// CheckBillListBarcode. Scan rows belong to a computer name and a CheckID, where NEW marks those
// not yet taken into a bill. The base SetUp has to run first, because the goods and settings here
// are added to its data.
class CheckBillScanDbTest : public CheckBillFixture {
protected:
    void SetUp() override
    {
        CheckBillFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        // Barcodes carry the size: goods part, then two digits of size number.
        gSettings.OptSizeRule = QStringLiteral("按尺码序号");
        gSettings.OptBarcodeID = false;
        gSettings.OptBarColorFix = false;
        // The last two digits are the size number: A12303 splits into A123 and 03, which is
        // counted in ChkSize3.
        gSettings.OptBarSize = 2;
        BillLineFixture::Goods(QStringLiteral("M9"), QStringLiteral("A123"),
                               {{"Name", "凉鞋"}, {"Model", "白"}, {"Unit", "双"}, {"SeriesID", "01"}});
        // Its own code and its EAN end in two digits of a size in use.
        BillLineFixture::Goods(QStringLiteral("M8"), QStringLiteral("JK2024-03"),
                               {{"Name", "夹克"}, {"SeriesID", "01"}, {"BarCode", "6901234567805"}});
    }
    static RowTable scanOf(const QList<TerminalData::Row>& rows)
    {
        return CheckBillData::ScanRowsOfTerminal(rows, QStringLiteral("101"), QStringLiteral("总仓"), true);
    }
    // Indexes the row directly, so the row and the field must exist; the tests assert the row
    // count before they call it.
    static QString text(const RowTable& t, int row, const char* field)
    {
        return t.rows[row][t.column(QString::fromLatin1(field))].toString();
    }
    static Money qty(const RowTable& t, int row, const char* field)
    {
        return Money::fromVariant(t.rows[row][t.column(QString::fromLatin1(field))]);
    }
    // Gives the value of the oldest line when the goods stand on the bill twice. The column name
    // is pasted into the SQL because a name cannot be bound as a parameter, so pass literals only.
    static Money lineQty(const QString& checkId, const char* matId, const char* field = "ChkQty")
    {
        return Money::fromVariant(SQLFirstValue(QStringLiteral("SELECT %1 FROM CheckBillList WHERE CheckID = ? AND "
                                                               "MatID = ? ORDER BY ID")
                                                    .arg(QString::fromLatin1(field)),
                                                {checkId, QString::fromLatin1(matId)}));
    }
};

TEST_F(CheckBillScanDbTest, TerminalRowsBecomeScanRows)
{
    struct Case {
        const char* barcode;
        const char* qty;
        const char* code;     // the goods found; empty: none
        const char* sizeField;
        const char* counted;
    };
    // Quantities of 0, 0.5 and -2 each count as 1, so a scanned row adds at least one piece here.
    // JK2024-03 would split into JK2024- and size 3 if the whole code were not tried first;
    // JK2024-0302 is no code itself and splits into JK2024-03 and size 2.
    const Case cases[] = {
        {"A12303", "3", "A123", "ChkSize3", "3"},
        {"A12303", "0", "A123", "ChkSize3", "1"},
        {"A12303", "0.5", "A123", "ChkSize3", "1"},
        {"A12303", "-2", "A123", "ChkSize3", "1"},
        // Does not split (size 00): looked up whole, counted in size 1.
        {"B200", "4", "B200", "ChkSize1", "4"},
        // Through its alias.
        {"OLD-A100", "2", "A100", "ChkSize1", "2"},
        {"ZZ99999", "5", "", "ChkSize1", "5"},
        // A goods' own EAN or code matches whole before any split.
        {"6901234567805", "2", "JK2024-03", "ChkSize1", "2"},
        {"JK2024-03", "1", "JK2024-03", "ChkSize1", "1"},
        {"JK2024-0302", "1", "JK2024-03", "ChkSize2", "1"},
    };
    for (const Case& c : cases) {
        const RowTable t = scanOf({{QString::fromLatin1(c.barcode), m(c.qty)}});
        // Fatal on failure, because the checks below read row 0.
        ASSERT_EQ(t.size(), 1) << c.barcode;
        EXPECT_EQ(text(t, 0, "Code"), QString::fromLatin1(c.code)) << c.barcode;
        EXPECT_EQ(qty(t, 0, c.sizeField), m(c.counted)) << c.barcode;
        EXPECT_EQ(qty(t, 0, "ChkQty"), m(c.counted)) << c.barcode;
        EXPECT_EQ(text(t, 0, "LocateID"), QStringLiteral("101")) << c.barcode;
        // An unknown barcode still gives a row with its count, so the scan is not lost, but both
        // the code and the goods ID stay blank.
        if (*c.code)
            EXPECT_FALSE(text(t, 0, "MatID").isEmpty()) << c.barcode;
        else
            EXPECT_TRUE(text(t, 0, "MatID").isEmpty()) << c.barcode;
    }
    // Rows keep the terminal's order; a repeated barcode gives its own row.
    const RowTable many = scanOf({{"A12303", m("2")}, {"B200", m("1")}, {"A12303", m("5")}});
    ASSERT_EQ(many.size(), 3);
    EXPECT_EQ(text(many, 1, "Code"), QStringLiteral("B200"));
    // The 2 and the 5 of A12303 are not added up to 7 at this stage; summing is left to the
    // imports.
    EXPECT_EQ(qty(many, 2, "ChkSize3"), m("5"));
}

TEST_F(CheckBillScanDbTest, OnlyThisWorkstationsTerminalRowsAreRead)
{
    InsertRow(QStringLiteral("CKMachine"), {{"ComputerName", "PC1"}, {"BarCode", "A12303"}, {"Qty", 2}});
    InsertRow(QStringLiteral("CKMachine"), {{"ComputerName", "PC2"}, {"BarCode", "B200"}, {"Qty", 7}});
    QList<TerminalData::Row> rows;
    ASSERT_TRUE(TerminalData::ReadRows(QStringLiteral("PC1"), rows));
    const RowTable t = scanOf(rows);
    // A second row here would be B200 of PC2.
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(text(t, 0, "Code"), QStringLiteral("A123"));
}

TEST_F(CheckBillScanDbTest, ScanRowTotalsAndBlankRow)
{
    CachedTableModel scan(QString(), QString(), {});
    scan.openStatement(CheckBillData::ScanStatement(QStringLiteral("PC1")));
    // The return value is the index of the blank row, here the first row of an empty page.
    EXPECT_EQ(CheckBillData::AppendBlankBarcodeLine(scan), 0);
    scan.setValue(0, QStringLiteral("Code"), QStringLiteral("A100"));
    scan.setValue(0, QStringLiteral("ChkSize1"), QStringLiteral("2"));
    scan.setValue(0, QStringLiteral("ChkSize4"), QStringLiteral("1.5"));
    // Adds the size columns into ChkQty: 2 + 1.5 = 3.5.
    CheckBillData::RecalcBarcodeLine(scan, 0);
    EXPECT_EQ(m(scan.value(0, QStringLiteral("ChkQty"))), m("3.5"));
    // A row without code is reused, not doubled.
    EXPECT_EQ(CheckBillData::AppendBlankBarcodeLine(scan), 1);
    // The call before added row 1 because row 0 has a code by now; this one finds row 1 still
    // blank and returns it again, so the page stays at two rows.
    EXPECT_EQ(CheckBillData::AppendBlankBarcodeLine(scan), 1);
    EXPECT_EQ(scan.rowCount(), 2);
}

TEST_F(CheckBillScanDbTest, SumsWithoutSavedBillBuildLinesFromTheStockBook)
{
    // A100 lies in A1 and A2 (and in 1019, outside 101's subtree).
    scan("PC1", "NEW", "M1", 2);
    scan("PC1", "NEW", "M1", 1);
    scan("PC1", "NEW", "M9", 4);  // no stock row
    scan("PC2", "NEW", "M2", 6);  // another workstation
    scan("PC1", "C-OLD", "M2", 8); // saved with an earlier bill
    CheckBillData::StockImport request;
    request.locateId = QStringLiteral("101");
    request.scanOf = QStringLiteral("PC1");
    const RowTable rows = CheckBillData::StockRows(request);
    // Two stock rows of A100 and one row for A123. M2 must not appear, as its scans belong to PC2
    // and to C-OLD.
    ASSERT_EQ(rows.size(), 3);
    struct Expect {
        const char* code;
        const char* locate;
        const char* counted;
        const char* book;
    };
    // The scans of M1 add up to 2 + 1 = 3 and go whole onto the first stock row, A1; A2 gets 0, so
    // the count is not doubled. A123 has no stock row and falls to the requested warehouse 101
    // with a blank book.
    const Expect expected[] = {{"A100", "A1", "3", "10"}, {"A100", "A2", "0", "2"}, {"A123", "101", "4", ""}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(text(rows, i, "Code"), QString::fromLatin1(expected[i].code)) << i;
        EXPECT_EQ(text(rows, i, "LocateID"), QString::fromLatin1(expected[i].locate)) << i;
        EXPECT_EQ(qty(rows, i, "ChkQty"), m(expected[i].counted)) << i;
        EXPECT_EQ(qty(rows, i, "ChkSize1"), m(expected[i].counted)) << i;
        EXPECT_EQ(qty(rows, i, "OldQty"), m(expected[i].book)) << i;
    }
    EXPECT_EQ(text(rows, 2, "Model"), QStringLiteral("白"));
    // The 3 counted pieces at a cost of 7.5 each.
    EXPECT_EQ(qty(rows, 0, "ChkCostTotal"), m("22.5"));
    // The pack code: the stock row's, and the goods' own for a goods without one.
    ExecuteSQL(QStringLiteral("UPDATE MMF SET Model3 = 'P6' WHERE MatID IN ('M1', 'M9')"));
    ExecuteSQL(QStringLiteral("UPDATE Stock SET Model3 = 'S4' WHERE MatID = 'M1' AND LocateID = 'A1'"));
    const RowTable packed = CheckBillData::StockRows(request);
    ASSERT_EQ(packed.size(), 3);
    EXPECT_EQ(text(packed, 0, "Model3"), QStringLiteral("S4"));
    // The stock row in A2 has no pack code and stays blank although M1 itself now has P6. The
    // goods' own code stands in only where there is no stock row, as for M9.
    EXPECT_EQ(text(packed, 1, "Model3"), QString());
    EXPECT_EQ(text(packed, 2, "Model3"), QStringLiteral("P6"));
    // Accessories only when asked for.
    scan("PC1", "NEW", "M3", 1);
    // M3 is an accessory: its scan is left out without any message in the result, and gives the
    // fourth row once the flag is set.
    EXPECT_EQ(CheckBillData::StockRows(request).size(), 3);
    request.withAccessories = true;
    EXPECT_EQ(CheckBillData::StockRows(request).size(), 4);
    // Emptying afterwards leaves the other workstation and the earlier bill.
    CheckBillData::ClearKeptScan(QStringLiteral("PC1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE ComputerName = 'PC1' AND CheckID = 'NEW'"), 0);
    // What remains is M2 of PC2 and M2 under C-OLD.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode"), 2);
}

TEST_F(CheckBillScanDbTest, SumsAddedToTheSavedBill)
{
    bill("C1");
    // Book 5, counted 2, cost 8. The scans add 2 + 1 to the count, which gives the 5 expected
    // below.
    billLine("C1", "M1", {5}, {2}, 8);
    billLine("C1", "M1", {1}, {1}, 8); // a second line of the goods
    scan("PC1", "NEW", "M1", 2);
    scan("PC1", "NEW", "M1", 1);
    scan("PC1", "NEW", "M9", 4);
    scan("PC2", "NEW", "M1", 6);
    scan("PC1", "C-OLD", "M1", 8);
    ASSERT_TRUE(CheckBillData::AddScanSumsToBill("C1", "101", "PC1"));
    EXPECT_EQ(lineQty("C1", "M1"), m("5"));
    EXPECT_EQ(lineQty("C1", "M1", "ChkSize1"), m("5"));
    // Read from the newest line: the sum goes to the first line of the goods only, and the second
    // keeps its 1.
    EXPECT_EQ(m(SQLFirstValue("SELECT ChkQty FROM CheckBillList WHERE CheckID = 'C1' AND MatID = 'M1' ORDER BY ID DESC")),
              m("1"));
    EXPECT_EQ(lineQty("C1", "M9"), m("4"));
    // M9 was not on the bill, so it gets a new line, and that line has no warehouse of its own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillList WHERE CheckID = 'C1' AND MatID = 'M9' AND LocateID IS NULL"), 1);
    // No row of PC1 is left under either mark, so a second import cannot add the same scans again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE ComputerName = 'PC1' AND CheckID IN ('NEW', 'AAA')"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode"), 2);
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(CheckBillScanDbTest, SavedBillSumsRefusalsAndRollback)
{
    struct Case {
        const char* checkId;
        const char* locate;
        const char* message;
    };
    const Case cases[] = {{"C1", "1", "请选择仓库进行盘点!"},
                          {"", "101", "盘点单号为空,请先暂存库存数或者选择无暂存导入!"}};
    for (const Case& c : cases) {
        // A new recorder for each case, so that last() cannot return the message of the case
        // before.
        MsgRecorder rec;
        EXPECT_FALSE(CheckBillData::AddScanSumsToBill(c.checkId, c.locate, "PC1"));
        EXPECT_EQ(rec.last(), QString::fromUtf8(c.message));
    }
    // A failing statement after the update of a line undoes the update too.
    bill("C1");
    billLine("C1", "M1", {5}, {2}, 8);
    billLine("C1", "M2", {3}, {4}, 5);
    scan("PC1", "NEW", "M1", 3);
    scan("PC1", "NEW", "M9", 4);
    // Lets the first write pass and the second fail: M1 goes from 2 to 2 + 3 = 5, which is free,
    // then the new line of M9 with 4 collides with the 4 of M2.
    ExecuteSQL("CREATE UNIQUE INDEX IX_Test_OneCount ON CheckBillList(CheckID, ChkQty)");
    // A database error reaches the caller as an exception, unlike the refusals above, which return
    // false with a message.
    EXPECT_THROW(CheckBillData::AddScanSumsToBill("C1", "101", "PC1"), SqlError);
    EXPECT_EQ(lineQty("C1", "M1"), m("2"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillList WHERE CheckID = 'C1'"), 2);
    // Both scans are still marked NEW, so the import can be repeated.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE CheckID = 'NEW'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE CheckID = 'AAA'"), 0);
}

// Sums beyond what Money holds are refused with the goods named, on both
// engines alike, and nothing of the import is kept: neither stored beyond the
// range nor left to the engine to fail on.
TEST_F(CheckBillScanDbTest, SavedBillSumsBeyondTheRangeAreRefused)
{
    struct Case {
        const char* lineQty; // the bill's line of M1; empty: none
        QList<std::pair<const char*, const char*>> scans; // goods, quantity
        const char* message;
    };
    // One such quantity fits into Money, but the sum of two does not.
    const char* big = "900000000000000";
    // The limit is passed by two scans together, by the bill's line plus one scan, and by goods
    // without a record, which are named by their ID. The goods with quantity 1 are within the
    // range, yet nothing of them may be kept either.
    const Case cases[] = {
        {"", {{"M1", big}, {"M1", big}}, "金额超出范围,货号:A100,不能导入!"},
        {big, {{"M9", "1"}, {"M1", big}}, "金额超出范围,货号:A100,不能导入!"},
        {"", {{"M1", "1"}, {"GONE", big}, {"GONE", big}}, "金额超出范围,货号:GONE,不能导入!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The cases share one database, so each has to start from empty tables.
        ExecuteSQL("DELETE FROM CheckBill");
        ExecuteSQL("DELETE FROM CheckBillList");
        ExecuteSQL("DELETE FROM CheckBillListBarcode");
        bill("C1");
        if (*c.lineQty)
            InsertRow("CheckBillList", {{"CheckID", "C1"}, {"MatID", "M1"}, {"LocateID", "101"},
                                        {"ChkQty", m(c.lineQty).toVariant()}, {"ChkSize1", m(c.lineQty).toVariant()}});
        for (const auto& [goods, qty] : c.scans)
            InsertRow("CheckBillListBarcode", {{"CheckID", "NEW"}, {"ComputerName", "PC1"}, {"MatID", goods},
                                               {"LocateID", "101"}, {"ChkQty", m(qty).toVariant()},
                                               {"ChkSize1", m(qty).toVariant()}});
        MsgRecorder rec;
        EXPECT_FALSE(CheckBillData::AddScanSumsToBill("C1", "101", "PC1"));
        EXPECT_EQ(rec.last(), QString::fromUtf8(c.message));
        // Only the line put in above may exist; a line for M9 or M1 would be left over from the
        // refused import.
        EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillList"), *c.lineQty ? 1 : 0);
        if (*c.lineQty)
            EXPECT_EQ(lineQty("C1", "M1"), m(c.lineQty));
        EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE CheckID = 'NEW'"), int(c.scans.size()));
        EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE CheckID = 'AAA'"), 0);
    }
}

} // namespace
