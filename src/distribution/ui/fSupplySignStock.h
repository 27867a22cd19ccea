#pragma once
// TfrmSupplySignStock: the warehouse issue window ("仓库签发"). The supply
// bills with their filters, the lines of the current one, and 签发 / 撤消签发
// of it. One instance, opened from the supply bill window's 仓库签发 with
// that window's rights. Statements and transitions live in SupplySignData.

#include "fBase.h"

#include <QPointer>
#include <QString>

class CachedTableModel;
class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;

class TfrmSupplySignStock : public TFormBase {
    Q_OBJECT
public:
    explicit TfrmSupplySignStock(QWidget* parent = nullptr);

    // Filter panel.
    QWidget* PanelFilter;
    QLineEdit* edtPOID;
    QDateEdit* dtpBegin;
    QDateEdit* dtpEnd;
    QLineEdit* edtLocateID;
    QLabel* lblLocateNM;
    QComboBox* cbxDeliverState;
    QComboBox* cbxState;
    // Issue panel.
    QDateEdit* dtpSignDate;
    QLineEdit* edtSignNM;
    QLineEdit* edtSignDes;

    QToolButton* btnFormSet;
    QToolButton* btnSign;
    DataGrid* dbgrdBill;
    DataGrid* dbgrdList;
    QTabWidget* PageControl1;

    // The bills by the filters and the title sort; the current row's lines.
    void RefreshBillList();
    // The button, the issue panel and the lines follow the current bill.
    void BillRowChanged();
    // Opened for one bill: its number as the prefix filter, the filter panel
    // hidden, every date and state.
    void ShowBill(const QString& poid);

    void btnSignClick();
    void btnFormSetClick();
    // The staff picker of the remark: the chosen member's name.
    void PickRemark();
    void TitleClick(int modelColumn);

    CachedTableModel* BillModel() const { return m_bills; }
    CachedTableModel* LineModel() const { return m_lines; }

protected:
    void FormCreate() override;
    void FormShow() override;
    bool FormCloseQuery() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFilter(QWidget* parent);
    void buildIssue(QWidget* parent);
    void loadLayout(DataGrid* grid, const QString& frmId, const QString& suffix);
    void applyPriceRights();
    QString widthKey(const QString& suffix) const;
    QString currentPoid() const;

    CachedTableModel* m_bills;
    CachedTableModel* m_lines;
    QString m_sortField;
    bool m_descending = false;
    bool m_filled = false;
};

// The one issue window, null while none is open; the supply bill window opens
// it with its rights and the bill it shows.
QPointer<TfrmSupplySignStock>& SupplySignStockWindow();
TfrmSupplySignStock* OpenSupplySignStock(QWidget* owner, const QString& rights, const QString& poid);
