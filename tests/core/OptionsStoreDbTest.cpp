/*
 * Tests loading and saving of the program options and the one-time widening of subject tree codes.
 * Load gathers values from several option tables into a map keyed by control name; a test changes
 * entries and hands the map to Save, which writes the tables, the registry and gSettings. The
 * tests then read the rows and the registry directly rather than through Load, so that an error
 * made alike in both directions still shows. A refused or failed Save has to leave all of these
 * stores as they were.
 */
#include "Globals.h"
#include "MsgRecorder.h"
#include "OptionsStore.h"
#include "Registry.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QDate>

namespace {

// Reads one column of the settings row with key 000, trimmed so that padding in the column does
// not disturb a comparison.
QString soft(const QString& column)
{
    return LookupFieldValue("SoftUserMsg", "SoftUserID", "000", column).trimmed();
}

// Reads from the same key path that SetUp clears; if the two paths differed, the checks for an
// untouched registry would pass for nothing.
QString regValue(const QString& name)
{
    return RegReadString(RegRoot::CurrentUser, gSettings.RegBasePath + QStringLiteral("\\参数设置"), name);
}

} // namespace

// Starts each test as super user 000 with a blank register number in the registry. That blank is
// the marker for "Save wrote nothing", since a successful Save puts "100" there.
class OptionsStoreTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to stop by itself
        // before it goes on.
        if (IsSkipped())
            return;
        gLogin = LoginState();
        gLogin.CurrentUserId = "000";
        gLogin.IsSuperUser = true;
        RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + QStringLiteral("\\参数设置"),
                       QStringLiteral("收银机号"), QString());
    }
};

TEST(OptionConversions, PriceTypesRoundTrip)
{
    // The two lists use the same stored words under different names: "Price" is shown as 标准价 for
    // moves and as 吊牌价 for sales. The converters therefore cannot be swapped.
    const struct {
        const char* shown;
        const char* stored;
    } move[] = {{"不采用单价", "None"}, {"成本价", "CostPrice"}, {"标准价", "Price"}, {"批发价", "Price1"},
                {"零售价", "Price2"}};
    for (const auto& c : move) {
        EXPECT_EQ(OptionsStore::MovePriceTypeToStored(c.shown), c.stored);
        EXPECT_EQ(OptionsStore::MovePriceTypeShown(c.stored), c.shown);
    }
    const struct {
        const char* shown;
        const char* stored;
    } sale[] = {{"吊牌价", "Price"}, {"零售价", "Price2"}, {"批发价", "Price1"}};
    for (const auto& c : sale) {
        EXPECT_EQ(OptionsStore::SalePriceTypeToStored(c.shown), c.stored);
        EXPECT_EQ(OptionsStore::SalePriceTypeShown(c.stored), c.shown);
    }
    // A stored word is recognised with blanks around it and in any case.
    EXPECT_EQ(OptionsStore::SalePriceTypeShown(" price1 "), "批发价");
}

TEST_F(OptionsStoreTest, MovePriceTypeIsStoredAsItsWordAndShownByName)
{
    MsgRecorder rec;
    OptionValues v = OptionsStore::Load();
    EXPECT_EQ(v["edtMovePriceType"], "不采用单价");
    v["edtMovePriceType"] = "批发价";
    v["edtUserShortName"] = "新公司";
    ASSERT_TRUE(OptionsStore::Save(v));
    EXPECT_EQ(rec.last(), "用户信息参数设置成功!");
    EXPECT_EQ(soft("MovePriceType"), "Price1");
    // Save also refreshes the settings in memory, so the new values hold without loading again.
    EXPECT_EQ(gSettings.OptMovePriceType, "Price1");
    EXPECT_EQ(gSettings.CompanyShortName, "新公司");
    EXPECT_EQ(OptionsStore::Load()["edtMovePriceType"], "批发价");
    // This test never sets the register number; it comes with the loaded values and Save writes it
    // to the registry.
    EXPECT_EQ(regValue("收银机号"), "100");
}

