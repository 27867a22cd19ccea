/*
 * Describes how each kind of master-data code is renumbered or merged, and carries such a change
 * out. A descriptor names the table, the key, the columns to rewrite and the refusal texts, and
 * RenumberCode works from that descriptor alone. In it a filled newMissing marks a merge and an
 * empty table marks a kind with nothing to move. The codes are checked before the transaction
 * opens; the existence test and the writes then share that one transaction.
 */
#include "CodeRenumbering.h"

#include "CodeReferences.h"
#include "DbTrans.h"
#include "GoodsStockMerge.h"
#include "MsgBox.h"
#include "SqlServices.h"

namespace {

CodeRenumbering editNumberKind(const QString& table, const QString& key, const CodeColumns& columns,
                               bool everywhere)
{
    CodeRenumbering r;
    r.table = table;
    r.keyField = key;
    r.columns = columns;
    r.renameEverywhere = everywhere;
    r.emptyOld = QStringLiteral("旧编号不能为空!");
    r.emptyNew = QStringLiteral("新编号不能为空!");
    r.sameCode = QStringLiteral("新编号不能等于旧编号!");
    r.newExists = QStringLiteral("新编号已经存在，请重输!");
    return r;
}

} // namespace

CodeRenumbering RenumberingOfKind(const QString& codeKind)
{
    const QString kind = codeKind.trimmed();
    if (kind == QStringLiteral("供应商"))
        return editNumberKind(QStringLiteral("Provider"), QStringLiteral("ProviderID"), ProviderCodeColumns(), false);
    if (kind == QStringLiteral("客户"))
        return editNumberKind(QStringLiteral("Customer"), QStringLiteral("CustomerID"), CustomerCodeColumns(), false);
    // Only the table's own column is listed, since renameEverywhere reaches the others: InType
    // gives the key InTypeID and the single pair InType.InTypeID. The comparison is
    // case-sensitive.
    for (const char* type : {"InType", "OutType"}) {
        if (kind != QLatin1String(type))
            continue;
        const QString table = QString::fromLatin1(type);
        const QString key = table + QStringLiteral("ID");
        return editNumberKind(table, key, {{table, key}}, true);
    }
    return editNumberKind(QString(), QString(), {}, false);
}

CodeRenumbering MergingOfKind(const QString& codeKind)
{
    const QString kind = codeKind.trimmed();
    CodeRenumbering r;
    if (kind == QStringLiteral("货品")) {
        r = editNumberKind(QStringLiteral("MMF"), QStringLiteral("Code"), GoodsCodeColumns(), false);
        r.goodsIds = true;
    } else if (kind == QStringLiteral("供应商") || kind == QStringLiteral("客户")) {
        r = RenumberingOfKind(kind);
        // The old master row stays, with nothing referring to it.
        r.columns.removeIf([&r](const CodeColumn& c) { return c.table == r.table; });
    } else {
        // An unknown kind gets the descriptor without a table, so RenumberCode still checks both
        // codes and then reports Done without touching the database.
        r = RenumberingOfKind(QString());
    }
    // Turns the existence test in RenumberCode round: a filled newMissing is what makes the run a
    // merge, and newExists is then not shown.
    r.newExists.clear();
    r.newMissing = QStringLiteral("新编号不存在，请重输!");
    return r;
}

CodeRenumbering LocateRenumbering()
{
    CodeRenumbering r;
    r.table = QStringLiteral("Locate");
    r.keyField = QStringLiteral("LocateID");
    r.columns = LocateCodeColumns();
    r.emptyOld = QStringLiteral("原编号不能为空");
    r.emptyNew = QStringLiteral("新编号不能为空");
    r.newExists = QStringLiteral("新编号和现有仓库编号重复,请重新输入");
    return r;
}

RenumberResult RenumberCode(const CodeRenumbering& kind, const QString& oldCode, const QString& newCode)
{
    const QString oldC = oldCode.trimmed();
    const QString newC = newCode.trimmed();
    if (oldC.isEmpty()) {
        ShowMsgBox(kind.emptyOld);
        return RenumberResult::OldCodeRefused;
    }
    if (newC.isEmpty()) {
        ShowMsgBox(kind.emptyNew);
        return RenumberResult::NewCodeRefused;
    }
    if (!kind.sameCode.isEmpty() && newC == oldC) {
        ShowMsgBox(kind.sameCode);
        return RenumberResult::NewCodeRefused;
    }
    if (kind.table.isEmpty())
        return RenumberResult::Done;
    try {
        DbTransaction trans;
        if (!trans.started())
            return RenumberResult::Failed;
        const bool merge = !kind.newMissing.isEmpty();
        // The new code has to be free for a renumbering and present for a merge. A renumbering to
        // a taken code compares true with false and is refused; a merge into a taken code compares
        // true with true and goes on.
        if (KeyValueExists(kind.table, kind.keyField, newC) != merge) {
            trans.commit(); // nothing written; an outer unit stays sound
            ShowMsgBox(merge ? kind.newMissing : kind.newExists);
            return RenumberResult::NewCodeRefused;
        }
        QString from = oldC, to = newC;
        if (kind.goodsIds) {
            const auto matId = [](const QString& code) {
                return LookupFieldValue(QStringLiteral("MMF"), QStringLiteral("Code"), code, QStringLiteral("MatID"))
                    .trimmed();
            };
            from = matId(oldC);
            to = matId(newC);
            // An old code without goods must not move the rows of an empty MatID.
            if (from.isEmpty() || from == to)
                return trans.commit() ? RenumberResult::Done : RenumberResult::Failed;
            // Has to precede the move below: the goods columns include stock and month balances,
            // and once the keys are equal the rows of the two goods can no longer be told apart.
            MergeGoodsStockRows(from, to);
            MergeGoodsMonthRows(from, to);
        } else if (merge) {
            // The rows take the code as the new master row spells it.
            if (const QString stored = LookupFieldValue(kind.table, kind.keyField, newC, kind.keyField).trimmed();
                !stored.isEmpty())
                to = stored;
        }
        MoveCodeInColumns(kind.columns, from, to);
        // Returning from here without a commit gives up the column moves made just above as well.
        if (kind.renameEverywhere && !RenameCodeEverywhere(kind.table, kind.keyField, oldC, newC)) {
            ShowMsgBox(QStringLiteral("修改编号失败!!"));
            return RenumberResult::Failed;
        }
        return trans.commit() ? RenumberResult::Done : RenumberResult::Failed;
    } catch (const SqlError&) {
        return RenumberResult::Failed; // shown by the SQL services; the unit is rolled back
    }
}
