/*
 * Checks two jobs of the size code against a test database: turning the Size1, Size2, ... columns
 * of bill, order and stock lines into one row per size, and splitting a barcode into its goods
 * part and size column. The size-row tests insert such lines, in places with leftover size rows,
 * run BuildSizeRows and compare the whole size table as text lines. The barcode tests set
 * gSettings first, because SplitBarcode is handed no rule as an argument. Both fixtures run with
 * 15 sizes in use, which makes 16 the first size refused.
 */
#include "BillLineFixture.h"
#include "MsgRecorder.h"
#include "SizeRows.h"
#include "StockBookFixture.h"

#include <QStringList>

using namespace StockBook;

namespace {

void add(const char* table, const QVariantMap& values)
{
    InsertRow(QString::fromLatin1(table), values);
}

// "key SizeCol SizeQty[ OutSizeQty]" of every row, in key and size order.
QStringList sizeRows(const QString& table, const QString& key, bool ordered = false)
{
    // Within a key the rows come by id, the order in which they were written. Sorting by SizeCol
    // instead would compare text and put Size15 before Size2.
    QStringList out;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT %1, SizeCol, SizeQty%2 FROM %3 ORDER BY %1, id")
                                   .arg(key, ordered ? QStringLiteral(", OutSizeQty") : QString(), table));
    while (q.next()) {
        // The key is trimmed and the quantity goes through Money, so the expected texts can be
        // short, such as "IN1 Size5 1.5", whatever padding or trailing zeros the columns hold.
        QString row = FieldText(q, 0).trimmed() + ' ' + FieldText(q, 1) + ' ' + Money::fromString(FieldText(q, 2)).toPlainString();
        if (ordered)
            row += ' ' + Money::fromString(FieldText(q, 3)).toPlainString();
        out << row;
    }
    return out;
}

} // namespace

class SizeRowsDb : public StockBookFixture {
protected:
    SizeRowsDb() : StockBookFixture(15) {}
};

TEST_F(SizeRowsDb, BillLinesGiveOneRowPerNonZeroSizeOfTheirBillOnly)
{
    add("MatINList", {{"MatIOID", "IN1"}, {"MatID", "G1"}, {"Size2", mv("4")}, {"Size5", mv("1.5")}});
    // Size15 is the last of the 15 sizes in use and gives a row; the 9 in Size16 lies past that
    // limit and must not appear in the result.
    add("MatINList", {{"MatIOID", "IN1"}, {"MatID", "G2"}, {"Size15", mv("2")}, {"Size16", mv("9")}});
    add("MatINList", {{"MatIOID", "IN2"}, {"MatID", "G1"}, {"Size1", mv("3")}});
    // Stale rows of the rebuilt bill go; another bill's rows stay.
    add("MatINListSize", {{"Matioid", "IN1"}, {"Matid", "G9"}, {"SizeCol", "Size9"}, {"SizeQty", mv("7")}});
    // IN3 has no line in MatINList. Its row therefore outlives the rebuild of IN1 but goes when
    // the whole table is rebuilt below.
    add("MatINListSize", {{"Matioid", "IN3"}, {"Matid", "G9"}, {"SizeCol", "Size1"}, {"SizeQty", mv("1")}});

    BuildSizeRows("MatINList", "MatINListSize", "Matioid", "IN1");
    EXPECT_EQ(sizeRows("MatINListSize", "Matioid"),
              (QStringList{"IN1 Size2 4", "IN1 Size5 1.5", "IN1 Size15 2", "IN3 Size1 1"}));

    // An empty key rebuilds the whole table.
    BuildSizeRows("MatINList", "MatINListSize", "Matioid", "");
    EXPECT_EQ(sizeRows("MatINListSize", "Matioid"),
              (QStringList{"IN1 Size2 4", "IN1 Size5 1.5", "IN1 Size15 2", "IN2 Size1 3"}));
}

