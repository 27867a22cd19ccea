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
    // Database login: what the settings window offers on a new workstation, and
    // the login used when a data source names none. The password is never stored.
    QString DbDefaultUser;
    QString DbLoginUser;

    // The wildcard of "contains" conditions; every other engine difference
    // lives in the database layer's dialect.
    QString LikeWildcard = QStringLiteral("%");

    // Display formats as the settings spell them ("yyyy-mm-dd"; see Formats in
    // GeneralRoutines for Qt's spelling)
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

    // Workstation options (registry "参数设置")
    bool MemoMultiLine = false;
    QString DefaultLocateId;
    bool PrintPieceCount = false;
    bool AutoUpload = false;
    QString UploadTime;
    // Highest discount the logged-in user may give (Usr.Discount; 100 when unset)
    Money UserMaxDiscount = Money::fromInt(100);

    // Company-wide options (SoftUserMsg "000")
    QString OptIniMonth;
    bool OptQuotePrice = false;
    bool OptAutoBak = false;
    int OptAutoBakDate = 0;
    bool OptAutoMaxSale = false;
    bool OptPrintCom = false;
    bool OptAllowNotMMF = false;
    bool OptSOCheckStock = false;
    bool OptAllowBillAuto = false;
    bool OptMustCheckSupply = false;
    bool OptRecContainAll = false;
    Money OptSaleRate1;                // 1 + rate / 100
    Money OptSaleRate2;
    bool OptDeptNotEmpty = false;
    bool OptSoReceive = false;
    QString OptFinManager;
    QString OptCashier;
    bool OptUseCost = false;
    bool OptAllowSalerEmpty = false;
    bool OptRound = false;
    bool OptUseRate = false;
    bool OptAllowName = false;
    bool OptUseDiscount = false;
    bool OptAutoVoucher = false;
    bool OptAutoVoucherOut = false;
    QString OptAutoConfirmVoucher;     // state of generated vouchers: "已入帐" or "未审核"
    bool OptAllowEditPrice = false;
    bool OptAllowcostSale = false;
    bool OptCostPriceDoc = false;
    bool OptAllowNegativeStock = false;
    bool OptOutMustFromSO = false;
    bool OptDocViewGrant = false;
    bool OptBillMatOrder = false;
    bool OptUniteGoods = false;
    bool OptCreditAlarm = false;
    bool OptReturnRate = false;
    bool OptReturnTotal = false;
    bool OptReturnDate = false;
    bool OptReturnBH = false;
    bool OptReturnBatch = false;
    bool OptReturnBH_P = false;
    bool OptCustDiscount = false;
    bool OptConsumePoint = false;
    Money OptConsumeUnit;              // amount per point; 0: sales earn no points
    QString OptPosOutTypeID;
    bool OptOutWithoutStock = false;
    bool OptSaleNotSave = false;
    bool OptMMFLocate = false;
    bool OptMutiLocate = false;
    QString OptPOSSubjectID;
    bool OptOutCheck = false;
    bool OptOutConfirm = false;
    bool OptShowStockList = false;
    bool OptShowSOHint = false;
    bool OptShowStockTitle = false;
    bool OptConfirmCanPrint = false;
    bool OptBarcodeID = false;
    int OptBarcodeIDLength = 0;
    QString OptSizeRule;
    bool OptBarColorFix = false;
    int OptBarColor = 0;               // style + colour length of a barcode
    int OptBarKCode = 0;
    int OptBarSize = 0;
    bool OptStockSOID = false;
    bool OptLevelCost = false;
    bool OptModel3Single = false;
    bool OptNotModifyCode = false;
    QString OptDiscountType;
    QString OptMatSourType;
    QString OptConsumeType;
    QString OptTransportType;
    bool OptCustTypeChk = false;
    bool OptOutPriceRond = false;
    bool OptRturnSupAddStock = false;

    // Goods options (MatSysOption "001") and numbering (MatIOSysOption "001")
    QString OptBarCodeRule;
    QString OptMatSaleRate1;
    QString OptMatSaleRate2;
    bool OptUseAutoPre = false;
    bool OptBillPrefixWithLocate = false;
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
    // The payment dialog's results, read by the save and the receipt.
    QString PayTypeName;
    Money PayReceived;  // vouchers included
    Money PayChange;
    Money PayVoucherTotal;
    QString PayVoucherIds;
    // The cashier's choice of a promotion plan; PickedValue carries its rate or gift code.
    QString PromotionKind;
    QString PromotionNote;
    QString PromotionAmount;
    QString PromotionAddMoney;
};

inline GlobalSettings gSettings;
inline LoginState gLogin;
inline DialogChannels gDialog;

// Gives every setting its start-up default; login state and channels are reset.
void SetDefaultGlobals();
// Selects the data source of an account set; its registry key path follows.
void SetProjectName(const QString& projectName);
