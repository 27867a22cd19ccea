/*
 * Checks, saves, loads and prints supplier payments that write off stock-in bills and use or add
 * to a prepayment. CheckBeforeSave() and CheckNumber() ask or tell ahead of a save; Save() repeats
 * the number rule and tests the amounts inside one transaction. A payment is a Pay row, its
 * PayList lines and, when the amount paid differs from the amount written off, a companion Pay row
 * whose number ends in P. Load() turns the stored payment back into a bill, and headerFields()
 * fixes the column order that writing and reading share.
 */
#include "PayBillData.h"

#include "AccountingPeriod.h"
#include "BillNumbering.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "Dialect.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PayRows.h"
#include "PayWriteOff.h"
#include "Registry.h"
#include "ReportTables.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "UPayBill.h"
#include "UnpaidInBills.h"

#include <QDateTime>
#include <QSqlQuery>
#include <algorithm>

namespace PayBillData {

namespace {

QString subjectKey()
{
    // One key for the current user; each caption is a value name under it, so every caption
    // remembers its own subject.
    return gSettings.RegBasePath + QStringLiteral("\\对应科目");
}

const QString kPay = QStringLiteral("Pay");
const QString kPayId = QStringLiteral("PayID");

const QString kNumberExists = QStringLiteral("此付款单号已经存在，请重新输入付款单号!");
const QString kPostedUnchangeable = QStringLiteral("已经确认入帐的单据不能再作修改!\r\r如有必要，可撤消入帐!");
const QString kMonthLocked = QStringLiteral("本月已作月结或初始化,不能再入帐或撤消入帐!");

// The header columns, in the order the bill reads and writes them.
const QStringList& headerFields()
{
    // Positions matter: Save() builds two value lists in this order and Load() reads by index,
    // with State at 13 and PrePay at 14. A column put in before the end shifts those indexes.
    static const QStringList fields{
        QStringLiteral("PayID"),     QStringLiteral("ISPrePay"), QStringLiteral("PayTypeID"),
        QStringLiteral("ProviderID"), QStringLiteral("Total"),   QStringLiteral("PayDate"),
        QStringLiteral("TabNM"),     QStringLiteral("PayNM"),    QStringLiteral("GM"),
        QStringLiteral("ReceiveNM"), QStringLiteral("Des"),      QStringLiteral("Operator"),
        QStringLiteral("EditDate"),  QStringLiteral("State"),    QStringLiteral("PrePay"),
        QStringLiteral("SubjectIDOther"), QStringLiteral("BillDate")};
    return fields;
}

const QStringList& lineFields()
{
    // Save() fills its line rows in this order; nine names need nine values.
    static const QStringList fields{QStringLiteral("PayID"), QStringLiteral("MatIOID"), QStringLiteral("Total"),
                                    QStringLiteral("PayDate"), QStringLiteral("Des"), QStringLiteral("Operator"),
                                    QStringLiteral("EditDate"), QStringLiteral("FillDate"), QStringLiteral("InTotal")};
    return fields;
}

QString dateText(const QDate& d)
{
    // A date that is not set is written as an empty text.
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString payTypeIdOf(const QString& name)
{
    // A blank name skips the lookup; blank and unknown names both end as type 000.
    const QString id = name.trimmed().isEmpty()
                           ? QString()
                           : LookupFieldValue(QStringLiteral("PayType"), QStringLiteral("PayType"), name.trimmed(),
                                              QStringLiteral("PayTypeID"));
    return id.isEmpty() ? QStringLiteral("000") : id;
}

bool isTicked(const PayLine& line)
{
    return line.tick == PayWriteOff::Tick;
}

// The lines the save writes: down to the first one without a bill number or
// a date, those ticked with a non-zero amount.
QList<const PayLine*> writtenLines(const QList<PayLine>& lines)
{
    // The pointers lead into the caller's list, which must outlive them and stay unchanged.
    QList<const PayLine*> out;
    for (const PayLine& l : lines) {
        if (l.bill.trimmed().isEmpty() || l.date.trimmed().isEmpty())
            break;
        if (!l.tick.trimmed().isEmpty() && !l.amount.trimmed().isEmpty() && !Money::fromString(l.amount.trimmed()).isZero())
            out << &l;
    }
    return out;
}

// The number rules against the stored rows; storedState is the saved bill's.
Check numberRule(const QString& number, bool isNew, const QString& current, const QString& storedState)
{
    // A blank number passes for a new bill, since Save() draws one.
    if (isNew) {
        if (!number.isEmpty() && KeyValueExists(kPay, kPayId, number)) {
            ShowMsgBox(kNumberExists);
            return Check::Number;
        }
        return Check::Ok;
    }
    // Tested before the number, so a posted bill is refused whatever number is typed.
    if (storedState.trimmed() == PayRows::Posted) {
        ShowMsgBox(kPostedUnchangeable);
        return Check::Posted;
    }
    // Keeping its own number is no clash; only a changed one is looked up.
    if (!number.isEmpty() && number != current && KeyValueExists(kPay, kPayId, number)) {
        ShowMsgBox(kNumberExists);
        return Check::Number;
    }
    return Check::Ok;
}

} // namespace

QString ProviderName(const QString& providerId)
{
    return LookupFieldValue(QStringLiteral("Provider"), QStringLiteral("ProviderID"), providerId, QStringLiteral("Name"));
}

QString SubjectName(const QString& subjectId)
{
    return LookupFieldValue(QStringLiteral("Subject"), QStringLiteral("SubjectID"), subjectId, QStringLiteral("Name"));
}

Money PrepayLimit(const QString& providerId, const QString& payId)
{
    // The sum runs over prepayment rows of both signs, additions as positive and uses as negative
    // totals. Leaving out this bill's companion gives back what the bill itself used: with 300
    // paid in and 100 used by this bill the balance is 200, but the limit for saving it again is
    // 300.
    const Dialect& d = RequireSession().dialect();
    // An unsaved payment has no companion row to leave out.
    QString sql = QStringLiteral("SELECT %1 FROM Pay WHERE ISPrePay = 1 AND ProviderID = ?")
                      .arg(d.moneyValue(d.moneySum(QStringLiteral("Total"))));
    SqlParams params{providerId};
    if (!payId.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND PayID <> ?");
        params << payId.trimmed() + QStringLiteral("P");
    }
    const QString sum = SQLFirstValue(sql, params);
    return Money::fromString(sum).rounded(2);
}

bool IsStockInBill(const QString& matIoId)
{
    return !matIoId.isEmpty() && KeyValueExists(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), matIoId);
}

// Keeps the subjects whose TreeID no longer one extends and takes the lowest: of 01, 0101 and 02
// the leaves are 0101 and 02, and the subject of 0101 is returned. Subjects without a TreeID are
// left out.
QString FirstSubjectLeaf()
{
    // A child's TreeID begins with its parent's and is longer.
    const QString sql = QStringLiteral("SELECT s.SubjectID FROM Subject s WHERE s.TreeID IS NOT NULL AND NOT EXISTS "
                                       "(SELECT 1 FROM Subject c WHERE LENGTH(c.TreeID) > LENGTH(s.TreeID) "
                                       "AND SUBSTR(c.TreeID, 1, LENGTH(s.TreeID)) = s.TreeID) "
                                       "ORDER BY s.TreeID")
                        + RequireSession().dialect().limit(1);
    return SQLFirstValue(sql).trimmed();
}

QString RememberedSubject(const QString& caption)
{
    return RegReadString(RegRoot::CurrentUser, subjectKey(), caption).trimmed();
}

QString DefaultSubject(const QString& caption)
{
    // The first leaf is looked up only when nothing is remembered under this caption.
    const QString remembered = RememberedSubject(caption);
    return remembered.isEmpty() ? FirstSubjectLeaf() : remembered;
}

void RememberSubject(const QString& caption, const QString& subject)
{
    // A blank subject leaves the remembered one in place.
    if (!subject.trimmed().isEmpty())
        RegWriteString(RegRoot::CurrentUser, subjectKey(), caption, subject.trimmed());
}

Money WriteOffTotal(const QList<PayLine>& lines)
{
    // Ticks are not looked at: an amount counts even on an unticked line, so a line without a tick
    // has to carry a blank amount, as Load() leaves it.
    Money total;
    for (const PayLine& l : lines)
        total += Money::fromString(l.amount.trimmed());
    return total;
}

// What can be spent less what is written off: 50 from the prepayment and 1000 paid against 900
// give 150. A result below zero means that more is written off than there is money for.
Money LeftOver(const PayBill& bill)
{
    return Money::fromString(bill.prepayUsable.trimmed()) + Money::fromString(bill.total.trimmed())
           - WriteOffTotal(bill.lines);
}

// Stops at the first failure, so the order decides which message is seen. The two questions go
// through ask, and any answer but IDYES ends in Cancelled.
Check CheckBeforeSave(const PayBill& bill, const Asker& ask)
{
    const QString provider = bill.providerId.trimmed();
    // The built-in provider 000 passes without a lookup of its name.
    if (provider.isEmpty() || (provider != QLatin1String("000") && ProviderName(provider).isEmpty())) {
        ShowMsgBox(QStringLiteral("供应商不能为空，请重新输入!"));
        return Check::Provider;
    }
    // Zero is allowed: such a payment is met from the prepayment alone.
    if (bill.total.trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("付款金额不能为空(可以输入零)，请重新输入!"));
        return Check::Amount;
    }
    const QString subject = bill.subjectId.trimmed();
    // The first child's code is the subject's plus 01. Having children only raises a question; the
    // user may keep the parent subject.
    if (KeyValueExists(QStringLiteral("Subject"), QStringLiteral("SubjectID"), subject + QStringLiteral("01"))) {
        const QString question = SubjectName(subject) + QStringLiteral("科目存在子级科目\r\r[建议输入子级科目?\r\r不输入子级科目继续保存?");
        if (ask(question) != IDYES)
            return Check::Cancelled;
    }
    // An empty list and a blank first line are both refused; with more than one line the message
    // asks for the missing bill number instead of calling the payment empty.
    const bool firstBlank = bill.lines.isEmpty() || bill.lines.first().bill.trimmed().isEmpty();
    if (firstBlank) {
        ShowMsgBox(bill.lines.size() <= 1 ? QStringLiteral("付款单内容为空，不能保存!")
                                          : QStringLiteral("进货单号 不能为空!"));
        return Check::Lines;
    }
    // One ticked line with a bill number and an amount other than zero is enough.
    const bool writesOff = std::any_of(bill.lines.begin(), bill.lines.end(), [](const PayLine& l) {
        return !l.bill.trimmed().isEmpty() && isTicked(l) && !Money::fromString(l.amount.trimmed()).isZero();
    });
    if (!writesOff) {
        ShowMsgBox(QStringLiteral("你没有进行进货单冲帐操作，请点击[自动冲帐]或手工打√!"));
        return Check::Lines;
    }
    // Amounts that cancel out (a return against a stock-in) write nothing off.
    if (WriteOffTotal(bill.lines).isZero()) {
        ShowMsgBox(QStringLiteral("付款明细合计不能为零，请重新确认!"));
        return Check::ZeroTotal;
    }
    // Only money left over is worth the question; too little is refused by the save.
    if (LeftOver(bill) > Money() && ask(QStringLiteral("实付金额大于冲帐总额,多余金额将作为预付款,确认存盘吗?")) != IDYES)
        return Check::Cancelled;
    return Check::Ok;
}

