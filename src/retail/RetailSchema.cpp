// Tables of retail: the cash vouchers, the stored-value card ledger, the
// points gifts, the member card types, the agents' warehouses and the
// cashier's settings of the account set, read and written by the office POS
// and member windows and by the cashier; the layout of the POS bill lists and
// the member function's save button.

#include "RetailSchema.h"

#include "FormStyle.h"
#include "GoodsRules.h"
#include "OutListPosData.h"
#include "PosLockData.h"
#include "PosStockData.h"
#include "Rights.h"
#include "SqlServices.h"

namespace {

// Visibility first: these lists name it on every column.
LayoutField column(const char* name, const char* title, bool visible, bool right = false, bool total = false)
{
    return FormStyle::Field(QString::fromLatin1(name), QString::fromUtf8(title), right, total, visible);
}

// The result columns of the POS bill list (one row per bill), shared by the
// office list and the cashier's counter list. The cash-voucher column sits
// 12th, hidden, as the list's format command adds it when missing.
QList<LayoutField> posBillListColumns()
{
    return {
        column("MatIOID", "单据编号", true),
        column("FillDate", "开单日期", true),
        column("CustomerID", "客户编号", false),
        column("CustomerNM", "客户", true),
        column("VipNumber", "会员卡号", true),
        column("LocateID", "仓库编号", false),
        column("LocateNM", "门店/仓库", true),
        column("Qty", "数量", true, true, true),
        column("Total", "金额", true, true, true),
        column("State", "状态", true),
        column("VoucherState", "凭证", true),
        column("CashPaperTotal", "现金券", false),
        column("ReceiveTotal", "收款金额", false, true, true),
        column("PackQty", "包数", false, true, true),
        column("QuoteTotal", "吊牌金额", false, true, true),
        column("RetailPrice", "现价", false, true),
        column("DiscountTotal", "折让金额", false, true, true),
        column("DPrice", "现价差额", false, true, true),
        column("PayType", "付款方式", false),
        column("PayDate", "付款日期", false),
        column("OutTypeNM", "出货类型", false),
        column("RedBill", "红单", false),
        column("ShipAddress", "送货地址", false),
        column("TabNM", "制单人", false),
        column("Saler", "营业员", false),
        column("Manager", "审核人", false),
        column("AcceptNM", "收货人", false),
        column("ConfirmNM", "入帐人", false),
        column("ConfirmDate", "入帐时间", false),
        column("SignNM", "回单人", false),
        column("SignDate", "回单时间", false),
        column("SignDes", "回单备注", false),
        column("Operator", "操作员", false),
        column("Des", "备注", false),
    };
}

// The member list: number and name first (the pinyin command reads column 1
// as the full name), the mark, the points columns summed.
QList<LayoutField> vipListColumns()
{
    return {
        column("CustomerID", "会员编号", true),
        column("Name", "会员名称", true),
        column("VipNumber", "贵宾卡号", true),
        column("VipType", "会员类型", true),
        column("AllConsumeTotal", "消费积分", true, true, true),
        column("ValidDate", "有效期", true),
        column("VipGrade", "级别", true),
        column("Des", "说明", true),
        column("State", "当前状态", true),
        column("InValid", "状态", true),
        column("Tag", "选中标记", true),
        column("ConsumeTotal", "原始积分", true, true, true),
        column("SaleConsumeTotal", "销售积分", true, true, true),
        column("UsedConsumeTotal", "已兑积分", true, true, true),
        column("LeftConsumeTotal", "剩余积分", true, true, true),
        column("VipTotal", "卡内余额", true, true, true),
        column("LastSaleDate", "最后消费日期", true),
        column("Tel", "电话", true),
        column("LinkNMTel", "手机", true),
        column("Zip", "邮编", true),
        column("Address", "地址", true),
        column("City", "地区", true),
        column("AllotLocateNM", "发卡店", true),
        column("Sex", "性别", false),
        column("BirthDay", "生日", false),
        column("ShortName", "简称", false),
        column("LinkNM", "联系人", false),
        column("Email", "电子邮件", false),
        column("Units", "工作单位", false),
        column("employeer", "职业", false),
        column("Discount", "折扣率", false, true),
        column("Signer", "签约营业员", false),
        column("CustType", "客户类型", false),
        column("MMFPriceType", "价格类型", false),
        column("PayType", "结算方式", false),
        column("Saler", "业务员", false),
    };
}

// The member list's delivered widths (kept where a width is set).
DeliveredRow vipListWidths()
{
    static const std::pair<const char*, int> widths[] = {
        {"CustomerID", 90},      {"Name", 120},           {"VipNumber", 100},       {"VipType", 80},
        {"AllConsumeTotal", 80}, {"ValidDate", 90},       {"VipGrade", 70},         {"Des", 160},
        {"State", 70},           {"InValid", 60},         {"Tag", 70},              {"ConsumeTotal", 80},
        {"SaleConsumeTotal", 80}, {"UsedConsumeTotal", 80}, {"LeftConsumeTotal", 80}, {"VipTotal", 90},
        {"LastSaleDate", 150},   {"Tel", 110},            {"LinkNMTel", 110},       {"Zip", 60},
        {"Address", 240},        {"City", 80},            {"AllotLocateNM", 120},   {"Sex", 50},
        {"BirthDay", 90},        {"ShortName", 100},      {"LinkNM", 80},           {"Email", 160},
        {"Units", 140},          {"employeer", 80},       {"Discount", 70},         {"Signer", 90},
        {"CustType", 80},        {"MMFPriceType", 80},    {"PayType", 80},          {"Saler", 70},
    };
    QList<QPair<QString, int>> list;
    QStringList what{QStringLiteral("FormStyle widths frmVIP")};
    for (const auto& [field, width] : widths) {
        list << qMakePair(QString::fromLatin1(field), width);
        what << QStringLiteral("%1=%2").arg(QString::fromLatin1(field)).arg(width);
    }
    return {what.join(QLatin1Char(' ')), [list] { FormStyle::SeedWidths(QStringLiteral("frmVIP"), list); }};
}

// The cashier screen's line grid, in the order of its design.
QList<LayoutField> posBillDOSColumns()
{
    return {
        column("Code", "货号", true),
        column("Name", "款名", true),
        column("Model", "颜色", true),
        column("Size", "尺码", true),
        column("Qty", "数量", true, true, true),
        column("Price", "单价", true, true),
        column("Total", "金额", true, true, true),
        column("LocateQty", "库存数", true, true),
        column("QuotePrice", "吊牌价", true, true),
        column("DisCount", "折率%", true, true),
        column("Des", "摘要", true),
    };
}

// The cashier's stock look-up: one row per goods and warehouse.
QList<LayoutField> posStockColumns()
{
    QList<LayoutField> fields{column("Code", "货号", true),        column("Name", "品名", true),
                              column("Model", "颜色", true),       column("Qty", "库存数", true, true, true),
                              column("CostPrice", "成本价", true, true), column("QuotePrice", "吊牌价", true, true)};
    for (int i = 1; i <= 20; ++i) {
        const QByteArray name = QStringLiteral("Size%1").arg(i).toLatin1();
        const QByteArray title = QStringLiteral("尺码%1").arg(i).toUtf8();
        fields << column(name.constData(), title.constData(), true, true, true);
    }
    fields << column("LocateID", "仓库编号", false) << column("LocateNM", "门店/仓库", true);
    return fields;
}

// The master password of the screen lock, hashed beforehand so that a new
// account set never holds it in the clear.
DeliveredRow lockMasterPassword()
{
    return DeliveredInsert(PosLockData::SettingTable(), {QStringLiteral("SettingName")},
                           {{QStringLiteral("SettingName"), PosLockData::MasterPasswordSetting()},
                            {QStringLiteral("Value"),
                             QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$/oNKp4G1+LyQzoMHd5SHeg$"
                                            "PwWfyaou59Jfjr6XUQORrenz9rQ51td4Esl0ThVOhAA")}});
}

