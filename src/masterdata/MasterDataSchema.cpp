// Master data tables: goods, partners, the code trees and the small code tables
// the pickers and tree editors serve. Their windows come with the master data;
// the tables come first because the pickers read them.

#include "MasterDataSchema.h"

#include "FormStyle.h"
#include "GoodsRules.h"
#include "Rights.h"
#include "SqlServices.h"

namespace {

// Appends the columns in the order of names, all with one length. Callers group their columns by
// length for this reason; names are read as Latin-1, so keep them plain ASCII.
void addTexts(TableDef& t, std::initializer_list<const char*> names, int len = 100)
{
    for (const char* n : names)
        t.add(Col::text(QString::fromLatin1(n), len));
}

// Also used for rates, day counts and stock limits, not just for prices.
void addMoney(TableDef& t, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        t.add(Col::money(QString::fromLatin1(n)));
}

TableDef goods()
{
    TableDef t{QStringLiteral("MMF")};
    // Thirty characters, the same as MatID in the detail tables below; widen them together, or a
    // longer number would fit here and not there.
    t.add(Col::text(QStringLiteral("MatID"), 30).required());
    addTexts(t, {"Code", "KCode"}, 50);
    addTexts(t, {"Name", "EnglishName"}, 200);
    t.add(Col::text(QStringLiteral("PYDM"), 20));
    t.add(Col::text(QStringLiteral("BarCode"), 60));
    // These take the default length of 100, EditDate among them: it is stored as text here, while
    // BeginDate and the return dates are real date columns.
    addTexts(t, {"Model", "ModelID", "IsKey", "KeyMatID", "IsMatAdd", "SeriesID", "Model1", "Model2", "Model3",
                 "FaceMat", "InsideMat", "FooterMat", "Unit", "Property1", "Property2", "Property3", "ProductArea",
                 "ProductLevel", "Designer", "ExecStandard", "Provider", "ProvCode", "Locate1", "DeptID", "LocateID",
                 "CodeType", "State", "SizeDes", "PictureFileName", "PictureFile", "Operator", "EditDate", "PackUnit",
                 "Brand", "ABC", "BandType"});
    t.add(Col::text(QStringLiteral("Des")));
    t.add(Col::dateTime(QStringLiteral("BeginDate")));
    t.add(Col::dateTime(QStringLiteral("ReturnDate")));
    t.add(Col::dateTime(QStringLiteral("ReturnDate_P")));
    addMoney(t, {"CostPrice", "QuotePrice", "RetailPrice", "BatchPrice", "SalePrice", "Discount", "MaxStock",
                 "SafeStock", "SaleQtyRate", "SalaryRate", "ReturnDays", "ReturnDays_P", "UnitRate", "RetailPrice1",
                 "RetailPrice2", "BeginQty", "SalaryRate1", "TabNMRate", "TabNMRate1", "OrdPoint", "StandardPrice",
                 "SaleRate1", "SaleRate2"});
    // Four further name and price pairs, written to the stocktaking terminal's goods file.
    addTexts(t, {"MF1", "MF2", "MF3", "MF4"}, 50);
    addMoney(t, {"Price1", "Price2", "Price3", "Price4"});
    t.add(Col::integer(QStringLiteral("IsCheck")));
    // The picture lies in the goods row itself, which makes reading whole rows costly and is the
    // reason for counting through an index below.
    t.add(Col::blob(QStringLiteral("Picture")));
    // PYDM is indexed three ways for different searches: by value, for text anywhere inside it,
    // and by its length. The length index is given as an expression in place of a column name, so
    // renaming PYDM means changing that text too.
    t.key({QStringLiteral("MatID")})
        .index(QStringLiteral("IX_MMF_Code"), {QStringLiteral("Code")})
        .index(QStringLiteral("IX_MMF_BarCode"), {QStringLiteral("BarCode")})
        .index(QStringLiteral("IX_MMF_Name"), {QStringLiteral("Name")})
        .index(QStringLiteral("IX_MMF_PYDM"), {QStringLiteral("PYDM")})
        .containsIndex(QStringLiteral("SX_MMF_PYDM"), QStringLiteral("PYDM"))
        // The longest mnemonic, read before a contains search: a scanned
        // barcode longer than every mnemonic skips the trigram search.
        .index(QStringLiteral("IX_MMF_PYDMLength"), {QStringLiteral("LENGTH(PYDM)")})
        .index(QStringLiteral("IX_MMF_KCode"), {QStringLiteral("KCode")})
        .index(QStringLiteral("IX_MMF_KeyMatID"), {QStringLiteral("KeyMatID")})
        .index(QStringLiteral("IX_MMF_SeriesID"), {QStringLiteral("SeriesID")})
        // The goods report's row count reads this instead of every goods row
        // with its picture.
        .index(QStringLiteral("IX_MMF_IsMatAdd"), {QStringLiteral("IsMatAdd")});
    return t;
}

// A code tree: key, TreeID, then the name as column 2.
TableDef tree(const char* table, const char* key, std::initializer_list<const char*> more)
{
    // The key, TreeID and Name must stay the first three columns, because the name is addressed by
    // its position, counted from 0. Further columns belong in more, which is added after them.
    TableDef t{QString::fromLatin1(table)};
    t.add(Col::text(QString::fromLatin1(key), 20).required());
    t.add(Col::text(QStringLiteral("TreeID"), 40));
    t.add(Col::text(QStringLiteral("Name"), 100));
    addTexts(t, more);
    t.add(Col::text(QStringLiteral("EditDate"), 30));
    // The table name goes into the index name, as in IX_Series_TreeID, so that the trees do not
    // share one index name.
    t.key({QString::fromLatin1(key)}).index(QStringLiteral("IX_%1_TreeID").arg(QString::fromLatin1(table)),
                                             {QStringLiteral("TreeID")});
    return t;
}

// A small code table: key and name (the name column of some is named after the table).
TableDef codeTable(const char* table, const char* key, const char* name = "Name",
                   std::initializer_list<const char*> more = {})
{
    // Most callers keep the default name column. PayType, ProvType and CustType pass their own,
    // and the rows seeded below must use that same column name.
    TableDef t{QString::fromLatin1(table)};
    t.add(Col::text(QString::fromLatin1(key), 20).required());
    t.add(Col::text(QString::fromLatin1(name), 100));
    addTexts(t, more);
    t.key({QString::fromLatin1(key)});
    return t;
}

TableDef customers()
{
    // Customer codes have 30 characters, as have the CustomerID columns of CustomerEx and the
    // processing bills, so that a code fits wherever it is stored.
    TableDef t{QStringLiteral("Customer")};
    t.add(Col::text(QStringLiteral("CustomerID"), 30).required());
    t.add(Col::text(QStringLiteral("Name"), 200));
    t.add(Col::text(QStringLiteral("PYDM"), 20));
    t.add(Col::text(QStringLiteral("ShortName"), 100));
    // Flags and dates such as ISVIP and validDate are kept as text in this group, unlike BirthDay
    // and IsInvalid below, so comparisons with them are text comparisons.
    addTexts(t, {"CustTypeID", "State", "Saler", "Tel", "Fax", "LinkNM", "LinkNMTel", "Email", "Zip", "CityID",
                 "TaxNumber", "Bank", "Account", "PayTypeID", "TranTypeID", "TranFeeID", "Operator", "EditDate",
                 "Properties", "MMFPriceTypeID", "ISVIP", "VipNumber", "IDCardNumber", "VipType", "VIPGrade",
                 "validDate", "Sex", "Height", "statureType", "InCome", "XW", "YW", "TW", "Units", "employeer",
                 "Signer", "AllotLocateID", "Tag", "http", "BandType", "INLocateID", "LocateID", "ISAutoInBill",
                 "SubjectID"});
    addTexts(t, {"Address", "AddressBill", "ZipBill", "OtherDes", "Note", "memo1", "memo2", "des"}, 0);
    addMoney(t, {"DisCount", "MaxSale", "ConsumeTotal", "CastConsumeToTal", "VipTotal"});
    // The return and exchange rates a sale to the customer grants by default.
    addMoney(t, {"ReturnRate", "ExchRate"});
    t.add(Col::integer(QStringLiteral("AutoUpdate")));
    t.add(Col::integer(QStringLiteral("IsInvalid")));
    t.add(Col::dateTime(QStringLiteral("BirthDay")));
    t.key({QStringLiteral("CustomerID")});
    return t;
}

TableDef providers()
{
    // Built like Customer but with columns of its own: payables data replace the membership
    // fields, and begindate and builddate are text.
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
    // The opening payables balance and its month ("YYYYMM").
    t.add(Col::money(QStringLiteral("EndTotal")));
    // Six characters hold a month such as 202401, and text of this form sorts in date order.
    t.add(Col::text(QStringLiteral("BeginMonth"), 6));
    t.key({QStringLiteral("ProviderID")});
    return t;
}

TableDef goodsTable(const char* table, std::initializer_list<const char*> texts, std::initializer_list<const char*> money,
                    const QStringList& key = {})
{
    // Shared builder for the tables around the goods: text columns of 30 characters, then money
    // columns, then the key. Columns that need another length or type are added by the caller
    // afterwards.
    TableDef t{QString::fromLatin1(table)};
    addTexts(t, texts, 30);
    addMoney(t, money);
    // Makes the key columns required. Names are compared exactly, so a key spelled differently
    // from its column would pass through here without being marked; with an empty key the loop
    // does nothing.
    for (const QString& k : key)
        for (ColumnDef& c : t.columns)
            if (c.name == k)
                c.required();
    t.key(key);
    return t;
}

// The tables around the goods rows: size set, colour list, prices, return
// rates, alarms, barcode aliases, pack units, recipes and the label queue.
QList<TableDef> goodsDetailTables()
{
    TableDef size{QStringLiteral("mmfsize")};
    // MatID alone is the key, so a goods has one size row with its sizes side by side.
    size.add(Col::text(QStringLiteral("MatID"), 30).required());
    size.add(Col::text(QStringLiteral("GroupID"), 30));
    size.add(Col::integer(QStringLiteral("SizeIndex")));
    // Whole numbers here, while the alarm levels and processing lines use the default kind of size
    // columns.
    size.add(Col::sizes(QStringLiteral("Size"), ColType::Int));
    size.key({QStringLiteral("MatID")});

    // The key is the pair of goods and colour, so a colour can appear once per goods. IsCheck
    // comes afterwards because goodsTable makes text and money columns.
    TableDef color = goodsTable("MMFColor", {"MatID", "ColorID", "ColorNM"}, {}, {"MatID", "ColorID"});
    color.add(Col::integer(QStringLiteral("IsCheck")));
    // The goods report window's work table; made once, never dropped at run time.
    TableDef color1{QStringLiteral("MMFColor1")};
    // Unlike MMFColor this table declares no key, so it does not itself keep a goods and colour
    // pair from appearing twice.
    color1.add(Col::text(QStringLiteral("MatID"), 30).required());
    addTexts(color1, {"ColorID", "ColorNM"}, 30);
    color1.add(Col::integer(QStringLiteral("IsCheck")));

    // Started with no columns because both barcodes need 60 characters, the length of MMF.BarCode,
    // and goodsTable would give them 30.
    TableDef alias = goodsTable("mmfbarcode", {}, {});
    alias.add(Col::text(QStringLiteral("BarCode"), 60)).add(Col::text(QStringLiteral("NewBarCode"), 60));
    alias.index(QStringLiteral("IX_mmfbarcode_BarCode"), {QStringLiteral("BarCode")});

    TableDef priceType = codeTable("MMFPriceType", "MMFPriceTypeID");
    // One price per goods and price type. The type codes come from MMFPriceType, whose key column
    // has the same name but is declared with 20 characters.
    TableDef price = goodsTable("MMFPrice", {"MatID", "MMFPriceTypeID"}, {"Price", "Discount"},
                                {"MatID", "MMFPriceTypeID"});
    price.add(Col::integer(QStringLiteral("IsDiscount")));
    // Rates by customer type; the table after it has the same shape for provider types. A change
    // to the rate columns usually belongs in both.
    TableDef returnRate = goodsTable("MMFReturnRate", {"MatID", "CustTypeID"}, {"ReturnRate", "ExchRate"},
                                     {"MatID", "CustTypeID"});
    TableDef returnRateP = goodsTable("MMFReturnRate_P", {"MatID", "ProvTypeID"}, {"ReturnRate", "ExchRate"},
                                      {"MatID", "ProvTypeID"});

    TableDef alarmLevels{QStringLiteral("mmfalarm")};
    // Rows are numbered by the database, and matid is indexed but not made unique, so one goods
    // can have a row for each kind of alarm.
    alarmLevels.add(Col::identity(QStringLiteral("ID")));
    addTexts(alarmLevels, {"matid", "AlarmID"}, 30);
    alarmLevels.add(Col::sizes());
    alarmLevels.index(QStringLiteral("IX_mmfalarm_matid"), {QStringLiteral("matid")});

    // One label per row; each workstation and user fills and prints its own.
    TableDef labels{QStringLiteral("Pos_BarCode")};
    // UsrID and ComputerName are required but default to '', so an insert that names no owner is
    // still accepted. Printing one's own labels depends on both being filled in.
    labels.add(Col::text(QStringLiteral("UsrID"), 50).required().withDefault(QStringLiteral("''")));
    labels.add(Col::text(QStringLiteral("ComputerName"), 255).required().withDefault(QStringLiteral("''")));
    addTexts(labels, {"Code", "KCode", "BarCode"}, 60);
    addTexts(labels, {"Name"}, 200);
    // Size is a single text column in this table, not a numbered family: each label stands for one
    // size.
    addTexts(labels, {"Model", "Unit", "Size", "Property1", "Property2", "ProductLevel", "Property3", "Designer",
                      "ProductArea", "ExecStandard", "ProvCode"});
    addMoney(labels, {"Price", "QuotePrice", "Qty"});
    // Both owner columns are in the index, so one user's labels at one workstation can be found
    // without reading the whole queue.
    labels.index(QStringLiteral("IX_Pos_BarCode_Owner"), {QStringLiteral("ComputerName"), QStringLiteral("UsrID")});

    // Has no key: several pack units per goods are expected, and MatID gets an ordinary index for
    // the look-up.
    TableDef units = goodsTable("MMFUnit", {"MatID", "PackUnit"}, {"UnitRate"});
    units.index(QStringLiteral("IX_MMFUnit_MatID"), {QStringLiteral("MatID")});
    // Each recipe line has its own KeyID, so the same material can stand under several parents.
    TableDef bom = goodsTable("Bom", {"KeyID", "Parent", "MatID"}, {"UseQty"}, {"KeyID"});

    // Tables the goods windows only read or data clearing only empties.
    TableDef locateMmf = codeTable("LocateMMF", "LocateID");
    TableDef alarm = goodsTable("alarm", {"alarmid"}, {}, {"alarmid"});
    TableDef sizeEx = goodsTable("MMFSizeEx", {"MatID"}, {});
    TableDef priceAdjust = goodsTable("MMFPriceAdjust", {"MatID"}, {});
    TableDef state = goodsTable("MMFState", {"MatID"}, {});

    // The marks table is defined in GoodsRules, which also builds the conditions on it. It is
    // listed here so that it is made along with the other goods tables.
    return {size, color, color1, alias, priceType, price, returnRate, returnRateP, alarmLevels, labels, units, bom,
            locateMmf, alarm, sizeEx, priceAdjust, state, GoodsRules::MarksTable()};
}

// Number prefixes offered by the bill windows; bz names the kind of bill.
TableDef billPrefixes()
{
    // Unlike the other small tables this one has a 30-character key and a lower-case name column,
    // so it does not go through codeTable.
    TableDef t{QStringLiteral("BillPre")};
    t.add(Col::text(QStringLiteral("Code"), 30).required());
    t.add(Col::text(QStringLiteral("name"), 60));
    t.add(Col::text(QStringLiteral("bz"), 20));
    t.key({QStringLiteral("Code")});
    return t;
}

// The exchange rate is kept with the currency; the rows delivered below add RMB at rate 1.
TableDef currencies()
{
    TableDef t{QStringLiteral("Coin")};
    t.add(Col::text(QStringLiteral("CoinID"), 20).required());
    t.add(Col::text(QStringLiteral("Name"), 40));
    t.add(Col::money(QStringLiteral("ExchRate")));
    t.key({QStringLiteral("CoinID")});
    return t;
}

QList<TableDef> masterTables()
{
    // The name column is called CustType like the table, and the three discount columns are those
    // that seedMaster sets to 100.
    TableDef custType = codeTable("CustType", "CustTypeID", "CustType");
    addMoney(custType, {"DisCountst", "DisCountnd", "DisCountrd"});
    TableDef custKind = codeTable("CustKind", "CustKindID");
    addMoney(custKind, {"BegInintegral", "Endintegral", "DisCount", "Baseintegral"});
    TableDef customerEx{QStringLiteral("CustomerEx")};
    // CustomerID is the key and the one column declared. The table also holds the companions of
    // warehouses, "A" followed by the warehouse code, which DeleteLocateSubtree removes.
    customerEx.add(Col::text(QStringLiteral("CustomerID"), 30).required()).key({QStringLiteral("CustomerID")});
    // Bills of processing and supply that only a renumbered partner code reaches.
    auto partnerBills = [](const char* table, const char* column) {
        // add works on a temporary and the result is returned by value, so the caller gets its own
        // TableDef. The table has one column, because the partner code is all that renumbering
        // needs to reach.
        return TableDef{QString::fromLatin1(table)}.add(Col::text(QString::fromLatin1(column), 30));
    };
    // Outsourced processing bills: no window writes them, the stock rebuild
    // counts the posted ones.
    auto processingBill = [&partnerBills](const char* table, const char* column) {
        // Extends the one-column table with the bill number, state and dates. The helper is
        // captured by reference, which holds because both lambdas are used before masterTables
        // returns.
        TableDef t = partnerBills(table, column);
        t.add(Col::text(QStringLiteral("MatIOID"), 30));
        t.add(Col::text(QStringLiteral("State"), 50));
        t.add(Col::dateTime(QStringLiteral("FillDate")));
        t.add(Col::dateTime(QStringLiteral("ConfirmDate")));
        t.index(QStringLiteral("IX_%1_MatIOID").arg(QString::fromLatin1(table)), {QStringLiteral("MatIOID")});
        return t;
    };
    auto processingLines = [](const char* table) {
        const QString name = QString::fromLatin1(table);
        TableDef t{name};
        t.add(Col::identity(QStringLiteral("ID")));
        // Links a line to its bill by the number that processingBill also stores; both sides index
        // it. Both are 30 characters long and should stay alike.
        t.add(Col::text(QStringLiteral("MatIOID"), 30));
        t.add(Col::text(QStringLiteral("MatID"), 30));
        t.add(Col::text(QStringLiteral("Model"), 60));
        t.add(Col::text(QStringLiteral("LocateID"), 20));
        t.add(Col::money(QStringLiteral("Qty")));
        t.add(Col::money(QStringLiteral("Total")));
        t.add(Col::sizes());
        t.index(QStringLiteral("IX_%1_MatIOID").arg(name), {QStringLiteral("MatIOID")});
        return t;
    };

    // custType, custKind and customerEx are copied into the list, so columns must be added to them
    // above this point. The goods detail tables are appended at the end.
    return QList<TableDef>{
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
        processingBill("MatINOEM", "ProviderID"),
        processingLines("MatInOemList"),
        partnerBills("MatINProd", "ProviderID"),
        processingBill("MatOutOEM", "CustomerID"),
        processingLines("MatOutOemList"),
        partnerBills("MatOutProd", "CustomerID"),
        billPrefixes(),
        currencies(),
    } + goodsDetailTables();
}

// The small code trees open only as pickers of other windows; their nodes sit
// under 基础资料 so that their buttons can be granted.
void deliverCodeTreeNodes()
{
    // Looks up where 基础资料 sits in the function tree. Without that node there is no parent to hang
    // the new ones under, and the function ends without delivering nodes or buttons.
    const QString base = LookupFieldValue(QStringLiteral("FunctionEx"), QStringLiteral("FunctionID"),
                                          QStringLiteral("mnuBase"), QStringLiteral("TreeID"))
                             .trimmed();
    if (base.isEmpty())
        return;
    // renumbers marks the trees that also get the button 修改编号; of the five below these are InType
    // and OutType.
    struct Node { const char* id; const char* name; bool renumbers; };
    for (const Node& n : {Node{"Dept", "部门", false}, Node{"City", "地区", false}, Node{"InType", "入库类型", true},
                          Node{"OutType", "出库类型", true}, Node{"Subject", "会计科目", false}}) {
        const QString id = QString::fromLatin1(n.id);
        // The node comes before its buttons, since they are registered under its id.
        DeliverFunctionNode(id, QString::fromUtf8(n.name), base);
        for (const char* button : {"新增", "修改", "删除", "打印"})
            RegisterFunctionButton(id, QString::fromUtf8(button));
        if (n.renumbers)
            RegisterFunctionButton(id, QStringLiteral("修改编号"));
    }
}

using Fields = QList<QPair<QString, QString>>;

Fields fieldsOf(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    // Field names are plain ASCII, but the titles are Chinese and must be read as UTF-8;
    // fromLatin1 would garble them.
    Fields f;
    for (const auto& [name, title] : pairs)
        f << qMakePair(QString::fromLatin1(name), QString::fromUtf8(title));
    return f;
}

// Size1 .. Size15, each titled with its captions in three example size groups:
// letters, shoe sizes and heights.
Fields sizeFields()
{
    // Must hold at least as many entries as the loop below counts, since it is read at i - 1.
    // Raising the loop beyond 15 without adding captions would read past the end.
    static const char* letters[] = {"XXS", "XS", "S", "M", "L", "XL", "2XL", "3XL",
                                    "4XL", "5XL", "6XL", "7XL", "8XL", "9XL", "10XL"};
    Fields f;
    // Traced for i = 4: the field is Size4 and the title "M|37|110", from the fourth letter size,
    // 33 + 4 and 70 + 10 * 4.
    for (int i = 1; i <= 15; ++i)
        f << qMakePair(QStringLiteral("Size%1").arg(i),
                       QStringLiteral("%1|%2|%3").arg(QString::fromLatin1(letters[i - 1])).arg(33 + i).arg(70 + 10 * i));
    return f;
}

// Every grid of the goods windows opens with columns.
void deliverGoodsLayouts()
{
    // The goods import reads its sheet in the order of this layout. Its default of five columns
    // therefore means Code, Name, BarCode, SeriesName and RetailPrice. StockQty, in place 27, is
    // no column of MMF, so with this layout unchanged an import of 27 or more columns is refused.
    // Reordering the first fields changes the sheets users have to prepare.
    FormStyle::Seed(QStringLiteral("frmMat"),
                    fieldsOf({{"Code", "货号"}, {"Name", "品名"}, {"BarCode", "条码"}, {"SeriesName", "货品分类"},
                              {"RetailPrice", "零售价"}, {"EnglishName", "英文名称"}, {"Model", "规格"},
                              {"Model1", "品牌"}, {"Model2", "年份"}, {"Model3", "配码"}, {"Unit", "单位"},
                              {"PackUnit", "包装单位"}, {"UnitRate", "包装数量"}, {"CostPrice", "成本价"},
                              {"BatchPrice", "批发价"}, {"RetailPrice1", "预售价1"}, {"RetailPrice2", "预售价2"},
                              {"Discount", "折率%"}, {"MaxStock", "最高库存"}, {"SafeStock", "最低库存"},
                              {"Property1", "产地"}, {"State", "状态"}, {"PYDM", "助记码"}, {"Des", "备注"},
                              {"BeginQty", "期初数量"}, {"SalaryRate", "计提率%"}, {"StockQty", "库存数量"},
                              {"MatID", "货品编号"}, {"EditDate", "修改日期"}}));
    // Some fields have another title here than in frmMat: Property1 is the season 季节 in this list
    // and the origin 产地 in the other, while the origin here comes from ProductArea. Do not carry
    // titles over from one list to the other.
    FormStyle::Seed(QStringLiteral("frmMatAll"),
                    fieldsOf({{"Code", "货号"}, {"KCode", "款号"}, {"Name", "款名"}, {"EnglishName", "英文名称"},
                              {"BarCode", "条码"}, {"ModelID", "颜色编号"}, {"Model", "颜色"}, {"Model1", "品牌"},
                              {"Model2", "年份"}, {"Model3", "配码"}, {"FaceMat", "面料"}, {"Unit", "单位"},
                              {"CostPrice", "成本价"}, {"BatchPrice", "批发价"}, {"QuotePrice", "吊牌价"},
                              {"RetailPrice", "现价"}, {"Discount", "折率%"}, {"DiscountTotal", "折让金额"},
                              {"MaxStock", "最高库存"}, {"SafeStock", "最低库存"}, {"State", "状态"},
                              {"SeriesName", "货品分类"}, {"LocateQty", "库存数量"}, {"Property1", "季节"},
                              {"Property2", "产品成份"}, {"Property3", "洗涤说明"}, {"ProductArea", "产地"},
                              {"ProductLevel", "等级"}, {"Designer", "设计师"}, {"ExecStandard", "执行标准"},
                              {"Provider", "生产厂"}, {"ProvCode", "厂商款号"}, {"BeginDate", "启用日期"},
                              {"SalaryRate", "计提率%"}, {"SaleQtyRate", "销量系数"}, {"Locate1", "库位"},
                              {"CodeType", "款式类型"}, {"PYDM", "助记码"}, {"Des", "备注"},
                              {"EditDate", "修改日期"}}));
    // Shares sizeFields with the alarm grid below, so both show the same fifteen columns with the
    // same captions.
    FormStyle::Seed(QStringLiteral("FrmMatSize"), sizeFields());
    FormStyle::Seed(QStringLiteral("frmMatColor"),
                    fieldsOf({{"IsCheck", "选择"}, {"ColorID", "颜色编号"}, {"ColorNM", "颜色名称"}}));
    FormStyle::Seed(QStringLiteral("frmMatAlarm"), fieldsOf({{"AlarmID", "报警类型"}}) + sizeFields());
}

// The goods windows test these words; their keys register no button, so the
// words are delivered under the goods node.
void deliverGoodsButtons()
{
    // The words are the button names that rights are tested against, so a window must use exactly
    // the same text. Those starting with 显示 govern whether prices and the price page are shown.
    for (const char* word : {"新增", "修改", "保存", "删除", "格式", "导出", "打印", "设置", "合并数据", "显示成本价",
                             "显示销售价", "显示吊牌价", "显示价格管理页面", "显示批发价", "显示零售价", "显示预售价1",
                             "显示预售价2"})
        RegisterFunctionButton(QStringLiteral("MMF"), QString::fromUtf8(word));
}

// Inserts the starting rows, then the function nodes, buttons and grid layouts. The parameter has
// no name because the same rows are offered whatever was there before.
void seedMaster(int)
{
    // Offers a row with the code 000 to a code table. The row is looked up by its key, so one that
    // already exists is not inserted a second time.
    auto row = [](const char* table, const char* key, const char* name, const QString& text,
                  const QVariantMap& more = {}) {
        // The extra values are taken first, so the key and name inserted after them win if more
        // should contain the same column.
        QVariantMap v = more;
        v.insert(QString::fromLatin1(key), QStringLiteral("000"));
        v.insert(QString::fromLatin1(name), text);
        InsertIfMissing(QString::fromLatin1(table), {QString::fromLatin1(key)}, v);
    };
    // All three discounts start at 100; the names have to match the money columns that
    // masterTables adds to CustType.
    const QVariantMap full{{QStringLiteral("DisCountst"), 100}, {QStringLiteral("DisCountnd"), 100},
                           {QStringLiteral("DisCountrd"), 100}};
    row("CustType", "CustTypeID", "CustType", QStringLiteral("普通客户"), full);
    row("PayType", "PayTypeID", "PayType", QStringLiteral("现金"));
    row("ProvType", "ProvTypeID", "ProvType", QStringLiteral("普通供应商"));
    row("Property1", "PropertyID", "Name", QStringLiteral("无"));
    row("Property2", "PropertyID", "Name", QStringLiteral("无"));
    row("Property3", "PropertyID", "Name", QStringLiteral("无"));
    row("Model1", "ModelID", "Name", QStringLiteral("无"));
    row("Customer", "CustomerID", "Name", QStringLiteral("零售客户"));
    row("Provider", "ProviderID", "Name", QString());

    // Seeds the root node of a code tree with "1" as both code and TreeID. The goods import relies
    // on this: a blank category cell is stored as "1", new categories are numbered beneath it, and
    // RepairGoodsCodes sends unknown categories back to it.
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
    // Comes before the loop below, which adds the find button to Subject: that node is first
    // delivered here.
    deliverCodeTreeNodes();
    // The chart of accounts opens only as a picker (delivered above with the
    // code trees); both it and the category tree find nodes too.
    for (const char* function : {"Series", "Subject"})
        for (const char* button : {"新增", "修改", "删除", "打印", "查找"})
            RegisterFunctionButton(QString::fromLatin1(function), QString::fromUtf8(button));
    deliverGoodsLayouts();
    deliverGoodsButtons();
}

// Delivered widths of a goods layout's columns (kept where a width is set).
DeliveredRow goodsWidths(const QString& frmId, std::initializer_list<std::pair<const char*, int>> widths)
{
    // Builds a description and an action from the same pairs. A changed width thus also changes
    // the text, which reads "FormStyle widths frmMat Code=90 Name=140" and so on.
    QList<QPair<QString, int>> list;
    QStringList what{QStringLiteral("FormStyle widths ") + frmId};
    for (const auto& [field, width] : widths) {
        list << qMakePair(QString::fromLatin1(field), width);
        what << QStringLiteral("%1=%2").arg(QString::fromLatin1(field)).arg(width);
    }
    // The lambda holds its own copies of the id and the list, because the initializer_list does
    // not outlive this call and the widths are set later.
    return {what.join(QLatin1Char(' ')), [frmId, list] { FormStyle::SeedWidths(frmId, list); }};
}

// A picker's function node under 基础资料 with the buttons it tests.
DeliveredRow pickerNode(const QString& functionId, const QString& name, const QStringList& buttons)
{
    // The id, title and buttons all go into the text, as in "FunctionNode Customer 客户清单 新增", so a
    // change to one of them shows in the description.
    return {QStringLiteral("FunctionNode %1 %2 %3").arg(functionId, name, buttons.join(QLatin1Char(' '))),
            [functionId, name, buttons] {
                // Looked up when the row is delivered, not when the list is built, so building the
                // list needs no access to FunctionEx.
                const QString base = LookupFieldValue(QStringLiteral("FunctionEx"), QStringLiteral("FunctionID"),
                                                      QStringLiteral("mnuBase"), QStringLiteral("TreeID"))
                                         .trimmed();
                // An empty result means that there is no node to register buttons under, so they
                // are left out.
                if (DeliverFunctionNode(functionId, name, base).isEmpty())
                    return;
                for (const QString& button : buttons)
                    RegisterFunctionButton(functionId, button);
            }};
}

} // namespace

