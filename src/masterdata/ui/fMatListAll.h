#pragma once
// TfrmMatListAll ("货品档案例表"): the goods report window. The categories as a
// tree, the goods of the chosen category as a list, and three record pages
// over the current row ("基本属性", "价格管理", "其它属性"). After each move
// in the list the row's size set, colour list, price types, return rates and
// picture are read. Edits of the list and of the detail sets stay in their
// buffers (one CachedTableModel each) until the style save writes them; the
// key-only commands 新增, 保存, 删除 and 另存 hang on the virtual hooks below.

#include "DataGrid.h"
#include "fBaseTreeList.h"

#include <QHash>
#include <functional>
#include <optional>

class CachedTableModel;
class MatListAllPrint;
class QCheckBox;
class QComboBox;
class FetchComboBox;
class QDataWidgetMapper;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;

class TfrmMatListAll : public TfrmBaseTreeList {
    Q_OBJECT
public:
    explicit TfrmMatListAll(QWidget* parent = nullptr);

    QToolButton* btnFormSet; // 格式
    FetchComboBox* cbxID;
    QToolButton* btnCode;
    QCheckBox *chk100, *chkShowPic, *chkSingle, *chkColor, *chkGrid;
    DataGrid* dbgrdData;

    // Record pages and the hidden detail pages.
    QTabWidget* pgeData;
    QWidget *tabBasic, *tabPrice, *tabOther, *tabColor, *tabSize, *tabBom, *tabReturnRate, *tabReturnRateP, *tabAlarm;
    QLineEdit *DBEditEh7, *edtModel3, *edtModel1, *edtSeriesID, *edtSeriesNM, *edtUnit, *edtProperty1, *edtModel2,
        *edtFaceMat, *edtLocate1, *EdtDeptID, *EdtDeptNM, *DBEditEh2, *edtPictureFileName;
    FetchComboBox* edtName;
    QLabel* MatImage;
    QLineEdit *edtCostPrice, *edtQuotePrice, *edtRetailPrice, *edtDiscountTotal, *edtDiscount, *edtBatchPrice,
        *DBEditEh16, *DBEditEh17, *DBEditEh4;
    QComboBox* DBComboBoxEh2; // 款式类型
    QLineEdit *edtProperty2, *edtProperty3, *DBDateTimeEditEh1, *DBEditEh27, *DBEditEh8, *edtProductArea,
        *edtProductLevel, *edtDesigner, *edtProvider, *edtExecStandard;
    QComboBox* DBComboBoxEh1; // 状态
    // The detail grids: each is built when its page first shows, or when
    // asked for here before that.
    DataGrid* grdPriceType() { return detailGrid(PriceTypeGrid); }
    DataGrid* grdColor() { return detailGrid(ColorGrid); }
    DataGrid* grdSize() { return detailGrid(SizeGrid); }
    DataGrid* grdBom() { return detailGrid(BomGrid); }
    DataGrid* grdReturnRate() { return detailGrid(ReturnRateGrid); }
    DataGrid* grdReturnRateP() { return detailGrid(ReturnRatePGrid); }
    DataGrid* grdAlarm() { return detailGrid(AlarmGrid); }

    QMenu* PictureMenu;
    QAction *mniLoadPicture, *mniDeletePicture, *mniSavePicture, *mniStretch, *mniViewPicture;
    QMenu* PrintMenu;
    QAction *popSave, *popCopy, *popPrint, *popCut, *popPaste, *popSeries, *popFormat, *popFrozenMore,
        *popFrozenLess, *popLocateEx, *popLabelBatch, *popTag, *popCheckAll, *popCheckNone, *popClose;

    CachedTableModel* listModel() const { return m_model; }
    CachedTableModel* sizeModel() const { return m_size; }
    CachedTableModel* colorModel() const { return m_color; }
    CachedTableModel* priceTypeModel() const { return m_priceType; }
    int currentRow() const;
    void setCurrentRow(int row);
    QString SortTail() const { return m_order; }
    // The style code of the current row when it was entered (for the save).
    QString EnteredStyleCode() const { return m_enteredCode; }
    bool PictureChanged() const { return m_pictureChanged; }
    // The shown picture as JPEG, empty when none.
    QByteArray PictureBytes() const { return m_pictureBytes; }

    void RefreshList() override;
    bool OpenListQuery() override;
    void btnLocateClick() override;
    void btnExportClick() override;
    void btnPrintClick() override;
    // Activating the window reads nothing again: edits live in the buffer.
    void FormActivate() override {}

