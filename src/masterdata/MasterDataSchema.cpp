// Master data tables: goods, partners, the code trees and the small code tables
// the pickers and tree editors serve. Their windows come with the master data;
// the tables come first because the pickers read them.

#include "Rights.h"
#include "Schema.h"
#include "SqlServices.h"

namespace {

void addTexts(TableDef& t, std::initializer_list<const char*> names, int len = 100)
{
    for (const char* n : names)
        t.add(Col::text(QString::fromLatin1(n), len));
}

void addMoney(TableDef& t, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        t.add(Col::money(QString::fromLatin1(n)));
}

TableDef goods()
{
    TableDef t{QStringLiteral("MMF")};
    t.add(Col::text(QStringLiteral("MatID"), 30).required());
    addTexts(t, {"Code", "KCode"}, 50);
    addTexts(t, {"Name", "EnglishName"}, 200);
    t.add(Col::text(QStringLiteral("PYDM"), 20));
    t.add(Col::text(QStringLiteral("BarCode"), 60));
    addTexts(t, {"Model", "ModelID", "IsKey", "KeyMatID", "IsMatAdd", "SeriesID", "Model1", "Model2", "Model3",
                 "FaceMat", "InsideMat", "FooterMat", "Unit", "Property1", "Property2", "Property3", "ProductArea",
                 "ProductLevel", "Designer", "ExecStandard", "Provider", "ProvCode", "Locate1", "DeptID", "LocateID",
                 "CodeType", "State", "SizeDes", "PictureFileName", "PictureFile", "Operator", "EditDate", "PackUnit",
                 "Brand", "ABC"});
    t.add(Col::text(QStringLiteral("Des")));
    t.add(Col::dateTime(QStringLiteral("BeginDate")));
    t.add(Col::dateTime(QStringLiteral("ReturnDate")));
    t.add(Col::dateTime(QStringLiteral("ReturnDate_P")));
    addMoney(t, {"CostPrice", "QuotePrice", "RetailPrice", "BatchPrice", "SalePrice", "Discount", "MaxStock",
                 "SafeStock", "SaleQtyRate", "SalaryRate", "ReturnDays", "ReturnDays_P", "UnitRate", "RetailPrice1",
                 "RetailPrice2", "BeginQty", "SalaryRate1", "TabNMRate", "TabNMRate1", "OrdPoint", "StandardPrice",
                 "SaleRate1", "SaleRate2"});
    t.add(Col::integer(QStringLiteral("IsCheck")));
    t.add(Col::blob(QStringLiteral("Picture")));
    t.key({QStringLiteral("MatID")})
        .index(QStringLiteral("IX_MMF_Code"), {QStringLiteral("Code")})
        .index(QStringLiteral("IX_MMF_BarCode"), {QStringLiteral("BarCode")});
    return t;
}

// A code tree: key, TreeID, then the name as column 2.
TableDef tree(const char* table, const char* key, std::initializer_list<const char*> more)
{
    TableDef t{QString::fromLatin1(table)};
    t.add(Col::text(QString::fromLatin1(key), 20).required());
    t.add(Col::text(QStringLiteral("TreeID"), 40));
    t.add(Col::text(QStringLiteral("Name"), 100));
    addTexts(t, more);
    t.add(Col::text(QStringLiteral("EditDate"), 30));
    t.key({QString::fromLatin1(key)}).index(QStringLiteral("IX_%1_TreeID").arg(QString::fromLatin1(table)),
                                             {QStringLiteral("TreeID")});
    return t;
}

// A small code table: key and name (the name column of some is named after the table).
TableDef codeTable(const char* table, const char* key, const char* name = "Name",
                   std::initializer_list<const char*> more = {})
{
    TableDef t{QString::fromLatin1(table)};
    t.add(Col::text(QString::fromLatin1(key), 20).required());
    t.add(Col::text(QString::fromLatin1(name), 100));
    addTexts(t, more);
    t.key({QString::fromLatin1(key)});
    return t;
}

TableDef customers()
{
    TableDef t{QStringLiteral("Customer")};
    t.add(Col::text(QStringLiteral("CustomerID"), 30).required());
    t.add(Col::text(QStringLiteral("Name"), 200));
    t.add(Col::text(QStringLiteral("PYDM"), 20));
    t.add(Col::text(QStringLiteral("ShortName"), 100));
    addTexts(t, {"CustTypeID", "State", "Saler", "Tel", "Fax", "LinkNM", "LinkNMTel", "Email", "Zip", "CityID",
                 "TaxNumber", "Bank", "Account", "PayTypeID", "TranTypeID", "TranFeeID", "Operator", "EditDate",
                 "Properties", "MMFPriceTypeID", "ISVIP", "VipNumber", "IDCardNumber", "VipType", "VIPGrade",
                 "validDate", "Sex", "Height", "statureType", "InCome", "XW", "YW", "TW", "Units", "employeer",
                 "Signer", "AllotLocateID", "Tag", "http", "BandType", "INLocateID", "LocateID", "ISAutoInBill"});
    addTexts(t, {"Address", "AddressBill", "ZipBill", "OtherDes", "Note", "memo1", "memo2", "des"}, 0);
    addMoney(t, {"DisCount", "MaxSale", "ConsumeTotal", "CastConsumeToTal", "VipTotal"});
    t.add(Col::integer(QStringLiteral("AutoUpdate")));
    t.add(Col::integer(QStringLiteral("IsInvalid")));
    t.add(Col::dateTime(QStringLiteral("BirthDay")));
    t.key({QStringLiteral("CustomerID")});
    return t;
}

TableDef providers()
{
    TableDef t{QStringLiteral("Provider")};
    t.add(Col::text(QStringLiteral("ProviderID"), 30).required());
    t.add(Col::text(QStringLiteral("Name"), 200));
    t.add(Col::text(QStringLiteral("PYDM"), 20));
    t.add(Col::text(QStringLiteral("ShortName"), 100));
    addTexts(t, {"LinkNM", "Tel", "Fax", "Email", "http", "Zip", "ProvTypeID", "PurchaseID", "PayTypeID", "CityID",
                 "TaxNumber", "Bank", "Account", "Qcp", "Tcp", "INLocateID", "SubjectID", "TranTypeID", "TranFeeID",
                 "Operator", "EditDate", "GManager", "Payrequire", "ProvLevel", "Currencyid", "Taxid", "builddate",
                 "PassID", "begindate", "State"});
    addTexts(t, {"Address", "Des", "Note"}, 0);
    addMoney(t, {"DisCount", "Credit", "ReturnRate", "ExchRate"});
    t.key({QStringLiteral("ProviderID")});
    return t;
}

QList<TableDef> masterTables()
{
    TableDef custType = codeTable("CustType", "CustTypeID", "CustType");
    addMoney(custType, {"DisCountst", "DisCountnd", "DisCountrd"});
    TableDef custKind = codeTable("CustKind", "CustKindID");
    addMoney(custKind, {"BegInintegral", "Endintegral", "DisCount", "Baseintegral"});
    TableDef customerEx{QStringLiteral("CustomerEx")};
    customerEx.add(Col::text(QStringLiteral("CustomerID"), 30).required()).key({QStringLiteral("CustomerID")});
    // Bills of processing and supply that only a renumbered partner code reaches.
    auto partnerBills = [](const char* table, const char* column) {
        return TableDef{QString::fromLatin1(table)}.add(Col::text(QString::fromLatin1(column), 30));
    };

    return {
        goods(),
        codeTable("Model1", "ModelID", "Name", {"Operator", "EditDate"}),
        codeTable("Model2", "ModelID"),
        codeTable("Model3", "ModelID"),
        codeTable("Model4", "ModelID"),
        codeTable("ProductArea", "ModelID"),
        codeTable("ProductLevel", "ModelID"),
        codeTable("Designer", "ModelID"),
        codeTable("ExecStandard", "ModelID"),
        codeTable("Unit", "UnitID"),
        codeTable("Property1", "PropertyID"),
        codeTable("Property2", "PropertyID"),
        codeTable("Property3", "PropertyID"),
        codeTable("Locate1", "Code"),
        codeTable("PayType", "PayTypeID", "PayType"),
        codeTable("ProvType", "ProvTypeID", "ProvType"),
        codeTable("Personnel", "PersonnelID"),
        custType,
        custKind,
        tree("Series", "SeriesID", {"Des"}),
        tree("City", "CityID", {"ShortName", "AreaCode", "SalerID"}),
        tree("InType", "InTypeID", {"Des"}),
        tree("OutType", "OutTypeID", {"Des"}),
        customers(),
        customerEx,
        providers(),
        partnerBills("POSupply", "ProviderID"),
        partnerBills("MatINOEM", "ProviderID"),
        partnerBills("MatINProd", "ProviderID"),
        partnerBills("MatOutOEM", "CustomerID"),
        partnerBills("MatOutProd", "CustomerID"),
    };
}

// The small code trees open only as pickers of other windows; their nodes sit
// under 基础资料 so that their buttons can be granted.
void deliverCodeTreeNodes()
{
    const QString base = LookupFieldValue(QStringLiteral("FunctionEx"), QStringLiteral("FunctionID"),
                                          QStringLiteral("mnuBase"), QStringLiteral("TreeID"))
                             .trimmed();
    if (base.isEmpty())
        return;
    struct Node { const char* id; const char* name; bool renumbers; };
    for (const Node& n : {Node{"Dept", "部门", false}, Node{"City", "地区", false}, Node{"InType", "入库类型", true},
                          Node{"OutType", "出库类型", true}, Node{"Subject", "会计科目", false}}) {
        const QString id = QString::fromLatin1(n.id);
        DeliverFunctionNode(id, QString::fromUtf8(n.name), base);
        for (const char* button : {"新增", "修改", "删除", "打印"})
            RegisterFunctionButton(id, QString::fromUtf8(button));
        if (n.renumbers)
            RegisterFunctionButton(id, QStringLiteral("修改编号"));
    }
}

void seedMaster(int)
{
    auto row = [](const char* table, const char* key, const char* name, const QString& text,
                  const QVariantMap& more = {}) {
        QVariantMap v = more;
        v.insert(QString::fromLatin1(key), QStringLiteral("000"));
        v.insert(QString::fromLatin1(name), text);
        InsertIfMissing(QString::fromLatin1(table), {QString::fromLatin1(key)}, v);
    };
    const QVariantMap full{{QStringLiteral("DisCountst"), 100}, {QStringLiteral("DisCountnd"), 100},
                           {QStringLiteral("DisCountrd"), 100}};
    row("CustType", "CustTypeID", "CustType", QStringLiteral("普通客户"), full);
    row("PayType", "PayTypeID", "PayType", QStringLiteral("现金"));
    row("ProvType", "ProvTypeID", "ProvType", QStringLiteral("普通供应商"));
    row("Property1", "PropertyID", "Name", QStringLiteral("无"));
    row("Property2", "PropertyID", "Name", QStringLiteral("无"));
    row("Property3", "PropertyID", "Name", QStringLiteral("无"));
    row("Customer", "CustomerID", "Name", QStringLiteral("零售客户"));
    row("Provider", "ProviderID", "Name", QString());

    auto root = [](const char* table, const char* key, const QString& name) {
        InsertIfMissing(QString::fromLatin1(table), {QString::fromLatin1(key)},
                        {{QString::fromLatin1(key), QStringLiteral("1")},
                         {QStringLiteral("TreeID"), QStringLiteral("1")},
                         {QStringLiteral("Name"), name}});
    };
    root("Series", "SeriesID", QStringLiteral("所有分类"));
    root("City", "CityID", QStringLiteral("所有地区"));
    root("InType", "InTypeID", QStringLiteral("所有入库类型"));
    root("OutType", "OutTypeID", QStringLiteral("所有出库类型"));

    // Tree windows register no buttons on close, so the warehouse trees'
    // buttons are delivered: their rights can be granted from the start.
    for (const char* function : {"Locate", "LocateShop"})
        for (const char* button : {"新增", "修改", "删除", "打印", "查找", "修改编号"})
            RegisterFunctionButton(QString::fromLatin1(function), QString::fromUtf8(button));
    deliverCodeTreeNodes();
    // The chart of accounts opens only as a picker (delivered above with the
    // code trees); both it and the category tree find nodes too.
    for (const char* function : {"Series", "Subject"})
        for (const char* button : {"新增", "修改", "删除", "打印", "查找"})
            RegisterFunctionButton(QString::fromLatin1(function), QString::fromUtf8(button));
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("masterdata"), SchemaOrder::MasterData, 4, masterTables, seedMaster});

} // namespace
