// What the provider windows need beyond the Provider table: the transport and
// freight code tables the list joins, the list's grid layout and the buttons
// of the provider function, so they can be granted before the list first closes.

#include "FormStyle.h"
#include "ProvListData.h"
#include "Rights.h"
#include "Schema.h"
#include "SqlServices.h"

namespace {

QList<TableDef> providerTables()
{
    return {
        TableDef{QStringLiteral("TranType")}
            .add(Col::text(QStringLiteral("TranTypeID"), 20).required())
            .add(Col::text(QStringLiteral("TranType"), 100))
            .key({QStringLiteral("TranTypeID")}),
        TableDef{QStringLiteral("TranFee")}
            .add(Col::text(QStringLiteral("TranFeeID"), 20).required())
            .add(Col::text(QStringLiteral("TranFee"), 100))
            .key({QStringLiteral("TranFeeID")}),
    };
}

void seedProviders(int)
{
    InsertIfMissing(QStringLiteral("TranType"), {QStringLiteral("TranTypeID")},
                    {{QStringLiteral("TranTypeID"), QStringLiteral("000")}, {QStringLiteral("TranType"), QStringLiteral("无")}});
    InsertIfMissing(QStringLiteral("TranFee"), {QStringLiteral("TranFeeID")},
                    {{QStringLiteral("TranFeeID"), QStringLiteral("000")}, {QStringLiteral("TranFee"), QStringLiteral("无")}});

    // The list takes the code from column 0 and the pinyin regeneration the
    // full name from column 1. Each column is as wide as its caption and a
    // usual value (a ten-character name, a 13-digit number, 1,234,567.89).
    struct Column {
        const char* name;
        const char* title;
        int width;
    };
    static const Column columns[] = {
        {"ProviderID", "供应商编号", 90}, {"Name", "供应商全称", 180}, {"ShortName", "简称", 100},
        {"LinkNM", "联系人", 80},         {"Tel", "电话", 110},        {"Fax", "传真", 110},
        {"Address", "地址", 240},         {"Zip", "邮编", 60},         {"CityName", "所处地区", 80},
        {"ProvTypeID", "供应商类型", 90}, {"PurchaseID", "采购员", 70}, {"PayType", "结算方式", 80},
        {"DisCount", "折扣率(%)", 80},    {"Credit", "资信额度", 110}, {"Email", "E_Mail", 200},
        {"http", "网址", 220},            {"Bank", "开户银行", 140},   {"Account", "帐号", 150},
        {"TaxNumber", "税号", 160},       {"LocateNM", "归属仓库", 160}, {"Des", "其它说明", 160},
        {"Note", "备注", 160},            {"Operator", "操作员", 70},  {"EditDate", "修改日期", 150}};
    QList<QPair<QString, QString>> fields;
    QList<QPair<QString, int>> widths;
    for (const Column& c : columns) {
        fields << qMakePair(QString::fromLatin1(c.name), QString::fromUtf8(c.title));
        widths << qMakePair(QString::fromLatin1(c.name), c.width);
    }
    if (FormStyle::Seed(ProvListData::kLayout, fields))
        ExecuteSQL(QStringLiteral("UPDATE FormStyle SET taRight = 1 WHERE FrmID = ? AND FieldNM IN (?, ?)"),
                   {ProvListData::kLayout, QStringLiteral("DisCount"), QStringLiteral("Credit")});
    // Also in account sets made before the layout carried widths.
    FormStyle::SeedWidths(ProvListData::kLayout, widths);

    for (const char* button : {"新增", "修改", "删除", "查找", "刷新", "格式", "修改编号", "打印", "导出", "返回",
                               "生成拼音", "保存"})
        RegisterFunctionButton(QStringLiteral("Provider"), QString::fromUtf8(button));
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("provider"), SchemaOrder::MasterData + 5, 2, providerTables,
                                       seedProviders});

} // namespace
