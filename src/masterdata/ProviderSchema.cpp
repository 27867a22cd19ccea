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
    // full name from column 1.
    QList<QPair<QString, QString>> fields;
    for (const auto& [name, title] : std::initializer_list<std::pair<const char*, const char*>>{
             {"ProviderID", "供应商编号"}, {"Name", "供应商全称"}, {"ShortName", "简称"}, {"LinkNM", "联系人"},
             {"Tel", "电话"}, {"Fax", "传真"}, {"Address", "地址"}, {"Zip", "邮编"}, {"CityName", "所处地区"},
             {"ProvTypeID", "供应商类型"}, {"PurchaseID", "采购员"}, {"PayType", "结算方式"},
             {"DisCount", "折扣率(%)"}, {"Credit", "资信额度"}, {"Email", "E_Mail"}, {"http", "网址"},
             {"Bank", "开户银行"}, {"Account", "帐号"}, {"TaxNumber", "税号"}, {"LocateNM", "归属仓库"},
             {"Des", "其它说明"}, {"Note", "备注"}, {"Operator", "操作员"}, {"EditDate", "修改日期"}})
        fields << qMakePair(QString::fromLatin1(name), QString::fromUtf8(title));
    if (FormStyle::Seed(ProvListData::kLayout, fields))
        ExecuteSQL(QStringLiteral("UPDATE FormStyle SET taRight = 1 WHERE FrmID = ? AND FieldNM IN (?, ?)"),
                   {ProvListData::kLayout, QStringLiteral("DisCount"), QStringLiteral("Credit")});

    for (const char* button : {"新增", "修改", "删除", "查找", "刷新", "格式", "修改编号", "打印", "导出", "返回",
                               "生成拼音", "保存"})
        RegisterFunctionButton(QStringLiteral("Provider"), QString::fromUtf8(button));
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("provider"), SchemaOrder::MasterData + 5, 1, providerTables,
                                       seedProviders});

} // namespace
