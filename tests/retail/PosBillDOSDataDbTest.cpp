// The cashier screen's look-ups and scan on the delivered rows: goods by
// code, mnemonic, barcode, alias and split barcode; deposits; the shop's
// stock of the size; members, gifts and the member price; the salesman, out
// type and cashier; the workstation settings. Then the save of a sale: pay
// rows, card debits and vouchers, header and lines, numbers, the posting and
// the automatic split.

#include "AccountSets.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "ForcedContention.h"
#include "OutBillPosFixture.h"
#include "Globals.h"
#include "GoodsRules.h"
#include "Money.h"
#include "PosBillDOSData.h"
#include "Registry.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TableChecksum.h"
#include "TestDb.h"

#include <QSqlQuery>

namespace {

Money posMoney(const char* text)
{
    return Money::fromString(QString::fromLatin1(text));
}

void posRow(const char* table, const QVariantMap& values)
{
    InsertRow(QString::fromLatin1(table), values);
}

} // namespace

// Fills a small shop for the scans: two goods, two warehouses and stock in chosen sizes. The tests
// below count on these texts, prices and quantities, so a change here shifts their expected
// values.
class PosBillDOSDataDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        // The scan depends on these settings, so they are fixed here and a test that needs another
        // value sets it itself.
        gSettings.OptBarcodeID = false;
        gSettings.OptBarColorFix = false;
        gSettings.OptBarColor = 4;
        // The last two characters of a split barcode are the size and, with sizes by serial, 03
        // means the third size column: 770203 is goods 7702 in Size3.
        gSettings.OptBarSize = 2;
        gSettings.OptSizeRule = GoodsRules::kSizeBySerial;
        gSettings.OptSizeWidth = 15;
        gSettings.OptCustDiscount = false;
        // A100 has a tag price of 200 and sells at 180. B200 has a tag price of 0, the case in
        // which no discount can be worked out.
        goods("000101", "A100", "CS", "6901", "200", "180");
        goods("000102", "B200", "KZ", "7702", "0", "50");
        posRow("Locate", {{"LocateID", "10101"}, {"TreeID", "10101"}, {"Name", "一店"}});
        posRow("Locate", {{"LocateID", "102"}, {"TreeID", "102"}, {"Name", "二店"}});
        // A sale in shop 101 counts the stock of its subtree: 5 in 101 and 2 in 10101 make the 7
        // expected below, and the 9 in 102 stay out.
        stock("000101", "101", 5, 1);
        stock("000101", "10101", 2, 1);
        stock("000101", "102", 9, 1);
        stock("000102", "101", 4, 3);
    }
    static void goods(const char* matId, const char* code, const char* pydm, const char* barcode, const char* quote,
                      const char* retail)
    {
        posRow("MMF", {{"MatID", matId}, {"Code", code}, {"KCode", code}, {"KeyMatID", matId}, {"Name", "货品"},
                       {"Model", "红"}, {"Unit", "件"}, {"PYDM", pydm}, {"BarCode", barcode},
                       {"QuotePrice", posMoney(quote).toVariant()}, {"RetailPrice", posMoney(retail).toVariant()}});
    }
    static void stock(const char* matId, const char* locate, int qty, int sizeColumn)
    {
        // The size column is named by its number, so the whole quantity lies in one size and
        // agrees with Qty.
        posRow("Stock", {{"MatID", matId}, {"LocateID", locate}, {"Qty", qty},
                         {QStringLiteral("Size%1").arg(sizeColumn), qty}});
    }
};

TEST_F(PosBillDOSDataDbTest, GoodsEntryByCodeMnemonicBarcodeAliasAndSplit)
{
    using R = PosBillDOSData::ScanResult;
    // An alias row leads from the text that is typed, BarCode, to the code it is completed to,
    // NewBarCode.
    posRow("mmfbarcode", {{"BarCode", "OLD-1"}, {"NewBarCode", "A100"}});
    struct Case {
        const char* text;
        R::Kind kind;
        const char* code;
        const char* sizeField;
        const char* locateQty;
    };
    const Case cases[] = {
        {"A1", R::Added, "A100", "Size1", "7"},     // code prefix; the shop's subtree, not 102
        {"cs", R::Added, "A100", "Size1", "7"},     // mnemonic
        {"690", R::Added, "A100", "Size1", "7"},    // barcode prefix
        {"OLD-1", R::Added, "A100", "Size1", "7"},  // alias
        {"770203", R::Added, "B200", "Size3", "4"}, // split barcode: goods 7702, size 03
        {"ZZZZ", R::BadBarcode, "", "", ""},        // no goods, size part no number
        {"990203", R::Pick, "", "", ""},            // split, but no goods 9902: the picker decides
        {"%", R::BadBarcode, "", "", ""},           // a typed wildcard matches itself
        {"", R::Empty, "", "", ""},
    };
    for (const Case& c : cases) {
        PosSale sale;
        const R r = PosBillDOSData::Scan(sale, QString::fromLatin1(c.text), Money::fromInt(1), QStringLiteral("101"));
        EXPECT_EQ(r.kind, c.kind) << c.text;
        // A scan that does not end as Added must leave the sale without a new line, so that the
        // cashier can pick or type again from the same state.
        if (c.kind != R::Added) {
            EXPECT_TRUE(sale.Lines.isEmpty()) << c.text;
            continue;
        }
        ASSERT_EQ(sale.Lines.size(), 1) << c.text;
        const PosLine& l = sale.Lines[0];
        EXPECT_EQ(l.Code, c.code) << c.text;
        EXPECT_EQ(l.SizeField, c.sizeField) << c.text;
        EXPECT_EQ(l.LocateQty, posMoney(c.locateQty)) << c.text;
        EXPECT_EQ(l.Unit, "件");
        EXPECT_EQ(l.Model, "红");
    }

    // Size1 by a unique match has no caption; a split size takes its caption.
    PosSale sale;
    // Two pieces returned at 180 give a Total of -360. The discount figure is 180 of 200, so 90;
    // the sign of the quantity does not reach the price or the discount.
    PosBillDOSData::Scan(sale, "A100", Money::fromInt(-2), "101");
    EXPECT_EQ(sale.Lines[0].Size, "");
    EXPECT_EQ(sale.Lines[0].Qty, Money::fromInt(-2));
    EXPECT_EQ(sale.Lines[0].Total, posMoney("-360"));
    EXPECT_EQ(sale.Lines[0].Price, posMoney("180"));
    EXPECT_EQ(sale.Lines[0].DisCount, posMoney("90"));
    PosBillDOSData::Scan(sale, "770203", Money::fromInt(1), "101");
    // The line holds the caption in upper case, so the expected text is raised as well.
    EXPECT_EQ(sale.Lines[1].Size, GoodsRules::SizeCaption(3, "1").toUpper());
    EXPECT_EQ(sale.Lines[1].DisCount, Money::fromInt(100)); // no tag price

    // Two goods start with the text: the picker gets it.
    goods("000103", "A200", "", "", "10", "10");
    const R pick = PosBillDOSData::Scan(sale, "A", Money::fromInt(1), "101");
    EXPECT_EQ(pick.kind, R::Pick);
    EXPECT_EQ(pick.filter, "A");
    // The picker's choice comes back through AddGoodsLine with a full code. A code without goods
    // is reported as NoGoods.
    const R picked = PosBillDOSData::AddGoodsLine(sale, "A200", Money::fromInt(1), QString(), QString(), "101");
    EXPECT_EQ(picked.kind, R::Added);
    EXPECT_EQ(sale.Lines.last().Code, "A200");
    EXPECT_EQ(PosBillDOSData::AddGoodsLine(sale, "NONE", Money::fromInt(1), QString(), QString(), "101").kind, R::NoGoods);
}

