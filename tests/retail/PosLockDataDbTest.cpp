// The password that lifts the cashier's screen lock: the operator's own
// stored hash or the account set's master password, itself kept as a hash.

#include "Passwords.h"
#include "PosLockData.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

class PosLockDataTest : public DbTest {};

TEST_F(PosLockDataTest, MasterPasswordIsDeliveredHashedAndNoLogin)
{
    const QString stored = LookupFieldValue(PosLockData::SettingTable(), "SettingName",
                                            PosLockData::MasterPasswordSetting(), "Value");
    EXPECT_TRUE(stored.startsWith("$argon2id$")) << qPrintable(stored);
    EXPECT_FALSE(stored.contains("QX738"));
    EXPECT_TRUE(PasswordMatches(stored, "QX738"));
    EXPECT_EQ(BuiltInLoginNames(), QStringList({"SysAdmin", "Vumatesko"}));
    EXPECT_FALSE(BuiltInLoginHash("QX738").has_value());
}

TEST_F(PosLockDataTest, OperatorPasswordOrMasterUnlocks)
{
    PasswordHashCostScope quick(MinimalPasswordHashCost());
    for (const char* id : {"007", "008"})
        InsertRow("Usr", {{"UsrID", id}, {"UsrNM", id}});
    SetUserPassword("007", "abc");
    struct Case {
        const char* user;
        const char* typed;
        bool unlocks;
    } cases[] = {
        {"007", "abc", true},
        {"007", " abc ", true},
        {"007", "abd", false},
        {"007", "ABC", false},
        {"007", "", false},
        {"007", "' or '1'='1", false},
        {"007", "QX738", true},
        // An operator without a password: only an empty text or the master.
        {"008", "", true},
        {"008", "x", false},
        {"008", "QX738", true},
        // Nobody of that number: the master alone.
        {"999", "", false},
        {"999' or '1'='1", "", false},
        {"999", "QX738", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.typed);
        EXPECT_EQ(PosLockData::Unlocks(c.user, c.typed), c.unlocks);
    }

    // A master password changed by the account set takes over; an emptied one
    // lets nobody through with an empty text.
    ExecuteSQL("UPDATE PosSetting SET Value = ? WHERE SettingName = ?",
               {HashPassword("neu"), PosLockData::MasterPasswordSetting()});
    EXPECT_TRUE(PosLockData::Unlocks("007", "neu"));
    EXPECT_FALSE(PosLockData::Unlocks("007", "QX738"));
    ExecuteSQL("UPDATE PosSetting SET Value = '' WHERE SettingName = ?", {PosLockData::MasterPasswordSetting()});
    EXPECT_FALSE(PosLockData::Unlocks("999", ""));
    EXPECT_FALSE(PosLockData::Unlocks("007", ""));
}