// The deposit goods: a deposit line of the cashier saves with its MatID, and
// stock-out posting does not count its stock. Its MatID is no serial, so the
// shop's first goods still gets the first one.
DeliveredRow depositGoods()
{
    const QVariantMap row{{QStringLiteral("MatID"), QStringLiteral("DJ")},
                          {QStringLiteral("Code"), QStringLiteral("DJ")},
                          {QStringLiteral("KCode"), QStringLiteral("DJ")},
                          {QStringLiteral("Name"), QStringLiteral("订金")},
                          {QStringLiteral("Unit"), QStringLiteral("元")},
                          {QStringLiteral("IsKey"), GoodsRules::kYes},
                          {QStringLiteral("KeyMatID"), QStringLiteral("DJ")}};
    // A goods of code "DJ" the shop made itself stays as it is.
    return {QStringLiteral("MMF MatID=DJ Code=DJ Name=订金 Unit=元"), [row] {
                if (!KeyValueExists(QStringLiteral("MMF"), QStringLiteral("Code"), QStringLiteral("DJ")))
                    InsertIfMissing(QStringLiteral("MMF"), {QStringLiteral("MatID")}, row);
            }};
}

QList<TableDef> retailTables()
{
    TableDef cashPaper{QStringLiteral("CashPaper")};
    cashPaper.add(Col::text(QStringLiteral("CashPaperID"), 30).required());
    cashPaper.add(Col::money(QStringLiteral("TOtal")));
    cashPaper.add(Col::text(QStringLiteral("begindate"), 10)).add(Col::text(QStringLiteral("enddate"), 10));
    cashPaper.add(Col::integer(QStringLiteral("IsUsed")).withDefault(QStringLiteral("0")));
    cashPaper.add(Col::text(QStringLiteral("UsedDate"), 10));
    cashPaper.add(Col::text(QStringLiteral("MatIoID"), 30));
    cashPaper.key({QStringLiteral("CashPaperID")});

    // The stored-value card ledger: one row per top-up, payment or reversal.
    TableDef vipFull{QStringLiteral("VipFull")};
    vipFull.add(Col::identity(QStringLiteral("ID")));
    for (const char* c : {"CustomerID", "VipNumber"})
        vipFull.add(Col::text(QString::fromLatin1(c), 30));
    vipFull.add(Col::money(QStringLiteral("Total")));
    vipFull.add(Col::text(QStringLiteral("TabNM"), 30));
    for (const char* c : {"FillDate", "EndDate"})
        vipFull.add(Col::text(QString::fromLatin1(c), 10));
    vipFull.add(Col::text(QStringLiteral("Des"), 60));
    vipFull.add(Col::text(QStringLiteral("IDCardNumber"), 30));
    vipFull.add(Col::money(QStringLiteral("TotalOld"))).add(Col::money(QStringLiteral("TotalNow")));
    vipFull.index(QStringLiteral("IX_VipFull_CustomerID"), {QStringLiteral("CustomerID")});

    // Points gifts; the cashier looks a gift up by the points it costs.
    TableDef gift{QStringLiteral("POS_Gift")};
    gift.add(Col::text(QStringLiteral("GiftID"), 30).required());
    gift.add(Col::text(QStringLiteral("Name"), 60));
    gift.add(Col::money(QStringLiteral("ValueTotal"))).add(Col::money(QStringLiteral("ConsumeTotal")));
    for (const char* c : {"EndDate", "ValidDate"})
        gift.add(Col::text(QString::fromLatin1(c), 10));
    gift.add(Col::text(QStringLiteral("Des"), 100));
    gift.key({QStringLiteral("GiftID")}).index(QStringLiteral("IX_POS_Gift_ConsumeTotal"), {QStringLiteral("ConsumeTotal")});
    // Member card types; the member list raises a card to the type whose
    // points threshold it reaches.
    TableDef vipType{QStringLiteral("VipType")};
    vipType.add(Col::text(QStringLiteral("VipTypeID"), 20).required());
    vipType.add(Col::text(QStringLiteral("Name"), 60));
    vipType.add(Col::money(QStringLiteral("ConsumeTotal")));
    vipType.key({QStringLiteral("VipTypeID")});

    // The warehouses that belong to a customer acting as agent.
    TableDef locateCust{QStringLiteral("locateCust")};
    locateCust.add(Col::text(QStringLiteral("CustomerID"), 30).required());
    locateCust.add(Col::text(QStringLiteral("locateID"), 20).required());
    locateCust.key({QStringLiteral("CustomerID"), QStringLiteral("locateID")});

    // The cashier's settings of the account set, by name; passwords hashed.
    TableDef setting{PosLockData::SettingTable()};
    setting.add(Col::text(QStringLiteral("SettingName"), 50).required());
    setting.add(Col::text(QStringLiteral("Value"), 200));
    setting.key({QStringLiteral("SettingName")});
    return {cashPaper, vipFull, gift, vipType, locateCust, setting};
}

