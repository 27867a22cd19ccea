#pragma once
// Program-wide settings, the login state and the dialog channels. One struct
// each; every module reads them through gSettings, gLogin and gDialog.

#include "Money.h"
#include "SqlCondition.h"

#include <QString>
#include <QStringList>

struct GlobalSettings {
    // Identity, paths and connection
    QString AppTitle;
    QString ProductTitle;
    QString AppVersion;
    QString DataSourceName;
    QString ProjectName;
    QString OdbcKeyPath;
    QString RegBasePath;
    QString FormFormatRegPath;
    QString PrintFormatRegPath;
    QString CurrentDatabase;
    QString ServerName;

    // SQL dialect pieces; the real dialect lives in the database layer.
    bool IsSqlServer = false;
    QString SqlSubstringFunc;
    QString LikeWildcard = QStringLiteral("%");
    QString QuoteChar;
    QString OwnerPrefix;
    QString TableHint;

    // Display formats (Delphi spelling; see Formats in GeneralRoutines for Qt's)
    QString DateFormatStr;
    QString DateTimeFormatStr;
    QString AmountFormat;
    QString PriceFormat;

    // Default business settings
    QString DefaultSubjectId;
    QString StockGoodsSubject;
    Money OptTaxRate;
    int OptBeginDay = 1;
    QString OptBeginMonth;             // "本月" or "上月"
    int EditionNo = 1;
    QString OptCompanyType;
    QString OptSalePriceType;
    QString OptMovePriceType;
    QString OptCostType;
    bool OptPackUnit = false;
    bool OptUseModel3 = false;
    bool OptUsedModel = false;
    int OptSizeWidth = 15;
    QString OptCustCodeRule;
    QString OptProvCodeRule;
    QString OptMatCodeRule;
    int OptCustLenChar = 0;
    int OptProvLenChar = 0;
    int OptCustLen = 5;
    int OptProvLen = 5;
    int OptMatLen = 5;
    bool UseWubiCode = true;
    QString LanguageCode;

    // Tree code rules: level rule and code rule of each tree
    QString SeriesTreeRule, SeriesCodeRule;
    QString LocateTreeRule, LocateCodeRule;
    QString CityTreeRule, CityCodeRule;
    QString SubjectTreeRule, SubjectCodeRule;
    QString DeptTreeRule, DeptCodeRule;

    // Labels and company data
    QString GoodsLabel;
    QString GoodsCategoryLabel;
    QString ModelLabel;
    QString Model1Label;
    QString Model2Label;
    QString Property1Label;
    QString InLabel;
    QString OutLabel;
    QString LocateLabel;
    QString CompanyName;
    QString CompanyShortName;
    QString CompanyAddress;
    QString CompanyZip;
    QString CompanyTel;
    QString CompanyFax;
    QString CompanyTaxNumber;
};

struct LoginState {
    QString CurrentUserId;
    QString CurrentUserName;
    bool IsSuperUser = false;
    QString HomeLocateId;
    QString CurrentLocateId;
    // Sub-select of the warehouses the user may see, for "LocateID in (...)".
    SqlCondition VisibleLocatesSql;
};

struct DialogChannels {
    int DialogConfirmed = 0;           // 0 open, 1 confirmed, 2 cancelled
    QString PickedValue;
    SqlCondition FindConditionSql;
    int DataSavedFlag = 0;
    QStringList PickValues;
    int PickCount = 0;
    QString PickedBillIds;
    QString PickedBillLines;
    QString PickerCustomerId;
};

inline GlobalSettings gSettings;
inline LoginState gLogin;
inline DialogChannels gDialog;

// Gives every setting its start-up default; login state and channels are reset.
void SetDefaultGlobals();
// Selects the data source of an account set; its registry key path follows.
void SetProjectName(const QString& projectName);
