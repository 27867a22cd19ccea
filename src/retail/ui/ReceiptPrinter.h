#pragma once
// Printing a receipt: the template slot of the window's caption (the
// built-in layout without a readable one), the memos filled after the
// template is loaded, then the preview or the receipt printer at once; and
// the designer whose saved file becomes the slot's template.

#include "Report.h"

#include <functional>

class QWidget;

class ReceiptPrinter {
public:
    using Fill = std::function<void(RptReport&)>;
    static void Print(RptReport& report, QWidget* window, const QString& caption, bool direct, const Fill& fill = {});
    static void Design(RptReport& report, QWidget* window, const QString& caption, const Fill& fill = {});

    // Where a receipt goes in place of the preview or the printer (tests).
    static inline std::function<void(const RptReport& report, bool preview)> Output;
    // Stands in for the designer (tests): the file the design was saved to.
    static inline std::function<QString(RptReport& report)> Designer;
};