TEST_F(OptionsStoreTest, TheStartMonthIsTheCurrentOneUntilChosenThenTheStoredOne)
{
    MsgRecorder rec;
    // A fresh account set has not chosen one.
    OptionValues v = OptionsStore::Load();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(v["SpinEditYear"], QString::number(today.year()));
    // The month has two digits, as the stored form needs: year and month are joined, so 2024 and
    // 05 become 202405 below.
    EXPECT_EQ(v["cbxMonth"], today.toString("MM"));

    v["SpinEditYear"] = "2024";
    v["cbxMonth"] = "05";
    ASSERT_TRUE(OptionsStore::Save(v));
    EXPECT_EQ(soft("IniMonth"), "202405");
    const OptionValues again = OptionsStore::Load();
    EXPECT_EQ(again["SpinEditYear"], "2024");
    EXPECT_EQ(again["cbxMonth"], "05");
}

TEST_F(OptionsStoreTest, RefusalsLeaveEverythingAsItWas)
{
    // The first case needs an ordinary user without any grant; the others run as super user and
    // get past the rights check to the values.
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID) VALUES ('001', '张三', '1')");
    const struct {
        const char* what;
        bool superUser;
        const char* control;
        const char* value;
        const char* message;
    } cases[] = {
        {"no right", false, "edtUserShortName", "改", "对不起,你没有操作本功能的权限!"},
        {"unknown warehouse", true, "edtLocateID", "999", "默认仓库不存在,请重输!"},
        {"empty warehouse", true, "edtLocateID", "", "默认仓库不存在,请重输!"},
        {"bad tax rate", true, "edtTaxRate", "abc", "“abc”不是有效的数字,请重新输入!"},
    };
    for (const auto& c : cases) {
        gLogin.IsSuperUser = c.superUser;
        gLogin.CurrentUserId = c.superUser ? "000" : "001";
        OptionValues v = OptionsStore::Load();
        v[c.control] = c.value;
        // Each case also carries a change that is acceptable by itself. If Save wrote before all
        // values were checked, the short name would show it.
        v["edtUserShortName"] = "改";
        MsgRecorder rec;
        EXPECT_FALSE(OptionsStore::Save(v)) << c.what;
        EXPECT_EQ(rec.last(), QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(soft("ShortName"), "Kovi软件工作室") << c.what;
        EXPECT_EQ(regValue("收银机号"), "") << c.what;
    }
    // The whole-warehouse code "1" is accepted as it is.
    gLogin.IsSuperUser = true;
    OptionValues v = OptionsStore::Load();
    v["edtLocateID"] = "1";
    MsgRecorder rec;
    EXPECT_TRUE(OptionsStore::Save(v));
}

TEST_F(OptionsStoreTest, AFailedSaveWritesNeitherRowsNorRegistry)
{
    OptionValues v = OptionsStore::Load();
    // Deleted after Load, so the values are complete and pass the checks, but the row that Save
    // has to update is gone.
    ExecuteSQL("DELETE FROM SoftUserMsg");
    v["edtIN"] = "JH";
    MsgRecorder rec;
    EXPECT_FALSE(OptionsStore::Save(v));
    EXPECT_EQ(rec.last(), "用户信息参数设置失败!\r\r请退出重试！");
    // The new prefix belongs to another table than the missing row, so the old "IN" shows that a
    // failure in one table leaves the others unwritten too.
    EXPECT_EQ(LookupFieldValue("MatIOSysOption", "ID", "001", "Model1Name"), "IN");
    EXPECT_EQ(regValue("收银机号"), "");
}

