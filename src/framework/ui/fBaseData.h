#pragma once
// The pickers of small code tables and of goods, customers and providers, and
// the row editor of a code table. Caller's pattern:
//   TfrmBaseData w; w.SetTable("单位", "UnitID", "Name", 1, "Unit");
//   w.FillList({"编号", "名称"}, {0, 1}); w.exec(); read gDialog.PickedValue
// (empty after Cancel). Add, edit and delete are guarded by the rights of the
// table's own function (FunctionId; set by SetTable, "Color" for the colours).

#include "ListReports.h"
#include "PickerData.h"
#include "fBasePick.h"

#include <functional>
#include <initializer_list>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidgetItem;
class TZEdit;
class TZListView;

// An input that picks from a code table: TfrmBaseData titled caption over
// table by key, ordered by order, answering with column returned; titles
// ("编号|名称") name its first columns in order.
struct CodeTablePick {
    const QObject* box;
    const char* caption;
    const char* table;
    const char* key;
    const char* order;
    const char* titles;
    int returned = 1;
};
// Runs the picker of box's entry in picks, through exec when given
// (gDialog.PickedValue holds the code picked); false when box has none or
// the account set lacks its table.
bool RunCodeTablePick(QWidget* parent, const QObject* box, std::initializer_list<CodeTablePick> picks,
                      const std::function<void(QDialog*)>& exec = {});

class TfrmBaseData : public TFormBasePick {
    Q_OBJECT
public:
    explicit TfrmBaseData(QWidget* parent = nullptr);

    void SetTable(const QString& caption, const QString& keyField, const QString& orderField, int returnColumn,
                  const QString& tableName);
    void FillList(const QStringList& titles, const QList<int>& fieldIndexes);
    // The staff picker over Personnel, answering with the name: columns
    // "编号" and "姓名", or the name alone.
    void ShowStaff(bool withCodes = true);
    // The row editor's saved row: the selected item for an edit, a new item otherwise.
    void UpdateListRow(const QStringList& values, bool isNew);

    QString f_sTableName, f_sKeyField, f_sOrderField;
    int f_iReturnColumn = 0;
    QStringList f_aTitles;
    QList<int> f_aShowFields;
    int f_iSortColumn = 0;
    QString f_sFilterOnEnter;
    bool f_bCanPick = true;
    QString FunctionId;

    TZListView* lvwData;
    QPushButton* btnCode;
    QLabel* Label2;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnDel;
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
    QPushButton* btnPrintList;
    QPushButton* btnPageSetupList;
    QMenu* PopupMenu1;
    QAction *popOK, *popCancel, *popNew, *popEdit, *popDel, *popPrintsetup, *popPrint, *popLocate;

    void btnCodeClick();
    void btnNewClick();
    void btnEditClick();
    void btnDelClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void btnPrintClick();
    void btnPageSetupClick();

protected:
    virtual PickRows loadRows();
    // May the user use a button that changes data? Told when not.
    virtual bool changeAllowed(const QString& caption);
    // The row editor puts its rows into this list.
    virtual bool listFollowsEditor() const { return true; }
    virtual bool writesEventLog() const { return true; }

    void refreshList() override { btnCodeClick(); }
    void FormShow() override;
    bool FormCloseQuery() override;
    bool eventFilter(QObject* o, QEvent* e) override;

    void updateButtons();
    void loadColumnWidths();
    void saveColumnWidths();
    void openEditor(bool isNew);
    QString selectedCode() const;
    // The list as a print takes it.
    RptGridSource listSource() const;
    QTreeWidgetItem* selectedItem() const;

private:
    bool m_rightsLoaded = false;
    QString m_rights;
};

// The bare variant of the user-group picker: no filter and no template print,
// rows in key order, outcome also in gDialog.DialogConfirmed.
class TfrmBaseDataNotEdit : public TfrmBaseData {
    Q_OBJECT
public:
    explicit TfrmBaseDataNotEdit(QWidget* parent = nullptr);

protected:
    PickRows loadRows() override;
    bool listFollowsEditor() const override { return false; }
    bool writesEventLog() const override { return false; }
    bool FormCloseQuery() override;
};

// The goods, customer and provider picker: rows from the statement of the
// table kind, searched by code, name, mnemonic code (and barcode) and limited
// to a warehouse. No add, edit, delete or template print.
class TfrmBaseDataMMF : public TfrmBaseData {
    Q_OBJECT
public:
    explicit TfrmBaseDataMMF(QWidget* parent = nullptr);

    QString f_sInitFilter;
    bool f_bVipOnly = false;
    QString f_sGoodsKind;

    QLabel* Label3;
    TZEdit* edtLocateID;
    TZEdit* edtLocateNM;

protected:
    PickRows loadRows() override;
    void FormShow() override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

// Adds or edits one row of a code table for a picker.
class TfrmBaseDataEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBaseDataEdit(QWidget* parent = nullptr);

    // picker: the list that shows the saved rows (may be null).
    void PrepareEdit(const QString& table, const QString& keyField, const QStringList& titles,
                     const QList<int>& fieldIndexes, bool isNew, const QString& id, TfrmBaseData* picker = nullptr);

    QString f_sTableName, f_sKeyField, f_sOldID;
    QList<int> f_aShowFields;
    bool f_bIsNew = true;

    QLabel *lblID, *lblNM, *lbl1, *lbl2;
    TZEdit *edtID, *edtNM, *edt1, *edt2;
    QLabel *Label1, *Label2, *Label3, *Label7;
    TZEdit *edtDisCountst, *edtDisCountnd, *edtDisCountrd;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void btnOKClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void loadRecord(const QString& id);
    TfrmBaseData* m_picker = nullptr;
};
