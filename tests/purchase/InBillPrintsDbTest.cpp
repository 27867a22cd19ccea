/*
 * Covers what the stock-in window takes from purchase orders and what it prints: importing open
 * order lines, the order header, the barcode label queue and the rows of the bill print. Order
 * marks and queued labels belong to a ScopeOwner, a user together with a workstation, so tests use
 * two desks to show that one does not see or replace the other's. Label tests fill the queue with
 * FillBarcodeQueue and read it back through the statement of the label preview. Print tests store
 * a bill first and compare the joined cells of each row.
 */
#include "InBillFixture.h"

#include "BillPickMarks.h"
#include "GoodsLabels.h"
#include "GoodsRules.h"
#include "InBillPrints.h"
#include "Rights.h"
#include "SqlServices.h"

#include <QSqlQuery>

using StockBook::m;

namespace {

// Both the user and the workstation differ between the two owners.
const ScopeOwner kDesk1{QStringLiteral("007"), QStringLiteral("DESK1")};
const ScopeOwner kDesk2{QStringLiteral("008"), QStringLiteral("DESK2")};

// An order line: goods, ordered and received quantity and per size, price, discount.
struct PoLine {
    const char* poId;
    const char* matId;
    const char* qty;
    const char* dgQty;
    QList<QPair<int, QPair<const char*, const char*>>> sizes; // size -> ordered, received
    const char* price;
    const char* discount;
};

// The identity of the order line stored.
qlonglong addPoLine(const PoLine& l)
{
    QVariantMap v{{"POID", l.poId}, {"MatID", l.matId}, {"Model", "红"}, {"LocateID", "102"},
                  {"Qty", l.qty},   {"DgQty", l.dgQty}, {"Price", l.price}, {"DisCount", l.discount},
                  {"SOID", "SO9"}};
    // Writes each pair into two columns: size 1 with {"6", "2"} becomes Size1 = 6 ordered and
    // DgSize1 = 2 received.
    for (const auto& [size, q] : l.sizes) {
        v.insert(QStringLiteral("Size%1").arg(size), q.first);
        v.insert(QStringLiteral("DgSize%1").arg(size), q.second);
    }
    InsertRow(QStringLiteral("POList"), v);
    // Identities ascend and nothing else inserts order lines meanwhile, so the highest one is the
    // line just stored.
    return SQLFirstValue("SELECT MAX(ID) FROM POList").toLongLong();
}

// Builds the list form the import takes, with a semicolon after each number, the last included:
// "4;5;".
QString ids(const QList<qlonglong>& lines)
{
    QString text;
    for (qlonglong id : lines)
        text += QString::number(id) + QLatin1Char(';');
    return text;
}

// A null cell gives an empty text and not "0", which is why some expected rows below have nothing
// between two slashes.
QString textOf(const DataRow& row, const char* column)
{
    const QVariant v = RowValue(row, QString::fromLatin1(column));
    return v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toPlainString() : v.toString();
}

// The owner's queued labels: size, barcode, as the label preview reads them.
QStringList queued(const ScopeOwner& owner)
{
    QStringList rows;
    // If the statement cannot be opened, the list holds a text that matches no expected label, so
    // the failure is not mistaken for an empty queue.
    RptDatasetPtr data = GoodsLabels::StatementRows(GoodsLabels::ListLabelStatement(owner));
    if (!data)
        return {QStringLiteral("not opened")};
    for (int r = 0; r < data->rowCount(); ++r)
        rows << data->value(r, QStringLiteral("Size")).toString().trimmed() + QLatin1Char('/') +
                    data->value(r, QStringLiteral("BarCode")).toString().trimmed();
    return rows;
}

} // namespace

class InBillPrintsDbTest : public InBillFixture {
protected:
    void SetUp() override
    {
        InBillFixture::SetUp();
        // A skip in the base SetUp returns only from that function; without this check the inserts
        // would run with no database.
        if (IsSkipped())
            return;
        // The orders name warehouse 102 while the user sits at 101, so a test can see that the
        // order's warehouse is the one taken over.
        for (const char* po : {"PO1", "PO2"})
            InsertRow(QStringLiteral("PO"), {{"POID", po}, {"ProviderID", "P01"}, {"LocateID", "102"}, {"InTypeID", "01"},
                                             {"State", "已审核"}, {"LinkNM", "王五"}, {"ShipAddress", "一号码头"}});
        // The sale price of 12 is what the expected quote totals are counted with, and the barcode
        // follows from the code: A1 gets BCA1.
        ExecuteSQL("UPDATE MMF SET KCode = Code, BarCode = 'BC' || Code, QuotePrice = 12, SizeDes = '均码'");
    }
};

