#pragma once
// TfrmSalePromotionQuery "促销计划查询": the cashier's choice of a promotion
// plan. It lists the plans running in the shop and those the bill reaches,
// prepares the choice pane of the current reached plan, shows its goods
// condition and gift goods, prints the plan, and writes the confirmed choice
// to the dialog channels. The plan statements are SalePromotionQueryData's.

#include "Money.h"
#include "SalePromotionQueryData.h"
#include "fBaseModal.h"

class DataGrid;
class RptReport;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTabWidget;
class SqlListModel;

class TfrmSalePromotionQuery : public TFormBaseModal {
    Q_OBJECT
public:
    explicit TfrmSalePromotionQuery(QWidget* parent = nullptr);

    static QString Caption() { return QStringLiteral("促销计划查询"); }
    static QString LayoutId() { return QStringLiteral("frmSalePromotionQuery"); }

    // The rights of the window's buttons; the cashier hands none.
    QString RightsText;
    // The second value of the plan the pane was prepared for: a confirmed rate
    // other than it was typed by the cashier.
    Money PlanRate;

    // The bill's figures (the cashier window fills them before showing).
    QLineEdit* edtQty;
    QLineEdit* edtTotal;
    QLineEdit* edtQtyAll;
    QLineEdit* edtTotalAll;
    QLineEdit* edtLocateIDPOS;
    QLineEdit* edtLocateNM;
    QDateTimeEdit* dtDateNow;

    DataGrid* grdDataNow;
    DataGrid* grdDataOK;
    DataGrid* grdB;
    QTabWidget* pgcPane;

    QRadioButton* rbnDiscount1;
    QRadioButton* rbnDiscount2;
    QRadioButton* rbnGoods;
    QRadioButton* rbnGifts;
    QRadioButton* rbnMoney;
    QRadioButton* rbnCash;
    QLineEdit* edtDiscount1;
    QLineEdit* edtDiscount2;
    QLineEdit* edtPrice1;
    QLineEdit* edtPrice2;
    QComboBox* edtGoods;
    QComboBox* edtGifts;
    QLineEdit* edtMoney;
    QLineEdit* edtMoneyAdd;
    QLineEdit* edtCash;
    QLineEdit* edtCashAdd;

    QRadioButton* rbnSameGoods;
    QRadioButton* rbnOtherGoods;
    QRadioButton* rbnGiftItems;
    QCheckBox* chkOffSale;
    QLabel* lblMMFCondition;
    QLabel* lblMMFConditionSQL;

    QPushButton* btnConfirm;
    QPushButton* btnFormSet;

    SalePromotionQueryData::BillFigures Figures() const;
    void OpenPlanQueries();
    // Prepares the pane for the valid plan at row.
    void qryListAfterScroll(int row);
    void btnConfirmClick();
    void btnFormSetClick();
    // The gift goods grid (in memory, nothing is saved): a typed code, and
    // the goods picker (F2 or a double click).
    void grdBCodeTyped(int row);
    void grdBPickGoods();
    // "打印" and "模板设置" of the print menu.
    void N11Click();
    void N13Click();

protected:
    void FormCreate() override;
    void FormShow() override;
    bool FormCloseQuery() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setGiftRow(int row, const SalePromotionQueryData::GiftGoods& g);
    void ensureBlankGiftRow();
    QVariantMap planRow(const SqlListModel* model, int row) const;
    void hideChoices();
    bool buildPrint(RptReport& report, QString* poid);
    QString widthKey(const QString& grid) const;

    SqlListModel* qryBill;
    SqlListModel* qryList;
    QStandardItemModel* qryListMMF;
    QString m_pickFilter;
    bool m_pickerUsed = false;
    bool m_fillingGifts = false;
    QList<QWidget*> m_choiceWidgets;
    QString m_choice;
};