TEST_F(SizeRowsDb, OrderLinesKeepTheOrderedQuantityOfASize)
{
    // Size3 has quantity 0 but 4 in DgSize3, so its row must stay and read "0 4". Size1 has no
    // DgSize1, and its ordered quantity reads as 0.
    add("SOList", {{"SOID", "SO1"}, {"MatID", "G1"}, {"Size1", mv("2")}, {"Size3", mv("0")}, {"DgSize3", mv("4")}});
    BuildSizeRows("SOList", "SOListSize", "SOID", "SO1");
    EXPECT_EQ(sizeRows("SOListSize", "SOID", true), (QStringList{"SO1 Size1 2 0", "SO1 Size3 0 4"}));
}

TEST_F(SizeRowsDb, AWarehouseTakesItsSubtreeByTreeCode)
{
    // 109 is a child of 101 renumbered away from its parent's code; 102 is beside it.
    for (const auto& [code, tree] : {std::pair{"10101", "10101"}, {"10102", "10102"}, {"109", "10103"}, {"102", "102"}})
        add("Locate", {{"LocateID", code}, {"TreeID", tree}, {"Name", code}});
    // Stock rows exist for 102 as well, so a rebuild that reached beyond the subtree of 101 would
    // show up as "102 Size2 1".
    for (const char* locate : {"101", "10101", "10102", "109", "102"})
        stock("G1", locate, "1", {{"Size2", mv("1")}});
    // Both leftover rows are alike except for the warehouse: the one at 10102 lies in the subtree
    // and is replaced, the one at 102 stays.
    add("StockSize", {{"Locateid", "10102"}, {"Matid", "G0"}, {"SizeCol", "Size7"}, {"SizeQty", mv("5")}});
    add("StockSize", {{"Locateid", "102"}, {"Matid", "G0"}, {"SizeCol", "Size7"}, {"SizeQty", mv("5")}});

    BuildSizeRows("Stock", "StockSize", "Locateid", "101");
    // Keys sort as text, so 10102 comes before 102, and 102 before 109.
    EXPECT_EQ(sizeRows("StockSize", "Locateid"),
              (QStringList{"101 Size2 1", "10101 Size2 1", "10102 Size2 1", "102 Size7 5", "109 Size2 1"}));
}

TEST_F(SizeRowsDb, UnknownNamesAreRefusedBeforeAnythingRuns)
{
    MsgRecorder msgs;
    add("MatINListSize", {{"Matioid", "IN1"}, {"Matid", "G9"}, {"SizeCol", "Size9"}, {"SizeQty", mv("7")}});
    // One bad name per case: an unknown source, an unknown size table, an SQL expression as the
    // key, and SOID, which is a key column of SOListSize but not of this pair.
    for (const auto& [source, sizes, key] :
         {std::tuple{"Nope", "MatINListSize", "Matioid"}, {"MatINList", "Nope", "Matioid"},
          {"MatINList", "MatINListSize", "Matioid = Matioid OR 1"}, {"MatINList", "MatINListSize", "SOID"}}) {
        EXPECT_THROW(BuildSizeRows(source, sizes, key, "IN1"), SqlError) << source << ' ' << sizes << ' ' << key;
    }
    // The row added above belongs to IN1, the key passed in every case. It would be gone if a
    // delete had run before the names were checked.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatINListSize"), 1);
}

// --- Barcodes ---

class SplitBarcodeDb : public StockBookFixture {
protected:
    SplitBarcodeDb() : StockBookFixture(15) {}
    void SetUp() override
    {
        // A skip in the base SetUp only returns from that function, so this one has to ask
        // IsSkipped itself before it writes to the database.
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        // G001 has the size group 1; G002 has no size row.
        BillLineFixture::Goods("M1", "G001", {{"BarCode", "G001"}});
        BillLineFixture::Goods("M2", "G002", {{"BarCode", "G002"}});
        // The size row is keyed by the id M1 while the barcodes carry G001, so finding the size
        // group has to go through the goods record.
        add("mmfsize", {{"MatID", "M1"}, {"SizeIndex", 1}});
    }
};

