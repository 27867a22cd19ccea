#pragma once
// TfrmCustEnvPrint: the members of a statement (the member list's) on
// envelopes ("套打信封", one A5 landscape envelope per member with the
// company's telephone and fax in MEMOTel) or on address labels ("客户信封标贴打印",
// two labels across an A4 portrait page, each with zip, address, name and
// contact). A template stored for the caption replaces the built-in layout.

#include "Report.h"
#include "SqlCondition.h"

class QWidget;

class TfrmCustEnvPrint {
public:
    enum class Kind { Envelope, Label };
    explicit TfrmCustEnvPrint(Kind kind);

    static QString Caption(Kind kind);
    static RptTemplate BuiltInTemplate(Kind kind);

    // Reads the members of the statement; false when it fails (already told).
    bool Open(const SqlCondition& statement);
    void Preview(QWidget* parent);
    // The designer on the template; the file saved is stored for the caption.
    void Design(QWidget* parent);

    RptReport Report;

private:
    Kind m_kind;
};