Check CheckNumber(const PayBill& bill, bool isNew, const QString& currentNo)
{
    const QString current = currentNo.trimmed();
    // A new bill has no stored state to look up. The answer holds for this moment only; Save()
    // applies the same rule again to the row it reads in its unit.
    const QString state = isNew ? QString() : LookupFieldValue(kPay, kPayId, current, QStringLiteral("State"));
    return numberRule(bill.number.trimmed(), isNew, current, state);
}

// Describes the companion row in the remark. With 1000 paid and 900 written off it tells of an
// increase of 100.00 and the companion's number; with 1000 against 1150 it is a decrease of
// 150.00. Such a text replaces the typed remark, which is kept when both amounts agree.
QString RemarkAfterSave(const PayBill& bill, const QString& mark)
{
    const Money paid = Money::fromString(bill.total.trimmed());
    const Money total = WriteOffTotal(bill.lines);
    const QString companion = QStringLiteral(" 元,单号为 ") + bill.number.trimmed() + QStringLiteral("P");
    QString prepay;
    if (paid > total)
        prepay = QStringLiteral("预付款增加 ") + (paid - total).toString(2) + companion;
    else if (paid < total)
        prepay = QStringLiteral("预付款减少 ") + (total - paid).toString(2) + companion;
    if (mark.isEmpty())
        return prepay.isEmpty() ? bill.des : prepay;
    if (!prepay.isEmpty())
        return mark + QLatin1Char(' ') + prepay;
    // The mark is what makes the row an adjustment: it is never lost.
    if (bill.des.trimmed().startsWith(mark))
        return bill.des;
    return bill.des.trimmed().isEmpty() ? mark : mark + QLatin1Char(' ') + bill.des.trimmed();
}

