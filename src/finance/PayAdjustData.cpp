/*
 * Checks, stores and reads back adjustment records for payables and receivables with one set of
 * code. What depends on the side is fetched from kind(), which holds the table and column names,
 * the number prefix and the messages. Save() runs Validate() first, then writes a header row and
 * its single line in one transaction, and changes the caller's record only after the commit.
 * Load() fills the same record from the header alone.
 */
#include "PayAdjustData.h"

#include "BillNumbering.h"
#include "BillStates.h"
#include "DbRetry.h"
#include "DbTrans.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "Money.h"
#include "MsgBox.h"
#include "PayRows.h"
#include "Schema.h"
#include "SqlServices.h"

#include <QSqlQuery>

namespace PayAdjustData {

namespace {

// What differs between the two kinds of adjustment.
struct Kind {
    // The two sides' tables are used in the same way under different names, so SQL and row maps
    // take their names from here. The lists in kind() fill the members by position: a new member
    // needs its value at the same place in both.
    QString header, key, lines, partnerColumn, partnerTable, preFlag, preAmount, lineBillTotal, prefix;
    QString partnerEmpty, subjectEmpty, numberExists, numberPrefix;
};

const Kind& kind(Side side)
{
    static const Kind pay{QStringLiteral("Pay"),
                          QStringLiteral("PayID"),
                          QStringLiteral("PayList"),
                          QStringLiteral("ProviderID"),
                          QStringLiteral("Provider"),
                          QStringLiteral("ISPrePay"),
                          QStringLiteral("PrePay"),
                          QStringLiteral("InTotal"),
                          PayRows::PayAdjustmentPrefix,
                          QStringLiteral("供应商不能为空，请重新输入!"),
                          QStringLiteral("调整应付帐款对应的会计科目不能为空!"),
                          QStringLiteral("此付款单号已经存在，请重新输入付款单号!"),
                          QStringLiteral("调整单号必须以调付开头!")};
    static const Kind rec{QStringLiteral("Receive"),
                          QStringLiteral("ReceiveID"),
                          QStringLiteral("ReceiveList"),
                          QStringLiteral("CustomerID"),
                          QStringLiteral("Customer"),
                          QStringLiteral("IsPreReceive"),
                          QStringLiteral("PreReceive"),
                          QStringLiteral("OutTotal"),
                          PayRows::RecAdjustmentPrefix,
                          QStringLiteral("客户不能为空，请重新输入!"),
                          QStringLiteral("调整应收帐款对应的会计科目不能为空!"),
                          QStringLiteral("此收款单号已经存在，请重新输入收款单号!"),
                          QStringLiteral("调整单号必须以调收开头!")};
    // Both are static, so the reference stays valid after the return.
    return side == Side::Payables ? pay : rec;
}

// Binds the amount as Money rather than as the typed text.
QVariant money(const QString& text)
{
    return QVariant::fromValue(Money::fromString(text.trimmed()));
}

} // namespace

QString PartnerName(Side side, const QString& partnerId)
{
    const Kind& k = kind(side);
    return LookupFieldValue(k.partnerTable, k.partnerColumn, partnerId.trimmed(), QStringLiteral("Name"));
}

QString SubjectName(const QString& subjectId)
{
    return LookupFieldValue(QStringLiteral("Subject"), QStringLiteral("SubjectID"), subjectId.trimmed(),
                            QStringLiteral("Name"));
}

Check CheckAmount(const QString& text, const QString& emptyMessage, const QString& zeroMessage)
{
    if (text.trimmed().isEmpty()) {
        ShowMsgBox(emptyMessage);
        return Check::Amount;
    }
    // Text that is no number gets the same message as a zero: "abc" and "0.00" are both refused
    // here. The sign is not tested.
    const std::optional<Money> amount = Money::parse(text.trimmed());
    if (!amount || amount->isZero()) {
        ShowMsgBox(zeroMessage);
        return Check::Amount;
    }
    return Check::Ok;
}

Check Validate(Side side, const Adjustment& a)
{
    const Kind& k = kind(side);
    const QString partner = a.partnerId.trimmed();
    // The built-in partner "000" passes even without a name.
    if (partner != QLatin1String("000") && PartnerName(side, partner).isEmpty()) {
        ShowMsgBox(k.partnerEmpty);
        return Check::Partner;
    }
    if (CheckAmount(a.total, QStringLiteral("调整金额不能为空，请重新输入!"), QStringLiteral("调整金额不能为零，请重新输入!"))
        != Check::Ok)
        return Check::Amount;
    const QString subject = a.subjectId.trimmed();
    const QString subjectName = SubjectName(subject);
    // An unknown subject stops here, before the two tests that build on its name and code. The
    // length test counts GBK bytes, two for a Chinese character, so its 4 bytes mean two such
    // characters.
    if (subjectName.isEmpty()) {
        ShowMsgBox(k.subjectEmpty);
        return Check::Subject;
    }
    // A one-character name is a top-level group, never a booking subject.
    if (GbkByteLength(subjectName) < 4) {
        ShowMsgBox(QStringLiteral("你必须选择最末一级子科目!"));
        return Check::Subject;
    }
    // A child's code extends its parent's, and the first child is taken to end in 01: 1001 is
    // refused when 100101 exists.
    if (KeyValueExists(QStringLiteral("Subject"), QStringLiteral("SubjectID"), subject + QStringLiteral("01"))) {
        ShowMsgBox(subjectName + QStringLiteral("存在子级科目，请选择最末一级科目!"));
        return Check::Subject;
    }
    return Check::Ok;
}

Check Save(Side side, Adjustment& a, bool isNew)
{
    // Run again whole when another workstation's unit met it.
    if (StartsRetriedUnit())
        return RetriedStep([&] { return Save(side, a, isNew); });
    // Checked before this unit opens, so it is not held open while a message waits for the user.
    const Check checked = Validate(side, a);
    if (checked != Check::Ok)
        return checked;
    const Kind& k = kind(side);
    QString number = a.number.trimmed();
    // A blank number is drawn further down; a typed one is tested here and once more by the
    // insert.
    if (isNew && !number.isEmpty()) {
        // Posting tells an adjustment by its prefix: without it the row would
        // post as a payment.
        if (!number.startsWith(k.prefix)) {
            ShowMsgBox(k.numberPrefix);
            return Check::Number;
        }
        if (KeyValueExists(k.header, k.key, number)) {
            ShowMsgBox(k.numberExists);
            return Check::Number;
        }
    }
    // The row may have been deleted since it was loaded. No message is shown for this, so telling
    // the user is left to the caller.
    if (!isNew && !KeyValueExists(k.header, k.key, number))
        return Check::Failed;

    DbTransaction unit;
    // Drawn inside the unit, together with the insert that uses the number.
    if (isNew && number.isEmpty())
        number = GetNextCode(k.header, k.key, k.prefix, 4);
    // One time for the header, the line and the record handed back.
    const QDateTime now = QDateTime::currentDateTime();
    // The key is left out here: an update does not touch it, and the insert adds it below.
    // Prepayment flag, prepayment amount and payment type are fixed values for an adjustment.
    QVariantMap header{{k.preFlag, 0},
                       {QStringLiteral("PayTypeID"), QStringLiteral("000")},
                       {k.partnerColumn, a.partnerId.trimmed()},
                       {QStringLiteral("Total"), money(a.total)},
                       {QStringLiteral("PayDate"), a.date},
                       {QStringLiteral("TabNM"), a.tabNm},
                       {QStringLiteral("PayNM"), a.payNm},
                       {QStringLiteral("GM"), a.gm},
                       {QStringLiteral("Des"), a.des},
                       {QStringLiteral("AddDes"), a.addDes},
                       {QStringLiteral("Operator"), gLogin.CurrentUserName},
                       {QStringLiteral("EditDate"), now},
                       {QStringLiteral("State"), BillState::Unposted},
                       {k.preAmount, QVariant::fromValue(Money())},
                       {QStringLiteral("SubjectIDOther"), a.subjectId.trimmed()}};
    if (isNew) {
        header.insert(k.key, number);
        // The number can have been taken since the test above. The rollback comes before the
        // message, so the unit does not stay open while the dialog is shown.
        if (!InsertRowIfKeyFree(k.header, header)) {
            unit.rollback();
            ShowMsgBox(k.numberExists);
            return Check::Number;
        }
    } else {
        UpdateRow(k.header, {k.key}, {number}, header);
    }
    // Always exactly one line, the record's own amount against its own number.
    DeleteByKey(k.lines, k.key, number);
    // Key and MatIOID carry the same number, so the line writes off against the record itself. The
    // amount goes through the same money() as in the header, which keeps the two equal.
    InsertRow(k.lines, {{k.key, number},
                        {QStringLiteral("MatIOID"), number},
                        {k.lineBillTotal, QVariant::fromValue(Money())},
                        {QStringLiteral("Total"), money(a.total)},
                        {QStringLiteral("PayDate"), a.date},
                        {QStringLiteral("FillDate"), a.date},
                        {QStringLiteral("Des"), a.des},
                        {QStringLiteral("Operator"), gLogin.CurrentUserName},
                        {QStringLiteral("EditDate"), now}});
    if (!unit.commit())
        return Check::Failed;
    // Written back after the commit: a save that fails or runs again still finds the blank number
    // it was called with.
    a.number = number;
    a.state = BillState::Unposted;
    a.operatorName = gLogin.CurrentUserName;
    a.editDate = now;
    return Check::Ok;
}

bool Load(Side side, const QString& number, Adjustment& a)
{
    const Kind& k = kind(side);
    // %1 puts the key in twice, in the column list and in the condition. The column order is the
    // index order used below.
    const QString sql = QStringLiteral("SELECT %1, %2, SubjectIDOther, Total, PayDate, Des, AddDes, TabNM, PayNM, GM, "
                                       "State, Operator, EditDate FROM %3 WHERE %1 = ?")
                            .arg(k.key, k.partnerColumn, k.header);
    if (number.trimmed().isEmpty())
        return false;
    QSqlQuery q = OpenPassedOn(sql, {number.trimmed()});
    if (!q.next())
        return false;
    QStringList v;
    // 13 is the number of columns selected; adding one means changing the list, this bound and the
    // indexes together.
    for (int i = 0; i < 13; ++i)
        v << FieldText(q, i);
    a.number = v.value(0);
    a.partnerId = v.value(1);
    a.subjectId = v.value(2);
    // Shown with two decimals however it was stored: 12.5 comes back as 12.50.
    a.total = Money::fromString(v.value(3)).toString(2);
    // Only the first ten characters are read, which drops a time part.
    a.date = QDate::fromString(v.value(4).left(10), QStringLiteral("yyyy-MM-dd"));
    a.des = v.value(5);
    a.addDes = v.value(6);
    a.tabNm = v.value(7);
    a.payNm = v.value(8);
    a.gm = v.value(9);
    a.state = v.value(10);
    a.operatorName = v.value(11);
    // Text in another form gives an invalid time, not a failed load.
    a.editDate = QDateTime::fromString(v.value(12), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return true;
}

SqlCondition NavFilter(Side side)
{
    // The same prefix Save() demands of a typed number and hands to the numbering.
    return LikeCondition(kind(side).key, LikePrefixPattern(kind(side).prefix));
}

} // namespace PayAdjustData
