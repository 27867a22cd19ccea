#pragma once
// What the partner editors (the provider and member record windows and the
// quick entries of a provider and a customer) share about their edits: the
// provider fields two of them show, the box of a refused column, the code box
// of a new record and the region check.

#include "ProviderData.h"

#include <QList>
#include <QPair>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

struct ProviderEdits {
    QLineEdit *id, *shortName, *name, *linkNm, *tel, *fax, *email, *address, *zip;
    QLineEdit *provType, *purchase, *payType, *area, *taxNumber, *bank, *account;
    QLineEdit *discount, *credit, *quality, *time, *des;
    QPlainTextEdit* note;

    // What the edits hold, into r; the fields they do not show are left.
    void Read(ProviderRecord& r) const;
};

// An editor's boxes by the column a save refusal names (SaveResult::focus).
using ColumnBoxes = QList<QPair<const char*, QWidget*>>;
// The box of column; null when none.
QWidget* BoxOfColumn(const ColumnBoxes& boxes, const QString& column);

// The code box as a new record starts: typed under the manual rule (cleared,
// with the focus), else showing the rule's name, disabled, the focus on
// firstBox.
void PrepareCodeBox(const PartnerCodeRule& rule, QLineEdit* codeBox, QWidget* firstBox);

// A region code whose name box stayed empty (an empty code is stored as the
// root "1") is told and keeps the focus; false then.
bool CheckRegion(QLineEdit* code, QLineEdit* name);

// Gives box the focus once the event at hand is done.
void FocusLater(QWidget* box);
