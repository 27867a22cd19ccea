#include "MainMenu.h"

#include <QSet>

namespace {

using K = EntryKind;

// Buttons the tree editors test by caption.
const QStringList kTreeButtons{"新增", "修改", "删除", "打印"};
// Buttons of the list windows, then the price rights that show their price,
// cost, tag-price and profit columns.
const QStringList kListButtons{"新增", "修改", "删除", "打印", "导出", "显示单价", "显示成本价", "显示吊牌价",
                               "毛利率", "毛利"};
// The user administration's buttons ("操作仓库", "查看仓库" and "复制权限"
// test "授权").
// The stocktaking lists' buttons and named rights beyond the list buttons.
const QStringList kCheckListButtons{"新单", "确认入帐", "撤消入帐", "作废", "合并单据", "刷新帐存数", "设置", "格式",
                                    "不控制制单人查询"};
const QStringList kUserButtons{"新增组", "修改组", "删除组", "组授权", "新增", "修改", "删除", "授权"};

// Rights tested by name rather than by opening a menu entry, delivered under
// the menu that holds the window testing them.
struct NamedRight {
    QString menuFunctionId;
    MenuFunctionNode node;
};
const QList<NamedRight>& namedRights()
{
    static const QList<NamedRight> rights{
        // The options window saves only with "UserSetup".
        {"mnuSystem", {"UserSetup", "参数设置", {"保存"}}},
        // The POS bill editor and the cashier's counter list; after the list's
        // buttons those the till-side editor tests.
        {"mnuSale",
         {"OutBillPos", "POS销售单查询",
          {"修改", "查询", "删除", "打印", "设置", "格式", "销售历史", "扫描装箱", "新单", "保存", "审核", "财务审核",
           "确认入帐", "装箱差异", "打印二", "打印三", "打印(附加一)", "汇总打印（按款号）", "修改价格"}}},
        // Another user's right that authorises a forced return on a stock-out bill.
        {"mnuSale", {"OutBillReturn", "出货单强制退货", {"退货"}}},
        // The packing window and the box check hand these rights; the
        // stock-out and POS windows test them.
        {"mnuStock", {"BoxBill", "装箱单", {"新单", "保存", "核对", "复核确认", "删除整单", "条码输入", "格式", "打印", "设置"}}},
        // The shop signing of supply bills, opened from the supply bill window.
        {"mnuStock", {"SignShop", "配货单签收", {"确认签收", "撤消签收"}}},
        // The goods shipped detail and a customer's sales history (the
        // history's money columns by the last six).
        {"mnuReport", {"OutReportList", "货品出货明细表", kListButtons + QStringList{"设置", "格式", "万能查询", "单价", "金额",
                                                                                    "成本价", "成本金额", "现价金额", "折让金额"}}},
        // The payment list opens the prepayment record under its own right.
        {"mnuPay", {"PrePayBill", "预付款单", {"新单", "保存", "修改", "确认入帐", "打印"}}},
    };
    return rights;
}

} // namespace

bool MainMenuEntry::builtIn() const
{
    switch (kind) {
    case K::ReLogin:
    case K::Exit:
    case K::Help:
    case K::Calculator:
        return true;
    default:
        return false;
    }
}