TEST_F(SplitBarcodeDb, BarcodeOptionsGiveTheGoodsPartAndTheSizeColumn)
{
    // On failure the outputs still matter: by index the unusable size text is handed back, such as
    // "00" or "AB", by caption the size is empty, and a barcode too short to split leaves both
    // empty.
    struct Case {
        const char* rule;
        bool check;       // OptBarcodeID, with a check code of 3
        bool fixedGoods;  // OptBarColorFix
        int barSize;
        const char* barcode;
        bool ok;
        const char* goods;
        const char* size;
        bool groupMessage;
    };
    const Case cases[] = {
        {"按尺码序号", false, false, 2, "A00103", true, "A001", "Size3", false},
        {"", false, false, 2, "A00112", true, "A001", "Size12", false},
        {"按尺码序号", false, false, 2, "A00100", false, "A001", "00", false},
        {"按尺码序号", false, false, 2, "A00116", false, "A001", "16", false},
        {"按尺码序号", false, false, 2, "A001AB", false, "A001", "AB", false},
        {"按尺码序号", false, false, 2, "A00", false, "", "", false},
        // The check code is cut when the barcode holds it, and left in place otherwise.
        {"按尺码序号", true, false, 2, "A00105XYZ", true, "A001", "Size5", false},
        {"按尺码序号", true, false, 2, "A00103", true, "A001", "Size3", false},
        // By caption: L is the column captioned L, not XL, 2XL, 3XL or 4XL.
        {"按尺码标题", false, false, 1, "G001L", true, "G001", "Size5", false},
        {"按尺码标题", false, true, 1, "G001l", true, "G001", "Size5", false},
        {"按尺码标题", false, true, 1, "G001", false, "", "", false},
        {"按尺码标题", false, false, 1, "G001Q", false, "G001", "", false},
        {"按尺码标题", false, false, 1, "G002Q", false, "G002", "", true},
        // Several columns hold XL: the goods' size group decides.
        {"按尺码标题", false, false, 0, "G001XL", true, "G001", "Size6", false}, // size length 0 counts as 2
        {"按尺码标题", false, false, 2, "G002XL", false, "G002", "", true},
    };
    for (const Case& c : cases) {
        // A new recorder for each case keeps last() from returning the message of an earlier one;
        // a case without a message expects an empty text.
        MsgRecorder msgs;
        // Each option is set again on every pass, so that no case depends on the one before it.
        gSettings.OptSizeRule = QString::fromUtf8(c.rule);
        gSettings.OptBarcodeID = c.check;
        gSettings.OptBarcodeIDLength = 3;
        gSettings.OptBarColorFix = c.fixedGoods;
        gSettings.OptBarColor = 4;
        gSettings.OptBarSize = c.barSize;
        QString goods, size;
        EXPECT_EQ(SplitBarcode(QString::fromLatin1(c.barcode), goods, size), c.ok) << c.rule << ' ' << c.barcode;
        EXPECT_EQ(goods, QString::fromLatin1(c.goods)) << c.barcode;
        EXPECT_EQ(size, QString::fromLatin1(c.size)) << c.barcode;
        EXPECT_EQ(msgs.last(), c.groupMessage ? QStringLiteral("没有定义尺码组或系统参数中尺码长度设置不对!") : QString())
            << c.barcode;
    }
}

TEST_F(SplitBarcodeDb, OnlyVisibleSizeColumnsWithoutADefaultTextCount)
{
    MsgRecorder msgs;
    // Size5 is the column that L finds in the cases above. With it hidden, Size7 and Size8 are the
    // candidates: the text of Size7 starts with the column's own name and does not count, which
    // leaves Size8.
    ExecuteSQL("UPDATE FormStyle SET Visible = 0 WHERE FrmID = 'FrmMatSize' AND FieldNM = 'Size5'");
    ExecuteSQL("UPDATE FormStyle SET FieldDes = 'Size7|L' WHERE FrmID = 'FrmMatSize' AND FieldNM = 'Size7'");
    ExecuteSQL("UPDATE FormStyle SET FieldDes = 'L2|L' WHERE FrmID = 'FrmMatSize' AND FieldNM = 'Size8'");
    // The caption matches without regard to case or surrounding blanks, and one of the parts
    // between the bars is enough.
    EXPECT_EQ(SizeColumnOfCaption("G001", " l "), "Size8");
    EXPECT_EQ(SizeColumnOfCaption("G001", ""), "");
    EXPECT_EQ(msgs.count(), 0);
}
