#pragma once
// TfrmBaseTreeList: a code tree on the left and a string-grid list of the
// chosen node's rows on the right. The descendant names the tree table and
// sets the statement parts in RefreshList; the base loads the tree, keeps the
// chosen node, opens only changed statements, merges a find dialog's
// condition, deletes with a usage check, exports and keeps the tree's width.

#include "GridColumnMarks.h"
#include "ListQuery.h"
#include "Spreadsheet.h"
#include "fBase.h"

#include <QSqlQuery>

class DataGrid;
class QAction;
class QDialog;
class QLabel;
class QMenu;
class QSplitter;
class QTreeWidget;
class ZGrid;

class TfrmBaseTreeList : public TFormBase {
    Q_OBJECT
public:
    explicit TfrmBaseTreeList(QWidget* parent = nullptr);
    // A window that lists in a grid of its own builds no grdData (null).
    enum class OwnGrid { Built, None };
    TfrmBaseTreeList(QWidget* parent, OwnGrid grid);

    QToolButton* btnEdit;
    QToolButton* btnDel;
    QToolButton* btnExport;
    QTreeWidget* tvwData;
    QSplitter* Splitter2;
    QLabel* lblTitle;
    QWidget* PanelAll;
    ZGrid* grdData = nullptr;
    QMenu* PopupMenu1;
    QAction* popNew;
    QAction* popEdit;
    QAction* popDel;
    QAction* popExport; // no action here: a descendant that exports connects it

    // Set by the descendant in FormCreate.
    QString f_tblTree;
    QString f_sTreeKeyField;
    QList<int> f_aTreeFields;
    QString f_sTreeRule;
    QString f_sDelTable;
    QString f_sDelKeyField;

    // The chosen node.
    QString f_sCurID;
    QString f_sCurText;
    QString f_sCurTreeID;

    ListSqlParts Sql;
    ListReloadGate Reload;
    SqlCondition FullSql;
    QSqlQuery f_qryList;

    virtual bool OpenListQuery();
    virtual void RefreshList() {}
    virtual void btnLocateClick() { Reload.ForceReload = true; }
    virtual void btnNewClick();
    virtual void btnDelClick();
    virtual void btnPrintClick();
    virtual void btnPageSetupClick();
    virtual void btnExportClick();
    virtual void FormActivate();
    void btnRefreshClick();
    void grdDataClick();

    void LoadTree(QTreeWidget* tree, const QString& table, const QList<int>& shownFields, const QString& treeRule);
    // Reads the window's tree again (nodes added elsewhere appear); the chosen
    // node stays chosen while it is there.
    void ReloadTree();
    bool RunFindDialog(QDialog* dialog);
    bool DeleteRow(const QString& table, const QString& keyField);
    SheetResult ExportToExcel(ZGrid* grid);
    // Read-only and grey columns of a data grid the descendant lists in.
    void SetColumnsReadOnly(const QStringList& fields, DataGrid* grid, bool readOnly, bool others);
    void ShadeColumns(const QStringList& fields, DataGrid* grid);
    const GridColumnMarks& ColumnMarks() const { return m_marks; }
    int TreeWidth() const;
    void SetTreeWidth(int width);

protected:
    void FormCreate() override;
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    bool event(QEvent* e) override;

private:
    void treeChanged();
    void useMarks(DataGrid* grid);
    GridColumnMarks m_marks;
    QList<const DataGrid*> m_markedGrids;
};
