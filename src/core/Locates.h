#pragma once
// The warehouse list as the choosers show it: in tree order, each row with its
// level under the warehouse tree rule.

#include "SqlCondition.h"

#include <QList>
#include <QString>

struct LocateChoice {
    QString LocateID;
    QString Name;
    QString TreeID;
    int Level = 0;
    bool Checked = false;

    // Indented by level: level 2 flush left, each further level 2 more blanks
    // in front of the code and 4 more in front of the name.
    QString IndentedCode() const;
    QString IndentedName() const;
};

// Warehouses matching where (all when empty), ordered by TreeID.
QList<LocateChoice> LoadLocates(const SqlCondition& where = {});
