/*
 * Checks how stored options become the program's settings. Each case writes values into option
 * tables, runs the load and compares one field, or two joined, of the global gSettings with the
 * expected text. Loads work on the same settings and rows throughout a test, so what one case
 * leaves behind is still there for the next. The second test covers the wildcard, values kept in
 * the registry, and a load that finds a column or the whole row gone.
 */
#include "Globals.h"
#include "Registry.h"
#include "SqlServices.h"
#include "SystemParams.h"
#include "TestDb.h"

#include <functional>

namespace {

struct Option {
    const char* table;
    const char* column;
    QVariant stored;   // invalid: NULL
};

// The expected value is kept as text so that numbers, flags, amounts and strings fit one table;
// loaded runs only after the load and turns the setting into that text.
struct Case {
    QList<Option> stored;
    std::function<QString()> loaded;
    const char* expected;
};

// Finds the row by table: SoftUserMsg and SoftMsg use key columns of their own with the id 000,
// any other table uses ID with 001. It only updates, so the row must exist already; without one
// nothing is stored.
void store(const Option& o)
{
    const QString table = QString::fromLatin1(o.table);
    const QString key = table == "SoftUserMsg" ? "SoftUserID" : table == "SoftMsg" ? "SoftID" : "ID";
    const QString id = table == "SoftUserMsg" || table == "SoftMsg" ? "000" : "001";
    ExecuteSQL(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, o.column, key),
               {o.stored.isValid() ? o.stored : QVariant(QMetaType::fromType<QString>()), id});
}

QString num(int n) { return QString::number(n); }
QString yes(bool b) { return b ? "true" : "false"; }

} // namespace

class SystemParams : public DbTest {
protected:
    // The settings are global and outlive the test's database, so they are set back here or later
    // tests would start with these options.
    void TearDown() override
    {
        SetDefaultGlobals();
        DbTest::TearDown();
    }
};

TEST_F(SystemParams, ConvertsStoredOptions)
{
    // A reference, so the lambdas below see the values of the latest load and not those from when
    // the table was built.
    const auto& s = gSettings;
    // Order matters, because rows and settings carry over: the empty ConsumeUnit expects the 5
    // loaded by the case before it, and the serial number rule gets the length 8 stored one case
    // earlier. Sale rates are percentages turned into factors, 20 giving 1 + 20/100 = 1.2 and 0
    // giving 1. Where the code rule uses letters, their count is taken off the length: 8 - 3 = 5
    // for suppliers, 6 - 2 = 4 for customers. A subject rule with a letter in it, 13a2, falls back
    // to the same default as an empty one.
    const Case cases[] = {
        {{{"SoftUserMsg", "BarKCode", 6}, {"SoftUserMsg", "BarColor", 3}}, [&] { return num(s.OptBarColor); }, "9"},
        {{{"SoftUserMsg", "BarKCode", 6}}, [&] { return num(s.OptBarKCode); }, "6"},
        {{{"SoftUserMsg", "BarSize", 0}}, [&] { return num(s.OptBarSize); }, "2"},
        {{{"SoftUserMsg", "BarSize", -3}}, [&] { return num(s.OptBarSize); }, "2"},
        {{{"SoftUserMsg", "FinType", ""}}, [&] { return s.SubjectCodeRule; }, "13222222222222222"},
        {{{"SoftUserMsg", "FinType", "13a2"}}, [&] { return s.SubjectCodeRule; }, "13222222222222222"},
        {{{"SoftUserMsg", "FinType", "1322"}}, [&] { return s.SubjectCodeRule; }, "1322"},
        {{{"SoftUserMsg", "IsAutoConfirmVoucher", 1}}, [&] { return s.OptAutoConfirmVoucher; }, "已入帐"},
        {{{"SoftUserMsg", "IsAutoConfirmVoucher", 0}}, [&] { return s.OptAutoConfirmVoucher; }, "未审核"},
        {{{"SoftUserMsg", "SaleRate1", 20}}, [&] { return s.OptSaleRate1.toPlainString(); }, "1.2"},
        {{{"SoftUserMsg", "SaleRate1", 0}}, [&] { return s.OptSaleRate1.toPlainString(); }, "1"},
        {{{"SoftUserMsg", "SaleRate2", 10}}, [&] { return s.OptSaleRate2.toPlainString(); }, "1.1"},
        {{{"SoftUserMsg", "ConsumeUnit", 0}}, [&] { return s.OptConsumeUnit.toPlainString(); }, "0"},
        {{{"SoftUserMsg", "ConsumeUnit", -2}}, [&] { return s.OptConsumeUnit.toPlainString(); }, "0"},
        {{{"SoftUserMsg", "ConsumeUnit", 5}}, [&] { return s.OptConsumeUnit.toPlainString(); }, "5"},
        // Empty: the value of the previous load stays.
        {{{"SoftUserMsg", "ConsumeUnit", QVariant()}}, [&] { return s.OptConsumeUnit.toPlainString(); }, "5"},
        {{{"MatSysOption", "IsUsedModel", 1}}, [&] { return yes(s.OptUsedModel); }, "false"},
        {{{"SoftUserMsg", "SysVersionID", "工业版"}}, [&] { return s.StockGoodsSubject; }, "1211"},
        {{{"SoftUserMsg", "SysVersionID", "商业版"}}, [&] { return s.StockGoodsSubject; }, "1243"},
        {{{"SoftUserMsg", "ProvCodeRule", "按全称产生编号"}, {"SoftUserMsg", "ProvLenChar", 3},
          {"SoftUserMsg", "ProvLen", 8}}, [&] { return num(s.OptProvLen); }, "5"},
        {{{"SoftUserMsg", "ProvCodeRule", "电脑流水号"}}, [&] { return num(s.OptProvLen); }, "8"},
        {{{"SoftUserMsg", "CustCodeRule", "按简称产生编号"}, {"SoftUserMsg", "CustLenChar", 2},
          {"SoftUserMsg", "CustLen", 6}}, [&] { return num(s.OptCustLen); }, "4"},
        {{{"SoftUserMsg", "PosOutTypeID", " "}}, [&] { return s.OptPosOutTypeID; }, "1"},
        {{{"SoftUserMsg", "IniMonth", ""}}, [&] { return s.OptIniMonth; }, "190001"},
        {{{"SoftUserMsg", "SizeRule", ""}}, [&] { return s.OptSizeRule; }, "按尺码序号"},
        {{{"SoftUserMsg", "MatSourType", ""}}, [&] { return s.OptMatSourType; }, "生产计划"},
        {{{"SoftUserMsg", "TransportType", ""}}, [&] { return s.OptTransportType; }, "门店到总部"},
        {{{"SoftUserMsg", "SizeWidth", 25}}, [&] { return num(s.OptSizeWidth); }, "20"},
        {{{"SoftUserMsg", "PackUnit", "是"}}, [&] { return yes(s.OptPackUnit); }, "true"},
        {{{"SoftUserMsg", "BeginDay", 26}, {"SoftUserMsg", "BeginMonth", "上月"}},
         [&] { return num(s.OptBeginDay) + s.OptBeginMonth; }, "26上月"},
        {{{"SoftUserMsg", "ISAllowNegativeStock", 1}}, [&] { return yes(s.OptAllowNegativeStock); }, "true"},
        {{{"SoftUserMsg", "PosAutoCutPaper", 1}}, [&] { return yes(s.OptOutWithoutStock); }, "true"},
        {{{"SoftUserMsg", "TaxRate", "13.5"}}, [&] { return s.OptTaxRate.toPlainString(); }, "13.5"},
        {{{"MatIOSysOption", "IsUseAutoPre", 1}}, [&] { return yes(s.OptUseAutoPre); }, "true"},
        {{{"MatSysOption", "SaleRate1", "批发价"}}, [&] { return s.OptMatSaleRate1; }, "批发价"},
        {{{"MatSysOption", "ModelName", "颜色"}}, [&] { return s.ModelLabel; }, "颜色"},
    };
    for (const Case& c : cases) {
        // All values of a case are stored before the single load, as some settings depend on
        // several columns.
        for (const Option& o : c.stored)
            store(o);
        LoadSystemParams();
        EXPECT_EQ(c.loaded(), QString::fromUtf8(c.expected)) << c.stored.first().column;
    }
}

