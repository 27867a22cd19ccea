#pragma once
// TfrmBillView, the single source-bill picker ("单据浏览"): one bill (for the
// order kinds several) as the source of the bill being entered. The kind word
// selects the statement, the filter panel and the columns; the pick comes back
// in gDialog.PickedValue and, for "SO" and "PO", in gDialog.PickedBillIds, and
// the picked orders are marked for this user and workstation.

#include "BillFilterPanel.h"
#include "LocateScope.h"
#include "fBaseModal.h"

#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QTreeWidgetItem;
class TZListView;

class TfrmBillView : public TFormBaseModal, public BillFilterPanel {
    Q_OBJECT
public:
    explicit TfrmBillView(QWidget* parent = nullptr);

    QString Kind;
    bool Confirmed = false;
    int SortColumn = -1;
    // Whose marks a confirmation replaces.
    ScopeOwner Owner = ScopeOwner::Current();

    TZListView* lvwData;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QMenu* PopupMenu1;
    QAction* popOK;
    QAction* popCancel;

    // The filter panel as the kind wants it: shown for "SO", "OUT" and "IN"
    // (with the stock-in labels for "IN"), hidden for the others.
    void PrepareFilters(const QString& kind);
    void LoadList(const QString& kind);
    void SetColumns(const QStringList& captions);

    void btnOKClick();
    void btnCancelClick();
    void btnCodeClick();

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void updateButtons();
    QList<QTreeWidgetItem*> selectedInListOrder() const;
    void loadColumnWidths();
    void saveColumnWidths();
};

// Opens the picker modally for the kind; the result is in the dialog channels.
void ShowBillView(const QString& kind, QWidget* parent = nullptr);

// How other windows open the picker (ShowBillView unless replaced; tests
// answer it themselves).
using BillViewOpener = std::function<void(QWidget* parent, const QString& kind)>;
BillViewOpener& BillViewHook();
