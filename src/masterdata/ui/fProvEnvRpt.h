#pragma once
// TfrmProvEnvRpt "供应商信封打印": one A5 landscape envelope per provider of a
// statement (the provider list's), with zip, name, address and contact, and
// the company as sender when wanted. A template stored for the caption
// replaces the built-in layout.

#include "Report.h"
#include "SqlCondition.h"

class QWidget;

class TfrmProvEnvRpt {
public:
    TfrmProvEnvRpt();

    static QString Caption() { return QStringLiteral("供应商信封打印"); }
    // The built-in envelope: a data band as high as the page, so each row is a page.
    static RptTemplate BuiltInTemplate();

    // Reads the providers of the statement; false when it fails (already told).
    bool Open(const SqlCondition& statement);
    // The sender lines: the company's name, address and zip, or empty.
    void SetSender(bool printCompany);

    RptReport Report;

    void Preview(QWidget* parent);
};