TEST_F(SystemParams, WildcardWorkstationOptionsAndMissingPieces)
{
    struct Match { const char* stored; const char* wildcard; };
    // An empty entry falls back to %, while a stored character is taken over as it is.
    for (const Match& m : {Match{"", "%"}, Match{"*", "*"}, Match{"%", "%"}}) {
        store({"SoftMsg", "SQLMatch", m.stored});
        LoadSoftMsg();
        EXPECT_EQ(gSettings.LikeWildcard, m.wildcard) << m.stored;
    }

    const QString key = gSettings.RegBasePath + QStringLiteral("\\参数设置");
    // The leading blank and the capital letter must not keep this from counting as yes; the blank
    // warehouse below falls back to "1".
    RegWriteString(RegRoot::CurrentUser, key, QStringLiteral("备注允许多行"), QStringLiteral(" Yes"));
    RegWriteString(RegRoot::CurrentUser, key, QStringLiteral("默认仓库"), QStringLiteral(" "));
    RegWriteString(RegRoot::CurrentUser, key, QStringLiteral("上传时间"), QStringLiteral("18:00"));
    LoadSystemParams();
    EXPECT_TRUE(gSettings.MemoMultiLine);
    EXPECT_EQ(gSettings.DefaultLocateId, "1");
    EXPECT_EQ(gSettings.UploadTime, "18:00");
    // Nothing in this test stores this setting or the maximum discount, so both show what holds
    // without a stored value.
    EXPECT_FALSE(gSettings.AutoUpload);
    EXPECT_EQ(gSettings.UserMaxDiscount, Money::fromInt(100));

    // A column the row lacks keeps its option's value; the load goes on past it.
    ASSERT_TRUE(ExecuteSQL("ALTER TABLE SoftUserMsg DROP COLUMN BarSize"));
    // A second, intact option shows that the load carries on after the missing column.
    store({"SoftUserMsg", "Cashier", "李四"});
    // A BarSize of 0 loads as 2, so 4 tells a kept value apart from that fallback.
    gSettings.OptBarSize = 4;
    LoadSystemParams();
    EXPECT_EQ(gSettings.OptBarSize, 4);
    EXPECT_EQ(gSettings.OptCashier, QStringLiteral("李四"));

    // No option row: nothing changes.
    ExecuteSQL("DELETE FROM SoftUserMsg");
    // Differs from the name loaded before, so an unwanted change would show.
    gSettings.OptCashier = QStringLiteral("x");
    LoadSystemParams();
    EXPECT_EQ(gSettings.OptCashier, "x");
}