const QList<MainMenuEntry>& MainMenuEntries()
{
    static const QList<MainMenuEntry> entries{
        // 基础资料
        {"actSeries", "货品分类", "Series", K::Modal, kTreeButtons},
        {"actMatList", "货品资料", "MMF", K::Child, kListButtons},
        {"actLocate", "仓库档案", "Locate", K::Modal, kTreeButtons},
        {"actProvider", "供应商档案", "Provider", K::Child, kListButtons},
        {"actPayType", "结算方式", "", K::Modal},
        {"actLocateShop", "仓库/门店档案", "LocateShop", K::Modal},
        // 销售管理
        // The cashier window has no tool buttons: these are the names its keys test.
        {"actPos", "商品销售", "Pos", K::Pos,
         {"打印模板设置", "选择业务员", "查库存", "查单", "促销信息", "修改单价", "修改数量", "修改出货类型",
          "查看积分表", "打折", "折上折", "单项打折", "一口价", "重打小票", "成本价"}},
        {"actPosOutList", "POS销售查询", "PosOutBillReport", K::Child, kListButtons},
        {"actVip", "会员资料", "VIP", K::Child, kListButtons},
        {"actGift", "积分礼品", "POS_Gift", K::GiftChild, kListButtons},
        {"actGiftTake", "积分总换", "POS_GiftTake", K::Child, kListButtons},
        // The stock-out bill: its buttons, then the names its commands test.
        {"actOutBill", "出货单", "OutBill", K::Child,
         {"新单", "保存", "删除", "审核", "入帐", "扫描装箱", "装箱差异", "退换货设定", "退货", "格式", "导出", "打印",
          "确认入帐", "确认审核", "修改价格", "设置"}},
        // 库存管理
        {"actCheckIni", "库存初始化", "CheckBillIni", K::Child, kListButtons + kCheckListButtons},
        {"actInBill", "采购入库", "InBill", K::Child, kListButtons},
        // Opened as the list of returns: return flag set, caption "次品退厂单查询".
        {"actInBillReturn", "商品退厂", "InBillReturn", K::Child, kListButtons},
        {"actCheckBill", "盘点管理", "CheckBill", K::Child, kListButtons + kCheckListButtons},
        // The transfer bill: its buttons, the names its commands test, then its price rights.
        {"actMoveBill", "调拨单", "MoveBill", K::Child,
         {"新单", "保存", "入帐", "确认入帐", "删除", "打印", "设置", "格式", "总经理审核", "单价", "成本价", "吊牌价",
          "现价", "修改价格"}},
        {"actStockList", "库存一览表", "StockList", K::Child,
         kListButtons + QStringList{"设置", "格式", "更新库存件数"}},
        {"actJxcAccountList", "库存明细帐", "JxcAccountList", K::Child, {"打印", "设置", "导出", "格式"}},
        {"actSupplyBill", "配货单", "SupplyBill", K::Child,
         {"新单", "保存", "格式", "导出", "打印", "设置", "确认审核", "财务审核", "总经理审核", "扫描装箱", "仓库签发", "签发",
          "撤消签发"}},
        // 应付管理
        {"actPayBegin", "应付初始化", "PayBegin", K::Child,
         kListButtons + QStringList{"保存", "入帐", "撤消入帐", "全部清零"}},
        {"actPayBill", "付款单", "PayBill", K::Child,
         kListButtons + QStringList{"新单", "保存", "刷新", "确认入帐", "撤消入帐", "批量入帐", "浏览"}},
        {"actPayConfirm", "应付款月结", "PayConfirm", K::ModalAfterRight, {"确认月结", "撤消月结"}},
        // The adjustment records: a first one of either side is started from the menu.
        {"actPayAdjust", "应付款调整", "PayAdjust", K::Child, {"新单", "保存", "修改", "确认入帐", "打印"}},
        {"actRecAdjust", "应收款调整", "RecAdjust", K::Child, {"新单", "保存", "修改", "确认入帐", "打印"}},
        {"actInBillFee", "费用单", "InBillFee", K::Child, kListButtons},
        // 统计报表
        {"actMatListAll", "货品资料报表", "MMF", K::Child},
        {"actPosProfit", "货品销售毛利表", "PosOutProfit", K::Child, kListButtons + QStringList{"设置", "格式"}},
        {"actSaleReportDate", "门店收款汇总报表", "SaleReportDate", K::Child, kListButtons + QStringList{"设置", "格式"}},
        {"actSaleReportVip", "会员卡销售汇总报表", "SaleReportVip", K::Child, kListButtons + QStringList{"设置", "格式"}},
        {"actInReportList", "采购入库明细报表", "InReportList", K::Child, kListButtons},
        {"actInReportSum", "采购入库综合统计报表", "InReportSum", K::Child, kListButtons},
        {"actPayMonthReport", "应付款余额表", "RepPayMonthReport", K::Child, kListButtons + QStringList{"明细帐"}},
        {"actProviderList", "应付款明细帐", "ProviderList", K::Child, kListButtons},
        {"actInPayEx", "供应商对帐单汇总", "RepInPayEx", K::Child, kListButtons + QStringList{"设置", "格式"}},
        // 系统设置
        {"actBaseSys", "基本参数", "", K::Modeless},
        {"actUser", "用户资料", "User", K::ModalAfterRight, kUserButtons},
        {"actEmptyData", "系统初始化", "", K::SuperUserModal},
        {"actFunction", "功能维护", "", K::AdminModal},
        {"actReLogin", "重新登陆", "", K::ReLogin},
        {"actExit", "退出系统", "", K::Exit},
        // 帮助
        {"actHelp", "帮助", "", K::Help},
        {"actCalc", "计算器", "", K::Calculator},
        {"actAbout", "关于", "", K::About},
    };
    return entries;
}

