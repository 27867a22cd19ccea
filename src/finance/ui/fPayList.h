#pragma once
// TfrmPayList "付款单查询": the payables rows of a range of payment dates,
// summed (one row per payment) or in detail (one row per write-off line).
// Each row opens in the editor of its kind; unposted rows are deleted with
// their lines and companion row; rows are posted and unposted one by one or
// in a batch. Every row action judges the payment by what is stored under its
// number, in both views. The statements are PayListData's.

#include "PayListData.h"
#include "fBaseList.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class TfrmPayBill;

class TfrmPayList : public TfrmBaseList {
    Q_OBJECT
public:
    explicit TfrmPayList(QWidget* parent = nullptr);

    static QString Caption() { return QStringLiteral("付款单查询"); }

    QWidget* Panel2;
    QLineEdit* edtBeginDate;
    QLineEdit* edtEndDate;
    QToolButton* btnCode;
    QRadioButton* rbnSum;
    QRadioButton* rbnList;
    QCheckBox* chkAll;
    QToolButton* btnFindCondition;
    QToolButton* btnConfirm;
    QToolButton* SpeedButton1;
    QAction* popConfirm;
    // Shown while the mouse is over 新单: 付 款 单 and 预付款单.
    QMenu* PanelNew;
    QAction* btnBlueBill;
    QAction* btnRedBill;

    PayListData::View View() const;
    // The number of the selected data row; empty on the totals row.
    QString CurrentNumber() const;

    void RefreshList() override;
    void btnNewClick() override;
    void btnRedBillClick();
    void btnSaveClick() override;
    void btnDelClick() override;
    void btnLocateClick() override;
    void btnConfirmClick();
    void SpeedButton1Click();
    void grdDataClick() override;

protected:
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The payment stored under the number (none when there is no such row);
    // false after a failed read (reported).
    bool readRow(const QString& number, std::optional<PayListData::Row>& row);
    // A payment or bill-matched adjustment opened by the list: shown saved.
    void showBill(TfrmPayBill* bill, const QString& number);
    // Closes the open payment-bill and prepayment windows; false when one stays.
    bool closeEditors();
    void setConfirmCaption(const QString& caption);
    // Puts state into the 状态 cell of every summary row of the number.
    void showState(const QString& number, const QString& state);

    int m_widthView = -1; // the view whose widths the grid has
};
