// Tables of the application core and the rows every new account set starts with.

#include "Schema.h"

namespace {

// Boolean options are integer 0/1 columns.
ColumnDef flag(const QString& name)
{
    return Col::integer(name).withDefault(QStringLiteral("0"));
}

QList<ColumnDef> flags(const QStringList& names)
{
    QList<ColumnDef> cols;
    for (const QString& n : names)
        cols << flag(n);
    return cols;
}

QList<ColumnDef> texts(const QStringList& names)
{
    QList<ColumnDef> cols;
    for (const QString& n : names)
        cols << Col::text(n);
    return cols;
}

QList<ColumnDef> integers(const QStringList& names)
{
    QList<ColumnDef> cols;
    for (const QString& n : names)
        cols << Col::integer(n);
    return cols;
}

TableDef softUserMsg()
{
    TableDef t{QStringLiteral("SoftUserMsg"), {}, {}, {}};
    t.add(Col::text("SoftUserID", 10).required());
    t.add(texts({"ShortName", "Name", "Address", "Zip", "Tel", "Fax", "TaxNumber", "Bank", "Account", "IniMonth",
                 "SysVersionID", "SalePriceType", "MovePriceType", "CostType", "BeginMonth", "LocateName", "InName",
                 "OutName", "MatCodeRule", "ProvCodeRule", "CustCodeRule", "FinType", "FinManager", "Cashier",
                 "PosOutTypeID", "POSSubjectID", "SizeRule", "DiscountType", "CompanyType", "PackUnit",
                 "MatSourType", "ConsumeType", "TransportType", "IsSupplyNoSave", "CKFilePath", "CKTag"}));
    t.add(Col::money("TaxRate")).add(Col::money("SaleRate1")).add(Col::money("SaleRate2")).add(Col::money("ConsumeUnit"));
    t.add(integers({"BeginDay", "MatLen", "ProvLenChar", "ProvLen", "CustLenChar", "CustLen", "AutoBakDate",
                    "BarcodeIDLength", "BarKCode", "BarColor", "BarSize", "SizeWidth", "SalePriceOrder"}));
    t.add(flags({"IsQuotePrice", "IsAutoBak", "IsAutoMaxSale", "IsPrintCom", "IsAllowNotMMF", "IsSOCheckStock",
                 "ISAllowBillAuto", "MustCheckSupply", "RecContainAll", "ISDeptNotEmpty", "ISSoReceive", "ISUseCost",
                 "AllowSalerEmpty", "IsRound", "ISUseRate", "ISAllowName", "ISUseDiscount", "ISAutoVoucher",
                 "ISAutoVoucherOut", "IsAutoConfirmVoucher", "ISAllowEditPrice", "ISAllowcostSale", "ISCostPriceDoc",
                 "ISAllowNegativeStock", "ISOutMustFromSO", "ISDocViewGrant", "ISBillMatOrder", "ISUniteGoods",
                 "ISCreditAlarm", "ISReturnRate", "ISReturnTotal", "ISReturnDate", "ISReturnBH", "ISReturnBatch",
                 "ISReturnRate_P", "ISReturnTotal_P", "ISReturnDate_P", "ISReturnBH_P", "ISCustDiscount",
                 "ISConsumePoint", "PosAutoCutPaper", "IsSaleNotSave", "IsMMFLocate", "IsMutiLocate", "ISOutCheck",
                 "ISOutConfirm", "IsShowStockList", "IsShowSOHint", "IsShowStockTitle", "IsConfirmCanPrint",
                 "ISBarcodeID", "ISBarColorFix", "ISStockSOID", "ISLevelCost", "ISUseModel3", "ISModel3Single",
                 "IsNotModifyCode", "IsCustTypeChk", "IsOutPriceRond", "IsRturnSupAddStock", "IsProductCodeFind",
                 "SoToOutStock", "IsSizeCheck", "IsMoreQty", "IsOutBoxBef", "IsOutBoxAft", "IsSupplySign",
                 "IsDetailSize", "ChkOutmodel"}));
    t.key({"SoftUserID"});
    return t;
}

TableDef matSysOption()
{
    TableDef t{QStringLiteral("MatSysOption"), {}, {}, {}};
    t.add(Col::text("ID", 10).required());
    t.add(texts({"ModelName", "Model1Name", "Model2Name", "Property1Name", "Property2Name", "Property3Name",
                 "BarCodeRule", "SaleRate1", "SaleRate2", "CodeRule", "OtherName", "KeepTimeUnit", "SeriesName"}));
    t.add(Col::integer("CodeLength"));
    t.add(flags({"IsUsedModel", "IsUsedModel1", "IsUsedModel2", "IsUsedProperty1", "IsUsedProperty2",
                 "IsUsedProperty3", "IsUsedOtherName", "IsUsedKeepTime", "IsUsedBarCode"}));
    t.key({"ID"});
    return t;
}

TableDef matIOSysOption()
{
    // The prefix columns carry names of other meanings; here each holds the
    // number prefix of one kind of bill.
    TableDef t{QStringLiteral("MatIOSysOption"), {}, {}, {}};
    t.add(Col::text("ID", 10).required());
    t.add(Col::text("CodeRule")).add(Col::integer("CodeLength"));
    t.add(flags({"ISUsedBarCode", "IsUseAutoPre"}));
    t.add(texts({"Model1Name", "Model2Name", "CustSale", "Property1Name", "Property2Name", "Property3Name",
                 "SaleRate1", "SaleRate2", "KeepTimeUnit", "PosOrderName", "Model3Name"}));
    t.key({"ID"});
    return t;
}

QList<TableDef> coreTables()
{
    QList<TableDef> t;

    t << TableDef{QStringLiteral("sysEventslog"), {}, {}, {}}
             .add(Col::dateTime("SysEventDate"))
             .add(Col::text("MatIOID", 50))
             .add(Col::text("EventName", 50))
             .add(Col::text("LocateID"))
             .add(Col::text("Operator"))
             .add(Col::text("ComputerName", 50))
             .add(Col::text("Database"))
             .add(Col::text("Des"));

    t << TableDef{QStringLiteral("systrans"), {}, {}, {}}
             .add(Col::identity("ID"))
             .add(Col::text("frmClassID", 100).required())
             .add(Col::text("conname", 100).required())
             .add(texts({"OrgText", "ChinaJTText", "ChinaFTText", "EngText"}))
             .index("IX_systrans_class", {"frmClassID", "conname"});

    t << softUserMsg() << matSysOption() << matIOSysOption();

    t << TableDef{QStringLiteral("SoftMsg"), {}, {}, {}}
             .add(Col::text("SoftID", 10).required())
             .add(Col::text("SQLMatch", 10))
             .key({"SoftID"});

    // One row per numbered table, locked by each draw for the moment of the
    // draw (see BillNumbering).
    t << TableDef{QStringLiteral("BillNoLock"), {}, {}, {}}
             .add(Col::text("TableName", 50).required())
             .add(Col::integer("Draws").withDefault(QStringLiteral("0")))
             .key({"TableName"});
    // The numbers drawn for units still running on another connection (the
    // transaction that will save each); a number leaves when that unit ends.
    t << TableDef{QStringLiteral("BillNoDrawn"), {}, {}, {}}
             .add(Col::text("TableName", 50).required())
             .add(Col::text("Code", 100).required())
             .add(Col::text("Prefix", 100))
             .add(Col::bigint("Xid"))
             .key({"TableName", "Code"});

    return t;
}

void seedCore(int /*previousSeedVersion*/)
{
    InsertIfMissing(QStringLiteral("SoftUserMsg"), {QStringLiteral("SoftUserID")},
                    {{"SoftUserID", "000"}, {"ShortName", "Kovi软件工作室"}, {"Name", "Kovi软件工作室"},
                     {"IniMonth", "190001"}, {"SysVersionID", "商业版"}, {"TaxRate", "17"},
                     {"SalePriceType", "Price"}, {"MovePriceType", "None"}, {"CostType", "加权平均价"},
                     {"BeginDay", 1}, {"BeginMonth", "本月"}, {"LocateName", "仓库"}, {"InName", "入库"},
                     {"OutName", "出库"}, {"MatCodeRule", "电脑流水号"}, {"MatLen", 5},
                     {"ProvCodeRule", "电脑流水号"}, {"ProvLenChar", 0}, {"ProvLen", 5},
                     {"CustCodeRule", "电脑流水号"}, {"CustLenChar", 0}, {"CustLen", 5},
                     {"FinType", "13222222222222222"}, {"AutoBakDate", 7}, {"ISAllowBillAuto", 1},
                     {"SaleRate1", "20"}, {"SaleRate2", "10"}, {"ConsumeUnit", "1"}, {"PosOutTypeID", "1"},
                     {"SizeRule", "按尺码序号"}, {"BarcodeIDLength", 5}, {"BarKCode", 6}, {"BarColor", 3},
                     {"BarSize", 2}, {"DiscountType", "打折时计算单价"}, {"CompanyType", "服装"},
                     {"PackUnit", "否"}, {"MatSourType", "采购订单"}, {"ConsumeType", "所有商品"},
                     {"TransportType", "门店到总部"}, {"SizeWidth", 15}, {"SalePriceOrder", 0}});
    InsertIfMissing(QStringLiteral("MatSysOption"), {QStringLiteral("ID")},
                    {{"ID", "001"}, {"ModelName", "规格型号"}, {"Model1Name", "库位"}, {"Model2Name", "批号"},
                     {"BarCodeRule", "按货号"}, {"CodeRule", "年月"}, {"CodeLength", 4}});
    InsertIfMissing(QStringLiteral("MatIOSysOption"), {QStringLiteral("ID")},
                    {{"ID", "001"}, {"CodeRule", "年月"}, {"CodeLength", 4}, {"ISUsedBarCode", 0},
                     {"IsUseAutoPre", 0}, {"Model1Name", "IN"}, {"Model2Name", "Out"}, {"CustSale", "Sal"},
                     {"Property1Name", "PO"}, {"Property2Name", "SO"}, {"Property3Name", "Move"},
                     {"SaleRate1", "Pay"}, {"SaleRate2", "Rec"}, {"KeepTimeUnit", "记"}, {"PosOrderName", "BH"},
                     {"Model3Name", "PH"}});
    InsertIfMissing(QStringLiteral("SoftMsg"), {QStringLiteral("SoftID")}, {{"SoftID", "000"}, {"SQLMatch", "%"}});
}

const SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("core"), SchemaOrder::Core, 1, coreTables, seedCore});

} // namespace
