#pragma once
// TfrmBaseList: the list window over the string grid. The descendant sets the
// statement parts in RefreshList and fills the grid (by field index or by a
// layout); the base reopens only changed statements, keeps a totals row,
// enables 修改/删除 by the selected row, deletes with a usage check, exports,
// prints and reloads when an editor it opened has saved.

#include "ListQuery.h"
#include "ListReports.h"
#include "Spreadsheet.h"
#include "fBaseGrid.h"

#include <QKeySequence>
#include <QSqlQuery>
#include <functional>

struct LayoutField;

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QMenu;
class ZGrid;

// Shared by the list windows -------------------------------------------------

// A pop-up menu item whose shortcut works anywhere in the window. Without a
// menu the item is a window command reached only by its key (Qt disables the
// shortcut of a hidden action, so a command kept out of sight stays out of the
// menu instead of being hidden).
QAction* AddPopupItem(QMenu* menu, QWidget* window, const QString& text, const QKeySequence& key,
                      const std::function<void()>& slot);
// The menu pops up on a right click in area.
void AttachPopup(QMenu* menu, QWidget* area);
// When an editor opened from the list has saved (gDialog.DataSavedFlag):
// reloads and puts the cursor back on its row.
void ReloadAfterEditorSaved(ZGrid* grid, ListReloadGate& reload, const std::function<void()>& refresh);

// Column 0 of the last row: prefix + the number of data rows + "条记录".
void WriteZGridRecordCount(ZGrid* grid, const QString& prefix);
// The rows of a string grid (titles, every row below them) as a sheet.
SheetExport SheetFromZGrid(const ZGrid* grid, const QString& title);
// The grid's cells for a list print; the selection is the current row.
RptGridSource ZGridPrintSource(const ZGrid* grid);
// Shows a find dialog modally and frees it; on confirmation whereSql becomes
// the base condition joined with the dialog's condition (gDialog.FindConditionSql).
// True when the dialog was confirmed.
bool RunFindDialogInto(QDialog* dialog, const SqlCondition& baseWhere, SqlCondition& whereSql);
// Deletes the row of a string grid keyed by column 0 after asking, unless the
// row is used elsewhere (UsageCheck); logs the event, removes the grid row and
// rewrites the record count. True when the row was deleted.
bool DeleteZGridRow(ZGrid* grid, const QString& table, const QString& keyField, const QString& caption,
                    bool askForBuiltIn);

class TfrmBaseList : public TfrmBaseGrid {
    Q_OBJECT
public:
    explicit TfrmBaseList(QWidget* parent = nullptr);

    QToolButton* btnDel;
    QToolButton* btnExport;
    QWidget* Panel1;
    QLabel* lblTitle;
    QLabel* lblPrintOption;
    QComboBox* cbxPrintOption;
    QMenu* PopupMenu1;
    QAction* mniNew;
    QAction* mniEdit;
    QAction* mniDel;

    // Statement parts and reload state.
    ListSqlParts Sql;
    ListReloadGate Reload;
    SqlCondition FullSql;
    QSqlQuery ListQuery;

    // The reload hook: set the parts, then FillGrid / FillGridByLayout.
    virtual void RefreshList() {}
    // The find button; descendants run their find dialog with RunFindDialog.
    virtual void btnLocateClick() {}
    virtual void btnNewClick();
    virtual void btnSaveClick();
    virtual void btnDelClick() {}
    virtual void btnPageSetupClick();
    virtual void btnPrintClick();
    virtual void btnExportClick();
    void btnRefreshClick();
    // Enables 修改/删除 by the selected row; lists add their own buttons.
    virtual void grdDataClick();
    void grdDataDblClick();
    // Reloads after an editor opened from here saved (gDialog.DataSavedFlag).
    virtual void FormActivate();

    // The statement parts a list's data class built (select, its values, the
    // window's own filters, tail) into Sql; the find condition stays as it is.
    void SetListStatement(const ListSqlParts& parts);
    bool OpenListQuery();
    bool FillGrid(const QList<int>& fieldIndexes, const QList<int>& sumCols);
    bool FillGridDateTime(const QList<int>& fieldIndexes, const QList<int>& sumCols);
    bool FillGridByLayout(const QString& frmId);
    bool RunFindDialog(QDialog* dialog) { return RunFindDialogInto(dialog, Sql.BaseWhere, Sql.WhereSql); }
    bool DeleteCurrentRow(const QString& table, const QString& keyField);
    SheetResult ExportToExcel(ZGrid* grid);
    // The grid as the list print reads it; the current row is the selection.
    RptGridSource BuildPrintTable(ZGrid* grid) const;
    void PrintList(bool print);
    int FindProvider(QString& text) { return ::FindProvider(text, false); }

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool fill(const QList<int>& fieldIndexes, const QList<int>& sumCols, const QString& dateFormat);
    // The layout's widths, then the user's, once per set of columns.
    void applyLayoutWidths(const QList<LayoutField>& layout, const QStringList& titles);
    void writeEvent(const QToolButton* button, const QString& key = {}, const QString& text = {});

    QStringList m_widthTitles;
};