// A text that splits is completed together with its goods part; what the
// whole text matches still comes first, and many goods-part matches do not hide it.
TEST_F(PosBillDOSDataDbTest, SplitTextCompletesWholeTextFirst)
{
    using R = PosBillDOSData::ScanResult;
    goods("000201", "C300", "Q880203Q", "", "10", "10"); // mnemonic holds the whole text 880203
    goods("000202", "D400", "", "8802", "10", "10");     // barcode is its goods part
    // Six barcodes share the goods part 5501, and each is the whole barcode of one goods as well.
    // The QByteArray is a temporary that lives until the end of the full expression, so the
    // pointer taken from it stays valid during the call.
    for (const char* barcode : {"550101", "550102", "550103", "550104", "550105", "550106"})
        goods(barcode, QByteArray("E").append(barcode).constData(), "", barcode, "10", "10");
    // Both barcodes begin with 6601, the goods part of 660103, and neither matches the whole text,
    // so two candidates remain.
    goods("000203", "F500", "", "66019", "10", "10");
    goods("000204", "F501", "", "66018", "10", "10");
    struct Case {
        const char* text;
        R::Kind kind;
        const char* code;      // the line's goods when added
        const char* sizeField; // or the picker's filter
    };
    const Case cases[] = {
        {"880203", R::Added, "C300", "Size1"},   // whole text by mnemonic, not goods part 8802
        {"550103", R::Added, "E550103", "Size1"}, // whole barcode among six goods-part matches
        {"550107", R::Pick, "", "5501"},         // six goods-part matches: the picker
        {"660103", R::Pick, "", "6601"},         // two goods-part matches
        {"770203", R::Added, "B200", "Size3"},   // goods part only
    };
    for (const Case& c : cases) {
        PosSale sale;
        const R r = PosBillDOSData::Scan(sale, QString::fromLatin1(c.text), Money::fromInt(1), QStringLiteral("101"));
        EXPECT_EQ(r.kind, c.kind) << c.text;
        // With split set, the filter is the goods part and not the typed text: 550107 opens the
        // picker on 5501, which lists the six goods.
        if (c.kind == R::Pick) {
            EXPECT_TRUE(r.split) << c.text;
            EXPECT_EQ(r.filter, c.sizeField) << c.text;
            continue;
        }
        ASSERT_EQ(sale.Lines.size(), 1) << c.text;
        EXPECT_EQ(sale.Lines[0].Code, c.code) << c.text;
        EXPECT_EQ(sale.Lines[0].SizeField, c.sizeField) << c.text;
    }
}

// The mnemonic search runs only while some mnemonic is long enough to hold
// the text, counted in characters: one exactly as long still matches, also
// when its characters take two UTF-16 units each.
TEST_F(PosBillDOSDataDbTest, MnemonicMatchesNeedALongEnoughMnemonic)
{
    struct Case {
        const char* text;
        int count;
        const char* first;
    };
    // CompleteCode works on its argument. For one match it returns 1 and replaces the text with
    // the code of the goods; for no match it returns -1 here and leaves the text as typed.
    auto check = [](std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            QString code = QString::fromUtf8(c.text);
            EXPECT_EQ(PosBillDOSData::CompleteCode(code), c.count) << c.text;
            EXPECT_EQ(code, QString::fromUtf8(c.first)) << c.text;
        }
    };
    // Three of these characters have a QString size of 6. Comparing that size with a mnemonic
    // length of 3 characters would skip the search and lose the match. Four of them are longer
    // than the longest mnemonic and find nothing.
    goods("000301", "H100", "𠮷𠮷𠮷", "", "10", "10");
    check({{"𠮷𠮷𠮷", 1, "H100"}, {"𠮷𠮷𠮷𠮷", -1, "𠮷𠮷𠮷𠮷"}});
    goods("000302", "H200", "LONGMNEMO", "", "10", "10");
    // Nine characters are now the longest. GMNEM is found inside the mnemonic, LONGMNEMOX with ten
    // cannot be, and the short cs is still found whatever its letter case.
    check({{"longmnemo", 1, "H200"}, {"GMNEM", 1, "H200"}, {"LONGMNEMOX", -1, "LONGMNEMOX"}, {"cs", 1, "A100"}});
}

