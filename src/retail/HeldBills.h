#pragma once
// The hold slots of the cashier: up to ten cashier windows exist at once, one
// per sale put aside. Slot 0 is the window opened from the main window; the
// others are opened by holding a sale. A slot is taken from the window's
// creation until it closes. Slots hold plain objects so the bookkeeping is
// tested without windows; a slot whose window is gone reads as empty.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>

namespace HeldBills {

inline constexpr int kSlotCount = 10;

// The program's ten slots (index 0..9).
std::array<QPointer<QObject>, kSlotCount>& HeldBillForms();
// The slot whose window comes forward when a cashier window closes.
int& HeldBillSlot();

// The lowest empty slot; -1 when all ten are taken.
int FindFreeHoldSlot();
int CountHeldBills();
// The window in a slot; null when the slot is empty or out of range.
QObject* FormAt(int slot);
// Puts the window into the slot; Release empties it only while it still holds
// that window.
void Occupy(int slot, QObject* window);
void Release(int slot, const QObject* window);

// The numbers (slot + 1) the take-back list offers a window in ownSlot: every
// other taken slot, in slot order.
QStringList TakeBackNumbers(int ownSlot);

// A typed take-back number: the slot it names, or the refusal to show.
struct TakeBackChoice {
    int slot = -1;
    QString refusal;
};
TakeBackChoice CheckTakeBackNumber(const QString& text);

// Empties every slot (a new start, and tests).
void Clear();

} // namespace HeldBills
