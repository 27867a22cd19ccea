#pragma once
// TfrmBaseListEx: the base of the list and report windows over the data grid.
// The descendant sets the statement parts in RefreshList; the base joins them
// with the find dialog's or universal query's condition and reopens only a
// changed statement; builds the columns from a layout with footer sums; hides
// price columns the user may not see (grid, template and export alike); sorts
// by a title click; freezes columns; exports, prints and builds a report
// template from the grid; and registers its buttons and price rights on close.

#include "ListQuery.h"
#include "ListReports.h"
#include "PriceKinds.h"
#include "Spreadsheet.h"
#include "fBaseGridEx.h"

#include <QSet>
#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class SqlListModel;

class TfrmBaseListEx : public TfrmBaseGridEx {
    Q_OBJECT
public:
    explicit TfrmBaseListEx(QWidget* parent = nullptr);

    QWidget* Panel1;
    QLabel* Label3;
    QComboBox* cbxID;
    QToolButton* btnCode;
    SqlListModel* qrydata;
    QMenu* PopupMenu1;
    QAction* mniLocate;
    QAction* mniLocateEx;
    QAction* NReport;
    QAction* popStockList;
    QAction* popVoucherBuild;

    // The voucher panel.
    QWidget* PanelVoucher;
    QComboBox* edtVoucherGroup;
    QLineEdit* edtVoucherDebit;
    QLabel* edtVoucherDebitNM;
    QLineEdit* edtVoucherLender;
    QLabel* edtVoucherLenderNM;
    QDateEdit* dtVoucherDate;
    QLineEdit* edtVoucherDes;
    QComboBox* edtVoucherKind;
    QToolButton* btnVoucherOK;
    QToolButton* btnVoucherCancel;

    // Statement parts: Sql.WhereSql holds the base joined with FindSql.
    ListSqlParts Sql;
    SqlCondition FindSql;
    SqlCondition FullSql;
    ListReloadGate Reload;
    QString LayoutFrmID;
    QString SortField;

    // Opened from the main window: loads the list, then hides what the price
    // rights hide.
    void PrepareAfterOpen() override
    {
        RefreshList(QString(), QStringLiteral("MatIOID"));
        ApplyPriceRights();
    }

    // The window came to the front (a bill window or a dialog may have changed
    // the rows).
    virtual void FormActivate() {}
    // The reload hook.
    virtual void RefreshList(const QString& keyValue = {}, const QString& keyField = QStringLiteral("MatIOID"))
    {
        Q_UNUSED(keyValue);
        Q_UNUSED(keyField);
    }
    // The find button: reloads in the base; descendants run their find dialog
    // (RunFindDialog) and reload.
    virtual void btnLocateClick();
    // The universal query ("万能查询") over the layout's condition fields; true
    // with the chosen condition when confirmed. Tests replace the dialog.
    virtual bool OpenUniversalQuery(const QString& frmId, const QString& selectSql, SqlCondition& condition);
    // Opens the stock query window (the main window's business).
    virtual void OpenStockList();
    // Picks an accounting subject for the voucher panel; empty when none.
    virtual QString PickSubject() { return {}; }
    virtual void popVoucherBuildClick() {}
    virtual void btnVoucherOKClick();

    void btnCodeClick();
    void btnRefreshClick();
    virtual void btnPrintClick();
    virtual void btnPageSetupClick();
    virtual void btnExportClick();
    // Sorts by the clicked column's field; a window with its own sort overrides it.
    virtual void DBGrdDataTitleClick(int modelColumn);
    void mniLocateExClick();
    void SetFrozen(int count);
    void AutoFitColumns();
    void ExportSqlToIni();

