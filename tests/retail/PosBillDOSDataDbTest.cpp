// The cashier screen's look-ups and scan on the delivered rows: goods by
// code, mnemonic, barcode, alias and split barcode; deposits; the shop's
// stock of the size; members, gifts and the member price; the salesman, out
// type and cashier; the workstation settings.

#include "AccountSets.h"
#include "Globals.h"
#include "GoodsRules.h"
#include "Money.h"
#include "PosBillDOSData.h"
#include "Registry.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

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

class PosBillDOSDataDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gSettings.OptBarcodeID = false;
        gSettings.OptBarColorFix = false;
        gSettings.OptBarColor = 4;
        gSettings.OptBarSize = 2;
        gSettings.OptSizeRule = GoodsRules::kSizeBySerial;
        gSettings.OptSizeWidth = 15;
        gSettings.OptCustDiscount = false;
        goods("000101", "A100", "CS", "6901", "200", "180");
        goods("000102", "B200", "KZ", "7702", "0", "50");
        posRow("Locate", {{"LocateID", "10101"}, {"TreeID", "10101"}, {"Name", "一店"}});
        posRow("Locate", {{"LocateID", "102"}, {"TreeID", "102"}, {"Name", "二店"}});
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
        posRow("Stock", {{"MatID", matId}, {"LocateID", locate}, {"Qty", qty},
                         {QStringLiteral("Size%1").arg(sizeColumn), qty}});
    }
};

TEST_F(PosBillDOSDataDbTest, GoodsEntryByCodeMnemonicBarcodeAliasAndSplit)
{
    using R = PosBillDOSData::ScanResult;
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
    PosBillDOSData::Scan(sale, "A100", Money::fromInt(-2), "101");
    EXPECT_EQ(sale.Lines[0].Size, "");
    EXPECT_EQ(sale.Lines[0].Qty, Money::fromInt(-2));
    EXPECT_EQ(sale.Lines[0].Total, posMoney("-360"));
    EXPECT_EQ(sale.Lines[0].Price, posMoney("180"));
    EXPECT_EQ(sale.Lines[0].DisCount, posMoney("90"));
    PosBillDOSData::Scan(sale, "770203", Money::fromInt(1), "101");
    EXPECT_EQ(sale.Lines[1].Size, GoodsRules::SizeCaption(3, "1").toUpper());
    EXPECT_EQ(sale.Lines[1].DisCount, Money::fromInt(100)); // no tag price

    // Two goods start with the text: the picker gets it.
    goods("000103", "A200", "", "", "10", "10");
    const R pick = PosBillDOSData::Scan(sale, "A", Money::fromInt(1), "101");
    EXPECT_EQ(pick.kind, R::Pick);
    EXPECT_EQ(pick.filter, "A");
    const R picked = PosBillDOSData::AddGoodsLine(sale, "A200", Money::fromInt(1), QString(), QString(), "101");
    EXPECT_EQ(picked.kind, R::Added);
    EXPECT_EQ(sale.Lines.last().Code, "A200");
    EXPECT_EQ(PosBillDOSData::AddGoodsLine(sale, "NONE", Money::fromInt(1), QString(), QString(), "101").kind, R::NoGoods);
}

TEST_F(PosBillDOSDataDbTest, DepositLinesCarryTheDeliveredGoods)
{
    using R = PosBillDOSData::ScanResult;
    const QString dj = PosBillDOSData::DepositMatID();
    ASSERT_FALSE(dj.isEmpty());
    EXPECT_EQ(LookupFieldValue("MMF", "MatID", dj, "Name"), "订金");
    EXPECT_EQ(LookupFieldValue("MMF", "MatID", dj, "Unit"), "元");

    PosSale sale;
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
    EXPECT_EQ(PosBillDOSData::ReadMember("V0002")->Discount, "");
    EXPECT_FALSE(PosBillDOSData::ReadMember("NOBODY").has_value());

    posRow("POS_Gift", {{"GiftID", "001"}, {"Name", "雨伞"}, {"ConsumeTotal", 100}});
    posRow("POS_Gift", {{"GiftID", "002"}, {"Name", "水杯"}, {"ConsumeTotal", 300}});
    posRow("POS_Gift", {{"GiftID", "003"}, {"Name", "过期"}, {"ConsumeTotal", 50}, {"EndDate", "2020-01-01"}});
    EXPECT_EQ(PosBillDOSData::ReachableGift(posMoney("350"), "2024-05-01"), "雨伞");
    EXPECT_EQ(PosBillDOSData::ReachableGift(posMoney("99"), "2024-05-01"), "");
    EXPECT_EQ(PosBillDOSData::ReachableGift(posMoney("99"), "2019-05-01"), "过期");

    // Member discount 85 on a tag price of 200; a goods without tag price keeps its price.
    gSettings.OptCustDiscount = true;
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
    EXPECT_EQ(PosBillDOSData::SalerName("P01"), "王五");
    EXPECT_EQ(PosBillDOSData::SalerName("王五"), "王五");
    EXPECT_EQ(PosBillDOSData::SalerName("P0%"), "");

    ExecuteSQL("UPDATE SoftUserMsg SET PosOutTypeID = 'NOPE' WHERE SoftUserID = '000'");
    EXPECT_EQ(PosBillDOSData::PosOutType(), "1");
    posRow("OutType", {{"OutTypeID", "105"}, {"TreeID", "105"}, {"Name", "零售"}});
    ExecuteSQL("UPDATE SoftUserMsg SET PosOutTypeID = '105' WHERE SoftUserID = '000'");
    EXPECT_EQ(PosBillDOSData::PosOutType(), "105");
    EXPECT_EQ(PosBillDOSData::OutTypeName("105"), "零售");

    ExecuteSQL("UPDATE Usr SET Discount = NULL");
    EXPECT_EQ(PosBillDOSData::UserMaxDiscount("000"), Money::fromInt(100));
    ExecuteSQL("UPDATE Usr SET Discount = 80 WHERE UsrID = '000'");
    EXPECT_EQ(PosBillDOSData::UserMaxDiscount("000"), Money::fromInt(80));
    EXPECT_EQ(PosBillDOSData::LocateName("10101"), "一店");
}

TEST_F(PosBillDOSDataDbTest, WorkstationSettings)
{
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
    EXPECT_EQ(RegValueNames(RegRoot::CurrentUser, key).size(), 13);
    const PosSettings again = LoadSettings(caption);
    EXPECT_TRUE(again.NewAfterPay);
    EXPECT_TRUE(again.AutoPost);
    EXPECT_EQ(again.SizeStart, "8");

    struct Port {
        const char* stored;
        const char* shown;
    };
    for (const Port& p : {Port{"", "COM1"}, Port{"3", "COM3"}, Port{"7", "COM1"}, Port{"x", "COM1"}}) {
        RegWriteString(RegRoot::CurrentUser, WorkstationSettingsKey() + "\\COM", "COM", p.stored);
        EXPECT_EQ(DisplayPort(), p.shown) << p.stored;
    }
    RegWriteString(RegRoot::CurrentUser, WorkstationSettingsKey(), "收银机号", "");
    EXPECT_EQ(TillNumber(), "100");
    RegWriteString(RegRoot::CurrentUser, WorkstationSettingsKey(), "收银机号", " 12 ");
    EXPECT_EQ(TillNumber(), "12");
    EXPECT_EQ(DrawerDevice(), "/dev/lp0");
    SetDrawerDevice("/tmp/drawer");
    EXPECT_EQ(DrawerDevice(), "/tmp/drawer");
    SetDrawerDevice("");
}
