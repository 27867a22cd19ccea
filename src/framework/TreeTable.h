#pragma once
// The data side of a code-tree editor: one table whose first column is the
// node's code and second its TreeID, cut into levels by a tree rule (TreeID)
// and a code rule (the code). A node's subtree is every row whose TreeID
// starts with the node's TreeID. The root has TreeID "1" (and code "1" in
// every tree but the chart of accounts, whose root is "0").
//
// Refusals are told to the user (ShowMsgBox) and return false; a failing
// statement rolls the whole unit back and passes on as SqlError.

#include "CodeColumns.h"
#include "MasterDataRows.h"
#include "SqlCondition.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

struct TreeNodeRow {
    QString code;
    QString treeId;
    QString text;  // the node text: " name (code)"
};

class TreeTable {
public:
    TreeTable() = default;
    TreeTable(QString table, QString keyField, QString treeRule, QString codeRule, QList<int> showFields = {0, 2});

    QString table;
    QString keyField;
    QString treeRule;
    QString codeRule;
    // Columns of the node text from element 1 on (element 0 unused).
    QList<int> showFields{0, 2};
    // Rows elsewhere that store this tree's code: a changed code follows into them.
    CodeColumns keyReferences;

    // The column of the node's name (the first shown one) and the description
    // column "Des"; empty when the table has none.
    QString NameField() const;
    QString DesField() const;

    // Every row in TreeID order with its node text.
    QList<TreeNodeRow> LoadRows() const;
    // " value1 value2 (code)" from the shown columns of a row.
    QString NodeText(const RowValues& row) const;
    // The code inside a node text: the characters between the first "(" and the last one.
    static QString CodeOfText(const QString& text);
    // The name part of a node text: before the first "(", trimmed.
    static QString NameOfText(const QString& text);
    // The text a saved node shows: the name without trailing blanks, " (code)".
    static QString SavedNodeText(const QString& name, const QString& code);

    RowValues FindRow(const QString& code) const;
    // The codes of the node with this TreeID and of every node below it.
    QStringList SubtreeCodes(const QString& treeId) const;
    bool CodeExists(const QString& code) const;
    QString NextTreeID(const QString& parentTreeId) const;
    QString NextCode(const QString& parentCode) const;

    // Adds a child of parentTreeId with the code and the given columns (key,
    // TreeID and EditDate set here). The new TreeID goes to *treeId.
    bool SaveNew(const QString& parentTreeId, const QString& code, const QVariantMap& fields, QString* treeId = nullptr);
    // Updates the row of oldCode; a changed code must be free, and follows into
    // keyReferences in the same transaction. The root's code cannot change.
    bool SaveEdit(const QString& oldCode, const QString& newCode, const QVariantMap& fields);
    // Deletes the node and everything below it in one transaction, with an
    // event-log row under the window caption. The root is refused.
    bool DeleteSubtree(const QString& treeId, const QString& caption);

    // A pasted row: its new code and TreeID, the new code of its parent and its node text.
    struct PastedRow {
        QString code, treeId, parentCode, text;
        QString oldCode;
    };
    // Copies the descendant's own columns of a source row into a new row.
    using CopyFieldsFn = std::function<void(QVariantMap& dest, const RowValues& source)>;
    // Copies (new rows) or moves (new TreeIDs, same codes) the subtree of
    // sourceTreeId under the node targetTreeId/targetCode, all in one
    // transaction. Refused: the root, a target inside the subtree, a level
    // that is full or deeper than the rule.
    bool PasteSubtree(const QString& sourceTreeId, const QString& targetTreeId, const QString& targetCode,
                      bool isCopy, const CopyFieldsFn& copyFields = {}, QList<PastedRow>* pasted = nullptr);

    // The root cannot be deleted, cut or copied: true (told) for the root's TreeID.
    static bool RootDeleteRefused(const QString& treeId);
    static bool RootMarkRefused(const QString& treeId);

    // "column IN (the codes of code's subtree)": the rows of table whose TreeID
    // begins with the TreeID of code. "1" and empty stand for every row (an
    // empty condition); a code the table lacks matches the rows stored under
    // exactly that code. The one rule of "a code and everything below it".
    static SqlCondition SubtreeCondition(const QString& table, const QString& keyField, const QString& code,
                                         const QString& column);
    // The same with the code's TreeID already read (empty when the code has no row).
    static SqlCondition SubtreeConditionOfTree(const QString& table, const QString& keyField, const QString& code,
                                               const QString& treeIdOfCode, const QString& column);

    // "yyyy-MM-dd hh:mm" of now, as the EditDate column holds it.
    static QString EditDateNow();
};
