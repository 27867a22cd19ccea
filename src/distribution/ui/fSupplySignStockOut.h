#pragma once
// TfrmSupplySignStockOut: the box check of a stock-out bill ("装箱核对").
// Three pages: the bill's lines, the boxes packed for it and the balance of
// every line against what was packed; 复核确认 makes the packed quantities
// the bill's. One instance, a child of the main window, opened with a bill
// number by the keyed opening "SupplySignStockOut" (rights of "BoxBill").
// Statements and the confirmation live in BoxCheckData.

#include "BoxCheckData.h"
#include "fBase.h"

#include <QList>
#include <QString>

class CachedTableModel;
class DataGrid;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;

class TfrmSupplySignStockOut : public TFormBase {
    Q_OBJECT
public:
    explicit TfrmSupplySignStockOut(QWidget* parent = nullptr);
    // The line prices the grids hide are empty in its prints too.
    QStringList WithheldPriceFields() const override;

    QToolButton* btnCheck;
    QToolButton* btnformset;
    QLabel* lblID;
    // The bill number, filled by the opener (display only).
    QLineEdit* edtID;
    QTabWidget* PageControl1;
    DataGrid* grdList;
    DataGrid* grdBox;
    DataGrid* grdBal;
    // The print menu of 打印: 打印装箱差异, 打印出货单, -, 装箱差异模板, 出货单模板.
    QMenu* PrintMenu;
    QAction* N2;
    QAction* N1;
    QAction* N4;
    QAction* N5;

    // Fills the three pages for the number in edtID.
    void LoadBill();
    // The bill with that number into edtID, then LoadBill.
    void ShowBill(const QString& no);
    void btnCheckClick();
    void btnformsetClick();
    void N1Click();
    void N2Click();
    void N4Click();
    void N5Click();

    CachedTableModel* LineModel() const { return m_lines; }
    CachedTableModel* BoxModel() const { return m_boxes; }
    CachedTableModel* BalanceModel() const { return m_balance; }
    BoxCheckData::BoxOwner Owner() const { return m_owner; }

protected:
    TfrmSupplySignStockOut(BoxCheckData::BoxOwner owner, QWidget* parent);
    void FormCreate() override;
    bool FormCloseQuery() override;
    // The format window (tests answer it).
    virtual int OpenFormatSetting(const QString& frmId);
    // After a confirmed check: the open bill window shows the bill again.
    virtual void ReloadBillWindow(const QString& no);
    virtual QString LineLayout() const;
    virtual RptTemplate BillTemplate() const;
    // The question before 复核确认.
    virtual QString CheckQuestion() const;

    void openLines();
    QString billNo() const;

private:
    void loadLayout(DataGrid* grid, const QString& frmId, const QString& widthSuffix);
    void applyPriceRights(DataGrid* grid);
    QString widthKey(const QString& suffix) const;
    void printBill(bool balance);
    void designBill(bool balance);

    BoxCheckData::BoxOwner m_owner;
    CachedTableModel* m_lines;
    CachedTableModel* m_boxes;
    CachedTableModel* m_balance = nullptr;
    QList<BoxCheckData::BalanceRow> m_balanceRows;
};

// The box check of a stock-out bill through the keyed opening (the rights of
// "BoxBill" tested), then with the opener's own rights; null when refused.
TfrmSupplySignStockOut* OpenSupplySignStockOut(const QString& no, const QString& rights);
