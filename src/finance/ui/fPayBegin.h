#pragma once
// TfrmPayBegin "应付款初始化": every provider with its opening payables
// balance, typed in the balance column and saved with the opening month;
// 入帐 posts the balances, 撤消入帐 takes the posting back. The statements
// are in PayMonthData.

#include "fBaseList.h"

class QFrame;
class QSpinBox;
class BalanceCellDelegate;

class TfrmPayBegin : public TfrmBaseList {
    Q_OBJECT
public:
    explicit TfrmPayBegin(QWidget* parent = nullptr);

    QLabel* Label1;
    QSpinBox* SpinEditYear;
    QComboBox* cbxMonth;
    QLabel* Label5;
    QFrame* shpState;
    QLabel* lblState;
    QToolButton* btnConfirm;
    QAction* mniConfirm;

    // The balance column of the grid.
    static constexpr int BalanceCol = 2;

    void RefreshList() override;
    void btnSaveClick() override;
    void btnDelClick() override;
    void btnConfirmClick();

    // The opening month chosen: year + month.
    QString MonthKey() const;
    bool Posted() const { return m_posted; }
    // Set when a balance was typed (or cleared) since the list was loaded or saved.
    bool BalancesModified() const { return m_modified; }

protected:
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPosted(bool posted);
    // Grid rows of providers: from 1 to the row before the totals row.
    int lastProviderRow() const;
    void showTotal();
    bool isBalanceCell(int col, int row) const;
    // 保存 while not posted, 全部清零 always; typing only into a balance cell.
    void placeButtons();
    void placeEditing();
    void moveToNextRow();

    BalanceCellDelegate* m_delegate;
    bool m_posted = false;
    bool m_modified = false;
    bool m_loading = false;
    bool m_widthsSet = false;
};
