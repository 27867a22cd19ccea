#pragma once
// TfrmMatList ("货品档案"): the goods categories as a tree, the goods of the
// chosen category as an editable list, and an editor of two pages over the
// current row. Edits stay in the list's buffer until a save writes them all.
// Besides listing, searching, sorting, layout, price rights, export and
// import, it adds, saves, copies and deletes goods (with pack units and the
// picture) and runs the batch commands; the statements are in MatListSave.

#include "DataGrid.h"
#include "DialogHook.h"
#include "fBaseTreeList.h"

#include "MatListSave.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <functional>
#include <optional>

class CachedTableModel;
class MatListPrint;
class QCheckBox;
class QComboBox;
class QDataWidgetMapper;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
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
    // The "价格管理" page, built when first shown (null until then).
    QLineEdit *edtCostPrice = nullptr, *DBEditEh15 = nullptr, *edtRetailPrice = nullptr, *DBEditEh10 = nullptr,
              *DBEditEh11 = nullptr, *DBEditEh16 = nullptr, *DBEditEh17 = nullptr, *DBEditEh27 = nullptr,
              *DBEditEh3 = nullptr;
    QComboBox* DBComboBoxEh1 = nullptr;

    // The picture menu of MatImage.
    QMenu* popImage;
    QAction *popAutoSize, *popBrowse, *popDelImage, *popLoadImage;

    // The floating panels: save as, field update, category move. Each is
    // built (and these set) when its command first shows it.
    QFrame* pnlSaveAs = nullptr;
    QLineEdit* edtSaveAsCode = nullptr;
    QPushButton *btnSaveAsOK = nullptr, *btnSaveAsCancel = nullptr;
    QFrame* pnlField = nullptr;
    QComboBox* edtField = nullptr;
    QLineEdit* edtValue = nullptr;
    QCheckBox* chkBatchEdit = nullptr;
    QPushButton *btnFieldOK = nullptr, *btnFieldCancel = nullptr;
    QFrame* pnlSeries = nullptr;
    QLineEdit *edtSeriesIDEdit = nullptr, *edtSeriesNMEdit = nullptr;
    QCheckBox* chkBatch = nullptr;
    QPushButton *btnSeriesOK = nullptr, *btnSeriesCancel = nullptr;

    // Where 载入图片 asks for the file (a file dialog unless a test sets it).
    static DialogHook<std::function<QString(QWidget*)>>& PictureFileAsker();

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
    void btnPageSetupClick() override;
    void FormActivate() override;

    void LoadLayout();
    // The price fields the user's rights withhold, empty in every print:
    // those the rights name and every field of a kind they withhold.
    QStringList WithheldPriceFields() const override;
    void ApplyPriceRights();
    void btnFormSetClick();
    void TitleClick(int modelColumn);
    void ImportClick();
    // 合并数据: the current goods into another (right "合并数据").
    void btnMergeClick();
    void SeriesMaintenanceClick();
    SheetResult ExportToExcel();

    // The print menu, the label run panel and its label queue fill.
    MatListPrint* Printing;
    void btnPrintClick() override;
    bool FillLabelQueue();

    // Saves every pending row with the pack units, the picture and the ticks;
    // false (told) keeps the window open when closing.
    virtual bool SaveRecord();
    // Runs when a row with a MatID became current once loading finished:
    // loads its pack units and shows its picture.
    virtual void RowEntered(int row);

    void btnNewClick() override;
    void btnDelClick() override;
    void SaveAsClick();
    void SaveAsConfirm();
    // F2 or a double-click in an editor field opens its picker.
    void PickFieldValue(QWidget* field);
    // A double-click on the grid column Model3 picks it for the row.
    void PickModel3(int row);
    void LoadPictureClick();
    void DeletePictureClick();
    void BrowsePictureClick();
    void BatchEditClick();
    void BatchEditConfirm();
    void BatchSeriesClick();
    void BatchSeriesConfirm();
    void CheckAllClick(bool on);
    void RecalcCostClick();
    void PinyinClick();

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
    // Maps the bound editors from index from on to the list's row and watches them.
    void mapBound(int from);
    // The columns the rights name, hidden in the grid (so left out of the
    // export) and masked in their boxes, each by its own right.
    QStringList namedPriceFields() const;
    // Masks the price boxes whose price the rights withhold.
    void maskPriceBoxes();
    void markColumns();
    // The goods layout with the row count in the footer, read from the table.
    void readLayout();
    // Gives the grid the layout read last, the stored widths and the price rights.
    void applyLayout();
    void currentChanged(const QModelIndex& current, const QModelIndex& previous);
    void enterRow();
    void setFrozen(int count);
    QString widthKey() const;
    void buildPanels();
    // A batch panel: two labelled boxes, "批量更新", 确认 and 取消.
    void batchPanel(QFrame* p, const QString& label1, QWidget* box1, const QString& label2, QWidget* box2,
                    const char* const names[3], QCheckBox*& check, QPushButton*& ok, QPushButton*& cancel,
                    const std::function<void()>& confirm);
    QFrame* newPanel(const QString& name, const QString& title);
    void showPanel(QFrame* panel);
    void showPicture(const QByteArray& jpeg);
    void makeCurrent(int row, const QString& field);
    // Saves what is pending before a command reloads the list; false stops it.
    bool savePendingFirst();
    QStringList listedCodes(bool all) const;
    // A batch command's panel, a deferred part, built under the right "修改";
    // false when refused (told).
    bool buildBatchPart(int part);
    // A batch update done: told, the list read again.
    void batchSaved(const QString& message);
    void leaveField(QLineEdit* edit);
    bool mayChange(const QString& word) const;
    MatListSave::SaveRequest saveRequest() const;

    CachedTableModel* m_model;
    QDataWidgetMapper* m_mapper;
    int m_saveAsPart = -1, m_fieldPart = -1, m_seriesPart = -1, m_pricePart = -1;
    QList<QPair<QLineEdit*, QString>> m_bound;
    SqlCondition m_findSql;
    QString m_order;
    QList<DataGridColumn> m_layout;
    QHash<QString, int> m_markers; // field -> 0 none, 1 descending arrow, 2 ascending arrow
    bool m_reloading = false;
    QString m_unitsMatId;
    QList<MatListSave::PackUnit> m_units;
    struct PendingPicture {
        QPersistentModelIndex row;
        QByteArray jpeg;
        QString file;
    };
    std::optional<PendingPicture> m_picture;
    std::optional<bool> m_ticksOn;
    QStringList m_tickedIds;
    QPoint m_dragFrom;
};

// The windows of other subsystems the goods list opens, bound by the program.
namespace MatListUi {
// "导出资料到盘点机": the stocktaking terminal's export window, shown modally
// and owned by parent (nothing is read back). Unset: the item stays disabled.
inline DialogHook<std::function<void(QWidget* parent)>> CKMachineExportDialog;
} // namespace MatListUi