    // The statement parts a window built (select, its values, base condition,
    // tail) into Sql; the find condition is joined at the open.
    void SetListStatement(const ListSqlParts& parts);
    // Opens the list read again even when the statement is unchanged (rows
    // move under the same statement); the next open is not forced.
    bool OpenListForced();
    bool OpenListQuery();
    bool OpenListAdoQuery();
    bool ReopenListAdoQuery();
    bool RunFindDialog(QDialog* dialog);
    // The find dialog; once confirmed the list holds its condition, the
    // channel is left empty for the next dialog, and the list reloads.
    void RunFindAndReload(QDialog* dialog);
    void LoadGridLayout(const QString& frmId, DataGrid* grid = nullptr) { loadLayout(frmId, grid, 80); }
    void LoadGridLayoutWide(const QString& frmId, DataGrid* grid = nullptr) { loadLayout(frmId, grid, 100); }
    void ShowRowCountFooter(DataGrid* grid = nullptr);
    void ApplyPriceRights();
    // The price rights of the list's columns: the rights each list window
    // registers, unless a window names its own.
    virtual const QList<PriceRight>& ListPriceRights() const { return PriceRights(); }
    // What the list's price columns tell, declared with its statement: the
    // rights withhold a column by it, in the grid, the exports and the prints.
    virtual PriceKinds ListFieldKinds() const { return {}; }
    QStringList WithheldPriceFields() const override;
    // Whether the price rights (by name and by kind) let the field show.
    bool PriceFieldShown(const QString& field, bool superUser) const;
    void RegisterButtonRights();
    QString GetFooterValue(const QString& field) const;
    // The grid's current row (-1 without one) and its value of field, trimmed
    // (empty without a row or such a field).
    int CurrentRow() const;
    QString CurrentValue(const QString& field) const;
    // Makes current the row whose keyField starts with keyValue (equals it
    // with whole, both without case), reading further pages as needed; else
    // the row at fallbackRow. The current column stays unless it is hidden.
    void StandOnKey(const QString& keyField, const QString& keyValue, int fallbackRow, bool whole = false);
    bool DataSetHasField(const QString& field) const;
    void SetColumnsReadOnly(const QStringList& fields, bool readOnly, bool others);
    bool IsColumnReadOnly(const QString& field) const;
    void LockAndHideColumns(const QStringList& fields);
    void ShowColumns(const QStringList& fields);
    void ShadeColumns(const QStringList& fields);
    bool IsColumnShaded(const QString& field) const;

    // The rows the grid shows: qrydata, unless the window set a model of its
    // own on the grid; sums, price hiding, print, template and export read it.
    QAbstractItemModel* ListModel() const;
    // The shown rows are there: qrydata opened, or the window's own model set.
    bool ListOpened() const;

    // The columns the user may see, as the print, template and export read them.
    RptGridSource GridSource() const;
    // A template for the designer from the visible columns; false when the list is closed.
    bool BuildGridReport(RptTemplate& out) const;
    // The list as a report: the grid's template titled as the window, over
    // the whole statement (dataset "qrydata") under the list's field kinds.
    RptReport GridListReport() const;
    SheetExport GridSheet() const;
    SheetResult ExportGrid();
    void PrintGrid(bool print);

protected:
    // The format window for the layout frmId; 1 when confirmed (tests answer).
    virtual int OpenFormatSetting(const QString& frmId);
    // The format window over layoutId, the column widths kept under widthKey
    // across it; once confirmed the layout again (loadLayout), the price
    // rights and the widths. beforeOpen runs once the widths are kept.
    void RunFormatSetting(const QString& layoutId, const QString& widthKey, const std::function<void()>& loadLayout,
                          const std::function<void()>& beforeOpen = {});

    bool event(QEvent* e) override;
    void FormCreate() override;
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    void loadLayout(const QString& frmId, DataGrid* grid, int widthLimit);
    bool openModel(const SqlCondition& statement);
    // Hands the model the statement's rows in the order that reads them all
    // quickest, when the parts name one.
    void setWholeStatement(const SqlCondition& statement);
    void showSubjectName(QLineEdit* edit, QLabel* name);
    void afterOpen();
    bool m_priceRightsApplied = false;
    // The universal query's condition, held by this window until its next
    // find dialog: the dialog channel is shared by every window, so a
    // condition read from it at a reload could be another window's.
    SqlCondition m_universalSql;
};
