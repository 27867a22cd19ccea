#pragma once
// TfrmBaseDataMMFEx: the multi-select goods picker of the bill grids and the
// cashier. Caller's pattern:
//   TfrmBaseDataMMFEx w; w.SetUp("货品清单", "Code", "Code", 0, "MMF");
//   w.SearchText = ...; w.StockLocateId = ...; w.edtSeries->setText(...);
//   w.exec(); then PickCount >= 2: the first PickCount entries of PickValues,
//   else PickedValue when not empty.
// Ticks start from the goods marks of this workstation and user and live only
// in the list; nothing is written back.

#include "BaseDataMMFExData.h"
#include "fBasePick.h"

#include <QHash>

class DataGrid;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class SqlListModel;
class TickListModel;
class TZEdit;

class TfrmBaseDataMMFEx : public TFormBasePick {
    Q_OBJECT
public:
    explicit TfrmBaseDataMMFEx(QWidget* parent = nullptr);

    void SetUp(const QString& caption, const QString& keyField, const QString& orderField, int mode,
               const QString& tableName);
    // The list is of customers or providers, not goods.
    bool IsPartnerList() const;
    void RunSearch();

    QString SearchText;
    QString StockLocateId;

    QLabel* Label2;
    TZEdit* edtSeries;
    QPushButton* btnCode;
    QCheckBox* chkOut;
    QLabel* Label3;
    DataGrid* DbgrdData;
    QPushButton *btnSelectAll, *btnSelectNone, *btnSelectRev;
    QPushButton* btnNewRecord;
    QMenu* PopupMenu1;
    QAction *popOK, *popCancel, *popSelectAll, *popSelectNone, *popSelectRev, *popLocate, *popNew;

    void btnNewClick();
    // 1 ticks every row, 0 none, -1 inverts; the last row becomes current.
    void SelectRows(int mode);

    QString tableName() const { return m_tableName; }
    TickListModel* listModel() const { return m_ticks; }

protected:
    void refreshList() override { RunSearch(); }
    void FormShow() override;
    bool FormCloseQuery() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void openList(const QString& orderBy);
    void sortBy(int column);
    void pickSeries();
    int currentRow() const;

    QString m_keyField, m_orderField, m_tableName = QStringLiteral("MMF");
    int m_mode = 0;
    bool m_codeSearch = false;
    SqlCondition m_query;          // the last search, without its order
    QString m_idOnEnter;
    QHash<int, int> m_sortMarks;   // column -> 1 ascending, 2 descending
    SqlListModel* m_rows;
    TickListModel* m_ticks;
};
