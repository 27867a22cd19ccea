#pragma once
// What the header panels of the bill windows share: reading and writing a
// header control as text, the registry values a bill window remembers per
// caption (the default subject, barcode splitting, the last number prefix),
// the number prefix box, and the header warehouse carried onto every line.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class CachedTableModel;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QVariant;
class QWidget;

namespace BillHeaderUi {

// A date edit named name showing date as "yyyy-MM-dd", with its calendar.
QDateEdit* DateEdit(QWidget* parent, const char* name, const QDate& date = QDate::currentDate());

// A stored value as an edit shows it: dates without a midnight time.
QString ShownText(const QVariant& v);
// The text of a line edit, combo box or date edit ("yyyy-MM-dd").
QString ControlText(const QWidget* w);
// Shows text in one: a date edit takes the date of its first ten characters
// (today when none), a fixed combo box selects the matching item (none when
// no item matches).
void SetControlText(QWidget* w, const QString& text);
// A stored amount shown in box without trailing zeros (whenEmpty for none);
// text no amount reads is left as it is.
void ShowPlainAmount(QLineEdit* box, const QString& whenEmpty = QString());

// The subject a new bill of the window starts with: the value named after the
// caption under RegBasePath\对应科目 when not blank, else the first subject leaf.
QString DefaultSubject(const QString& caption);
// "自动拆分条码" of the window: barcodes carry the size.
bool SplitsBarcodes(const QString& caption);
// Stores, on closing, the header's subject and the barcode box.
void RememberOnClose(const QString& caption, const QString& subject, bool splitBarcodes);
// The number prefix last chosen in the window ("BillPre"), and storing it.
QString RememberedPrefix(const QString& caption);
void RememberPrefix(const QString& caption, const QString& prefixName);

// The prefix box: with user-defined prefixes their names (codes as data),
// none chosen, enabled; otherwise the one fixed prefix (code "000"), disabled.
void FillPrefixBox(QComboBox* box, bool userPrefixes, const QList<QPair<QString, QString>>& prefixes,
                   const QString& fixedName);
// The box filled by the option OptUseAutoPre (the user-defined prefixes or the
// fixed one, each read only when needed), the remembered prefix chosen.
void ShowPrefixBox(QComboBox* box, const QString& caption,
                   const std::function<QList<QPair<QString, QString>>()>& prefixes,
                   const std::function<QString()>& fixedName);
// The code of the prefix chosen in the box; empty when none.
QString ChosenPrefix(const QComboBox* box);

// The warehouse of a new bill, at the window's creation and at 新单 alike:
// the user's; for a user of every warehouse ("1") the first warehouse leaf.
QString NewBillLocate();

// The header warehouse goes onto every line with its name, the stock of the
// line's goods there and its bin (a line's own bin kept when keepBins).
void SpreadHeaderLocate(CachedTableModel& lines, const QString& locateId, const QString& name, bool keepBins);

// Enter in the number edit of a new bill: the typed number must name no bill
// of table (by MatIOID) and none elsewhere. A taken number is told and false
// keeps the focus on the edit; a failed look-up is false too.
bool NewBillNumberFree(QLineEdit* numberEdit, bool isNewBill, const QString& table);
// Enter in a customer edit: typed text matching fewer than two customers
// becomes the (first) match; several open the picker from the edit.
void ResolveCustomerCode(QLineEdit* customerEdit, const std::function<void()>& picker);

// Empties the base's header grid of panel so that a window lays out its own
// header: every control leaves the grid, the captions (labels other than
// keptLabels) go.
void ClearHeaderGrid(QWidget* panel, const QList<const QWidget*>& keptLabels);
// In block (three grid columns) of row of the header grid: the caption, the
// code control and, when given, its name beside it (else the code takes both columns).
void PlaceHeaderField(QWidget* panel, int row, int block, const QString& caption, QWidget* code,
                      QWidget* name = nullptr);

} // namespace BillHeaderUi