// The columns of both plan lists of the cashier's promotion dialog.
QList<LayoutField> salePromotionColumns()
{
    return {
        column("POID", "计划单号", true),
        column("SalePromotionType", "促销类型", true),
        column("BeginDate", "开始时间", true),
        column("EndDate", "结束时间", true),
        column("ValueX", "条件", true, true),
        column("ValueXType", "单位", true),
        column("ValueY", "折扣/价格/另加", true, true),
        column("ValueZ", "每档金额", true, true),
        column("SalePromotionTotal", "促销金额", false, true),
        column("GoodsType", "赠品类别", true),
        column("MMFCondition", "商品条件", true),
        column("OffSale", "特价不参与", false),
        column("LocateNM", "门店", true),
        column("LocateID", "门店编号", false),
        column("FillDate", "计划日期", false),
        column("State", "状态", true),
        column("TabNM", "制单人", false),
        column("Manager", "经理", false),
        column("Des", "备注", true),
        column("MMFConditionSQL", "条件SQL", false),
    };
}

// The buttons of the POS bill editor, granted under the POS list's function:
// posting tests "确认入帐", the prints their captions and "打印", the
// template designs "设置".
DeliveredRow posBillButtons()
{
    const QStringList buttons{QStringLiteral("保存"),   QStringLiteral("审核"),   QStringLiteral("财务审核"),
                              QStringLiteral("确认入帐"), QStringLiteral("装箱差异"), QStringLiteral("打印"),
                              QStringLiteral("打印二"), QStringLiteral("打印三"), QStringLiteral("打印(附加一)"),
                              QStringLiteral("汇总打印（按款号）"), QStringLiteral("设置")};
    return {QStringLiteral("FunctionButtons PosOutBillReport ") + buttons.join(QLatin1Char(' ')), [buttons] {
                for (const QString& b : buttons)
                    RegisterFunctionButton(QStringLiteral("PosOutBillReport"), b);
            }};
}

} // namespace

