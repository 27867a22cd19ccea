#pragma once
// TfrmStockList "库存查询": the stock book with the goods' columns, one row
// per stock row in the warehouses the user may see. It opens empty; the
// query runs from the bar (goods code, warehouse, "选择仓库", "数量为零不显示")
// and the conditions dialog TfrmStockFind. Zero sizes and quantities read
// blank; a double-click shows the goods picture. The grid menu holds the
// administrator's repairs of the stock book. Statements live in StockListData
// and StockRebuild.

#include "Report.h"
#include "StockListData.h"
#include "fBaseListEx.h"

#include <QModelIndex>

class QCheckBox;
class QDialog;
class QFrame;
class QLineEdit;
class QPushButton;

class TfrmStockList : public TfrmBaseListEx {
    Q_OBJECT
public:
    explicit TfrmStockList(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* edtLocate;
    QCheckBox* chkLocate;
    QCheckBox* chkQty;
    QAction* N1;     // 更新库存
    QAction* dsfsd1; // 更新库存到盘点表
    QAction* N3;     // 更新库存件数
    QAction* N2;     // 把库存为负数的配码清除
    // The floating panel of "更新库存": the warehouse to rebuild.
    QFrame* PanelLoca;
    QLineEdit* edtLocaID;
    QLineEdit* edtLocaNM;
    QPushButton* dfsdf;  // 确认
    QPushButton* sdfsdf; // 取消

    // The first call only marks the window as made; later calls run the query.
    void RefreshList(const QString& keyValue = {}, const QString& keyField = QStringLiteral("MatIOID")) override;
    // The bar's filter.
    StockListData::ListFilter Filter() const;

    void btnLocateClick() override;
    void btnPrintClick() override;
    PriceKinds ListFieldKinds() const override { return StockListData::FieldKinds(); }
    void btnPageSetupClick() override;
    void btnFormSetClick();
    // The rebuild of the stock book and its copy into a stocktaking bill.
    void N1Click();
    void dsfsd1Click();
    void dfsdfClick();
    void sdfsdfClick();
    void edtLocaIDChange();
    void edtLocaIDDblClick();
    // The rebuild of the warehouse's subtree in mode "UPDATE" or "CHECK"; true when it ran to its end.
    bool RebuildStock(const QString& locateId, const QString& mode);
    void N3Click();
    void N2Click();
    void chkLocateClick();
    void edtLocatePick();
    void DBGrdDataDblClick();
    // The text a cell shows: zero sizes and quantities blank, the margin in per cent.
    QString ShownText(const QModelIndex& index, const QString& shown) const;
    // The built-in print layout with the four memos filled from the totals.
    RptReport PrintReport();

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Modal dialogs of the window (tests answer them).
    virtual void ExecDialog(QDialog* dialog);
    virtual void ShowPicture(const QString& code);

private:
    void loadLayout();
    bool m_created = false;
};