// The order inside is: read and test the stored row, settle the number, test month and amounts,
// then delete and write. An early return leaves the unit uncommitted, so nothing written up to
// there remains.
Check Save(PayBill& bill, bool isNew, const QString& currentNo, const QString& mark)
{
    // Run again whole when another workstation's unit met it.
    if (StartsRetriedUnit())
        return RetriedStep([&] { return Save(bill, isNew, currentNo, mark); });
    // current is the number the rows are stored under, saved.number the one they shall have; they
    // differ when the user renumbers a bill.
    const QString current = isNew ? QString() : currentNo.trimmed();
    // Work goes on in a copy, so a refused or repeated save starts from the bill as it was typed.
    PayBill saved = bill;
    saved.number = bill.number.trimmed();
    const Money paid = Money::fromString(bill.total.trimmed());
    const Money usable = Money::fromString(bill.prepayUsable.trimmed());
    const Money total = WriteOffTotal(bill.lines);
    const QString provider = bill.providerId.trimmed();
    TUPayBill pay;

    DbTransaction unit;
    if (!unit.started())
        return Check::Failed;
    try {
        QString storedState;
        QVariant storedDate;
        if (!isNew) {
            // Another workstation may have posted or deleted the bill since it was shown.
            bool stored = false;
            // Read with the dialect's lock clause, so that the state tested here still holds when
            // the row is written. The stored date is kept for the month test below.
            ReadPrepared(QStringLiteral("SELECT State, PayDate FROM Pay WHERE PayID = ?%1")
                             .arg(RequireSession().dialect().rowLockClause()),
                         {current}, [&](QSqlQuery& q) {
                             if (q.next()) {
                                 stored = true;
                                 storedState = FieldText(q, 0);
                                 storedDate = q.value(1);
                             }
                         });
            if (!stored)
                return Check::Failed;
        }
        const Check numbered = numberRule(saved.number, isNew, current, storedState);
        if (numbered != Check::Ok)
            return numbered;
        // Drawn inside the unit; the test that follows catches a drawing that comes back blank.
        if (isNew && saved.number.isEmpty())
            saved.number = pay.NextBillNo().trimmed();
        if (saved.number.isEmpty()) {
            ShowMsgBox(QStringLiteral("付款单号不能为空!"));
            return Check::Number;
        }
        // The companion row is written posted: a locked month takes none.
        PayablesMonth::HoldAgainstClose();
        // A changed bill touches two months, the one it goes to and the one it was stored in,
        // because its old companion row is deleted from the latter. HoldAgainstClose() has to stay
        // ahead of both tests, so that a month closed meanwhile does not outdate their answer.
        if (PayMonthLocked(PayRowMonth(bill.payDate)) || (!isNew && PayMonthLocked(PayRowMonth(storedDate)))) {
            ShowMsgBox(kMonthLocked);
            return Check::Posted;
        }
        // The limit is read afresh and without this bill's own companion, so a prepayment used up
        // elsewhere since the bill was shown is noticed.
        if (usable > PrepayLimit(provider, current)) {
            ShowMsgBox(QStringLiteral("预付款核销不能大于预付款余额!"));
            return Check::Total;
        }
        // Paid 1000 and usable 200 allow up to 1200; writing off less only changes the companion
        // row's amount.
        if (total > paid + usable) {
            ShowMsgBox(QStringLiteral("冲帐总额不能大于付款金额与预付款核销之和!"));
            return Check::Total;
        }
        // Goes by the old number, since a renumbered bill would otherwise leave its old companion
        // behind. A new one is written further down if the amounts differ.
        if (!isNew)
            DeleteByKey(kPay, kPayId, current + QStringLiteral("P"));

        // Takes saved, not bill, because the remark names the number that may just have been
        // drawn.
        saved.des = RemarkAfterSave(saved, mark);
        const QString now = QDateTime::currentDateTime().toString(Qt::ISODate);
        const QString payTypeId = payTypeIdOf(bill.payTypeName);
        // In the order of headerFields(). PrePay is written off minus paid, the opposite sign of
        // the companion's total: 1000 paid against 1150 stores 150 here and -150 there.
        const QStringList header{saved.number,
                                 QStringLiteral("False"),
                                 payTypeId,
                                 provider,
                                 paid.toString(4),
                                 dateText(bill.payDate),
                                 bill.tabNm,
                                 bill.payNm,
                                 bill.gm,
                                 bill.receiveNm,
                                 saved.des,
                                 gLogin.CurrentUserName,
                                 now,
                                 PayRows::Unposted,
                                 (total - paid).toString(2),
                                 bill.subjectId.trimmed(),
                                 dateText(bill.billDate)};
        try {
            // Two workstations may type the same number: the key decides.
            UniqueKeyExpected raced;
            // An existing row is addressed by its old number, while the values carry the new one.
            pay.WriteHeader(isNew ? saved.number : current, isNew, headerFields(), header);
        } catch (const SqlError& e) {
            // Only the clash of numbers is answered here; other errors go on to the outer handler
            // and end as Failed.
            if (!e.isUniqueViolation())
                throw;
            ShowMsgBox(kNumberExists);
            return Check::Number;
        }

        // The lines are replaced whole rather than compared. After a renumbering, lines already
        // present under the new number are cleared too, so they do not mix with those written
        // below.
        pay.DeleteDetails(isNew ? saved.number : current);
        if (!isNew && current != saved.number)
            pay.DeleteDetails(saved.number);
        // Values follow lineFields(). The date is cut to ten characters, which drops a time part,
        // and a blank bill total stays blank instead of turning into zero.
        QList<QStringList> rows;
        for (const PayLine* l : writtenLines(bill.lines))
            rows << QStringList{saved.number,
                                l->bill.trimmed(),
                                Money::fromString(l->amount.trimmed()).toString(4),
                                dateText(bill.payDate),
                                l->des,
                                gLogin.CurrentUserName,
                                now,
                                l->date.trimmed().left(10),
                                l->inTotal.trimmed().isEmpty() ? QString()
                                                               : Money::fromString(l->inTotal.trimmed()).toString(4)};
        // Against the rests as they are now, the stock-in rows locked: another
        // payment may have written off the same bills since this one was shown.
        QList<QPair<QString, Money>> writeOffs;
        // Uses the same selection as the rows above, so what is tested is what gets written. The
        // bill's previous lines are already deleted at this point.
        for (const PayLine* l : writtenLines(bill.lines))
            writeOffs << qMakePair(l->bill.trimmed(), Money::fromString(l->amount.trimmed()));
        if (const std::optional<QString> beyond = WriteOffBeyondRest(saved.number, writeOffs)) {
            ShowMsgBox(*beyond);
            return Check::Total;
        }
        pay.WriteDetails(saved.number, lineFields(), rows);

        // Equal amounts need no companion. Otherwise its total is paid minus written off: 1000
        // against 900 adds 100 to the prepayment, 1000 against 1150 takes 150 away. PrepayLimit()
        // finds these rows by their ISPrePay flag.
        if (paid != total) {
            const QStringList companion{saved.number + QStringLiteral("P"),
                                        QStringLiteral("True"),
                                        payTypeId,
                                        provider,
                                        (paid - total).toString(2),
                                        dateText(bill.payDate),
                                        bill.tabNm,
                                        bill.payNm,
                                        bill.gm,
                                        bill.receiveNm,
                                        PayRows::CompanionDes,
                                        gLogin.CurrentUserName,
                                        now,
                                        PayRows::Posted,
                                        QString(),
                                        QString(),
                                        QString()};
            // Written as new each time, since the previous companion was deleted above.
            pay.WriteHeader(companion.first(), true, headerFields(), companion);
        }
        if (!unit.commit())
            return Check::Failed;
    } catch (const NumberingRefused&) {
        return Check::Number; // told by the numbering
    } catch (const SqlError&) {
        return Check::Failed; // reported by the SQL services; the unit rolls back
    }
    // The caller's bill gets its number, remark and state only now that the unit is committed.
    saved.state = PayRows::Unposted;
    saved.operatorName = gLogin.CurrentUserName;
    bill = saved;
    return Check::Ok;
}

