#pragma once
// Giving a master-data code a new code and carrying it into every table that
// stores it, all in one transaction. The window asks for the codes; this
// refuses (told through ShowMsgBox) before anything changes, and a failing
// statement rolls the whole renumbering back.

#include "CodeColumns.h"

#include <QString>

struct CodeRenumbering {
    QString table;      // the kind's own table; empty: a kind that moves nothing
    QString keyField;
    CodeColumns columns;              // rewritten in order; the own table among them
    bool renameEverywhere = false;    // then keyField in every other table (RenameCodeEverywhere)
    // Refusals; an empty sameCode text leaves equal codes to the newExists test.
    QString emptyOld, emptyNew, sameCode, newExists;
    // A merge: the new code must exist (else this refusal) and the kind's
    // own row keeps the old code.
    QString newMissing;
    // Goods: the codes are MMF.Code, the columns hold the goods' MatID, and
    // the stock and month balances of one key are added up first.
    bool goodsIds = false;
};

// The kinds of TfrmEditNumber: "供应商", "客户", "InType", "OutType"; any
// other kind has no table.
CodeRenumbering RenumberingOfKind(const QString& codeKind);
// The kinds of TfrmTotalNumber: "供应商", "客户", "货品"; any other kind
// has no table.
CodeRenumbering MergingOfKind(const QString& codeKind);
// The warehouse tree's renumbering.
CodeRenumbering LocateRenumbering();

enum class RenumberResult {
    Done,
    OldCodeRefused,   // told; nothing changed
    NewCodeRefused,   // told; nothing changed
    Failed,           // a statement failed (shown by the SQL services); nothing changed
};

// Renumbers (or merges) oldCode to newCode (both trimmed). Joins an open transaction.
RenumberResult RenumberCode(const CodeRenumbering& kind, const QString& oldCode, const QString& newCode);
