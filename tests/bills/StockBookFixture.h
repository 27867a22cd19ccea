#pragma once
// The fixture of the stock book's data tests: a fresh database with the
// default options (accounting months by the calendar, the sizes in use given
// per test class), a user "tester" at warehouse 01, and short ways to write
// goods and stock rows and to read values back.

#include "Globals.h"
#include "Money.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace StockBook {

inline Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }
inline QVariant mv(const char* text) { return QVariant::fromValue(m(text)); }

inline int count(const QString& sql, const SqlParams& params = {})
{
    return SQLFirstValue(sql, params).toInt();
}

} // namespace StockBook

class StockBookFixture : public DbTest {
public:
    // The workstation's globals, also a race program's: the sizes in use,
    // months from the 1st, user "tester" at 01.
    static void Workstation(int sizeWidth = 3)
    {
        gSettings.OptSizeWidth = sizeWidth;
        gSettings.OptBeginDay = 1;
        gSettings.OptBeginMonth = QStringLiteral("本月");
        gLogin.CurrentUserName = QStringLiteral("tester");
        gLogin.CurrentLocateId = QStringLiteral("01");
    }

protected:
    explicit StockBookFixture(int sizeWidth = 3) : m_sizeWidth(sizeWidth) {}

    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        Workstation(m_sizeWidth);
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        DbTest::TearDown();
    }

    // A goods item whose code is its id, with further MMF columns.
    static void goods(const char* id, const QVariantMap& more = {})
    {
        QVariantMap v = more;
        v.insert(QStringLiteral("MatID"), QString::fromUtf8(id));
        if (!v.contains(QStringLiteral("Code")))
            v.insert(QStringLiteral("Code"), QString::fromUtf8(id));
        InsertRow(QStringLiteral("MMF"), v);
    }
    static void stock(const char* matId, const char* locate, const char* qty, const QVariantMap& more = {})
    {
        QVariantMap v = more;
        v.insert(QStringLiteral("MatID"), QString::fromUtf8(matId));
        v.insert(QStringLiteral("LocateID"), QString::fromLatin1(locate));
        v.insert(QStringLiteral("Qty"), StockBook::mv(qty));
        InsertRow(QStringLiteral("Stock"), v);
    }

private:
    int m_sizeWidth;
};