// A sale reads the longest mnemonic once: a text longer than every mnemonic
// is completed by code and barcode alone, and a mnemonic saved meanwhile
// counts from the next sale, as the sale's other once-read look-ups do.
TEST_F(PosBillDOSDataDbTest, ASaleSearchesMnemonicsAsLongAsItsLongest)
{
    using R = PosBillDOSData::ScanResult;
    const auto scan = [](PosSale& sale, const char* text) {
        return PosBillDOSData::Scan(sale, QString::fromLatin1(text), Money::fromInt(1), QStringLiteral("101"));
    };
    PosSale sale;
    EXPECT_EQ(scan(sale, "A100").kind, R::Added); // longer than "CS" and "KZ": by its code
    EXPECT_EQ(scan(sale, "6901").kind, R::Added); // by its barcode
    EXPECT_EQ(scan(sale, "kz").kind, R::Added);   // as long as the longest: by its mnemonic
    // Saved after this sale has taken 2 as its longest mnemonic. The five characters of shirt are
    // therefore not searched among the mnemonics, and rt is no size number, which leaves
    // BadBarcode. NewBill drops the remembered length, so the next scan finds XIAOSHIRT.
    goods("000104", "C300", "XIAOSHIRT", "", "10", "10");
    EXPECT_EQ(scan(sale, "shirt").kind, R::BadBarcode);
    sale.NewBill();
    ASSERT_EQ(scan(sale, "shirt").kind, R::Added);
    EXPECT_EQ(sale.Lines.last().Code, "C300");
    // Without a sale the longest mnemonic is read with the completion.
    goods("000105", "C400", "LONGERSHIRT", "", "10", "10");
    QString code = QStringLiteral("gershirt");
    EXPECT_EQ(PosBillDOSData::CompleteCode(code), 1);
    EXPECT_EQ(code, "C400");
}

// A sale begun (the window opens or clears) has read its look-ups: a size
// caption and a longest mnemonic saved after it count from the next sale, as
// they do once its first scan has read them, and the beginning adds no line.
TEST_F(PosBillDOSDataDbTest, ABegunSaleHasReadItsLookUps)
{
    using R = PosBillDOSData::ScanResult;
    const auto scan = [](PosSale& sale, const char* text) {
        return PosBillDOSData::Scan(sale, QString::fromLatin1(text), Money::fromInt(1), QStringLiteral("10101"));
    };
    // Kept for comparison, because the row is changed after BeginSale and the begun sale has to go
    // on showing the old caption.
    const QString caption = GoodsRules::SizeCaption(3, "1");
    PosSale sale;
    PosBillDOSData::BeginSale(sale, QStringLiteral("10101"));
    EXPECT_TRUE(sale.Lines.isEmpty());
    ExecuteSQL("UPDATE FormStyle SET FieldDes = 'XXL' WHERE FrmID = 'FrmMatSize' AND FieldNM = 'Size3'");
    goods("000104", "C300", "XIAOSHIRT", "", "10", "10");
    ASSERT_EQ(scan(sale, "770203").kind, R::Added);
    EXPECT_EQ(sale.Lines[0].Size, caption.toUpper());
    EXPECT_EQ(scan(sale, "shirt").kind, R::BadBarcode);
    ASSERT_EQ(scan(sale, "A100").kind, R::Added);
    EXPECT_EQ(sale.Lines.last().LocateQty, posMoney("2")); // the shop's own stock

    // NewBill empties the lines and forgets the look-ups, and BeginSale reads them again. The two
    // lines counted at the end belong to the new bill alone.
    sale.NewBill();
    PosBillDOSData::BeginSale(sale, QStringLiteral("10101"));
    ASSERT_EQ(scan(sale, "770203").kind, R::Added);
    EXPECT_EQ(sale.Lines[0].Size, "XXL");
    EXPECT_EQ(scan(sale, "shirt").kind, R::Added);
    EXPECT_EQ(sale.Lines.size(), 2);
}

// A split barcode's goods row comes with its completion: a code two goods
// rows share is still one match, and its line carries the shop's stock.
TEST_F(PosBillDOSDataDbTest, ASplitBarcodeOfASharedCodeIsOneMatch)
{
    using R = PosBillDOSData::ScanResult;
    // Both rows have the same code and barcode and hold 3 pieces in Size2. The scan has to end as
    // Added and not as Pick, and the line shows 3, the stock of one goods row, not the sum of 6.
    goods("000201", "D400", "", "8803", "20", "20");
    goods("000202", "D400", "", "8803", "20", "20");
    stock("000201", "101", 3, 2);
    stock("000202", "101", 3, 2);
    PosSale sale;
    const R r = PosBillDOSData::Scan(sale, QStringLiteral("880302"), Money::fromInt(1), QStringLiteral("101"));
    ASSERT_EQ(r.kind, R::Added);
    ASSERT_EQ(sale.Lines.size(), 1);
    EXPECT_EQ(sale.Lines[0].Code, "D400");
    EXPECT_EQ(sale.Lines[0].SizeField, "Size2");
    EXPECT_EQ(sale.Lines[0].LocateQty, posMoney("3"));
}