// Describes the rows instead of writing them: for the nodes and widths the work sits in lambdas
// that run on delivery. The list is used twice, by DeliverRows and for the seed fingerprint, so it
// should come out the same on every call.
QList<DeliveredRow> MasterDataDeliveredRows()
{
    // The two pay types are found by PayTypeID, so these codes must stay as they are; the name
    // beside them is just the text shown.
    const QStringList payTypeKey{QStringLiteral("PayTypeID")};
    return {
        // Pay types with a fixed meaning: the cashier's cash vouchers and
        // stored-value cards.
        DeliveredInsert(QStringLiteral("PayType"), payTypeKey,
                        {{QStringLiteral("PayTypeID"), QStringLiteral("CASHPAPER")}, {QStringLiteral("PayType"), QStringLiteral("现金券")}}),
        DeliveredInsert(QStringLiteral("PayType"), payTypeKey,
                        {{QStringLiteral("PayTypeID"), QStringLiteral("MEMORYCARD")}, {QStringLiteral("PayType"), QStringLiteral("储值卡")}}),
        // The customer picker's 新增 and the staff list's buttons test the
        // right of the function named after their table: nodes under 基础资料
        // so that they can be granted (a till user adds salespeople from the
        // till's 营业员 box).
        pickerNode(QStringLiteral("Customer"), QStringLiteral("客户清单"), {QStringLiteral("新增")}),
        pickerNode(QStringLiteral("Personnel"), QStringLiteral("员工清单"),
                   {QStringLiteral("新增"), QStringLiteral("修改"), QStringLiteral("删除")}),
        DeliveredInsert(QStringLiteral("Coin"), {QStringLiteral("CoinID")},
                        {{QStringLiteral("CoinID"), QStringLiteral("RMB")}, {QStringLiteral("Name"), QStringLiteral("人民币")},
                         {QStringLiteral("ExchRate"), 1}}),
        // The goods lists' columns as wide as a usual value: a code, a
        // ten-character name, a 13-digit barcode, a price of 1,234,567.89.
        goodsWidths(QStringLiteral("frmMat"), {{"Code", 90}, {"Name", 140}, {"BarCode", 110}, {"SeriesName", 90},
                                               {"RetailPrice", 90}, {"CostPrice", 90}, {"BatchPrice", 90},
                                               {"RetailPrice1", 90}, {"RetailPrice2", 90}, {"EnglishName", 120},
                                               {"MatID", 80}, {"EditDate", 140}}),
        goodsWidths(QStringLiteral("frmMatAll"), {{"Code", 90}, {"KCode", 90}, {"Name", 140}, {"BarCode", 110},
                                                  {"EnglishName", 120}, {"CostPrice", 90}, {"BatchPrice", 90},
                                                  {"QuotePrice", 90}, {"RetailPrice", 90}, {"DiscountTotal", 90},
                                                  {"SeriesName", 90}, {"ProvCode", 90}, {"BeginDate", 140},
                                                  {"EditDate", 140}}),
    };
}

namespace {

void seedMasterAndRows(int previous)
{
    // seedMaster goes first because it seeds the frmMat and frmMatAll layouts whose column widths
    // are among the delivered rows.
    seedMaster(previous);
    DeliverRows(MasterDataDeliveredRows());
}

// Registers the module while the program loads, through the constructor of this object. Tables and
// seeding are handed over as functions, and the fingerprint is taken from the delivered rows, so
// rows to be noticed by it belong in MasterDataDeliveredRows and not in seedMaster.
SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("masterdata"), SchemaOrder::MasterData, 5, masterTables,
                                       seedMasterAndRows, {}, SeedFingerprintOf(MasterDataDeliveredRows)});

} // namespace