// A picked line is imported with what is still open on it, and only if its order is marked by the
// same owner. A red import picks a different set of lines but counts quantities the same way.
TEST_F(InBillPrintsDbTest, ImportTakesTheOpenQuantityAndItsAmounts)
{
    // Open are 10 - 4 = 6 pieces, 6 - 2 = 4 in size 1 and 4 - 2 = 2 in size 2. The amount is 6 x 5
    // = 30 and the quote total 6 x 12 = 72.
    const qlonglong part = addPoLine({"PO1", "M1", "10", "4", {{1, {"6", "2"}}, {2, {"4", "2"}}}, "5", "100"});
    // Nothing received yet: 3 x 8 at 80 percent is 19.2, and 3 x 12 is 36. Having no received
    // quantity keeps this line out of the red import.
    const qlonglong none = addPoLine({"PO1", "M2", "3", "0", {{1, {"3", "0"}}}, "8", "80"});
    // Fully received, so the blue import leaves it out. The red one takes it with quantity 0 and
    // an empty size, not a size of 0.
    const qlonglong done = addPoLine({"PO1", "M2", "2", "2", {{1, {"2", "2"}}}, "8", "0"});
    // Picked below like the others, but PO2 is not marked, so its line must not appear in either
    // result.
    const qlonglong otherOrder = addPoLine({"PO2", "M1", "5", "0", {{1, {"5", "0"}}}, "5", "100"});
    ASSERT_TRUE(BillPickMarks::Replace("PO", {"PO1"}, kDesk1));
    const QString picked = ids({part, none, done, otherOrder});

    struct Case {
        bool red;
        QStringList lines; // MatID/Qty/Size1/Size2/Total/QuoteTotal/PackQty
    };
    const Case cases[] = {
        // Open lines only; the discounted line's amount is that of its quantity.
        {false, {"M1/6/4/2/30/72/1", "M2/3/3//19.2/36/1"}},
        // Only lines with something received, each with its open quantity.
        {true, {"M1/6/4/2/30/72/1", "M2/0///0/0/1"}},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const DataRow& l : InBillPrints::ImportOrderLines(picked, c.red, kDesk1))
            got << QStringList{textOf(l, "MatID"), textOf(l, "Qty"), textOf(l, "Size1"), textOf(l, "Size2"),
                               textOf(l, "Total"), textOf(l, "QuoteTotal"), textOf(l, "PackQty")}
                       .join('/');
        EXPECT_EQ(got, c.lines) << (c.red ? "red" : "blue");
    }

    // One line is enough to check the columns copied over from the order, the goods and the
    // warehouse.
    const QList<DataRow> first = InBillPrints::ImportOrderLines(ids({part}), false, kDesk1);
    ASSERT_EQ(first.size(), 1);
    for (const auto& [column, value] : QList<QPair<const char*, const char*>>{
             {"POID", "PO1"}, {"SOID", "SO9"}, {"Code", "A1"}, {"LocateID", "102"}, {"LocateNM", "二仓"},
             {"Price", "5"}, {"DisCount", "100"}, {"BarCode", "BCA1"}, {"Model", "红"}})
        EXPECT_EQ(textOf(first[0], column), value) << column;

    // Another workstation's marks, and identities that are no numbers, bring nothing.
    EXPECT_TRUE(InBillPrints::ImportOrderLines(picked, false, kDesk2).isEmpty());
    EXPECT_TRUE(InBillPrints::ImportOrderLines(QStringLiteral("0) OR (1=1;"), false, kDesk1).isEmpty());
    EXPECT_TRUE(InBillPrints::ImportOrderLines(QString(), false, kDesk1).isEmpty());
}

TEST_F(InBillPrintsDbTest, OrderHeaderIsTheStoredOrderOrNone)
{
    // The blanks around the number are there on purpose: the look-up has to ignore them.
    const std::optional<DataRow> order = InBillPrints::OrderHeader(" PO1 ");
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(textOf(*order, "ProviderID"), "P01");
    EXPECT_EQ(textOf(*order, "LinkNM"), "王五");
    EXPECT_EQ(textOf(*order, "ShipAddress"), "一号码头");
    EXPECT_FALSE(InBillPrints::OrderHeader("PO9").has_value());
    EXPECT_FALSE(InBillPrints::OrderHeader("").has_value());
}

