#pragma once
// What the report windows on the list base do alike with the list's rows:
// reading a statement the window builds, printing its built-in layout over
// the rows, and reading a field of the row the user stands on.

#include "ListQuery.h"
#include "Report.h"

#include <QString>
#include <functional>
#include <optional>

class TfrmBaseListEx;

namespace ReportList {

// The preview title of the general reports, ahead of the template's name.
inline const QString GeneralTitlePrefix = QStringLiteral("通用报表 - ");

// How Open reads a report's statement; the defaults suit most reports.
struct OpenWay {
    // Joined with the find dialog's condition, or the statement alone.
    bool withFindCondition = true;
    // A statement that could not be built leaves the grid empty (else the
    // last rows stay).
    bool clearWhenUnbuilt = false;
    // The first visible column's footer counts the rows.
    bool rowCountFooter = true;
};

// Sets the statement build makes, reads it again whatever the reload gate
// says (the rows move while the window is open) and shows the row count.
// False when it could not be built (told by the SQL services) or opened.
bool Open(TfrmBaseListEx& list, const std::function<ListSqlParts()>& build, const OpenWay& way = {});

// The report of layout with the list's rows as dataset (none before the
// first query or when they cannot be read), their price fields of the
// list's kinds.
RptReport Report(const TfrmBaseListEx& list, const RptTemplate& layout, const QString& dataset);

// The trimmed text of field in the row the grid stands on; none before the
// first query, without a current row or without the field.
std::optional<QString> CurrentText(const TfrmBaseListEx& list, const QString& field);

} // namespace ReportList
