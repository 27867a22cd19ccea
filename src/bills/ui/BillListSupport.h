#pragma once
// What the bill list windows share over the list base, as routines over the
// list: the filter bar (dates, warehouse, bill number), the reload that stands
// on a bill, the list and batch prints, the posting dialogue and the voucher
// panel. Each list keeps its own statements, states and messages;
// TfrmBaseBillList calls these for its lists.

#include "Report.h"
#include "SqlListModel.h"
#include "VoucherRuns.h"
#include "fBaseListEx.h"

#include <QDateEdit>
#include <QLineEdit>
#include <functional>

class DataGrid;

// The order of the filter bar's boxes, left to right.
enum class BillFilterOrder { DatesLocateBill, LocateDatesBill, DatesBillLocate };

// Builds the bar into the list's filter panel ahead of its own buttons (the
// plain code box hidden): Enter in a box reloads, a double-click in the
// warehouse box picks a warehouse by name and reloads.
void AddBillFilterBar(TfrmBaseListEx* list, BillFilterOrder order, const QString& locateCaption,
                      std::function<void()> reload, QDateEdit*& beginDate, QDateEdit*& endDate, QLineEdit*& locate,
                      QComboBox*& billId);

// How a list colours its bills' rows.
struct BillRowColours {
    bool VoidOnGrey = false;     // void bills ("已作废" in State) on grey
    bool RedBillsInRed = false;  // red bills ("√" in RedBill) in a red font
    bool OffPriceInBlue = false; // other bills sold off their retail price (DPrice) in blue
};
void ColourBillRows(DataGrid* grid, const BillRowColours& colours);
// Opens the list over parts and stands on the row whose keyField is keyValue
// (the first row without one); false when the list did not open.
bool ReloadBillList(TfrmBaseListEx& list, const ListSqlParts& parts, const QString& keyField, const QString& keyValue,
                    bool whole = false);
// Reads the list again as it is, standing on keyValue's row (else the row it was on).
bool ReopenBillList(TfrmBaseListEx& list, const QString& keyField, const QString& keyValue);
// A bill window loaded, saved or posted a bill, or a dialog was confirmed:
// reloads standing on the current bill.
void RefreshOnConfirmedDialog(TfrmBaseListEx& list, const QString& keyField);

// Every listed bill as {key, state}, untrimmed, all pages read.
template <class Bill>
QList<Bill> ListedBills(TfrmBaseListEx& list, const QString& keyField = QStringLiteral("MatIOID"))
{
    list.qrydata->fetchAll();
    const int key = list.qrydata->fieldColumn(keyField);
    const int state = list.qrydata->fieldColumn(QStringLiteral("State"));
    QList<Bill> bills;
    for (int r = 0; key >= 0 && state >= 0 && r < list.qrydata->rowCount(); ++r)
        bills << Bill{list.qrydata->index(r, key).data().toString(), list.qrydata->index(r, state).data().toString()};
    return bills;
}

// The grid printed or its template designed, with the printer's title prefix.
void PrintListGrid(TfrmBaseListEx& list, const QString& titlePrefix, bool design);
// The rows of every listed bill's lines into rows, read by their trimmed keys;
// false for a closed or empty list or a failed read.
bool FillBatchRows(TfrmBaseListEx& list, const QString& keyField, RptDatasetPtr& rows,
                   const std::function<RptDatasetPtr(const QStringList&)>& read);
// The lines of the listed bills printed or designed ("批量") over layout;
// fill reads them into rows first.
void PrintListBatch(TfrmBaseListEx& list, const QString& titlePrefix, bool design, const std::function<bool()>& fill,
                    const RptDatasetPtr& rows, const RptTemplate& layout);

// The voucher run's right; a refusal is told.
bool CheckVoucherRight(TfrmBaseListEx& list);
// The voucher panel shown in the middle of the list.
void ShowVoucherPanel(TfrmBaseListEx& list);
// The voucher run over the panel's values: the panel stays when the run was
// refused for a subject, else it goes; true when vouchers were written (told).
bool RunVoucherPanel(TfrmBaseListEx& list,
                     const std::function<VoucherRuns::Outcome(const VoucherRuns::Request&)>& run);

// The post button on the current bill: "入帐" posts, "撤消入帐" unposts. The
// right, the refusals and questions, the run and its outcome told; the bill
// posted or unposted is returned (empty when nothing was done) for the list
// to read again on it.
struct BillListPosting {
    QString KeyField = QStringLiteral("MatIOID");
    QString RepostRefusal;  // posting a posted bill
    QString UnpostQuestion; // asked before unposting
    // Further refusals ahead of the question, told by them; none when unset.
    std::function<bool(const QString& id)> PostRefused;
    std::function<bool(const QString& id)> UnpostRefused;
    std::function<bool(const QString& id, bool posting)> Run;
};
QString RunBillPosting(TfrmBaseListEx& list, const BillListPosting& how);

// The current bill for 修改: the button's right, a loaded list and a row
// (asked for when there is none); empty otherwise.
QString BillToModify(TfrmBaseListEx& list, const QString& keyField = QStringLiteral("MatIOID"));
// A state the list does not delete a bill in, and what it tells then.
struct BillDeleteRefusal {
    QString State;
    QString Message;
};
// The current bill for 删除: the button's right and a row (asked for), in
// none of the refused states (told); empty otherwise.
QString BillToDelete(TfrmBaseListEx& list, const QString& keyField = QStringLiteral("MatIOID"),
                     const QList<BillDeleteRefusal>& refused = {});
// The current cell is the voucher-mark cell, where 修改 marks the bill for
// the next voucher run instead.
bool OnVoucherMarkCell(const TfrmBaseListEx& list);
// "确认删除<billName><id>吗?" answered yes.
bool ConfirmBillDelete(const QString& billName, const QString& id);
