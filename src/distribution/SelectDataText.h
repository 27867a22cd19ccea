#pragma once
// The text a caller hands the data selection dialog: a caption, a select
// statement with one "%s" where the filter goes, the marker "%%%%%" and the
// column captions after it (";"-separated, the first item skipped). The
// filter is never spliced in: "%s" becomes a bound placeholder whose value
// is the typed text, matched literally, followed by "%". No window:
// TfrmSelectData1 and the tests call these.

#include "SqlCondition.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace SelectDataText {

inline const QString Marker = QStringLiteral("%%%%%");

struct Parsed {
    QString caption;          // the text before the first "select", trimmed
    QString queryTemplate;    // the statement, "%s" turned into the filter's placeholder
    int filterIndex = -1;     // the filter's position among the placeholders; -1: none
    QStringList columnCaptions;
    bool ok() const { return !queryTemplate.trimmed().isEmpty(); }
};

// Splits the text; Parsed::ok() is false when the marker or the statement is
// missing (the dialog then tells "程序错误，请告诉程序员！" and lists nothing).
Parsed ParseSqlText(const QString& sqlText);

// The statement of the list for the typed filter: the caller's own bound
// values with the filter pattern put at its placeholder's position.
SqlCondition ListStatement(const Parsed& parsed, const QString& filter, const QVariantList& callerParams = {});

} // namespace SelectDataText
