#pragma once
// TfrmPosStock "库存查询": the stock of the goods the cashier looked up, in
// every warehouse, in the columns of the layout "PosStock"; a scanned size
// is shown in red. The cost column shows to super users and to users holding
// "成本价". The "输入条码" panel of the cashier (RunLookupPanel) reads the
// code and opens it. Statements are PosStockData's.

#include "fBaseModal.h"

class DataGrid;
class SqlListModel;
class QToolButton;

class TfrmPosStock : public TFormBaseModal {
    Q_OBJECT
public:
    explicit TfrmPosStock(QWidget* parent = nullptr);

    static QString Caption() { return QStringLiteral("库存查询"); }

    // Ctrl+F8 of the cashier: the "输入条码" panel over the cashier window;
    // a confirmed code opens this window modally. The cashier's switches and
    // rights are read from it; the focus returns to its code field.
    static void RunLookupPanel(QWidget* cashier);

    // The rights of the window (the cashier's).
    QString RightsText;

    DataGrid* grdData;
    QToolButton* btnFormSet; // "格式"

    // Opens the stock rows of code in mode (see PosStockData) and sets the
    // columns and widths; a positive mode marks that size column red.
    void ShowStock(const QString& code, int mode);
    // The model column shown in red; -1 when none.
    int RedColumn() const { return m_redColumn; }
    void btnFormSetClick();

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString widthKey() const;
    // Columns from the layout, then the rights and the size mark.
    void setupColumns();
    void loadWidths();

    SqlListModel* m_model;
    int m_mode = 0;
    int m_redColumn = -1;
};
