// A code typed on two workstations at once, in a tree table and in a flat
// code table: the workstation that stores it second is told the code is
// taken, in the window's own words and nothing else, on both engines, whether
// it finds the code when testing for it or only when its insert meets the key.

#include "DbSession.h"
#include "DbTrans.h"
#include "MsgRecorder.h"
#include "PickerData.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "TreeTable.h"

#include <QThread>
#include <functional>
#include <thread>

class CodeSaveRaceDbTest : public DbTest {};

TEST_F(CodeSaveRaceDbTest, TheSecondWorkstationIsToldTheCodeIsTaken)
{
    const struct {
        const char* kind;
        const char* table;
        const char* key;
        const char* name;
        std::function<bool()> save;
        const char* told;
    } cases[] = {
        {"tree", "City", "CityID", "Name",
         [] { return TreeTable("City", "CityID", "1233333333", "1233333333").SaveNew("1", "R7", {{"Name", "后存的"}}); },
         "此科目代码已经存在，请重新输入！"},
        {"code table", "CustType", "CustTypeID", "CustType",
         [] {
             return SaveCodeTableRow(CodeRowEdit{"CustType", "CustTypeID", {0, 1}, true, {}, {"R7", "后存的"}, {}});
         },
         "编号已经存在,请重输!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        MsgRecorder msgs;
        bool saved = true;
        {
            DbTransaction tx;
            InsertRow(QString::fromLatin1(c.table), {{QString::fromLatin1(c.key), QStringLiteral("R7")},
                                                     {QString::fromLatin1(c.name), QStringLiteral("先存的")}});
            std::thread other([&] {
                auto session = TestDb::OpenSecondSession();
                if (!session)
                    return;
                DbScope scope(session.get());
                saved = c.save();
            });
            QThread::msleep(700);
            EXPECT_TRUE(tx.commit());
            other.join();
        }
        EXPECT_FALSE(saved);
        ASSERT_EQ(msgs.count(), 1);
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.told));
        EXPECT_EQ(LookupFieldValue(QString::fromLatin1(c.table), QString::fromLatin1(c.key), "R7", QString::fromLatin1(c.name)),
                  "先存的");
    }
}
