#pragma once
// The run of the stock card "库存明细帐": for a date range, a goods-code
// pattern and a warehouse (with its subtree), the opening row "期初结余" and
// one row per posted bill that moved the goods, written into the work table
// JXCAccountCard under the workstation that runs it, with the running balance
// after each row. Every piece is one set-based statement; the whole run is one
// unit of work. Also the list statement the window shows, the kind of window
// a row opens, the built-in print layout and the delivered layout. No window:
// TfrmJxcAccountStockCard and the tests call these.

#include "ListQuery.h"
#include "LocateScope.h"
#include "PriceKinds.h"
#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "Schema.h"
#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace JxcAccountCardData {

inline const QString Caption = QStringLiteral("库存明细帐");
inline const QString LayoutId = QStringLiteral("JxcAccountStockCard");
inline const QString Table = QStringLiteral("JXCAccountCard");
// The dataset the print layout reads.
inline const QString PrintDataset = QStringLiteral("qrydata");

inline const QString OpeningKind = QStringLiteral("期初结余");
// Sorts ahead of every bill date.
inline const QString OpeningDate = QStringLiteral(" 承上");

// The opening sources of cbxSource, the first the default.
inline const QString SourceStart = QStringLiteral("启用开始");
inline const QString SourceYear = QStringLiteral("年结数据");
inline const QString SourceMonth = QStringLiteral("月结数据");
const QStringList& Sources();
// The row kinds of cbxFilter, in its order (two blanks among them).
const QStringList& FilterKinds();

// Where the opening starts and which closed month (YYYYMM) gives its balance;
// Month is empty for a source the list does not know.
struct OpeningStart {
    QDate From;
    QString Month;
};
OpeningStart OpeningOf(const QString& source, const QDate& begin);

struct CardInput {
    QString Code;    // goods-code pattern, anywhere in the code; empty = every goods
    QString Locate;  // warehouse name; empty = every warehouse
    QDate Begin, End;
    QString Source = SourceStart;
};

// The statements of a run in their order: emptying the workstation's rows,
// the opening row, the ten kinds of bill rows and the running balance.
QList<SqlCondition> RunStatements(const CardInput& input, const ScopeOwner& owner = ScopeOwner::Current());
// Runs them in one unit; a failure is told and leaves the former rows, and so
// does a warehouse text that names no warehouse. True when the run committed.
bool Run(const CardInput& input, const ScopeOwner& owner = ScopeOwner::Current());

// The rows of the workstation's last run, the opening first, then by date and
// order of writing; kind narrows them to one row kind when not blank.
ListSqlParts ListParts(const QString& kind = {}, const ScopeOwner& owner = ScopeOwner::Current());
// What the card's fields tell about prices: nothing, it counts quantities
// only. A priced column added to the card is declared here, so its grid and
// its prints withhold it by its kind.
PriceKinds FieldKinds();
// The rows of the workstation's last run as the print reads them, of
// FieldKinds; null when the statement fails (told by the SQL services).
RptDatasetPtr PrintRows(const ScopeOwner& owner = ScopeOwner::Current());

// The window a row kind opens.
enum class BillWindow { None, Check, Move, In, Out, Supply };
BillWindow WindowOf(const QString& billType);
// The name of the keyed opening and the function of the window's rights.
QString WindowName(BillWindow window);

// The built-in layout "库存明细帐": the card's main columns under a title
// with MEMOBeginDate, MEMOEndDate and MEMOLocate.
RptTemplate PrintTemplate();

// The work table, kept per workstation.
TableDef CardTable();
// The layout "JxcAccountStockCard" delivered by stock control.
QList<DeliveredRow> DeliveredRows();

} // namespace JxcAccountCardData
