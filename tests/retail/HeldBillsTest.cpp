// The hold slots: the lowest free slot, the count, the take-back numbers and
// the checks of a typed number; a slot whose window is gone is free again.

#include "HeldBills.h"

#include <gtest/gtest.h>

#include <memory>

// The slots belong to HeldBills and not to the fixture, so they outlive a test. Clearing them on
// both sides keeps a test from seeing the windows of another.
class HeldBillsTest : public ::testing::Test {
protected:
    void SetUp() override { HeldBills::Clear(); }
    void TearDown() override { HeldBills::Clear(); }
};

TEST_F(HeldBillsTest, SlotsFillFromTheLowestAndFreeWhenTheirWindowGoes)
{
    // Plain objects stand in for windows; owning them singly lets the test destroy one while its
    // slot is still occupied.
    std::vector<std::unique_ptr<QObject>> windows;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(HeldBills::FindFreeHoldSlot(), i);
        windows.push_back(std::make_unique<QObject>());
        HeldBills::Occupy(i, windows.back().get());
    }
    EXPECT_EQ(HeldBills::CountHeldBills(), 3);
    // Numbers are the slot plus one, and the slot passed in is left out: without slot 1, slots 0
    // and 2 give "1" and "3".
    EXPECT_EQ(HeldBills::TakeBackNumbers(1), QStringList({"1", "3"}));
    // Release only empties a slot that still holds that window.
    HeldBills::Release(1, windows[0].get());
    EXPECT_EQ(HeldBills::FormAt(1), windows[1].get());
    HeldBills::Release(1, windows[1].get());
    EXPECT_EQ(HeldBills::FindFreeHoldSlot(), 1);
    // Destroys the window without calling Release; the slot must notice by itself.
    windows[0].reset();
    EXPECT_EQ(HeldBills::FindFreeHoldSlot(), 0);
    EXPECT_EQ(HeldBills::CountHeldBills(), 1);
    // Only slot 2 is still held, and it is the one left out.
    EXPECT_EQ(HeldBills::TakeBackNumbers(2), QStringList());

    // Slot 2 still has its old window here, so Occupy must also replace one.
    for (int i = 0; i < HeldBills::kSlotCount; ++i) {
        windows.push_back(std::make_unique<QObject>());
        HeldBills::Occupy(i, windows.back().get());
    }
    EXPECT_EQ(HeldBills::FindFreeHoldSlot(), -1);
    EXPECT_EQ(HeldBills::CountHeldBills(), 10);
    EXPECT_EQ(HeldBills::FormAt(10), nullptr);
    EXPECT_EQ(HeldBills::FormAt(-1), nullptr);
}

TEST_F(HeldBillsTest, TypedTakeBackNumbers)
{
    QObject first;
    HeldBills::Occupy(0, &first);
    struct Case {
        const char* typed;
        int slot;
        const char* refusal;
    };
    // "10" is in range, so its slot 9 is returned along with the refusal; a slot other than -1
    // does not yet mean the number was accepted.
    const Case cases[] = {
        {"", -1, "挂单号不能为空!"},         {"  ", -1, "挂单号不能为空!"},
        {"0", -1, "挂单号必须介于1-10之间!"}, {"11", -1, "挂单号必须介于1-10之间!"},
        {"1", 0, ""},                         {"10", 9, "此挂单号不存在，请重新输入!"},
    };
    for (const Case& c : cases) {
        const HeldBills::TakeBackChoice choice = HeldBills::CheckTakeBackNumber(QString::fromUtf8(c.typed));
        EXPECT_EQ(choice.slot, c.slot) << c.typed;
        EXPECT_EQ(choice.refusal, QString::fromUtf8(c.refusal)) << c.typed;
    }
}
