#pragma once
// A print or template design of a goods window: the template slot of the
// window's caption plus a suffix, the wait cursor, the preview title, the
// list held still while the preview shows, and preview or print at once.

#include "Report.h"

#include <QStringList>
#include <functional>

class TFormBase;
class QWidget;

class GoodsPrinter {
public:
    // titlePrefix heads the preview title ("报表 - " + the template's file name).
    GoodsPrinter(TFormBase* window, QWidget* list, QString titlePrefix);

    // The rights words of the prints and of the template designs; a refusal
    // shows "你无此按钮的权限!".
    bool MayPrint() const;
    bool MayDesign() const;
    // The folder of the slots (the registry's "PrintFile" unless set).
    void setFolder(const QString& folder) { m_folder = folder; }
    // Loads the slot's template into report (the built-in layout stays
    // without a readable one), lets fill set what the loaded layout holds
    // (its memos), then previews or prints it; every dataset reads the fields
    // the window withholds (TFormBase::WithheldPriceFields) empty.
    void Print(RptReport& report, const QString& suffix, bool preview = true,
               const std::function<void(RptReport&)>& fill = {}) const;
    // Opens the designer on the slot's template; a saved file becomes the
    // slot's template. fill sets what the loaded layout holds, as in Print.
    void Design(RptReport& report, const QString& suffix, const std::function<void(RptReport&)>& fill = {}) const;

    // Keeps the window's slots under RegBasePath\folder\caption + suffix,
    // the value named by the caption + suffix too (default: "PrintFile",
    // the value named by the caption).
    void setSlotFolder(const QString& folder)
    {
        m_folder = folder;
        m_suffixedValue = true;
    }

    // Where a print goes in place of the preview or the printer (tests).
    using Sink = std::function<void(const RptReport& report, bool preview)>;
    static inline Sink Output;
    // report handed to output where one is set, else previewed over window
    // or printed at once (a printer's refusal told).
    static void Send(RptReport& report, QWidget* window, bool preview, const Sink& output);
    // Stands in for the designer (tests): the file the design was saved to.
    static inline std::function<QString(RptReport& report)> Designer;

private:
    TFormBase* m_window;
    QWidget* m_list;
    QString m_prefix;
    QString m_folder = QStringLiteral("PrintFile");
    bool m_suffixedValue = false;
    QString valueName(const QString& suffix) const;
};
