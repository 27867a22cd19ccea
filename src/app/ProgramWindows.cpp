#include "MainMenuTable.h"

#include "Globals.h"
#include "fAbout.h"
#include "fBase.h"
#include "fBaseData.h"
#include "fBaseListEx.h"
#include "fBaseSys2.h"
#include "fBaseTree.h"
#include "fFunction.h"
#include "fUserManager.h"

namespace {

using K = EntryKind;

// A code tree edited in the tree editor under its own caption and rules.
ChildWindowClass TreeEditor(const QString& caption, const QString& table, const QString& keyField,
                            const QString* treeRule, const QString* codeRule)
{
    return Window<TfrmBaseTree>([=](TfrmBaseTree* w) {
        w->setWindowTitle(caption);
        w->f_tblData = TreeTable(table, keyField, *treeRule, *codeRule, {0, 2});
    });
}

QList<MainMenuEntry> buildEntries()
{
    return {
        // 基础资料
        {"actSeries", "货品分类", "Series", K::Modal,
         TreeEditor("货品分类", "Series", "SeriesID", &gSettings.SeriesTreeRule, &gSettings.SeriesCodeRule), {}},
        {"actMatList", "货品资料", "MMF", K::Child, {}, {}},
        {"actLocate", "仓库档案", "Locate", K::Modal,
         TreeEditor("仓库门店档案", "Locate", "LocateID", &gSettings.LocateTreeRule, &gSettings.LocateCodeRule), {}},
        {"actProvider", "供应商档案", "Provider", K::Child, {}, {}},
        // Code table PayType / PayTypeID ordered by PayType, caption "收付款方式",
        // columns "编号" and "付款方式"; no right test.
        {"actPayType", "结算方式", "", K::Modal, Window<TfrmBaseData>([](TfrmBaseData* w) {
             w->SetTable("收付款方式", "PayTypeID", "PayType", 0, "PayType");
             w->FillList({"编号", "付款方式"}, {0, 1});
             w->f_bCanPick = false;
         }),
         {}},
        // 销售管理
        {"actPos", "商品销售", "Pos", K::Pos, {}, {}},
        {"actPosOutList", "POS销售查询", "PosOutBillReport", K::Child, {}, {}},
        {"actVip", "会员资料", "VIP", K::Child, {}, {}},
        {"actGift", "积分礼品", "POS_Gift", K::GiftChild, {}, {}},
        {"actGiftTake", "积分总换", "POS_GiftTake", K::Child, {}, {}},
        // 库存管理
        {"actCheckIni", "库存初始化", "CheckBillIni", K::Child, {}, {}},
        {"actInBill", "采购入库", "InBill", K::Child, {}, {}},
        // Opened as the list of returns: return flag set, caption "次品退厂单查询".
        {"actInBillReturn", "商品退厂", "InBillReturn", K::Child, {}, {}},
        {"actCheckBill", "盘点管理", "CheckBill", K::Child, {}, {}},
        {"actStockList", "库存一览表", "StockList", K::Child, {}, {}},
        // 应付管理
        {"actPayBegin", "应付初始化", "PayBegin", K::Child, {}, {}},
        {"actPayBill", "付款单", "PayBill", K::Child, {}, {}},
        {"actPayConfirm", "应付款月结", "PayConfirm", K::ModalAfterRight, {}, {}},
        // 统计报表
        {"actMatListAll", "货品资料报表", "MMF", K::Child, {}, {}},
        {"actPosProfit", "货品销售毛利表", "PosOutProfit", K::Child, {}, {}},
        {"actSaleReportDate", "门店收款汇总报表", "SaleReportDate", K::Child, {}, {}},
        {"actSaleReportVip", "会员卡销售汇总报表", "SaleReportVip", K::Child, {}, {}},
        {"actInReportList", "采购入库明细报表", "InReportList", K::Child, {}, {}},
        {"actInReportSum", "采购入库综合统计报表", "InReportSum", K::Child, {}, {}},
        {"actPayMonthReport", "应付款余额表", "RepPayMonthReport", K::Child, {}, {}},
        {"actProviderList", "应付款明细帐", "ProviderList", K::Child, {}, {}},
        {"actInPayEx", "供应商对帐单汇总", "RepInPayEx", K::Child, {}, {}},
        // 系统设置
        {"actBaseSys", "基本参数", "", K::Modeless, Window<TfrmBaseSys2>(), {}},
        {"actUser", "用户资料", "User", K::ModalAfterRight, Window<TfrmUserManager>(), {}},
        {"actEmptyData", "系统初始化", "", K::SuperUserModal, {}, {}},
        {"actFunction", "功能维护", "", K::AdminModal, Window<TfrmFunction>(), {}},
        {"actReLogin", "重新登陆", "", K::ReLogin, {}, {}},
        {"actExit", "退出系统", "", K::Exit, {}, {}},
        // 帮助
        {"actHelp", "帮助", "", K::Help, {}, {}},
        {"actCalc", "计算器", "", K::Calculator, {}, {}},
        {"actAbout", "关于", "", K::About, Window<TFaboutForm>(), {}},
    };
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
    static const QList<MainMenuEntry> entries = buildEntries();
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
        {"基础资料", {"actSeries", "actMatList", "actLocate", "actProvider", "actPayType"}},
        {"销售管理", {"actPos", "actPosOutList", "actVip", "actGift", "actGiftTake"}},
        {"库存管理", {"actCheckIni", "actInBill", "actInBillReturn", "actCheckBill", "actStockList"}},
        {"应付管理", {"actPayBegin", "actPayBill", "actPayConfirm"}},
        {"统计报表",
         {"actMatListAll", "actStockList", "actPosOutList", "actPosProfit", "actSaleReportDate", "actSaleReportVip",
          "actInReportList", "actInReportSum", "actPayMonthReport", "actProviderList", "actInPayEx"}},
        {"系统设置", {"actBaseSys", "actUser", "actEmptyData", "actFunction", "actReLogin", "actExit"}},
        {"帮助", {"actHelp", "actCalc", "actAbout"}},
    };
    return menus;
}

const QList<MenuGroup>& SideBarGroups()
{
    static const QList<MenuGroup> groups{
        {"销售管理", {"actPos", "actVip", "actGift", "actGiftTake"}},
        {"库存管理", {"actCheckIni", "actInBill", "actInBillReturn", "actCheckBill", "actStockList"}},
        {"应付管理", {"actPayBegin", "actPayBill", "actPayConfirm", "actExit"}},
    };
    return groups;
}

const QList<std::function<void(TFormBase*)>>& ChildWindowPreparers()
{
    static const QList<std::function<void(TFormBase*)>> preparers{
        // A list window loads its rows, then hides what the price rights hide.
        [](TFormBase* f) {
            if (auto* l = dynamic_cast<TfrmBaseListEx*>(f)) {
                l->RefreshList(QString(), QStringLiteral("MatIOID"));
                l->ApplyPriceRights();
            }
        },
    };
    return preparers;
}
