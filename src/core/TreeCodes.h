#pragma once
// Code-tree routines every tree table shares (function tree, warehouses,
// categories): codes are built level by level by a rule of digit widths.
// The rules and pickers on top of them are in the framework's TreeCodeRules.

#include <QString>

// Field of the first leaf on the path of first children of a tree table; "1" when empty.
QString GetFirstTreeLeaf(const QString& table, const QString& field);
// Number of rule digits a code of that length consumes (the rule's length when none).
int CodeLevelInRule(const QString& code, const QString& rule);
// The next free child code under parentTreeId; empty for an empty parent or
// when the rule has no deeper level. A full level is told and refused
// (NumberingRefused).
QString NextChildTreeID(const QString& parentTreeId, const QString& rule, const QString& table);