namespace {

// A line as stored in PayList, with its amounts as Money for the arithmetic in Load().
struct OwnLine {
    QString bill, date;
    Money inTotal, total;
    QString des;
};

QList<OwnLine> ownLines(const QString& payId)
{
    QList<OwnLine> lines;
    // Ordered by ID, so a payment shows its lines in the same order on each load.
    ReadPrepared(QStringLiteral("SELECT MatIOID, FillDate, InTotal, Total, Des FROM PayList WHERE PayID = ? ORDER BY ID"),
                 {payId}, [&](QSqlQuery& q) {
                     while (q.next())
                         lines << OwnLine{FieldText(q, 0), ParseDateText(FieldText(q, 1)).toString(QStringLiteral("yyyy-MM-dd")),
                                          Money::fromVariant(q.value(2)), Money::fromVariant(q.value(3)),
                                          FieldText(q, 4)};
                 });
    return lines;
}

// A missing amount shows blank, not as 0.00.
QString money2(const std::optional<Money>& m)
{
    return m ? m->toString(2) : QString();
}

} // namespace

bool Load(const QString& payId, PayBill& bill)
{
    const QString number = payId.trimmed();
    TUPayBill pay;
    QStringList v;
    // An empty number is refused before the header is read. The values are gathered in b, so the
    // caller's bill stays as it was when this returns false.
    if (number.isEmpty() || !pay.ReadHeader(number, headerFields(), v))
        return false;
    PayBill b;
    // Indexes are the positions in headerFields(); 1, the prepayment flag, is not read.
    b.number = v.value(0);
    b.payTypeName = LookupFieldValue(QStringLiteral("PayType"), QStringLiteral("PayTypeID"), v.value(2),
                                     QStringLiteral("PayType"));
    b.providerId = v.value(3);
    b.total = v.value(4);
    b.payDate = QDate::fromString(v.value(5), QStringLiteral("yyyy-MM-dd"));
    b.tabNm = v.value(6);
    b.payNm = v.value(7);
    b.gm = v.value(8);
    b.receiveNm = v.value(9);
    b.des = v.value(10);
    b.operatorName = v.value(11);
    b.editDate = v.value(12);
    b.state = v.value(13).trimmed();
    b.subjectId = v.value(15);
    b.billDate = QDate::fromString(v.value(16), QStringLiteral("yyyy-MM-dd"));
    // The state decides what is shown: a posted bill gets its stored lines alone, one not posted
    // gets the provider's open bills with its own lines merged in.
    const bool posted = b.state == PayRows::Posted;
    const QList<OwnLine> own = ownLines(number);
    if (posted) {
        // Values go by position: the two blanks are paid and rest, which are worked out only for a
        // bill that is not posted.
        for (const OwnLine& l : own)
            b.lines << PayLine{l.bill, l.date, l.inTotal.toString(2), QString(), QString(), PayWriteOff::Tick,
                               l.total.toString(2), l.des};
    } else {
        // The balance is the provider's, while the usable amount comes from the bill's PrePay
        // column, written off minus paid. LeftOver() therefore starts at zero: 1000 paid against
        // 900 gives -100 + 1000 - 900.
        b.prepayBalance = pay.PrepayBalance(b.providerId.trimmed());
        // The prepayment this bill used.
        b.prepayUsable = Money::fromString(v.value(14)).toString(2);
        for (const UnpaidInBill& u : OpenUnpaidInBillsForPay(b.providerId.trimmed(), number))
            b.lines << PayLine{u.MatIOID, dateText(u.FillDate), money2(u.total1), money2(u.Total2),
                               u.Total3.toString(2), QString(), QString(), QString()};
        // Own lines are laid over the open bills by bill number instead of being listed a second
        // time below them.
        for (const OwnLine& l : own) {
            bool matched = false;
            for (PayLine& row : b.lines) {
                if (row.bill != l.bill)
                    continue;
                matched = true;
                // What other payments paid, and the rest before this one.
                row.paid = (Money::fromString(row.paid) - l.total).toString(2);
                // Takes this payment out of the figures: paid 500 and rest 500, with 300 from this
                // bill, become 200 and 800. The rest is then what this bill may write off when it
                // is saved again.
                row.rest = (Money::fromString(row.rest) + l.total).toString(2);
                row.tick = PayWriteOff::Tick;
                row.amount = l.total.toString(2);
                row.des = l.des;
            }
            // A bill that is not among the open ones is added from the stored line, so that saving
            // the payment again does not lose it.
            if (!matched)
                b.lines << PayLine{l.bill, l.date, l.inTotal.toString(2), l.total.toString(2), QStringLiteral("0.00"),
                                   PayWriteOff::Tick, l.total.toString(2), QString()};
        }
    }
    bill = b;
    return true;
}