// By size, one label is queued for each piece of a size; otherwise one for each piece of the
// line's quantity, with the goods' own size description and the plain barcode.
TEST_F(InBillPrintsDbTest, LabelsPerSizeOrPerPiece)
{
    const DataRow line{{"Code", "A1"},     {"KCode", "A1"},   {"Name", "货品A1"}, {"Model", "红"},
                       {"BarCode", "BCA1"}, {"QuotePrice", "12"}, {"Qty", "3"},  {"Size1", "2"},
                       {"Size3", "1"}};
    // Only Qty is cleared and the sizes keep their 2 and 1. No label may come out even by size, so
    // the line's quantity decides first.
    DataRow empty = line;
    empty.insert("Qty", "0");
    struct Case {
        const char* rule;
        bool bySize;
        QList<DataRow> lines;
        QStringList labels; // size/barcode in the queue's order
    };
    // The caption holds several names for one size, separated by bars. These goods have no size
    // group, and the labels below use the last name, A or B.
    ExecuteSQL("UPDATE FormStyle SET FieldDes = 'S|36|A' WHERE lower(FrmID) = 'frmmatsize' AND FieldNM = 'Size1'");
    ExecuteSQL("UPDATE FormStyle SET FieldDes = 'M|37|B' WHERE lower(FrmID) = 'frmmatsize' AND FieldNM = 'Size3'");
    // The size rule decides the barcode's ending: by number, sizes 1 and 3 add 01 and 03; by name
    // they add A and B. Size 2 has no quantity and gives no label.
    const Case cases[] = {
        {"按尺码序号", true, {line}, {"A/BCA101", "A/BCA101", "B/BCA103"}},
        {"按尺码名称", true, {line}, {"A/BCA1A", "A/BCA1A", "B/BCA1B"}},
        {"按尺码序号", false, {line}, {"均码/BCA1", "均码/BCA1", "均码/BCA1"}},
        {"按尺码序号", true, {empty}, {}},
        {"按尺码序号", false, {empty}, {}},
    };
    for (const Case& c : cases) {
        // The rule is read from the global settings during the fill, so it has to be set before
        // it.
        gSettings.OptSizeRule = QString::fromUtf8(c.rule);
        // No clearing between cases: each fill replaces the owner's queue, and the cases with no
        // labels must empty it.
        ASSERT_TRUE(InBillPrints::FillBarcodeQueue(c.lines, c.bySize, kDesk1));
        EXPECT_EQ(queued(kDesk1), c.labels) << c.rule << " bySize " << c.bySize;
    }
    gSettings.OptSizeRule = QStringLiteral("按尺码序号");
    // Filled again because the last case left the queue empty. There is a row for each of the
    // three labels, and each row carries the line's full quantity of 3.
    ASSERT_TRUE(InBillPrints::FillBarcodeQueue({line}, true, kDesk1));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pos_BarCode WHERE Price = 12 AND Qty = 3 AND Name = '货品A1'"), 3);
}

TEST_F(InBillPrintsDbTest, SizeNamesFollowTheStyleSizeGroup)
{
    // Goods of size groups 2, 5 and none; each style's key goods holds the group.
    BillLineFixture::Goods("G2", "C2", {{"KCode", "K2"}, {"BarCode", "B2X"}});
    // This goods has no mmfsize row of its own. It must find group 2 through its key goods G2.
    BillLineFixture::Goods("G2b", "C2b", {{"KCode", "K2"}, {"KeyMatID", "G2"}, {"BarCode", "B2Y"}});
    BillLineFixture::Goods("G5", "C5", {{"KCode", "K5"}, {"BarCode", "B5X"}});
    BillLineFixture::Goods("G0", "C0", {{"KCode", "K0"}, {"BarCode", "B0X"}});
    InsertRow("mmfsize", {{"MatID", "G2"}, {"SizeIndex", "2"}});
    InsertRow("mmfsize", {{"MatID", "G5"}, {"SizeIndex", "5"}});
    // A row without SizeIndex stands for goods that have a size entry but no group.
    InsertRow("mmfsize", {{"MatID", "G0"}});
    struct Case {
        const char* captions;
        const char* code;
        const char* name;
    };
    // Group 2 picks the second name of the caption, 36. Group 5 lies beyond the three names and,
    // like no group, gives the last one, A. An empty caption leaves the name empty but the label
    // is still made.
    const Case cases[] = {
        {"S|36|A", "C2", "36"}, {"S|36|A", "C2b", "36"}, {"S|36|A", "C5", "A"}, {"S|36|A", "C0", "A"}, {"", "C2", ""},
    };
    gSettings.OptSizeRule = QStringLiteral("按尺码序号");
    for (const Case& c : cases) {
        ExecuteSQL("UPDATE FormStyle SET FieldDes = ? WHERE lower(FrmID) = 'frmmatsize' AND FieldNM = 'Size2'",
                   {QString::fromUtf8(c.captions)});
        // The barcode comes from the line and not from the goods: X with size number 02 gives X02,
        // although C2 is stored with B2X.
        const DataRow line{{"Code", c.code}, {"Qty", "1"}, {"Size2", "1"}, {"BarCode", "X"}};
        ASSERT_TRUE(InBillPrints::FillBarcodeQueue({line}, true, kDesk1));
        EXPECT_EQ(queued(kDesk1), QStringList{QString::fromUtf8(c.name) + "/X02"}) << c.captions << " " << c.code;
    }
}

