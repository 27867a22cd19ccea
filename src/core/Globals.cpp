/*
 * Supplies the start-up values of the program-wide settings and switches the data source name. The
 * defaults are built in a local struct and assigned to gSettings as a whole, while login state and
 * dialog channels are replaced by empty ones. Because of that, SetDefaultGlobals discards whatever
 * was loaded or selected before it, so stored options and SetProjectName have to come after it.
 */
#include "Globals.h"

void SetDefaultGlobals()
{
    // Starts from the member initializers in the struct, so a field not assigned below keeps its
    // initializer, for example UserMaxDiscount at 100, and a plain QString stays empty.
    GlobalSettings s;
    s.AppTitle = QStringLiteral("KoviPOS收银管理系统_标准版");
    s.ProductTitle = s.AppTitle;
    s.AppVersion = QStringLiteral("V2.01");
    s.DataSourceName = QStringLiteral("KVPOSTY");
    // Must be set before OdbcKeyPath, which is built from it.
    s.ProjectName = s.DataSourceName;
    s.OdbcKeyPath = QStringLiteral("\\Software\\ODBC\\ODBC.INI\\") + s.ProjectName;
    s.RegBasePath = QStringLiteral("KVSoft\\") + s.ProductTitle;
    s.FormFormatRegPath = QStringLiteral("KVSoft\\") + s.ProductTitle + QStringLiteral("\\FormFormat\\");
    s.PrintFormatRegPath = QStringLiteral("KVSoft\\") + s.ProductTitle + QStringLiteral("\\PrintFormat\\");
    s.DbDefaultUser = QStringLiteral("sa");
    s.DbLoginUser = QStringLiteral("Sa");

    s.LikeWildcard = QStringLiteral("%");

    // These are not Qt format strings: in Qt "mm" means minutes, so use the Formats constants when
    // calling toString.
    s.DateFormatStr = QStringLiteral("yyyy-mm-dd");
    s.DateTimeFormatStr = QStringLiteral("yyyy-mm-dd HH:MM");
    s.AmountFormat = QStringLiteral("0.00");
    s.PriceFormat = QStringLiteral("0.0000");

    s.DefaultSubjectId = QStringLiteral("1001");
    s.StockGoodsSubject = QStringLiteral("1243");
    s.OptTaxRate = Money::fromInt(17);
    s.OptBeginDay = 1;
    s.EditionNo = 1;
    s.OptCompanyType = QStringLiteral("商业版");
    s.OptSalePriceType = QStringLiteral("STANDARD");
    s.OptMovePriceType = QStringLiteral("None");
    s.OptCostType = QStringLiteral("标准价");
    s.OptSizeWidth = 15;
    s.OptConsumeUnit = Money::fromInt(1); // as the delivered option row
    s.OptCustCodeRule = s.OptProvCodeRule = s.OptMatCodeRule = QStringLiteral("电脑流水号");
    s.OptCustLenChar = s.OptProvLenChar = 0;
    s.OptCustLen = s.OptProvLen = s.OptMatLen = 5;
    s.UseWubiCode = true;
    s.LanguageCode = QStringLiteral("01");

    // Each digit of a tree rule is the width of one level: 1, 2, 2, 3 here puts the ends of the
    // first four levels at 1, 3, 5 and 8 characters.
    s.SeriesTreeRule = QStringLiteral("12233333333");
    s.SeriesCodeRule = QStringLiteral("1233333333");
    s.LocateTreeRule = QStringLiteral("12233333333");
    s.LocateCodeRule = QStringLiteral("1233333333");
    s.CityTreeRule = QStringLiteral("12333333333");
    s.CityCodeRule = QStringLiteral("123333333333");
    s.SubjectTreeRule = QStringLiteral("122333333333333333");
    s.SubjectCodeRule = QStringLiteral("13222222222222222222");
    s.DeptTreeRule = QStringLiteral("1222222222");
    s.DeptCodeRule = QStringLiteral("1222222222");

    s.GoodsLabel = QStringLiteral("货品");
    s.GoodsCategoryLabel = QStringLiteral("货品分类");
    s.ModelLabel = QStringLiteral("规格型号");
    s.Model1Label = QStringLiteral("库位");
    s.Model2Label = QStringLiteral("批号");
    s.InLabel = QStringLiteral("入库");
    s.OutLabel = QStringLiteral("出库");
    s.LocateLabel = QStringLiteral("仓库");
    s.CompanyName = s.CompanyShortName = QStringLiteral("Kovi软件工作室");

    gSettings = s;
    gLogin = LoginState();
    gDialog = DialogChannels();
}

// Changes only these two fields. DataSourceName keeps its value, and the registry paths built from
// ProductTitle do not depend on the project.
void SetProjectName(const QString& projectName)
{
    gSettings.ProjectName = projectName;
    gSettings.OdbcKeyPath = QStringLiteral("\\Software\\ODBC\\ODBC.INI\\") + projectName;
}