TEST_F(PosBillDOSDataDbTest, DepositLinesCarryTheDeliveredGoods)
{
    using R = PosBillDOSData::ScanResult;
    const QString dj = PosBillDOSData::DepositMatID();
    // The look-ups and line checks below use this key, so an empty one ends the test here.
    ASSERT_FALSE(dj.isEmpty());
    EXPECT_EQ(LookupFieldValue("MMF", "MatID", dj, "Name"), "订金");
    EXPECT_EQ(LookupFieldValue("MMF", "MatID", dj, "Unit"), "元");

    PosSale sale;
    // DJ, a slash and an amount book a deposit in either letter case, and a leading minus books it
    // back with quantity -1. The 3 passed as quantity is ignored, the amount becomes the line
    // total, and DJ50 without the slash is refused without adding a line.
    EXPECT_EQ(PosBillDOSData::Scan(sale, "DJ/50", Money::fromInt(3), "101").kind, R::Deposit);
    EXPECT_EQ(PosBillDOSData::Scan(sale, "-dj/50", Money::fromInt(3), "101").kind, R::Deposit);
    EXPECT_EQ(PosBillDOSData::Scan(sale, "DJ50", Money::fromInt(1), "101").kind, R::NoDeposit);
    ASSERT_EQ(sale.Lines.size(), 2);
    EXPECT_EQ(sale.Lines[0].Code, "Dj");
    EXPECT_EQ(sale.Lines[0].MatID, dj);
    EXPECT_EQ(sale.Lines[0].Qty, Money::fromInt(1)); // the quantity field does not count
    EXPECT_EQ(sale.Lines[0].Total, posMoney("50"));
    EXPECT_EQ(sale.Lines[1].Qty, Money::fromInt(-1));
    EXPECT_EQ(sale.Lines[1].Total, posMoney("-50"));
}

TEST_F(PosBillDOSDataDbTest, MembersGiftsAndTheMemberPrice)
{
    posRow("Customer", {{"CustomerID", "V0001"}, {"Name", "张三丰"}, {"PYDM", "ZSF"}, {"Tel", "13800000000"},
                        {"VipNumber", "C9"}, {"DisCount", posMoney("85").toVariant()}});
    posRow("Customer", {{"CustomerID", "V0002"}, {"Name", "李四"}, {"PYDM", "LS"}});
    struct Case {
        const char* text;
        int count;
        const char* id;
    };
    // The first five cases go through one field each: number, part of the name, mnemonic,
    // telephone and card number. V000 fits two members and the text becomes the number of the
    // first. Without a match the text stays as typed, also for a percent sign, which is no
    // wildcard here.
    const Case cases[] = {{"V0001", 1, "V0001"}, {"三丰", 1, "V0001"}, {"zsf", 1, "V0001"}, {"13800000000", 1, "V0001"},
                          {"C9", 1, "V0001"},    {"V000", 2, "V0001"}, {"王", 0, "王"},      {"%", 0, "%"}};
    for (const Case& c : cases) {
        QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(PosBillDOSData::FindMember(t), c.count) << c.text;
        EXPECT_EQ(t, QString::fromUtf8(c.id)) << c.text;
    }
    const auto m = PosBillDOSData::ReadMember("V0001");
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->Name, "张三丰");
    EXPECT_EQ(m->Discount, "85");
    // A discount that is not set reads as an empty text, which keeps it apart from a stored 0.
    EXPECT_EQ(PosBillDOSData::ReadMember("V0002")->Discount, "");
    EXPECT_FALSE(PosBillDOSData::ReadMember("NOBODY").has_value());

    posRow("POS_Gift", {{"GiftID", "001"}, {"Name", "雨伞"}, {"ConsumeTotal", 100}});
    posRow("POS_Gift", {{"GiftID", "002"}, {"Name", "水杯"}, {"ConsumeTotal", 300}});
    posRow("POS_Gift", {{"GiftID", "003"}, {"Name", "过期"}, {"ConsumeTotal", 50}, {"EndDate", "2020-01-01"}});
    // 350 is enough for the gift at 100 and the one at 300, and the one at 100 is returned. The
    // gift at 50 ended on 2020-01-01, so 99 reaches it for the date in 2019 but not for the one in
    // 2024.
    EXPECT_EQ(PosBillDOSData::ReachableGift(posMoney("350"), "2024-05-01"), "雨伞");
    EXPECT_EQ(PosBillDOSData::ReachableGift(posMoney("99"), "2024-05-01"), "");
    EXPECT_EQ(PosBillDOSData::ReachableGift(posMoney("99"), "2019-05-01"), "过期");

    // Member discount 85 on a tag price of 200; a goods without tag price keeps its price.
    gSettings.OptCustDiscount = true;
    // 85 percent of the tag price 200 is 170. Taken from the retail price of 180 it would be 153,
    // so the expected price also shows which price the discount starts from.
    PosSale sale;
    sale.VipDiscount = m->Discount;
    PosBillDOSData::Scan(sale, "A100", Money::fromInt(1), "101");
    PosBillDOSData::Scan(sale, "B200", Money::fromInt(1), "101");
    EXPECT_EQ(sale.Lines[0].Price.toString(2), "170.00");
    EXPECT_EQ(sale.Lines[0].DisCount.toString(2), "85.00");
    EXPECT_EQ(sale.Lines[1].Price, posMoney("50"));
    EXPECT_EQ(sale.Lines[1].DisCount, Money::fromInt(100));
}

TEST_F(PosBillDOSDataDbTest, SalesmanOutTypeCashierAndShop)
{
    posRow("Personnel", {{"PersonnelID", "P01"}, {"Name", "王五"}});
    // The text may be the number or the name, and both give the name. A percent sign is not a
    // wildcard, so P0% finds nobody.
    EXPECT_EQ(PosBillDOSData::SalerName("P01"), "王五");
    EXPECT_EQ(PosBillDOSData::SalerName("王五"), "王五");
    EXPECT_EQ(PosBillDOSData::SalerName("P0%"), "");

    // The stored out type has no row of its own, so the answer falls back to 1. Once 105 exists
    // and is set, it is used.
    ExecuteSQL("UPDATE SoftUserMsg SET PosOutTypeID = 'NOPE' WHERE SoftUserID = '000'");
    EXPECT_EQ(PosBillDOSData::PosOutType(), "1");
    posRow("OutType", {{"OutTypeID", "105"}, {"TreeID", "105"}, {"Name", "零售"}});
    ExecuteSQL("UPDATE SoftUserMsg SET PosOutTypeID = '105' WHERE SoftUserID = '000'");
    EXPECT_EQ(PosBillDOSData::PosOutType(), "105");
    EXPECT_EQ(PosBillDOSData::OutTypeName("105"), "零售");

    // A user without a stored limit counts as 100 and not as 0.
    ExecuteSQL("UPDATE Usr SET Discount = NULL");
    EXPECT_EQ(PosBillDOSData::UserMaxDiscount("000"), Money::fromInt(100));
    ExecuteSQL("UPDATE Usr SET Discount = 80 WHERE UsrID = '000'");
    EXPECT_EQ(PosBillDOSData::UserMaxDiscount("000"), Money::fromInt(80));
    EXPECT_EQ(PosBillDOSData::LocateName("10101"), "一店");
}

