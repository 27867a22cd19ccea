/*
 * Binds the four code trees to their tables and answers what has to be known before a node
 * changes. Switches on CodeTree pick the table, the rules, the referring columns and the refusal
 * text, so a new tree needs a case in each of them. CodeTreeDeleteRefused joins these parts: it
 * takes the codes of a subtree, looks for them in the columns of CodeTreeUsers and tells the
 * refusal. The remaining functions are small look-ups for the level limit, the warehouse and the
 * salesperson.
 */
#include "CodeTreeData.h"

#include "CodeReferences.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SqlServices.h"
#include "UsageCheck.h"

namespace {

const QString kTypeTreeRule = QStringLiteral("1111");
const QString kTypeCodeRule = QStringLiteral("111");

QString usedRefusal(CodeTree kind)
{
    switch (kind) {
    case CodeTree::Dept:
        return QStringLiteral("此部门已经使用,不能删除");
    case CodeTree::City:
        return QStringLiteral("此地区已经使用,不能删除");
    case CodeTree::InType:
        return QStringLiteral("此入库类型已经使用,不能删除");
    case CodeTree::OutType:
        return QStringLiteral("此进货类型已经使用,不能删除");
    }
    return {};
}

} // namespace

TreeTable CodeTreeTable(CodeTree kind)
{
    switch (kind) {
    case CodeTree::Dept: {
        TreeTable t(QStringLiteral("Dept"), QStringLiteral("DeptID"), gSettings.DeptTreeRule, gSettings.DeptCodeRule);
        t.keyReferences = DeptCodeColumns();
        return t;
    }
    case CodeTree::City: {
        TreeTable t(QStringLiteral("City"), QStringLiteral("CityID"), gSettings.CityTreeRule, gSettings.CityCodeRule);
        t.keyReferences = CityCodeColumns();
        return t;
    }
    case CodeTree::InType:
        return TreeTable(QStringLiteral("InType"), QStringLiteral("InTypeID"), kTypeTreeRule, kTypeCodeRule);
    case CodeTree::OutType:
        return TreeTable(QStringLiteral("OutType"), QStringLiteral("OutTypeID"), kTypeTreeRule, kTypeCodeRule);
    }
    return {};
}

CodeColumns CodeTreeUsers(CodeTree kind)
{
    switch (kind) {
    case CodeTree::Dept:
        return DeptCodeColumns();
    case CodeTree::City:
        return CityCodeColumns();
    case CodeTree::InType:
        return {{QStringLiteral("MatIN"), QStringLiteral("InTypeID")}};
    case CodeTree::OutType:
        return {{QStringLiteral("MatOut"), QStringLiteral("OutTypeID")}};
    }
    return {};
}

bool CodeTreeDeleteRefused(CodeTree kind, const TreeTable& tree, const QString& code, const QString& treeId)
{
    // False means only that this test raises no objection; for an empty code or the root no query
    // is run.
    if (code.trimmed().isEmpty() || code.trimmed() == QLatin1String("1"))
        return false;
    try {
        // The base deletes the whole subtree, so every code in it is tested.
        QStringList codes = tree.SubtreeCodes(treeId);
        // When no codes are found under treeId the node's own code is still tested, so the search
        // does not run on an empty list.
        if (codes.isEmpty())
            codes << code.trimmed();
        if (!FirstColumnUsing(CodeTreeUsers(kind), codes))
            return false;
    } catch (const SqlError&) {
        return true; // shown by the SQL services
    }
    ShowMsgBox(usedRefusal(kind), MB_OK | MB_ICONINFORMATION);
    return true;
}

bool StockTypeLevelFull(const QString& treeId)
{
    // A TreeID of 11 has two characters and still takes children; 111 has three and takes none.
    return treeId.trimmed().size() >= 3;
}

DeptWarehouse DeptWarehouseOf(const QString& deptId)
{
    DeptWarehouse w;
    w.locateId = LookupFieldValue(QStringLiteral("Dept"), QStringLiteral("DeptID"), deptId.trimmed(),
                                  QStringLiteral("LocateID"))
                     .trimmed();
    // Without a warehouse code there is nothing to look up in Locate, and the name stays empty.
    if (!w.locateId.isEmpty())
        w.name = LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), w.locateId,
                                  QStringLiteral("Name"))
                     .trimmed();
    return w;
}

QString SalerIdOfName(const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return QStringLiteral("000");
    // Names may repeat, so the order settles which one wins: of 007 and 012 under one name, 007 is
    // returned.
    const QString id =
        SQLFirstValue(QStringLiteral("SELECT PersonnelID FROM Personnel WHERE Name = ? ORDER BY PersonnelID"), {n})
            .trimmed();
    return id.isEmpty() ? QStringLiteral("000") : id;
}

QString SalerNameOfId(const QString& personnelId)
{
    return LookupFieldValue(QStringLiteral("Personnel"), QStringLiteral("PersonnelID"), personnelId.trimmed(),
                            QStringLiteral("Name"));
}