const MainMenuEntry* FindMainMenuEntry(const QString& name)
{
    for (const MainMenuEntry& e : MainMenuEntries())
        if (e.name == name)
            return &e;
    return nullptr;
}

const QList<MenuGroup>& MainMenus()
{
    static const QList<MenuGroup> menus{
        {"基础资料", {"actSeries", "actMatList", "actLocate", "actProvider", "actPayType", "actLocateShop"}, "mnuBase"},
        {"销售管理", {"actPos", "actPosOutList", "actOutBill", "actVip", "actGift", "actGiftTake"}, "mnuSale"},
        {"库存管理",
         {"actCheckIni", "actInBill", "actInBillReturn", "actCheckBill", "actMoveBill", "actStockList",
          "actJxcAccountList", "actSupplyBill"},
         "mnuStock"},
        {"应付管理", {"actPayBegin", "actPayBill", "actPayConfirm", "actPayAdjust", "actRecAdjust", "actInBillFee"}, "mnuPay"},
        {"统计报表",
         {"actMatListAll", "actStockList", "actJxcAccountList", "actPosOutList", "actPosProfit", "actSaleReportDate", "actSaleReportVip",
          "actInReportList", "actInReportSum", "actPayMonthReport", "actProviderList", "actInPayEx"},
         "mnuReport", "S"},
        {"系统设置", {"actBaseSys", "actUser", "actEmptyData", "actFunction", "actReLogin", "actExit"}, "mnuSystem"},
        {"帮助", {"actHelp", "actCalc", "actAbout"}},
    };
    return menus;
}

const QList<MenuGroup>& SideBarGroups()
{
    static const QList<MenuGroup> groups{
        {"销售管理", {"actPos", "actOutBill", "actVip", "actGift", "actGiftTake"}},
        {"库存管理", {"actCheckIni", "actInBill", "actInBillReturn", "actCheckBill", "actStockList"}},
        {"应付管理", {"actPayBegin", "actPayBill", "actPayConfirm", "actExit"}},
    };
    return groups;
}

QList<MenuFunctionNodes> MainMenuFunctionNodes()
{
    QList<MenuFunctionNodes> nodes;
    QSet<QString> delivered;
    for (const MenuGroup& menu : MainMenus()) {
        if (menu.functionId.isEmpty())
            continue;
        MenuFunctionNodes group{{menu.functionId, menu.caption}, {}};
        for (const QString& name : menu.entryNames) {
            const MainMenuEntry* e = FindMainMenuEntry(name);
            if (!e || e->functionId.isEmpty() || delivered.contains(e->functionId))
                continue;
            delivered.insert(e->functionId);
            group.functions.append({e->functionId, e->caption, e->buttons});
        }
        for (const NamedRight& r : namedRights())
            if (r.menuFunctionId == menu.functionId && !delivered.contains(r.node.functionId)) {
                delivered.insert(r.node.functionId);
                group.functions.append(r.node);
            }
        nodes.append(group);
    }
    return nodes;
}

MenuFunctionNode MainMenuRootNode()
{
    return {"MainMenu", "主菜单"};
}