TEST_F(OptionsStoreTest, StoredValuesOfHiddenControlsPassThrough)
{
    // Set straight in the tables to values a test can tell apart, then loaded and saved without a
    // change. An option that Load drops would come back changed from Save.
    ExecuteSQL("UPDATE SoftUserMsg SET PosAutoCutPaper = 1, SaleRate1 = 35, IsDetailSize = 1");
    // With the numbering rule "电脑流水号" every value still loads.
    ExecuteSQL("UPDATE MatIOSysOption SET CodeRule = '电脑流水号', Model1Name = 'JH', CodeLength = 6");
    ExecuteSQL("UPDATE MatSysOption SET CodeRule = '电脑流水号', ModelName = '颜色规格', Property2Name = '自定义'");
    OptionValues v = OptionsStore::Load();
    EXPECT_EQ(v["chkPosAutoCutPaper"], "1");
    EXPECT_EQ(v["edtIN"], "JH");
    EXPECT_EQ(v["SpinEdit1"], "6");
    EXPECT_EQ(v["edtModel"], "颜色规格");
    EXPECT_EQ(v["edtCodeRule"], "电脑流水号");
    MsgRecorder rec;
    ASSERT_TRUE(OptionsStore::Save(v));
    const struct {
        const char* table;
        const char* key;
        const char* column;
        const char* value;
    } kept[] = {
        {"SoftUserMsg", "000", "PosAutoCutPaper", "1"}, {"SoftUserMsg", "000", "SaleRate1", "35"},
        {"SoftUserMsg", "000", "IsDetailSize", "1"},    {"SoftUserMsg", "000", "SalePriceType", "Price"},
        {"MatIOSysOption", "001", "Model1Name", "JH"},   {"MatIOSysOption", "001", "CodeLength", "6"},
        {"MatIOSysOption", "001", "CodeRule", "电脑流水号"}, {"MatSysOption", "001", "ModelName", "颜色规格"},
        {"MatSysOption", "001", "Property2Name", "自定义"},
    };
    for (const auto& k : kept) {
        // The settings table has its own key column, while the two option tables share the name
        // ID.
        const QString keyField = QString::fromLatin1(k.table) == "SoftUserMsg" ? "SoftUserID" : "ID";
        EXPECT_EQ(LookupFieldValue(k.table, keyField, k.key, k.column).trimmed(), QString::fromUtf8(k.value))
            << k.table << "." << k.column;
    }
}

TEST(SubjectRecoding, SegmentsWidenToThreeDigits)
{
    // The first five digits (1, 02, 03) stay, and each pair after them gets a leading zero: 1 02
    // 03 04 05 becomes 1 02 03 004 005. An empty result means nothing to do, either because the
    // code ends at five digits or because its length, such as 8, fits only the new form.
    const struct {
        const char* from;
        const char* to;
    } cases[] = {
        {"1020305", "10203005"}, {"102030405", "10203004005"}, {"10203040506", "10203004005006"},
        {"10203", ""},           {"1020304", "10203004"},      {"10203004", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OptionsStore::RecodedSubjectTreeID(c.from), c.to) << c.from;
}

TEST_F(OptionsStoreTest, RecodingRunsOnceAndEachRowOnce)
{
    // The month table of the payables; here only what the re-coding touches.
    TableDef begin{QStringLiteral("SubjectBegin")};
    begin.add(Col::text("TreeID", 60)).add(Col::text("BeginMonth", 10));
    for (const QString& sql : CreateTableSql(begin))
        ExecuteSQL(sql);
    // 10203004005 is both the new form of 102030405 and an old 11-character code.
    const struct {
        const char* id;
        const char* treeId;
        const char* recoded;
    } rows[] = {
        {"1001", "10203", "10203"},
        {"100101", "1020304", "10203004"},
        {"10010101", "102030405", "10203004005"},
        {"1001010101", "10203004005", "10203000040005"},
    };
    // Each code goes into both tables, because the month rows refer to a subject by its tree code
    // and have to change along with it.
    for (const auto& r : rows) {
        ExecuteSQL("INSERT INTO Subject (SubjectID, TreeID, Name) VALUES (?, ?, ?)", {r.id, r.treeId, r.id});
        ExecuteSQL("INSERT INTO SubjectBegin (TreeID, BeginMonth) VALUES (?, '200401')", {r.treeId});
    }
    ASSERT_GT(OptionsStore::RecodeSubjects(), 0);
    for (const auto& r : rows)
        EXPECT_EQ(LookupFieldValue("Subject", "SubjectID", r.id, "TreeID").trimmed(), r.recoded) << r.id;
    // Each new code has to come from the row's original code. If the third row's result were
    // widened again together with the fourth row, no row would be left with this code; if the
    // fourth row were skipped, there would be two.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM SubjectBegin WHERE TreeID = '10203004005'").toInt(), 1);
    // Pressed again: nothing changes.
    EXPECT_EQ(OptionsStore::RecodeSubjects(), 0);
    // The text alone cannot tell that this code is already widened, as an old code of 11 digits
    // looks the same. The second run therefore has to know that the first one took place.
    EXPECT_EQ(LookupFieldValue("Subject", "SubjectID", "10010101", "TreeID").trimmed(), "10203004005");
}