TEST_F(InBillPrintsDbTest, TwoWorkstationsKeepTheirOwnLabels)
{
    gSettings.OptSizeRule = QStringLiteral("按尺码序号");
    const DataRow a{{"Code", "A1"}, {"BarCode", "BA"}, {"Qty", "2"}, {"Size1", "2"}};
    const DataRow b{{"Code", "B2"}, {"BarCode", "BB"}, {"Qty", "1"}, {"Size2", "1"}};
    ASSERT_TRUE(InBillPrints::FillBarcodeQueue({a}, true, kDesk1));
    ASSERT_TRUE(InBillPrints::FillBarcodeQueue({b}, true, kDesk2));
    // A second fill at the first desk replaces only its own queue.
    ASSERT_TRUE(InBillPrints::FillBarcodeQueue({a}, true, kDesk1));
    // This test sets no captions, so the expected names are asked from GoodsRules instead of being
    // written out.
    const QString size1 = GoodsRules::SizeCaption(1, QString()), size2 = GoodsRules::SizeCaption(2, QString());
    // Two labels, not four: the second fill took the place of the first one.
    EXPECT_EQ(queued(kDesk1), (QStringList{size1 + "/BA01", size1 + "/BA01"}));
    EXPECT_EQ(queued(kDesk2), (QStringList{size2 + "/BB02"}));
}

TEST_F(InBillPrintsDbTest, PrintRowsAreTheStoredLinesInLineOrder)
{
    // Both lines are stored at warehouse 101, so the print must show its 7 and leave out the 100
    // at 102. M1 has no stock row and reads as 0.
    InsertRow("Stock", {{"MatID", "M2"}, {"LocateID", "101"}, {"Qty", "7"}});
    InsertRow("Stock", {{"MatID", "M2"}, {"LocateID", "102"}, {"Qty", "100"}});
    struct Case {
        bool red;
        QStringList rows; // 款号/数量/size1/金额/库存数
    };
    // The M2 line is saved first and must be printed first, although its code B2 sorts after A1. A
    // red bill prints with its stored negative amounts, unlike the window's lines, while the stock
    // figure keeps its sign.
    const Case cases[] = {{false, {"B2/2/2/10/7", "A1/3/3/24/0"}}, {true, {"B2/-2/-2/-10/7", "A1/-3/-3/-24/0"}}};
    for (const Case& c : cases) {
        const QString number = save(header(QString()), {line("M2", "2", "5"), line("M1", "3", "8")}, c.red);
        ASSERT_FALSE(number.isEmpty());
        RptDatasetPtr rows = InBillPrints::PrintRows(number);
        ASSERT_TRUE(rows);
        QStringList got;
        for (int r = 0; r < rows->rowCount(); ++r) {
            QStringList cells{rows->value(r, QStringLiteral("款号")).toString()};
            for (const char* f : {"数量", "size1", "金额", "库存数"}) {
                const QString t = rows->value(r, QString::fromUtf8(f)).toString();
                cells << Money::fromString(t).toPlainString(); // no stock reads as 0
            }
            got << cells.join('/');
        }
        EXPECT_EQ(got, c.rows) << (c.red ? "red" : "blue");
        // The bill's header data comes along with the line rows, so it can be read from the first
        // one.
        EXPECT_EQ(rows->value(0, QStringLiteral("单号")).toString().trimmed(), number);
        EXPECT_EQ(rows->value(0, QStringLiteral("供应商名称")).toString(), "甲供应商");
        EXPECT_EQ(rows->value(0, QStringLiteral("进货类型")).toString(), "采购入库");
    }
}

TEST_F(InBillPrintsDbTest, TheDesignAndPrintRightsAreGrantableUnderTheWindow)
{
    const QString tree = LookupFieldValue("FunctionEx", "FunctionID", "InBill", "TreeID").trimmed();
    // With an empty prefix the search below would cover the whole tree and no longer show where
    // the buttons hang.
    ASSERT_FALSE(tree.isEmpty());
    // Each button must exist exactly once below the window's node for the right to be granted
    // there.
    for (const char* button : {"设置", "打印"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FunctionEx WHERE %1 AND Name = ?").arg(LikeSql("TreeID")),
                        {LikePrefixPattern(tree), QString::fromUtf8(button)}),
                  1)
            << button;
}
