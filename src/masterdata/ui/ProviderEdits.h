#pragma once
// The edits of the provider fields that the new-provider dialog and the
// provider record window both show.

#include "ProviderData.h"

class QLineEdit;
class QPlainTextEdit;

struct ProviderEdits {
    QLineEdit *id, *shortName, *name, *linkNm, *tel, *fax, *email, *address, *zip;
    QLineEdit *provType, *purchase, *payType, *area, *taxNumber, *bank, *account;
    QLineEdit *discount, *credit, *quality, *time, *des;
    QPlainTextEdit* note;

    // What the edits hold, into r; the fields they do not show are left.
    void Read(ProviderRecord& r) const;
};
