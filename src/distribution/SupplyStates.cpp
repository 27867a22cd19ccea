#include "SupplyStates.h"

#include "SqlServices.h"

bool SupplyFlagSet(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    return t == QLatin1String("1") || t == QLatin1String("TRUE");
}

bool SupplyFlagSet(const QVariant& value)
{
    return !value.isNull() && SupplyFlagSet(VariantText(value));
}

const QList<SupplyTransition>& SupplyTransitions()
{
    using A = SupplyAction;
    using N = FlagNeed;
    using C = FlagChange;
    namespace S = SupplyState;
    const QString bill = QStringLiteral("配货单");
    const QString issue = QStringLiteral("仓库签发");
    const QString signing = QStringLiteral("配货单签收");
    // What each window tests, as it reads the bill again: 审核 takes only an
    // unaudited bill, so a packed, issued or signed one never falls back; the
    // box check sets "已装箱" on an audited bill in any later state as long
    // as it has not been issued (an unaudited one would reach the issue
    // without an audit), and the issue then takes it; the
    // issue window takes the four states below in both directions and the
    // flag chooses the direction; the signing window refuses an unaudited
    // bill in both directions.
    const QStringList issuable{S::Audited, S::Boxed, S::FinanceAudited, S::Issued};
    static const QList<SupplyTransition> moves{
        {A::Save, bill, QStringLiteral("保存"), {QString(), S::Unaudited}, {}, N::Any, N::Any, S::Unaudited},
        {A::Audit, bill, QStringLiteral("审核"), {S::Unaudited}, {}, N::Any, N::Any, S::Audited},
        {A::BoxCheck, QStringLiteral("装箱核对"), QStringLiteral("复核确认"), {}, {S::Unaudited}, N::NotSet, N::Any, S::Boxed},
        {A::FinanceAudit, bill, QStringLiteral("财务审核"), {S::Audited, S::Boxed}, {}, N::Any, N::Any,
         S::FinanceAudited},
        {A::ManagerAudit, bill, QStringLiteral("总经理审核"), {}, {}, N::Any, N::Any, QString()},
        {A::Issue, issue, QStringLiteral("签发"), issuable, {}, N::NotSet, N::Any, S::Issued, C::Set},
        {A::Unissue, issue, QStringLiteral("撤消签发"), issuable, {}, N::Set, N::Any, S::Unaudited, C::Clear},
        {A::Sign, signing, QStringLiteral("签收"), {}, {S::Unaudited}, N::Set, N::NotSet, S::Signed, C::Keep, C::Set},
        {A::Unsign, signing, QStringLiteral("撤消签收"), {}, {S::Unaudited}, N::Any, N::Set, S::Issued, C::Keep,
         C::Clear},
    };
    return moves;
}

const SupplyTransition& SupplyTransitionOf(SupplyAction action)
{
    for (const SupplyTransition& t : SupplyTransitions())
        if (t.action == action)
            return t;
    return SupplyTransitions().first(); // every action has its row
}

namespace {

bool flagAllows(FlagNeed need, bool flag)
{
    return need == FlagNeed::Any || (need == FlagNeed::Set) == flag;
}

} // namespace

bool SupplyTransitionAllowed(SupplyAction action, const QString& state, bool delivered, bool signedIn)
{
    const SupplyTransition& t = SupplyTransitionOf(action);
    const QString s = state.trimmed();
    // A bill never saved has no state; only a save starts there.
    if (s.isEmpty() && action != SupplyAction::Save)
        return false;
    if (!t.from.isEmpty() && !t.from.contains(s))
        return false;
    if (t.notFrom.contains(s))
        return false;
    return flagAllows(t.deliver, delivered) && flagAllows(t.sign, signedIn);
}

QString SupplyStateAfter(SupplyAction action, const QString& state)
{
    const SupplyTransition& t = SupplyTransitionOf(action);
    return t.to.isEmpty() ? state.trimmed() : t.to;
}
