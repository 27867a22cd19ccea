/*
 * Holds the rules for changing and deleting warehouses, apart from their windows. The refusal
 * functions return a text to show, or an empty one when nothing stands in the way, and share one
 * ordered list of bill and stock columns through billUseOf. DeleteLocateSubtree does not ask for a
 * refusal itself, so callers must do that first with the codes of the subtree.
 */
#include "LocateData.h"

#include "CodeReferences.h"
#include "DbTrans.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SqlServices.h"
#include "SystemParams.h"
#include "UsageCheck.h"

namespace {

// The bills and stock a used warehouse is refused for, in the order told.
struct BillUse {
    CodeColumn column;
    const char* what;
};

// The order is the order of look-up, so it decides which use is named when a warehouse has
// several.
const QList<BillUse>& billUses()
{
    static const QList<BillUse> uses{
        {{"MatIN", "LocateID"}, "入库单"},  {{"MatOut", "LocateID"}, "出仓单"},
        {{"PO", "LocateID"}, "采购订单"},   {{"SO", "LocateID"}, "销售订单"},
        {{"Stock", "LocateID"}, "库存"},    {{"ChkStock", "LocateID"}, "初始化或盘点"},
    };
    return uses;
}

bool sameColumn(const CodeColumn& a, const CodeColumn& b)
{
    return a.table.compare(b.table, Qt::CaseInsensitive) == 0 && a.column.compare(b.column, Qt::CaseInsensitive) == 0;
}

// What of the bills and stock holds one of codes; null when none.
const char* billUseOf(const QStringList& codes)
{
    // FirstColumnUsing reports a column, not a text, so the hit is matched back to its entry in
    // billUses.
    CodeColumns columns;
    for (const BillUse& u : billUses())
        columns << u.column;
    const auto hit = FirstColumnUsing(columns, codes);
    if (!hit)
        return nullptr;
    for (const BillUse& u : billUses())
        if (sameColumn(u.column, *hit))
            return u.what;
    return nullptr;
}

} // namespace

TreeTable LocateTreeTable()
{
    return TreeTable(QStringLiteral("Locate"), QStringLiteral("LocateID"), gSettings.LocateTreeRule,
                     gSettings.LocateCodeRule, {0, 2});
}

CodePreCheck CheckCodePre(const QString& code, const QString& codePre)
{
    const QString pre = codePre.trimmed();
    const bool prefixed = OptionFlag(
        SQLFirstValue(QStringLiteral("SELECT ISUsedBarCode FROM MatIOSysOption WHERE ID = ?"), {QStringLiteral("001")}));
    if (prefixed && pre.isEmpty()) {
        ShowMsgBox(QStringLiteral("系统参数已经设置按分公司代号区分单据前缀,\r\r,请输入公司代号"));
        return CodePreCheck::Required;
    }
    // The warehouse itself is left out by its code, so confirming it again with its own unchanged
    // prefix passes.
    if (!pre.isEmpty() &&
        !SQLFirstValue(QStringLiteral("SELECT LocateID FROM Locate WHERE LocateID <> ? AND COALESCE(CodePre, '') = ?"),
                       {code.trimmed(), pre})
             .isEmpty()) {
        ShowMsgBox(QStringLiteral("代号不能重复,\r\r,请重新输入代号"));
        return CodePreCheck::Taken;
    }
    return CodePreCheck::Ok;
}

QString LocateDeleteRefusal(const QStringList& codes)
{
    // Checked before any look-up and for every code of the subtree, so a parent of 101 cannot be
    // deleted either.
    for (const QString& c : codes)
        if (c.trimmed() == QLatin1String("101"))
            return QStringLiteral("在分销供应链系统中101默认为总仓,不能删除");
    if (const char* what = billUseOf(codes))
        return QStringLiteral("该仓库下已经有%1,不能删除,删除后单据信息会丢失!").arg(QString::fromUtf8(what));
    CodeColumns others;
    for (const CodeColumn& c : LocateCodeColumns()) {
        // Left out of the general search are Locate, which holds the code by nature, and the
        // columns billUseOf has just searched.
        bool told = c.table.compare(QLatin1String("Locate"), Qt::CaseInsensitive) == 0;
        for (const BillUse& u : billUses())
            told = told || sameColumn(u.column, c);
        if (!told)
            others << c;
    }
    if (FirstColumnUsing(others, codes))
        return QStringLiteral("该仓库已经使用,不能删除,删除后单据信息会丢失!");
    return {};
}

QString LocateShopRenumberRefusal(const QString& code)
{
    if (const char* what = billUseOf({code.trimmed()}))
        return QStringLiteral("该仓库下已经有%1,不能修改/删除,修改/删除后单据信息会丢失!").arg(QString::fromUtf8(what));
    return {};
}

bool LocateFreeOfBills(const QString& code)
{
    return billUseOf({code.trimmed()}) == nullptr;
}

bool DeleteLocateSubtree(TreeTable& tree, const QString& treeId, const QString& caption)
{
    DbTransaction trans;
    if (!trans.started())
        return false;
    // Runs before DeleteSubtree, because the codes are read from the tree that it removes.
    // Warehouse 102, for example, has its companion under CustomerID A102.
    for (const QString& code : tree.SubtreeCodes(treeId))
        ExecuteSQL(QStringLiteral("DELETE FROM CustomerEx WHERE CustomerID = ?"), {QStringLiteral("A") + code});
    // Leaves without a commit, so the CustomerEx deletes above are not made final alone.
    if (!tree.DeleteSubtree(treeId, caption))
        return false;
    return trans.commit();
}
