#pragma once
// TfrmSupplySignBase: what the two signing windows of supply bills share, the
// warehouse issue and the shop signing. The filter panel, the bill list with
// its title sort, the lines page, the signing panel with its staff picker for
// the remark, and the grid services (layouts "SupplySignBill" and
// "SupplySignList", widths, footers, price rights). A window gives its texts,
// its list statement and its button.

#include "SqlCondition.h"
#include "fBase.h"

#include <QString>
#include <functional>

class CachedTableModel;
class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace SupplySignData {
struct SignListFilter;
}

// The words of one signing window. Its button, flag and signing panel are
// named after the window's step ("签发", "签收"): the step, "撤消" + step,
// "已" / "未" + step, step + "状态" / "日期" / "人".
struct SupplySignTexts {
    SupplySignTexts(const QString& caption, const QString& objectName, const QString& step,
                    const QString& flagColumn, const QString& signerColumn, const QString& doneBill);

    QString caption, objectName;
    QString doButton, undoButton;    // the button's two captions
    QString flagCaption;             // the filter of the window's flag
    QString doneText, notDoneText;   // the list's flag column reads one of these
    QString flagColumn;              // that column
    QString signerColumn;            // the stored signer of a done row
    QString dateCaption, signerCaption;
    QString undoneMessage;           // told after an undoing
    QString doneMessage;             // told after a step, the generated bill's number following
};

class TfrmSupplySignBase : public TFormBase {
    Q_OBJECT
public:
    // Filter panel.
    QWidget* PanelFilter;
    QLineEdit* edtPOID;
    QDateEdit* dtpBegin;
    QDateEdit* dtpEnd;
    QLineEdit* edtLocateID;
    QLabel* lblLocateNM;
    QComboBox* cbxState;
    // Signing panel.
    QDateEdit* dtpSignDate;
    QLineEdit* edtSignNM;
    QLineEdit* edtSignDes;

    QToolButton* btnFormSet;
    QToolButton* btnSign;
    DataGrid* dbgrdBill;
    DataGrid* dbgrdList;
    QTabWidget* PageControl1;

    // The bills by the filters and the title sort, the current row on the
    // bill keep when it is listed (else the first); the current row's lines.
    void RefreshBillList(const QString& keep = QString());
    // The button, the signing panel and the lines follow the current bill.
    virtual void BillRowChanged();
    // Opened for one bill: its number as the prefix filter, the filter panel
    // hidden, every date and state.
    void ShowBill(const QString& poid);

    virtual void btnSignClick() = 0;
    // The layout dialog of the focused grid.
    virtual void btnFormSetClick();
    // The staff picker of the remark: the chosen member's name.
    void PickRemark();
    void TitleClick(int modelColumn);

    CachedTableModel* BillModel() const { return m_bills; }
    CachedTableModel* LineModel() const { return m_lines; }

protected:
    TfrmSupplySignBase(const SupplySignTexts& texts, QWidget* parent);

    // The list statement from the filters, with sortField / descending.
    virtual SqlCondition ListStatement() const = 0;

    void FormCreate() override;
    void FormShow() override;
    bool FormCloseQuery() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The list's filters, the window's flag box into its flag.
    template <class Filter>
    Filter listFilter(QString Filter::*flag) const
    {
        Filter f;
        fillListFilter(f);
        f.*flag = flagText();
        return f;
    }
    // The list and the supply bill window showing the bill read again after
    // a step on it, done or refused: a refusal often means another
    // workstation moved the bill on.
    void ShowStoredBill(const QString& poid);
    // After the window's checks: the question, then the step or its undoing
    // (false, or an empty number, after a refusal told by the step); the bill
    // shown as stored (ShowStoredBill), and a done step told.
    void askAndRun(const QString& question, bool undo, const std::function<bool()>& undoStep,
                   const std::function<QString()>& doStep);

    // The number of the current bill; empty without one.
    QString currentPoid() const;
    // Whether the current row is signed (issued) already, as the list shows it.
    bool currentDone() const;

    const SupplySignTexts m_texts;
    // The filter of the window's flag: 全部, done, not done.
    QComboBox* m_flagBox;
    QString m_sortField;
    bool m_descending = false;

    // A grid's columns from its layout with the row count and sums in the
    // footer, sizes beyond those in use hidden, the widths stored under
    // widthKey(suffix).
    void loadLayout(DataGrid* grid, const QString& frmId, const QString& suffix);
    QString widthKey(const QString& suffix) const;

private:
    void fillListFilter(SupplySignData::SignListFilter& filter) const;
    QString flagText() const;
    void buildFilter(QWidget* parent);
    void buildSignPanel(QWidget* parent);
    void applyPriceRights();

    CachedTableModel* m_bills;
    CachedTableModel* m_lines;
    bool m_filled = false;
};