TEST_F(PosBillDOSDataDbTest, WorkstationSettings)
{
    // The caption is part of the registry path built below, so the test writes under a key of its
    // own.
    const QString caption = QStringLiteral("POS前台测试");
    using namespace PosBillDOSData;
    // A fresh workstation: only "收款后自动新单", empty positions.
    PosSettings s = LoadSettings(caption);
    EXPECT_TRUE(s.NewAfterPay);
    EXPECT_FALSE(s.OpenDrawer || s.PrintReceipt || s.DosPrinter || s.AutoPost || s.MinusDeletes || s.AutoSplit ||
                 s.CodeHasSize || s.BarcodeHasSize || s.LastTwoAreSize || s.FirstSize);
    EXPECT_TRUE(s.SizeStart.isEmpty() && s.SizeEnd.isEmpty());

    s.NewAfterPay = false;
    s.AutoPost = true;
    s.SizeStart = QStringLiteral("8");
    SaveSettings(caption, s);
    const QString key = gSettings.FormFormatRegPath + caption + "AutoSetUp";
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "收款后自动新单"), "0");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "自动入帐"), "1");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "条码开始位"), "8");
    // Eleven switches and two positions: the save writes the settings left at their defaults too.
    EXPECT_EQ(RegValueNames(RegRoot::CurrentUser, key).size(), 13);
    const PosSettings again = LoadSettings(caption);
    // Even with 0 stored for 收款后自动新单, loading gives true, while 自动入帐 and the start position come
    // back as saved.
    EXPECT_TRUE(again.NewAfterPay);
    EXPECT_TRUE(again.AutoPost);
    EXPECT_EQ(again.SizeStart, "8");

    struct Port {
        const char* stored;
        const char* shown;
    };
    // The stored text is a bare number. An empty text, x and 7 all show as COM1, so what is
    // displayed stays a port name even when the stored value is unusable.
    for (const Port& p : {Port{"", "COM1"}, Port{"3", "COM3"}, Port{"7", "COM1"}, Port{"x", "COM1"}}) {
        RegWriteString(RegRoot::CurrentUser, WorkstationSettingsKey() + "\\COM", "COM", p.stored);
        EXPECT_EQ(DisplayPort(), p.shown) << p.stored;
    }
    // A blank till number reads as 100, and blanks around a stored number are cut off.
    RegWriteString(RegRoot::CurrentUser, WorkstationSettingsKey(), "收银机号", "");
    EXPECT_EQ(TillNumber(), "100");
    RegWriteString(RegRoot::CurrentUser, WorkstationSettingsKey(), "收银机号", " 12 ");
    EXPECT_EQ(TillNumber(), "12");
    EXPECT_EQ(DrawerDevice(), "/dev/lp0");
    SetDrawerDevice("/tmp/drawer");
    EXPECT_EQ(DrawerDevice(), "/tmp/drawer");
    // Clears the path so that /tmp/drawer does not stay set after this test.
    SetDrawerDevice("");
}

// ---- saving a sale: pay rows, card debit, vouchers, header and lines,
// numbering, the posting and the automatic split.

class PosSaleSaveDbTest : public OutBillPosFixture {
protected:
    void SetUp() override
    {
        OutBillPosFixture::SetUp();
        if (IsSkipped())
            return;
        // Five pieces cover the sales of one piece and fall one short of the six in the test of a
        // failed posting.
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 5}, {"Size1", 5}});
        ExecuteSQL("UPDATE Customer SET VipTotal = 100, VipNumber = 'K100' WHERE CustomerID = 'V01'");
        // The wide period keeps the voucher valid on whatever day the test runs.
        InsertRow("CashPaper", {{"CashPaperID", "Q1"}, {"TOtal", 50}, {"begindate", "2000-01-01"},
                                {"enddate", "2999-12-31"}});
        // A fixed date makes the bill numbers predictable: the expected numbers carry it as
        // 261213.
        header.FillDate = QStringLiteral("2026-12-13");
        header.Saler = QStringLiteral("王五");
        header.TabNM = QStringLiteral("收银机号:100");
        header.OutTypeID = QStringLiteral("1");
    }
    // A sale of one line of A1 in Size1 at price (quantity qty).
    void sell(const char* price, int qty = 1)
    {
        PosLine l;
        l.Code = "A1";
        l.MatID = "M1";
        l.Model = "红";
        l.Size = "S";
        l.SizeField = "Size1";
        l.Qty = Money::fromInt(qty);
        l.QuotePrice = Money::fromInt(50);
        l.RetailPrice = Money::fromInt(60);
        l.Price = posMoney(price);
        l.DisCount = Money::fromInt(100);
        // The total takes the sign of the quantity, so one piece returned at 86 gives -86.
        l.Total = l.Price * l.Qty;
        // The line is added to those already there, so a test that wants a sale of one line clears
        // sale.Lines first.
        sale.Lines << l;
        // Taken after the line is in, because the header total has to agree with the lines that
        // are saved with it.
        header.OutTotal = sale.Totals().total;
    }
    static PosBillDOSData::Payment paid(const char* type, const char* received, const char* change,
                                        const char* voucher = "0", const char* ids = "")
    {
        // PayRows stays empty, which stands for a payment through the single box. Tests with
        // several pay types fill it themselves.
        PosBillDOSData::Payment p;
        p.PayTypeName = QString::fromUtf8(type);
        p.PayReceived = posMoney(received);
        p.PayChange = posMoney(change);
        p.PayVoucherTotal = posMoney(voucher);
        p.PayVoucherIds = QString::fromLatin1(ids);
        return p;
    }
    static QStringList payRows(const QString& number)
    {
        QStringList rows;
        ReadPrepared("SELECT PayTypeID, Total FROM MatOutPayType WHERE MatIOID = ?", {number}, [&](QSqlQuery& q) {
            while (q.next())
                rows << FieldText(q, 0) + "=" + Money::fromVariant(q.value(1)).toString(2);
        });
        // The query asks for no order, so the rows are sorted here and the expected lists are
        // written in that order.
        rows.sort();
        return rows;
    }
    static int rows(const char* table)
    {
        return SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt();
    }
    static Money balance() { return Money::fromString(LookupFieldValue("Customer", "CustomerID", "V01", "VipTotal")); }

    PosSale sale;
    PosBillDOSData::SaleHeader header;
};