SqlCondition NavFilter()
{
    // Leaves out the companion rows, which Save() writes with ISPrePay set.
    return SqlCondition(QStringLiteral("ISPrePay = 0"));
}

SqlCondition PrintStatement(const QString& number)
{
    // Gives one row per line with the bill's fields repeated in each. The aliases are the names
    // the placeholders in BuiltInTemplate() use and must change with them. The inner join gives no
    // rows for a payment without lines.
    return SqlCondition(
        QStringLiteral(
            "SELECT Pay.PayID AS \"付款单号\", Pay.ProviderID AS \"供应商编号\", "
            "(SELECT Name FROM Provider WHERE Provider.ProviderID = Pay.ProviderID) AS \"供应商名称\", "
            "(SELECT PayType FROM PayType WHERE PayType.PayTypeID = Pay.PayTypeID) AS \"付款方式\", "
            "Pay.Total AS \"付款金额\", Pay.SubjectIDOther AS \"科目代码\", "
            "(SELECT Name FROM Subject WHERE Subject.SubjectID = Pay.SubjectIDOther) AS \"科目名称\", "
            "Pay.PayDate AS \"付款日期\", Pay.BillDate AS \"开票日期\", Pay.Des AS \"备注\", Pay.TabNM AS \"制单\", "
            "Pay.PayNM AS \"付款人\", Pay.GM AS \"会计\", Pay.ReceiveNM AS \"出纳\", PayList.MatIOID AS \"进货单号\", "
            "PayList.FillDate AS \"进货日期\", PayList.InTotal AS \"进货金额\", PayList.Total AS \"付款额\", "
            "PayList.Des AS \"摘要\" FROM Pay JOIN PayList ON Pay.PayID = PayList.PayID WHERE Pay.PayID = ? "
            "ORDER BY PayList.ID"),
        {number.trimmed()});
}

