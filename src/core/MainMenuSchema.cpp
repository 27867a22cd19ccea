// The function-tree nodes of the windows the main window opens, so that their
// rights can be granted in a new account set. One node per function
// identifier, under a node per menu; tree codes follow the function tree's
// level rule and are given once, when a node is first delivered.

#include "BillNumbering.h"
#include "Rights.h"
#include "Schema.h"
#include "SqlServices.h"

namespace {

const QString kFunctionTreeRule = QStringLiteral("1222222222");

struct FunctionNode {
    const char* functionId;
    const char* name;
};

struct MenuNodes {
    const char* functionId;
    const char* name;
    QList<FunctionNode> functions;
};

const QList<MenuNodes>& menuNodes()
{
    static const QList<MenuNodes> nodes{
        {"mnuBase", "基础资料",
         {{"Series", "货品分类"},
          {"MMF", "货品资料"},
          {"Locate", "仓库档案"},
          {"Provider", "供应商档案"},
          {"LocateShop", "仓库/门店档案"}}},
        {"mnuSale", "销售管理",
         {{"Pos", "商品销售"},
          {"PosOutBillReport", "POS销售查询"},
          {"VIP", "会员资料"},
          {"POS_Gift", "积分礼品"},
          {"POS_GiftTake", "积分总换"}}},
        {"mnuStock", "库存管理",
         {{"CheckBillIni", "库存初始化"},
          {"InBill", "采购入库"},
          {"InBillReturn", "商品退厂"},
          {"CheckBill", "盘点管理"},
          {"StockList", "库存一览表"}}},
        {"mnuPay", "应付管理", {{"PayBegin", "应付初始化"}, {"PayBill", "付款单"}, {"PayConfirm", "应付款月结"}}},
        {"mnuReport", "统计报表",
         {{"PosOutProfit", "货品销售毛利表"},
          {"SaleReportDate", "门店收款汇总报表"},
          {"SaleReportVip", "会员卡销售汇总报表"},
          {"InReportList", "采购入库明细报表"},
          {"InReportSum", "采购入库综合统计报表"},
          {"RepPayMonthReport", "应付款余额表"},
          {"ProviderList", "应付款明细帐"},
          {"RepInPayEx", "供应商对帐单汇总"}}},
        {"mnuSystem", "系统设置", {{"User", "用户资料"}}},
    };
    return nodes;
}

// The node's tree code: the one it has, or the next free child of parent.
QString deliverNode(const QString& functionId, const QString& parentTreeId, const QString& name)
{
    const QString existing = LookupFieldValue(QStringLiteral("FunctionEx"), QStringLiteral("FunctionID"), functionId,
                                              QStringLiteral("TreeID"))
                                 .trimmed();
    if (!existing.isEmpty())
        return existing;
    const QString treeId = NextChildTreeID(parentTreeId, kFunctionTreeRule, QStringLiteral("FunctionEx"));
    EnsureFunctionNode(functionId, treeId, name);
    return treeId;
}

void seedMainMenu(int)
{
    const QString root = QStringLiteral("1");
    for (const MenuNodes& menu : menuNodes()) {
        const QString menuTree =
            deliverNode(QString::fromLatin1(menu.functionId), root, QString::fromUtf8(menu.name));
        for (const FunctionNode& f : menu.functions)
            deliverNode(QString::fromLatin1(f.functionId), menuTree, QString::fromUtf8(f.name));
    }
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("mainmenu"), 130, 2, [] { return QList<TableDef>{}; },
                                       seedMainMenu});

} // namespace