TEST_F(PosSaleSaveDbTest, PayRowsHeaderAndLines)
{
    struct Case {
        const char* price;
        PosBillDOSData::Payment pay;
        QStringList rows;
        const char* receiveTotal;
    };
    // Cash of 100 for a sale of 86 is stored as two rows, the full 100 and the change of 14, and
    // ReceiveTotal is the difference. In the second case the 90 received includes the voucher's
    // 50, so 90 - 50 = 40 remain as cash.
    const Case cases[] = {
        {"86", paid("现金", "100", "14"), {"找赎=14.00", "现金=100.00"}, "86"},
        {"90", paid("现金", "90", "0", "50", "Q1"), {"现金=40.00", "现金券=50.00"}, "90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        sale.Lines.clear();
        sell(c.price);
        QString number;
        ASSERT_TRUE(PosBillDOSData::SaveBill(sale, header, c.pay, number)) << qPrintable(msgs.last());
        // The sale no longer counts as new after the save, yet the next SaveBill still writes a
        // bill of its own with the next number.
        EXPECT_FALSE(sale.IsNewBill);
        EXPECT_EQ(payRows(number), c.rows);
        // One empty entry for each selected column.
        QStringList h{8, QString()};
        SQLFirstValues("SELECT ReceiveTotal, CashPaperTotal, State, IsPos, CustomerID, IsOrder, LocateID, EditDate "
                       "FROM MatOut WHERE MatIOID = ?",
                       {number}, h);
        EXPECT_EQ(Money::fromString(h[0]), posMoney(c.receiveTotal));
        // Stays zero for the voucher sale too: its 50 is held in the pay rows, from which the bill
        // list works out its own sum.
        EXPECT_EQ(Money::fromString(h[1]), Money());
        // A sale without a member is stored under customer 000, and it stays unposted because
        // SaveBill was not asked to post.
        EXPECT_EQ(h.mid(2, 5), (QStringList{"未审核", "√", "000", "1", "101"}));
        EXPECT_TRUE(h[7].startsWith("2026-12-13  ")) << qPrintable(h[7]);
    }
    // The second sale spent Q1, so the voucher points to number 0002. UsedDate is the day of the
    // run and not the date of the bill.
    QStringList voucher{3, QString()};
    SQLFirstValues("SELECT IsUsed, MatIoID, UsedDate FROM CashPaper WHERE CashPaperID = 'Q1'", {}, voucher);
    EXPECT_EQ(voucher[0], "1");
    EXPECT_EQ(voucher[1], "A101-2612130002");
    EXPECT_EQ(voucher[2], QDate::currentDate().toString("yyyy-MM-dd"));

    // A return line: negative quantity and amount, pack -1, its size row.
    sale.Lines.clear();
    sell("86", -1);
    QString number;
    ASSERT_TRUE(PosBillDOSData::SaveBill(sale, header, paid("现金", "-86", "0"), number));
    QStringList l{5, QString()};
    SQLFirstValues("SELECT PackQty, Qty, Total, Size1, SaleQtyRate FROM MatOutList WHERE MatIOID = ?", {number}, l);
    EXPECT_EQ(Money::fromString(l[0]), Money::fromInt(-1));
    EXPECT_EQ(Money::fromString(l[1]), Money::fromInt(-1));
    EXPECT_EQ(Money::fromString(l[2]), Money::fromInt(-86));
    EXPECT_EQ(Money::fromString(l[3]), Money::fromInt(-1));
    EXPECT_EQ(Money::fromString(l[4]), Money::fromInt(1));
    EXPECT_TRUE(SQLHasRows("SELECT MatIOID FROM MatoutListSize WHERE MatIOID = ?", {number}));
}

TEST_F(PosSaleSaveDbTest, NumbersByShopAndDayOnTwoSessions)
{
    // The shop leads the number, and shop and day together have their own counter starting at
    // 0001.
    header.LocateID = "102";
    sell("10");
    QString first, second, third;
    ASSERT_TRUE(PosBillDOSData::SaveBill(sale, header, paid("现金", "10", "0"), first));
    ASSERT_TRUE(PosBillDOSData::SaveBill(sale, header, paid("现金", "10", "0"), second));
    EXPECT_EQ(first, "A102-2612130001");
    EXPECT_EQ(second, "A102-2612130002");
    auto other = TestDb::OpenSecondSession();
    ASSERT_TRUE(other);
    {
        // While the scope lives, the save runs on the second session. Going on to 0003 shows that
        // the counter comes from the database and is not kept by a session.
        DbScope scope(other.get());
        ASSERT_TRUE(PosBillDOSData::SaveBill(sale, header, paid("现金", "10", "0"), third));
    }
    EXPECT_EQ(third, "A102-2612130003");
}

TEST_F(PosSaleSaveDbTest, PostingAtOnceLowersTheShopsStock)
{
    sell("86");
    QString number;
    ASSERT_TRUE(PosBillDOSData::SaveBill(sale, header, paid("现金", "86", "0"), number));
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", number, "State"), "未审核");
    // Saving alone leaves the stock at 5; the posting lowers it by the one piece sold.
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT Qty FROM Stock WHERE MatID = 'M1'")), Money::fromInt(5));
    EXPECT_TRUE(PosBillDOSData::PostSale(number)) << qPrintable(msgs.last());
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", number, "State"), "已入帐");
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT Qty FROM Stock WHERE MatID = 'M1'")), Money::fromInt(4));
}

TEST_F(PosSaleSaveDbTest, OtherTillsInTheWayToTheLastAreToldInOneSentence)
{
    sell("86");
    QString number;
    ASSERT_TRUE(PosBillDOSData::SaveBill(sale, header, paid("现金", "86", "0"), number));
    const QStringList tables{"MatOut", "MatOutList", "MatOutPayType", "Stock"};
    // Taken once the sale is saved but not posted. Both failed attempts below have to leave the
    // tables exactly in this state.
    const QStringList saved = TableChecksums(tables);
    msgs.clear();
    {
        // The contention lasts as long as this object, so no attempt inside the block can get
        // through and PostSale has to give up. Leaving the block ends it, before the checks read
        // the tables.
        ForcedContention contention(QStringLiteral("Stock"), ForcedContention::Always);
        EXPECT_FALSE(PosBillDOSData::PostSale(number));
    }
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_TRUE(ForcedContention::IsContentionSentence(msgs.last())) << qPrintable(msgs.last());
    EXPECT_EQ(TableChecksums(tables), saved);
    // The sale saved and posted in one unit: told once, nothing kept, the number given back.
    msgs.clear();
    QString another;
    {
        ForcedContention contention(QStringLiteral("Stock"), ForcedContention::Always);
        EXPECT_FALSE(PosBillDOSData::SaveBill(sale, header, paid("现金", "86", "0"), another, nullptr, true));
    }
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), kSaveContentionMessage);
    EXPECT_TRUE(another.isEmpty());
    EXPECT_EQ(TableChecksums(tables), saved);
    // Once the other tills are done the sale posts.
    EXPECT_TRUE(PosBillDOSData::PostSale(number)) << qPrintable(msgs.last());
}