QList<DeliveredRow> RetailDeliveredRows()
{
    // The member card editor saves under the member function's rights.
    return QList<DeliveredRow>{FormStyle::Delivered(QStringLiteral("frmOutPos"), posBillListColumns()),
            FormStyle::Delivered(QStringLiteral("frmVIP"), vipListColumns()),
            vipListWidths(),
            FormStyle::Delivered(QStringLiteral("PosBillDOS"), posBillDOSColumns()),
            FormStyle::Delivered(QStringLiteral("frmSalePromotionQuery"), salePromotionColumns()),
            FormStyle::Delivered(PosStockData::LayoutId(), posStockColumns()),
            lockMasterPassword(),
            depositGoods(),
            {QStringLiteral("FunctionButtons VIP 保存"),
             [] { RegisterFunctionButton(QStringLiteral("VIP"), QStringLiteral("保存")); }},
            // The POS bill editor opens under the POS list's rights; its
            // layout button locks prices without this one.
            {QStringLiteral("FunctionButtons PosOutBillReport 修改价格"),
             [] { RegisterFunctionButton(QStringLiteral("PosOutBillReport"), QStringLiteral("修改价格")); }},
            posBillButtons()} +
           OutListPosData::DeliveredRows();
}

namespace {

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("retail"), SchemaOrder::Retail, 1, retailTables,
                                       SeedOf(RetailDeliveredRows), {}, SeedFingerprintOf(RetailDeliveredRows)});

} // namespace
