#pragma once
// TfrmBillViewEx, the multi-line source picker ("单据浏览(只显示已经审核的订单)"):
// the user ticks lines of approved orders or posted stock-out bills to import.
// Confirming marks the bills for this user and workstation and hands on
// gDialog.PickedBillIds, PickedBillLines and PickedValue.

#include "BillFilterPanel.h"
#include "BillViewExData.h"
#include "DialogHook.h"
#include "LocateScope.h"
#include "fBaseModal.h"

#include <QDate>
#include <QMap>
#include <functional>

class BillViewExModel;
class DataGrid;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TZEdit;

// The filters a caller keeps from one opening of the picker to the next: the
// dates and the partner go in; all of them come back as the user left them.
struct BillViewExFilters {
    QDate begin, end;
    QString billIds, soid, partner;
};

class TfrmBillViewEx : public TFormBaseModal, public BillFilterPanel {
    Q_OBJECT
public:
    explicit TfrmBillViewEx(QWidget* parent = nullptr);

    QString Kind;
    bool Confirmed = false;
    // Whose marks a confirmation replaces.
    ScopeOwner Owner = ScopeOwner::Current();

    QLabel* lblSoID;
    TZEdit* edtSOID;
    QLabel* Label5;
    TZEdit* edtCode;
    DataGrid* dbgrdData;
    BillViewExModel* qryData;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnSelectAll;
    QPushButton* btnSelectNone;
    QPushButton* btnSelectRev;
    QMenu* PopupMenu1;
    QAction* popSelectAll;
    QAction* popSelectNone;
    QAction* popSelectRev;

    // The filter panel as ShowBillViewEx opens it for the kind: partner label
    // and sales-order filter of the order kinds, bill label of "OUT".
    void PrepareFilters(const QString& kind);
    void SetFilters(const BillViewExFilters& kept);
    BillViewExFilters Filters() const;
    void LoadList(const QString& kind);
    void SetGridColumns(const QStringList& captions);
    // 1 ticks every line, 0 none, -1 turns each over; the current row stays.
    void SetAllChecked(int mode);
    // The leftmost column carrying a sort marker, with its direction.
    bool FindSortColumn(int& index, int& direction) const;
    // A click on a column title: turns its direction and reloads.
    void TitleClick(int column);

    void btnOKClick();
    void btnCancelClick();

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString widthKey() const;
    void selectAllFromButton(int mode);
    void pickBillNumber(TZEdit* edit, const QString& kind);
    void pickPartner();
    // Column -> direction (1 ascending, 0 descending), as the titles carry them.
    QMap<int, int> m_tags;
    QList<int> m_marked;
};

// Opens the picker modally for "SO", "SORED", "PO", "PORED" or "OUT", with
// gDialog.PickedBillIds (the numbers already on the caller's bill) in the
// bill-number filter; with kept, its filters as the caller kept them.
void ShowBillViewEx(const QString& kind, QWidget* parent = nullptr, BillViewExFilters* kept = nullptr);

// How other windows open the multi-line picker (ShowBillViewEx unless
// replaced; tests answer it themselves by filling the dialog channels).
using BillViewExOpener = std::function<void(QWidget* parent, const QString& kind, BillViewExFilters* kept)>;
BillViewExOpener& BillViewExHook();

// The partner list of the partner filter: a provider's name when provider is
// true, else a customer's; empty when none was picked. Tests answer it.
using PartnerNamePicker = std::function<QString(QWidget* parent, bool provider, const QString& searchText)>;
DialogHook<PartnerNamePicker>& PartnerNameHook();
