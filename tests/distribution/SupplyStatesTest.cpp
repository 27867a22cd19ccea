/*
 * Checks the supply bill's state rules as two tables of cases, run through plain functions with no
 * database or window. The first table covers how a stored flag value reads as a boolean. The
 * second gives an action, a starting state and the delivered and signed flags, and expects both a
 * verdict and a resulting state. After that loop the transition table itself is checked: a row for
 * each action, then some captions and flag changes.
 */
#include "SupplyStates.h"

#include <gtest/gtest.h>

TEST(SupplyStatesTest, FlagsReadBackAsOneOrTrue)
{
    struct Case {
        QVariant value;
        bool set;
    };
    // Letter case and surrounding spaces do not matter, but the text must match as a whole: " 1 "
    // is set while "11" is not. The number 2, an empty text and a null variant read as unset.
    const Case cases[] = {
        {QStringLiteral("1"), true},     {QStringLiteral("TRUE"), true},  {QStringLiteral("true"), true},
        {QStringLiteral(" 1 "), true},   {1, true},                       {QStringLiteral("0"), false},
        {QStringLiteral(""), false},     {QVariant(), false},             {QStringLiteral("False"), false},
        {QStringLiteral("已签发"), false}, {QStringLiteral("11"), false},   {2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SupplyFlagSet(c.value), c.set) << qPrintable(c.value.toString());
}

TEST(SupplyStatesTest, EachMoveStartsWhereItsWindowAllowsIt)
{
    using A = SupplyAction;
    struct Case {
        A action;
        const char* state;
        bool delivered, signedIn;
        bool allowed;
        const char* after;
    };
    // The state alone does not decide: 已签发 may be unissued with the delivered flag set and may not
    // without it.
    const Case cases[] = {
        {A::Save, "", false, false, true, "未审核"},
        {A::Save, "未审核", false, false, true, "未审核"},
        {A::Save, "已审核", false, false, false, "未审核"},
        {A::Audit, "未审核", false, false, true, "已审核"},
        {A::Audit, "已审核", false, false, false, "已审核"},
        {A::Audit, "", false, false, false, "已审核"},
        // A packed, issued or signed bill never falls back to audited.
        {A::Audit, "已装箱", false, false, false, "已审核"},
        {A::Audit, "已签发", true, false, false, "已审核"},
        {A::Audit, "已签收", true, true, false, "已审核"},
        // The box check takes an audited bill that has not been issued.
        {A::BoxCheck, "未审核", false, false, false, "已装箱"},
        {A::BoxCheck, "", false, false, false, "已装箱"},
        {A::BoxCheck, "已装箱", false, false, true, "已装箱"},
        {A::BoxCheck, "财务审核", false, false, true, "已装箱"},
        {A::BoxCheck, "已签发", true, false, false, "已装箱"},
        {A::FinanceAudit, "已装箱", false, false, true, "财务审核"},
        {A::FinanceAudit, "财务审核", false, false, false, "财务审核"},
        {A::FinanceAudit, "已签发", true, false, false, "财务审核"},
        {A::ManagerAudit, "已签收", true, true, true, "已签收"},
        {A::Issue, "已装箱", false, false, true, "已签发"},
        {A::Issue, "未审核", false, false, false, "已签发"},
        {A::Issue, "已审核", true, false, false, "已签发"},
        {A::Unissue, "已签发", true, false, true, "未审核"},
        {A::Unissue, "已签收", true, true, false, "未审核"},
        {A::Unissue, "已签发", false, false, false, "未审核"},
        {A::Sign, "已签发", true, false, true, "已签收"},
        {A::Sign, "已签发", false, false, false, "已签收"},
        {A::Sign, "已签收", true, true, false, "已签收"},
        {A::Sign, "未审核", true, false, false, "已签收"},
        {A::Unsign, "已签收", true, true, true, "已签发"},
        {A::Unsign, "已签收", true, false, false, "已签发"},
    };
    for (const Case& c : cases) {
        const QString state = QString::fromUtf8(c.state);
        EXPECT_EQ(SupplyTransitionAllowed(c.action, state, c.delivered, c.signedIn), c.allowed)
            << int(c.action) << " " << c.state;
        // The resulting state is asked for refused rows too. Save on 已审核 is refused and still
        // yields 未审核, so this function names a target and says nothing about permission.
        EXPECT_EQ(SupplyStateAfter(c.action, state), QString::fromUtf8(c.after)) << int(c.action) << " " << c.state;
    }

    // Every move has its row, with the caption its window shows and its rights test names.
    for (A a : {A::Save, A::Audit, A::BoxCheck, A::FinanceAudit, A::ManagerAudit, A::Issue, A::Unissue, A::Sign,
                A::Unsign})
        EXPECT_EQ(SupplyTransitionOf(a).action, a);
    // Together with the loop above, which finds nine different actions, a size of nine leaves no
    // room for a duplicate row. A new action needs both places changed.
    EXPECT_EQ(SupplyTransitions().size(), 9);
    EXPECT_EQ(SupplyTransitionOf(A::Sign).window, "配货单签收");
    EXPECT_EQ(SupplyTransitionOf(A::Unissue).button, "撤消签发");
    EXPECT_EQ(SupplyTransitionOf(A::Issue).deliverTo, FlagChange::Set);
    EXPECT_EQ(SupplyTransitionOf(A::Unsign).signTo, FlagChange::Clear);
}
