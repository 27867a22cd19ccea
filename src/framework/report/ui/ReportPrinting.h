#pragma once
// Printing prepared reports on a printer (the print system needs the widget
// libraries, so it sits beside the preview window, not in the engine).

#include "Report.h"
#include "ReportEngine.h"

class QPrinter;

// Sends pages (all when from/to are 0) to a printer that is set up already.
bool RptPrintDocument(const RptDocument& doc, QPrinter& printer);
// Prints the report to a set-up printer; false when nothing was printed (no page).
bool RptPrintReport(const RptReport& report, QPrinter& printer);