TEST_F(PosSaleSaveDbTest, ASaleWhosePostingFailsKeepsNothingAndCanBePaidAgain)
{
    gSettings.OptAllowNegativeStock = false;
    // Six A1 against a stock of five, paid by card and voucher.
    sell("10", 6);
    sale.CustomerID = QStringLiteral("V01");
    // Six pieces at 10 make 60: the voucher pays 50 and the card the remaining 10. The rows added
    // below decide the debit, so the card ends at 90 and not at 40.
    PosBillDOSData::Payment pay = paid("储值卡", "60", "0", "50", "Q1");
    pay.PayRows = QList<PosReceiveDOSData::PayRow>{{"MEMORYCARD", "储值卡", posMoney("10")},
                                                  {"CASHPAPER", "现金券", posMoney("50")}};
    // These tables cover the bill, the card, the voucher and the stock. A failed posting has to
    // take back the debit and the spent voucher as well as the bill.
    const QStringList tables{"MatOut", "MatOutList", "MatOutPayType", "MatoutListSize", "VipFull", "Customer",
                             "CashPaper", "Stock"};
    const QStringList before = TableChecksums(tables);
    QString number;
    msgs.clear();
    EXPECT_FALSE(PosBillDOSData::SaveBill(sale, header, pay, number, nullptr, true));
    // The shortage is the one message: no second box follows it.
    ASSERT_EQ(msgs.count(), 1) << qPrintable(msgs.last());
    EXPECT_TRUE(msgs.last().contains("库存不足出货单不能入帐!")) << qPrintable(msgs.last());
    EXPECT_TRUE(number.isEmpty());
    // The empty number and the flag let the same sale object be saved again as a new bill, which
    // the second half of the test does.
    EXPECT_TRUE(sale.IsNewBill);
    EXPECT_EQ(TableChecksums(tables), before);
    // With the goods in stock the same sale is paid again, saved and posted together.
    ExecuteSQL("UPDATE Stock SET Qty = 10, Size1 = 10 WHERE MatID = 'M1'");
    msgs.clear();
    ASSERT_TRUE(PosBillDOSData::SaveBill(sale, header, pay, number, nullptr, true)) << qPrintable(msgs.last());
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", number, "State"), "已入帐");
    EXPECT_EQ(balance(), posMoney("90"));
    EXPECT_EQ(LookupFieldValue("CashPaper", "CashPaperID", "Q1", "MatIoID"), number);
    // 10 in stock less the 6 sold.
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT Qty FROM Stock WHERE MatID = 'M1'")), Money::fromInt(4));
}

