#pragma once
// SlipPrinter: what the prints of the payment slips share, mixed into the
// slip window beside its Qt base. The window says what its slip is (a Slip);
// this prepares the report over the slip's row from the slot's template or
// the built-in layout, prints a saved slip (打印) and designs its template
// (设置).

#include "Report.h"

#include <QString>
#include <QStringList>
#include <functional>

class TFormBase;

class SlipPrinter {
public:
    struct Slip {
        QString number;
        // Told when 打印 finds no number.
        QString unsaved;
        // The template slot (caption + suffix) and the preview's fallback title.
        QString caption;
        QString suffix;
        RptTemplate builtIn;
        QString dataset;
        // Opens the slip's rows; a failed read throws SqlError (told by the services).
        std::function<RptDatasetPtr()> rows;
        // Written out in words as "MEMOBigTotal".
        QString amount;
    };

    virtual ~SlipPrinter() = default;
    // The report as 打印 shows it: the slot's template, else the built-in
    // layout; withheld fields read empty, titled by the template's file name
    // (else the caption). False when the rows could not be read (told).
    bool PrepareReport(RptReport& report);

protected:
    explicit SlipPrinter(TFormBase* window) : m_window(window) {}
    // What 打印 and 设置 print and where the template is kept.
    virtual Slip PrintSlip() const = 0;
    // Shows the prepared report (the preview); tests look at it instead.
    virtual void ShowReport(const RptReport& report);
    // 打印: the button's right; a slip without a number told unsaved; then
    // prepare under the wait cursor and, when it succeeds, show.
    void PrintReport();
    // 设置: the same right; the designer on the slot's template (else the
    // built-in layout), the report's file name afterwards written back into
    // the slot.
    void DesignReport();

private:
    TFormBase* m_window;
};
