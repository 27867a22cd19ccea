#pragma once
// What the sales report windows (the goods shipped detail, a customer's
// sales history and the shop sales reports) share on the list base: the
// grid layout (by default "frmOutListReport"), the filter box edtLocate with
// the warehouse picker, Enter in a filter box running the query, the print
// through the window's template slot (the built-in layout, by default from
// the grid, with the memos MEMOBeginDate, MEMOEndDate and MEMOLocate), the
// template design, the format window, the goods picture on a double-click,
// and the modal dialogs tests answer. Statements live in the logic library.

#include "Report.h"
#include "fBaseListEx.h"

#include <QDate>

class QDialog;
class QLineEdit;

class OutListReportWindow : public TfrmBaseListEx {
    Q_OBJECT
public:
    explicit OutListReportWindow(QWidget* parent = nullptr);

    QLineEdit* edtLocate;

    void btnPrintClick() override;
    void btnPageSetupClick() override;
    void btnFormSetClick();
    void DBGrdDataDblClick();
    // The built-in layout over the list's rows, before a stored template replaces it.
    RptReport PrintReport();

protected:
    void FormCreate() override;
    // The window's grid layout.
    virtual QString LayoutId() const;
    // The layout printed when no template is stored.
    virtual RptTemplate BuiltInTemplate();
    // Before the format window opens (after the widths are saved).
    virtual void PrepareFormat() {}
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The range and the place the print's memos show.
    virtual void MemoRange(QDate& begin, QDate& end) const = 0;
    virtual void FillMemos(RptReport& report) const;
    // A double-click on edtLocate: the warehouse picker puts the name in and
    // runs the query.
    virtual void edtLocatePick();
    // A picked code: the name table gives it goes into box and the query runs
    // (nothing happens without a code or a name).
    void TakePickedName(QLineEdit* box, const QString& table, const QString& keyField, const QString& code);
    // Enter in a filter box.
    virtual void EnterPressed(QObject* box);
    // Installs the Enter and double-click handling on a filter box.
    void watchBox(QWidget* box);
    // Where the date ranges start: the current accounting period's first
    // day, today when it cannot be read.
    static QDate PeriodBeginOrToday();
    // The layout's columns, with the price rights once they apply.
    void loadLayout();

    // Modal dialogs of the window (tests answer them).
    virtual void ExecDialog(QDialog* dialog);
    virtual void ShowPicture(const QString& code);
};