RptDatasetPtr OpenPrintQuery(const QString& number)
{
    return RptStatementRows(PrintStatement(number));
}

RptTemplate BuiltInTemplate(const QString& caption)
{
    const RptPage page;
    const double full = RptPrintWidth(page);
    const double half = full / 2;
    // The master header reads the first line's row: the bill's fields, then
    // the column titles, on every page.
    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), 29);
    // Two halves of the width in rows at 0, 7 and 14, each 6 high; the column titles follow at 22
    // and are 7 high, which fills the band's 29.
    header.objects << RptTextObject(QStringLiteral("Head1"), QStringLiteral("单号：[付款单号]"), {0, 0, half, 6})
                   << RptTextObject(QStringLiteral("Head2"), QStringLiteral("日期：[付款日期]"), {half, 0, half, 6})
                   << RptTextObject(QStringLiteral("Head3"), QStringLiteral("供应商：[供应商名称]"), {0, 7, half, 6})
                   << RptTextObject(QStringLiteral("Head4"), QStringLiteral("付款方式：[付款方式]"), {half, 7, half, 6})
                   << RptTextObject(QStringLiteral("Head5"), QStringLiteral("金额：[付款金额|2]"), {0, 14, half, 6})
                   << RptTextObject(QStringLiteral("Head6"), QStringLiteral("科目：[科目代码] [科目名称]"),
                                    {half, 14, half, 6});
    RptBand rows = RptMakeBand(RptBandType::MasterData, QStringLiteral("Lines"), 6, PrintDataset);
    // The four fixed columns take 40 + 28 + 30 + 30 = 128, and the last one gets what is left of
    // the width.
    const QList<RptTableColumn> columns{
        RptFieldColumn(QStringLiteral("进货单号"), 40), RptFieldColumn(QStringLiteral("进货日期"), 28),
        RptNumberColumn(QStringLiteral("进货金额"), 30, 2), RptNumberColumn(QStringLiteral("付款额"), 30, 2),
        RptFieldColumn(QStringLiteral("摘要"), full - 128)};
    RptAddTableColumns(header, rows, columns, QStringLiteral("Title"), QStringLiteral("Memo"), 22, 7);
    // Remark and names are fields of the bill, the same in each row of the query, so it does not
    // matter which row the band reads.
    RptBand sum = RptMakeBand(RptBandType::Summary, QStringLiteral("Summary"), 22);
    sum.objects << RptTextObject(QStringLiteral("MEMOBigTotalCaption"), QStringLiteral("大写金额："), {0, 1, 24, 6})
                << RptTextObject(QStringLiteral("MEMOBigTotal"), QString(), {24, 1, full - 24, 6})
                << RptTextObject(QStringLiteral("Des"), QStringLiteral("备注：[备注]"), {0, 8, full, 6})
                << RptTextObject(QStringLiteral("Makers"),
                                 QStringLiteral("制单：[制单]    付款人：[付款人]    会计：[会计]    出纳：[出纳]"),
                                 {0, 15, full, 6});
    return RptOnePageTemplate(caption, {RptTitleBand(caption, full), header, rows, sum, RptPageNumberFooter()}, page);
}

} // namespace PayBillData
