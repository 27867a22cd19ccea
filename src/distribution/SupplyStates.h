#pragma once
// The states of a supply bill and of a box, and every move of a supply bill
// from one state to another with what the acting window tests first. The
// windows test against this table; the statements that make each move live
// with the windows' data classes.

#include "BillStates.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace SupplyState {
using BillState::Unaudited;
using BillState::Audited;
inline const QString Boxed = QStringLiteral("已装箱");
inline const QString FinanceAudited = QStringLiteral("财务审核");
inline const QString Issued = QStringLiteral("已签发");
inline const QString Signed = QStringLiteral("已签收");
// The number a new bill shows until its first save.
inline const QString NewBillPlaceholder = QStringLiteral("<新配货单>");
} // namespace SupplyState

namespace BoxState {
using BillState::Unaudited;
inline const QString New = QStringLiteral("新单");      // read as Unaudited everywhere
using BillState::Audited; // locked
// The number a new box shows until its first save.
inline const QString NewBoxPlaceholder = QStringLiteral("<新装箱单>");
} // namespace BoxState

// The issued and signed flags are stored as numbers and read back as text:
// set when the text, trimmed, is "1" or, in upper case, "TRUE".
bool SupplyFlagSet(const QString& text);
bool SupplyFlagSet(const QVariant& value);

enum class SupplyAction {
    Save,           // supply bill window, 保存 (a new bill or one still unaudited)
    Audit,          // supply bill window, 审核
    BoxCheck,       // box check window, 复核确认
    FinanceAudit,   // supply bill window, 财务审核
    ManagerAudit,   // supply bill window, 总经理审核
    Issue,          // warehouse issue window, 签发
    Unissue,        // warehouse issue window, 撤消签发
    Sign,           // shop signing window, 签收
    Unsign,         // shop signing window, 撤消签收
};

// A flag a move requires, and what it does to a flag.
enum class FlagNeed { Any, Set, NotSet };
enum class FlagChange { Keep, Set, Clear };

struct SupplyTransition {
    SupplyAction action;
    QString window;      // the acting window's caption
    QString button;      // the button's caption
    QStringList from;    // the states it starts from; empty: any
    QStringList notFrom; // the states it refuses
    FlagNeed deliver = FlagNeed::Any;
    FlagNeed sign = FlagNeed::Any;
    QString to;          // the state it leaves; empty: unchanged
    FlagChange deliverTo = FlagChange::Keep;
    FlagChange signTo = FlagChange::Keep;
};

// Every move, in the order of the bill's road.
const QList<SupplyTransition>& SupplyTransitions();
const SupplyTransition& SupplyTransitionOf(SupplyAction action);

// True when the bill's state and flags, as read from the database, allow the
// move. A bill not saved yet has the empty state (only Save starts there).
// The other tests of a move (closed month, warehouse rights, the re-check)
// stay with its window.
bool SupplyTransitionAllowed(SupplyAction action, const QString& state, bool delivered, bool signedIn);
// The state a bill has after the move from state.
QString SupplyStateAfter(SupplyAction action, const QString& state);
