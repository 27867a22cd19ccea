#pragma once
// TfrmMatList ("货品档案"): the goods categories as a tree, the goods of the
// chosen category as an editable list, and an editor of two pages over the
// current row. Edits stay in the list's buffer until a save writes them all.
// This window lists, searches, sorts, lays out, hides prices by right,
// exports and imports; the editing commands (new, save, save as, delete, the
// batch commands, printing) hang on the virtual hooks and disabled items
// below and are added by the goods editing code.

#include "fBaseTreeList.h"

#include <QHash>

class CachedTableModel;
class DataGrid;
class QCheckBox;
class QComboBox;
class QDataWidgetMapper;
class QLabel;
class QLineEdit;
class QTabWidget;

class TfrmMatList : public TfrmBaseTreeList {
    Q_OBJECT
public:
    explicit TfrmMatList(QWidget* parent = nullptr);

    // Opens the window modally with the rights string of the goods function
    // (the goods picker's 新增) and returns when it closed.
    static void ShowModalList(QWidget* parent, const QString& rightsText);

    QToolButton* SpeedButton1;  // 另存为
    QToolButton* btnFormSet;    // 格式
    QToolButton* SpeedButton2;  // 导入

    QComboBox* cbxID;
    QToolButton* btnCode;
    QCheckBox* chk100;
    QCheckBox* chkShowPic;
    QCheckBox* chkSingle;
    DataGrid* DBGrdData;

    // The editor pages over the current row.
    QTabWidget* pgeData;
    QLineEdit *DBEditEh1, *DBEditEh2, *edtModel, *edtProperty1, *edtSeriesID, *DBEditEh6, *DBEditEh7, *edtPYDM,
        *edtUnit, *edtPackUnit, *edtLocateID, *edtModel1;
    QLabel *edtSeriesNM, *edtLocateNM, *MatImage;
    QLineEdit *edtCostPrice, *DBEditEh15, *edtRetailPrice, *DBEditEh10, *DBEditEh11, *DBEditEh16, *DBEditEh17,
        *DBEditEh27, *DBEditEh3;
    QComboBox* DBComboBoxEh1;

    QAction *popSeries, *popFrozenMore, *popFrozenLess, *popFormat, *popExportExcel, *popCKMachine, *popImport,
        *popLabel, *popLabelBatch, *popBatchSeries, *popBatchEdit, *popCheckAll, *popCheckNone, *popRecalcCost,
        *popClose;

    CachedTableModel* listModel() const { return m_model; }
    // The list's current row, -1 when none.
    int currentRow() const;
    bool IsSaved() const { return m_saved; }
    QString SortTail() const { return m_order; }

    void RefreshList() override;
    bool OpenListQuery() override;
    void btnLocateClick() override;
    void btnExportClick() override;
    // 保存 sits on the page set-up button.
    void btnPageSetupClick() override { SaveRecord(); }
    void FormActivate() override;

    void LoadLayout();
    void ApplyPriceRights();
    void btnFormSetClick();
    void TitleClick(int modelColumn);
    void ImportClick();
    // 合并数据: the current goods into another (right "合并数据").
    void btnMergeClick();
    void SeriesMaintenanceClick();
    SheetResult ExportToExcel();

    // The save of the editing commands; false keeps the window open when
    // closing. Nothing saves here yet.
    virtual bool SaveRecord() { return false; }
    // Runs when a row with a MatID became current once loading finished
    // (picture and pack units belong here).
    virtual void RowEntered(int row) { Q_UNUSED(row); }

protected:
    void FormCreate() override;
    void FormShow() override;
    bool FormCloseQuery() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool m_saved = true;
    bool m_loaded = false;
    bool m_exporting = false;

private:
    void buildEditor(QWidget* parent);
    void bind(QLineEdit* edit, const char* field);
    void markColumns();
    void showRowCount();
    void currentChanged(const QModelIndex& current, const QModelIndex& previous);
    void enterRow();
    void setFrozen(int count);
    QString widthKey() const;

    CachedTableModel* m_model;
    QDataWidgetMapper* m_mapper;
    QList<QPair<QLineEdit*, QString>> m_bound;
    SqlCondition m_findSql;
    QString m_order;
    QHash<QString, int> m_markers; // field -> 0 none, 1 descending arrow, 2 ascending arrow
    bool m_reloading = false;
};
