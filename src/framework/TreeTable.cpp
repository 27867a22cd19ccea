/*
 * Reads and changes a table whose rows form a tree through their TreeID, where a node's subtree is
 * every row whose TreeID starts with the node's. Rows are read by position: column 0 is taken as
 * the key code and column 1 as the TreeID. Each change checks its input, then opens a
 * DbTransaction and commits at the end, so a return before the commit keeps nothing. New positions
 * and codes come from TreeCode, and subtreeRows() feeds the loading, listing and pasting of nodes.
 */
#include "TreeTable.h"

#include "DbTrans.h"
#include "EventLog.h"
#include "GeneralRoutines.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SqlPrefix.h"
#include "TreeCodeRules.h"

#include <QDateTime>
#include <QSqlError>

#include <algorithm>

namespace {

const QString kTreeID = QStringLiteral("TreeID");
const QString kEditDate = QStringLiteral("EditDate");

// Trims the end only, so that leading blanks in the text survive.
QString rtrimmed(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// Ordering by TreeID puts a node before its descendants, since a prefix sorts before the longer
// codes; PasteSubtree() depends on that. LoadRows() passes an empty prefix to get the whole table.
QList<RowValues> subtreeRows(const QString& table, const QString& treeId)
{
    QList<RowValues> rows;
    QSqlQuery q = OpenBoundQuery(
        QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY TreeID").arg(table, LikeSql(kTreeID)),
        {LikePrefixPattern(treeId)});
    while (q.next())
        rows << RowFromQuery(q, table);
    return rows;
}

} // namespace

TreeTable::TreeTable(QString t, QString key, QString tRule, QString cRule, QList<int> shown)
    : table(std::move(t)), keyField(std::move(key)), treeRule(std::move(tRule)), codeRule(std::move(cRule)),
      showFields(std::move(shown))
{
}

QString TreeTable::EditDateNow()
{
    return QDateTime::currentDateTime().toString(Formats::DateTime);
}

bool TreeTable::RootDeleteRefused(const QString& treeId)
{
    // The root is the node whose TreeID is 1, whatever its key code is.
    if (treeId.trimmed() != QLatin1String("1"))
        return false;
    ShowMsgBox(QStringLiteral("这是根节点，不能删除，只能修改!"));
    return true;
}

bool TreeTable::RootMarkRefused(const QString& treeId)
{
    if (treeId.trimmed() != QLatin1String("1"))
        return false;
    ShowMsgBox(QStringLiteral("这是根节点，不能全部剪切或复制!"));
    return true;
}

// Joins the shown fields from the second entry on and ends with the key: the values Cash and USD
// with key 1001 give " Cash USD (1001)". The leading blank stays, and CodeOfText() and
// NameOfText() trim it off.
QString TreeTable::NodeText(const RowValues& row) const
{
    QString text;
    for (int i = 1; i < showFields.size(); ++i)
        text = rtrimmed(text) + QLatin1Char(' ') + row.text(showFields[i]).trimmed();
    return rtrimmed(text) + QStringLiteral(" (") + row.text(0).trimmed() + QLatin1Char(')');
}

QString TreeTable::CodeOfText(const QString& text)
{
    const QString t = text.trimmed();
    const int open = int(t.indexOf(QLatin1Char('(')));
    // The 2 stands for the two brackets: "Cash (1001)" has 11 characters with the bracket at 5, so
    // 11 - 5 - 2 = 4 characters are taken, 1001. A text that ends at the opening bracket gives -1
    // and so an empty code.
    if (open < 0 || t.size() - open - 2 < 0)
        return QString();
    return t.mid(open + 1, t.size() - open - 2);
}

QString TreeTable::NameOfText(const QString& text)
{
    const QString t = text.trimmed();
    const int open = int(t.indexOf(QLatin1Char('(')));
    // A text without a bracket is taken whole as the name.
    return (open < 0 ? t : t.left(open)).trimmed();
}

QString TreeTable::SavedNodeText(const QString& name, const QString& code)
{
    return rtrimmed(name) + QStringLiteral(" (") + code.trimmed() + QLatin1Char(')');
}

QString TreeTable::NameField() const
{
    // The second shown field serves as the name. A list too short gives -1, and columns 0 and 1
    // are the key and the TreeID, so both cases give no name field.
    const int column = showFields.value(1, -1);
    if (column < 2)
        return QString();
    return TableColumns(table).value(column);
}

QString TreeTable::DesField() const
{
    // Returns the name as the table spells it, or empty when there is no such column.
    for (const QString& c : TableColumns(table))
        if (c.compare(QLatin1String("Des"), Qt::CaseInsensitive) == 0)
            return c;
    return QString();
}

QList<TreeNodeRow> TreeTable::LoadRows() const
{
    QList<TreeNodeRow> out;
    for (const RowValues& r : subtreeRows(table, QString()))
        out << TreeNodeRow{r.text(0).trimmed(), r.text(1).trimmed(), NodeText(r)};
    return out;
}

RowValues TreeTable::FindRow(const QString& code) const
{
    return ReadRowByKey(table, keyField, code.trimmed());
}

QStringList TreeTable::SubtreeCodes(const QString& treeId) const
{
    QStringList codes;
    const QString t = treeId.trimmed();
    // An empty prefix would match the whole table, so it yields no codes instead.
    if (t.isEmpty())
        return codes;
    for (const RowValues& r : subtreeRows(table, t))
        codes << r.text(0).trimmed();
    return codes;
}

SqlCondition TreeTable::SubtreeCondition(const QString& table, const QString& keyField, const QString& code,
                                         const QString& column)
{
    const QString c = code.trimmed();
    // No code, or code 1, gives a default condition without looking anything up.
    if (c.isEmpty() || c == QLatin1String("1"))
        return {};
    return SubtreeConditionOfTree(table, keyField, c, LookupFieldValue(table, keyField, c, kTreeID), column);
}

// The caller supplies the TreeID, so no lookup is made here. An empty one means that the code has
// no row in the tree.
SqlCondition TreeTable::SubtreeConditionOfTree(const QString& table, const QString& keyField, const QString& code,
                                               const QString& treeIdOfCode, const QString& column)
{
    const QString c = code.trimmed();
    if (c.isEmpty() || c == QLatin1String("1"))
        return {};
    const QString treeId = treeIdOfCode.trimmed();
    // A row deleted from the tree (outside the program) leaves rows stored
    // under its code: asked for by that code, they are still found.
    if (treeId.isEmpty())
        return SqlCondition(column + QStringLiteral(" = ?"), {c});
    // A range rather than a LIKE against a bare bound pattern, which SQLite
    // prepares again for every value.
    return SqlCondition(
        QStringLiteral("%1 IN (SELECT %2 FROM %3 WHERE %4)").arg(column, keyField, table, PrefixRangeCondition(kTreeID)),
        PrefixRangeParams(treeId));
}

bool TreeTable::CodeExists(const QString& code) const
{
    return KeyValueExists(table, keyField, code.trimmed());
}

QString TreeTable::NextTreeID(const QString& parentTreeId) const
{
    return TreeCode::NextTreeID(parentTreeId, treeRule, table);
}

QString TreeTable::NextCode(const QString& parentCode) const
{
    return TreeCode::NextCode(parentCode, codeRule, table, keyField);
}

bool TreeTable::SaveNew(const QString& parentTreeId, const QString& code, const QVariantMap& fields, QString* treeId)
{
    const QString c = code.trimmed();
    if (c.isEmpty() || parentTreeId.trimmed().isEmpty())
        return false;
    if (CodeExists(c)) {
        ShowMsgBox(QStringLiteral("此科目代码已经存在，请重新输入！"));
        return false;
    }
    // Opened before the TreeID is worked out, so that choosing the number and storing the row
    // belong to one transaction.
    DbTransaction trans;
    const QString id = NextTreeID(parentTreeId);
    if (id.isEmpty())
        return false; // full or last level: already told
    QVariantMap row = fields;
    // Inserted after the caller's fields, so the key, TreeID and date set here replace entries of
    // the same name.
    row.insert(keyField, c);
    row.insert(kTreeID, id);
    row.insert(kEditDate, EditDateNow());
    // Tested first; a workstation that stores the code meanwhile wins the insert.
    if (!InsertRowIfKeyFree(table, row)) {
        ShowMsgBox(QStringLiteral("此科目代码已经存在，请重新输入！"));
        return false;
    }
    if (!trans.commit())
        return false;
    // Handed out only after the commit, so a caller never receives the TreeID of a row that was
    // not stored.
    if (treeId)
        *treeId = id;
    return true;
}

bool TreeTable::SaveEdit(const QString& oldCode, const QString& newCode, const QVariantMap& fields)
{
    const QString oldC = oldCode.trimmed();
    const QString newC = newCode.trimmed();
    if (newC.isEmpty())
        return false;
    // The root is known by its TreeID: its code differs between trees.
    const QString oldTreeId = LookupFieldValue(table, keyField, oldC, kTreeID).trimmed();
    if (oldTreeId == QLatin1String("1") && newC != oldC) {
        ShowMsgBox(QStringLiteral("根节点编号不能修改!"));
        return false;
    }
    // A change of letter case alone is not a rename here; otherwise the row would be refused for
    // clashing with itself.
    const bool renamed = newC.compare(oldC, Qt::CaseInsensitive) != 0;
    if (renamed && CodeExists(newC)) {
        ShowMsgBox(QStringLiteral("此科目代码已经存在，请重新输入！"));
        return false;
    }
    // The row may be gone by now; the edit then ends without a message.
    if (!CodeExists(oldC))
        return false;
    DbTransaction trans;
    QVariantMap row = fields;
    row.insert(keyField, newC);
    row.insert(kEditDate, EditDateNow());
    UpdateRowByKey(table, keyField, oldC, row);
    // Compared exactly, unlike the test above: changing a1 to A1 has to reach the columns that
    // refer to the key too.
    if (newC != oldC)
        MoveCodeInColumns(keyReferences, oldC, newC);
    return trans.commit();
}

bool TreeTable::DeleteSubtree(const QString& treeId, const QString& caption)
{
    const QString t = treeId.trimmed();
    if (t.isEmpty())
        return false;
    if (RootDeleteRefused(t))
        return false;
    DbTransaction trans;
    // Read while the row still exists, since the log entry needs the name. A table without a Name
    // column logs the TreeID instead.
    const QString name = ColumnExists(table, QStringLiteral("Name"))
                             ? LookupFieldValue(table, kTreeID, t, QStringLiteral("Name"))
                             : t;
    WriteSysEventLog(caption, QStringLiteral("删除"), t, name);
    // The prefix takes the node and all its descendants: 101 removes 101, 10101 and 1010101.
    ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, LikeSql(kTreeID)), {LikePrefixPattern(t)});
    return trans.commit();
}

