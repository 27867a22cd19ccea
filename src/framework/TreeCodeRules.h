#pragma once
// Code rules of the trees: a rule is a digit string, digit i being the number
// of characters level i adds to a code ("12233333333": 1, 101, 10101, ...).
// A node's subtree is every row whose code starts with the node's code.

#include <QString>

namespace TreeCode {

// Level of a code: the number of rule digits whose running sum first equals
// the code's length; the number of digits when no sum does.
int LevelOfCode(const QString& code, const QString& rule);

// Width of the level below a code ("" when the rule has no deeper level).
int ChildWidth(const QString& code, const QString& rule);

// The next free child position code under parent in table.column, e.g. 10101,
// 10102. Empty for an empty parent. When the level is full (its width cannot
// hold the next number) it shows a message and returns empty.
QString NextTreeID(const QString& parent, const QString& rule, const QString& table,
                   const QString& column = QStringLiteral("TreeID"));

// The next key code under a parent code by the code rule; a code at the last
// level makes a sibling. Empty when the highest code there is not numeric
// (the user types the code) or the level is full (with a message).
QString NextCode(const QString& parentCode, const QString& rule, const QString& table, const QString& keyColumn);

} // namespace TreeCode
