#pragma once
// The filter panel both source-bill pickers start from: bill number, partner,
// the date range (from the start of the accounting period two months back to
// today) and "筛选". A picker holds it as a base, so its controls keep their
// names (edtID, EdtCustomer, ...); it adds what only it has.

#include <QString>

class QAction;
class QDateEdit;
class QGridLayout;
class QKeySequence;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class TZEdit;

struct BillFilterPanel {
    // Built inside parent, with the partner label's caption.
    BillFilterPanel(QWidget* parent, const QString& partnerCaption);

    QWidget* Panel4;
    QGridLayout* PanelLayout;   // row 0: number, partner; row 1: dates, "筛选" in column 4
    QLabel* Label1;
    TZEdit* edtID;
    QLabel* Label2;
    TZEdit* EdtCustomer;
    QLabel* Label3;
    QDateEdit* dtBeginDate;
    QLabel* Label4;
    QDateEdit* dtEndDate;
    QPushButton* btnCode;
};

// A filter box with the pickers' hint.
TZEdit* BillFilterEdit(QWidget* parent, const char* name);
QLabel* BillPickerLabel(QWidget* parent, const char* name, const QString& caption);
QPushButton* BillPickerButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {});
// A pop-up menu item whose shortcut works anywhere in the window.
QAction* BillPickerMenuAction(QWidget* owner, QMenu* menu, const char* name, const QString& caption,
                              const QKeySequence& key);
