/*
 * Keeps one process-wide table of weak window pointers and the number of the slot to bring
 * forward. A QPointer turns null by itself when its object is destroyed, so the search for a free
 * slot, the count and the take-back check see such a slot as empty even without a Release.
 */
#include "HeldBills.h"

namespace HeldBills {

std::array<QPointer<QObject>, kSlotCount>& HeldBillForms()
{
    static std::array<QPointer<QObject>, kSlotCount> forms;
    return forms;
}

int& HeldBillSlot()
{
    static int slot = 0;
    return slot;
}

int FindFreeHoldSlot()
{
    const auto& forms = HeldBillForms();
    for (int i = 0; i < kSlotCount; ++i)
        if (forms[i].isNull())
            return i;
    return -1;
}

int CountHeldBills()
{
    int n = 0;
    for (const QPointer<QObject>& f : HeldBillForms())
        n += f.isNull() ? 0 : 1;
    return n;
}

QObject* FormAt(int slot)
{
    return slot >= 0 && slot < kSlotCount ? HeldBillForms()[slot].data() : nullptr;
}

void Occupy(int slot, QObject* window)
{
    if (slot >= 0 && slot < kSlotCount)
        HeldBillForms()[slot] = window;
}

// The stored pointer must still match, so a window that closes late cannot empty a slot another
// window has taken since.
void Release(int slot, const QObject* window)
{
    if (slot >= 0 && slot < kSlotCount && HeldBillForms()[slot].data() == window)
        HeldBillForms()[slot].clear();
}

QStringList TakeBackNumbers(int ownSlot)
{
    QStringList numbers;
    for (int i = 0; i < kSlotCount; ++i)
        if (i != ownSlot && FormAt(i))
            numbers << QString::number(i + 1);
    return numbers;
}

TakeBackChoice CheckTakeBackNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {-1, QStringLiteral("挂单号不能为空!")};
    bool ok = false;
    const int number = t.toInt(&ok);
    if (!ok || number < 1 || number > kSlotCount)
        return {-1, QStringLiteral("挂单号必须介于1-10之间!")};
    // Unlike the refusals above, this one keeps the slot: "3" with nothing in slot 2 gives slot 2
    // and a text.
    if (!FormAt(number - 1))
        return {number - 1, QStringLiteral("此挂单号不存在，请重新输入!")};
    return {number - 1, QString()};
}

void Clear()
{
    for (QPointer<QObject>& f : HeldBillForms())
        f.clear();
    HeldBillSlot() = 0;
}

} // namespace HeldBills