TEST_F(PosSaleSaveDbTest, CardPaymentsDebitOnceOrWriteNothing)
{
    struct Case {
        const char* name;
        const char* balance;
        bool grid; // the several-pay-types rows, else the single box
        const char* amount;
        bool saved;
        const char* after;
        QString message;
    };
    const Case cases[] = {
        {"box, enough", "100", false, "86", true, "14", ""},
        {"box, too little", "50", false, "86", false, "50", "储值卡余额不足!保存失败\r\r现有余额：50.00"},
        {"row, too little", "100", true, "120", false, "100", "储值卡余额不足!保存失败\r\r现有余额：100.00"},
        {"row, no member", "100", true, "30", false, "100", "无效储值卡付款,保存失败!"},
    };
    sell("86");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgs.clear();
        // The first case writes a ledger row and lowers the balance to 14, so both are set anew
        // before each case.
        ExecuteSQL("DELETE FROM VipFull");
        ExecuteSQL("UPDATE Customer SET VipTotal = ? WHERE CustomerID = 'V01'", {posMoney(c.balance).toVariant()});
        // The name of the case decides whether the sale has a member, so renaming the last case
        // would change what it tests.
        sale.CustomerID = QString::fromLatin1(c.name).endsWith("no member") ? QString() : QStringLiteral("V01");
        PosBillDOSData::Payment pay = paid("储值卡", c.amount, "0");
        if (c.grid)
            pay.PayRows = QList<PosReceiveDOSData::PayRow>{{"MEMORYCARD", "储值卡", posMoney(c.amount)}};
        // Counted inside the loop because the bill saved by the first case stays in the table for
        // the others.
        const int bills = rows("MatOut");
        QString number;
        EXPECT_EQ(PosBillDOSData::SaveBill(sale, header, pay, number), c.saved);
        EXPECT_EQ(msgs.last(), c.message);
        EXPECT_EQ(balance(), posMoney(c.after));
        EXPECT_EQ(rows("VipFull"), c.saved ? 1 : 0);
        EXPECT_EQ(rows("MatOut"), bills + (c.saved ? 1 : 0));
        EXPECT_EQ(number.isEmpty(), !c.saved);
        if (c.saved) {
            QStringList v{3, QString()};
            SQLFirstValues("SELECT Total, TotalOld, TotalNow FROM VipFull", {}, v);
            EXPECT_EQ(Money::fromString(v[0]), Money::fromInt(86));
            EXPECT_EQ(Money::fromString(v[1]), Money::fromInt(100));
            EXPECT_EQ(Money::fromString(v[2]), Money::fromInt(14));
        }
    }
    // The one saved case paid by the box without change and wrote a single row. The three refused
    // ones added none.
    EXPECT_EQ(rows("MatOutPayType"), 1);
}

TEST_F(PosSaleSaveDbTest, RefusalsLeaveNoTrace)
{
    sell("90");
    // Another till spent the voucher after the dialog took it.
    ExecuteSQL("UPDATE CashPaper SET IsUsed = 1, UsedDate = '2026-12-12', MatIoID = 'X' WHERE CashPaperID = 'Q1'");
    QString number;
    // The save has to check the voucher again, as its state may have changed since the payment was
    // entered. The message names the day it was spent.
    EXPECT_FALSE(PosBillDOSData::SaveBill(sale, header, paid("现金", "90", "0", "50", "Q1"), number));
    EXPECT_EQ(msgs.last(), "现金券号已经使用，请重输!(使用日期为：2026-12-12)");
    EXPECT_TRUE(number.isEmpty());

    // The advance receipt another bill settled already.
    posBill("S1", {{"PreReceiveID", "R1"}});
    header.PreReceiveID = "R1";
    // 60 in cash and 30 from the receipt make up the 90, so the amounts agree and the used receipt
    // is the one reason to refuse.
    header.PreReceiveTotal = Money::fromInt(30);
    EXPECT_FALSE(PosBillDOSData::SaveBill(sale, header, paid("现金", "60", "0"), number));
    EXPECT_EQ(msgs.last(), "预收单号已被使用,请重选!");
    // Cleared so that the next two calls meet their own refusal and not this one again.
    header.PreReceiveID.clear();

    // A line without size column, and no lines at all.
    sale.Lines[0].SizeField.clear();
    EXPECT_FALSE(PosBillDOSData::SaveBill(sale, header, paid("现金", "90", "0"), number));
    EXPECT_EQ(msgs.last(), "尺码不能为空,请重输！");
    sale.Lines.clear();
    EXPECT_FALSE(PosBillDOSData::SaveBill(sale, header, paid("现金", "90", "0"), number));
    EXPECT_EQ(msgs.last(), "单据无有效记录,不能保存!");
    // The one bill is S1, which posBill put in without lines; the refused saves added neither a
    // header nor rows.
    EXPECT_EQ(rows("MatOut"), 1);
    EXPECT_EQ(rows("MatOutList") + rows("MatOutPayType") + rows("MatoutListSize"), 0);
}

TEST_F(PosSaleSaveDbTest, SplitIsPostedOrLeavesNothing)
{
    gSettings.OptAllowBillAuto = true;
    // M9 is assembled from M1; the shop holds one M9.
    InsertRow("Bom", {{"KeyID", "B9"}, {"Parent", "0"}, {"MatID", "M9"}});
    // The part points to its parent by KeyID: B91 hangs below B9, whose goods is M9, and UseQty
    // says that one M9 holds two M1.
    InsertRow("Bom", {{"KeyID", "B91"}, {"Parent", "B9"}, {"MatID", "M1"}, {"UseQty", 2}});
    InsertRow("Stock", {{"MatID", "M9"}, {"LocateID", "101"}, {"Qty", 1}, {"Size1", 1}});
    // Without its goods row the split cannot be posted: nothing stays.
    EXPECT_FALSE(PosBillDOSData::SplitBomPart("M1", "2026-12-13"));
    EXPECT_EQ(rows("POS_MatMove") + rows("POS_MatMoveList"), 0);

    BillLineFixture::Goods(QStringLiteral("M9"), QStringLiteral("Z9"), {{"Model", "红"}, {"CostPrice", 40}});
    EXPECT_TRUE(PosBillDOSData::SplitBomPart("M1", "2026-12-13")) << qPrintable(msgs.last());
    EXPECT_EQ(rows("POS_MatMove"), 1);
    // The single M9 is used up, and M1 grows from 5 by 1 × 2 to 7.
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT SUM(Qty) FROM Stock WHERE MatID = 'M9'")), Money());
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT SUM(Qty) FROM Stock WHERE MatID = 'M1'")), Money::fromInt(7));
    // Goods that are part of nothing: no split.
    EXPECT_FALSE(PosBillDOSData::SplitBomPart("M2", "2026-12-13"));
}