// Copies or moves a subtree below the target, one row at a time from the top down. Each row gets a
// fresh TreeID under the new position of its parent, so the order from subtreeRows() is essential.
// A copy makes new rows with new keys, while a move changes only the TreeID.
bool TreeTable::PasteSubtree(const QString& sourceTreeId, const QString& targetTreeId, const QString& targetCode,
                             bool isCopy, const CopyFieldsFn& copyFields, QList<PastedRow>* pasted)
{
    const QString source = sourceTreeId.trimmed();
    const QString target = targetTreeId.trimmed();
    if (source.isEmpty() || target.isEmpty())
        return false;
    if (RootMarkRefused(source))
        return false;
    // A target inside the source starts with the source's TreeID: 10102 lies below 101. The source
    // itself is refused in the same way.
    if (target.startsWith(source)) {
        ShowMsgBox(QStringLiteral("不能粘贴到自己或自己的下级节点中!"));
        return false;
    }
    // Read in full before anything is written, so that rows given new TreeIDs on the way do not
    // alter the set being worked through.
    const QList<RowValues> rows = subtreeRows(table, source);
    if (rows.isEmpty())
        return false;
    const int baseLevel = TreeCode::LevelOfCode(source, treeRule);

    struct NewParent { QString treeId, code; };
    // parents[d] is the new parent for a row d levels below the source. Pasting 102, 10201 and
    // 10202 under a childless 103 (rule 12222): 102 becomes 10301 and joins the list, then 10201
    // becomes 1030101 and 10202 becomes 1030102, both under parents[1].
    QList<NewParent> parents{{target, targetCode.trimmed()}};
    QList<PastedRow> done;
    DbTransaction trans;
    for (const RowValues& r : rows) {
        const QString oldCode = r.text(0).trimmed();
        // The clamp hangs a row whose level was skipped under the deepest parent known, and keeps
        // the index inside the list.
        const int depth = std::clamp(TreeCode::LevelOfCode(r.text(1).trimmed(), treeRule) - baseLevel, 0,
                                     int(parents.size()) - 1);
        const NewParent parent = parents[depth];
        const QString newTreeId = NextTreeID(parent.treeId);
        if (newTreeId.isEmpty())
            return false; // full or last level: already told; nothing is kept
        PastedRow p;
        p.oldCode = oldCode;
        p.treeId = newTreeId;
        p.parentCode = parent.code;
        if (isCopy) {
            // The new TreeID is tried as the key first. When it is taken, the code rule gives one
            // from the parent's code; if that fails as well, the whole paste is given up.
            QString code = newTreeId;
            if (CodeExists(code))
                code = NextCode(parent.code);
            if (code.isEmpty() || CodeExists(code)) {
                ShowMsgBox(QStringLiteral("编号\"%1\"已经存在,不能粘贴!").arg(newTreeId));
                return false;
            }
            QVariantMap dest;
            for (int i = 1; i < showFields.size(); ++i)
                if (showFields[i] > 1 && showFields[i] < r.columnCount())
                    dest.insert(r.names[showFields[i]], r.values[showFields[i]]);
            // The hook sees the new row's key and TreeID, and cannot change them.
            dest.insert(keyField, code);
            dest.insert(kTreeID, newTreeId);
            if (copyFields)
                copyFields(dest, r);
            dest.insert(keyField, code);
            dest.insert(kTreeID, newTreeId);
            // Set after the hook, so a date it copied from the source row does not stay.
            dest.insert(kEditDate, EditDateNow());
            InsertRow(table, dest);
            p.code = code;
            p.text = (r.text(showFields.value(1, 0)).trimmed() + QStringLiteral(" (") + code + QLatin1Char(')'))
                         .trimmed();
        } else {
            // The key stays, so rows elsewhere that refer to it need no change.
            UpdateRowByKey(table, keyField, oldCode, {{kTreeID, newTreeId}});
            p.code = oldCode;
            p.text = NodeText(r);
        }
        // Drops the parents below this row's depth, which belong to a branch already finished,
        // before the row becomes the parent for the next depth.
        parents = parents.mid(0, depth + 1);
        parents << NewParent{p.treeId, p.code};
        done << p;
    }
    if (!trans.commit())
        return false;
    // Filled only once everything is stored; after a failure the caller's list is as it was.
    if (pasted)
        *pasted = done;
    return true;
}