    void RowWork();
    void ShowPicture();
    // The price fields the user's rights withhold, with every field of a kind
    // they withhold: hidden in the grid (so left out of the export) and empty
    // in every print.
    QStringList WithheldPriceFields() const override;
    void ApplyPriceRights();
    void LoadLayouts();
    void btnFormSetClick();
    void TitleClick(int modelColumn);
    void UniversalQueryClick();
    SheetResult ExportToExcel();
    void SeriesMaintenanceClick();
    void SetAllChecked(bool on);
    // Opens the picker of the field (a box's or a list column's); true when a value came back.
    bool PickFor(const QString& field);
    // The picture commands.
    bool LoadPictureFile(const QString& path);
    void DeletePicture();
    bool SavePictureAs(const QString& path);
    void ViewPicture();

    // The style commands: 新增 (Ctrl+N), 保存 (F3), 删除 (Ctrl+D), 另存 (F4).
    // A new style is prepared in the window's buffers (MatID "NEW") until
    // its save; false when nothing was added or saved.
    virtual bool NewStyle();
    // Saves the current row as a style with the detail buffers.
    virtual bool SaveStyle();
    // 保存: the right, the save, "保存成功!".
    void SaveClick();
    // By the focus: the current colour, a return-rate or recipe row, else the style.
    virtual void DeleteStyle();
    virtual void CopyStyle();
    // The row of the style being prepared, -1 when none.
    int NewStyleRow() const;

    // The print menu, the label panels and the label queue fills.
    MatListAllPrint* Printing;
    bool FillLabelQueue();
    bool FillTagQueue();
    // The caption of size column sizeColumn for the current goods.
    QString SizeCaption(int sizeColumn) const;

protected:
    void FormCreate() override;
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Detail { PriceTypeGrid, ColorGrid, SizeGrid, BomGrid, ReturnRateGrid, ReturnRatePGrid, AlarmGrid, DetailCount };
    DataGrid* detailGrid(Detail d);
    // The detail grids of page built (those not built yet).
    void buildPageGrids(const QWidget* page);
    // True when focus is inside the grid of d (never, while it is not built).
    bool focusIn(Detail d, const QWidget* focus) const;
    CachedTableModel* detailModel(Detail d) const;
    void buildPages(QWidget* parent);
    QLineEdit* bind(QLineEdit* edit, const char* field);
    void markColumns();
    void currentChanged(const QModelIndex& current, const QModelIndex& previous);
    void fieldChanged(int row, const QString& field);
    void pickInList(int modelColumn);
    void reopenDetail(Detail d, const std::function<bool()>& open);
    void leavePriceBox(QLineEdit* box);
    void leaveShopBox();
    void convertCode(QLineEdit* box);
    void setFrozen(int count);
    void setPixmapFromBytes();
    // The stored layout and widths of a detail grid.
    void loadDetailLayout(Detail d);
    // Gives the list's grid the layout LoadLayouts read, then the stored widths.
    void applyListLayout();
    QString widthKey(const QString& suffix) const;
    QString flagsKey() const;
    void readFlags();
    void writeFlags();
    // The grids built, each with the suffix of its stored widths.
    QList<QPair<DataGrid*, QString>> widthGrids() const;

    CachedTableModel *m_model, *m_size, *m_color, *m_priceType, *m_returnRate, *m_returnRateP, *m_picture, *m_bom,
        *m_alarm;
    DataGrid* m_detail[DetailCount] = {};
    QDataWidgetMapper* m_mapper;
    QList<QPair<QWidget*, QString>> m_bound;
    QHash<QString, int> m_markers; // field -> 0 none, 1 descending marker, 2 ascending marker
    SqlCondition m_findSql;
    QString m_order;
    QList<DataGridColumn> m_listLayout; // the list's layout with the row count footer
    QString m_enteredCode;
    QByteArray m_pictureBytes;
    bool m_pictureChanged = false;
    bool m_listReady = false;
    bool m_layoutsLoaded = false;
    bool m_scrollWork = false;
    bool m_stretch = true;

    // Styles: the save of a row, the new style's buffers, kept aside while
    // the user is on another row, the colour guards.
    struct StyleBuffers {
        QList<QVariantMap> size, colours, prices, returnRates, providerReturnRates;
    };
    bool saveStyleRow(int row);
    void locateGoods(const QString& matId);
    void openColours(const SqlCondition& statement);
    void markDetailColumns(Detail d);
    void fillNewStyleBuffers(const QVariantMap& size, const SqlCondition& colours, const SqlCondition& prices,
                             const SqlCondition& returnRates, const SqlCondition& providerReturnRates);
    StyleBuffers takeStyleBuffers() const;
    void restoreStyleBuffers(const StyleBuffers& b);
    void deleteColour();
    void colourChanged(int row, const QString& field);
    std::optional<StyleBuffers> m_newStyleBuffers;
};
