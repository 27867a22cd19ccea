// Test entry: an offscreen application with private data and settings folders,
// so parallel test runs never share files.

#include "GeneralRoutines.h"
#include "Globals.h"
#include "TestDb.h"

#include <cstdio>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    PinLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KVSoft"));
    QApplication::setApplicationName(QStringLiteral("KoviPOS"));
    SetDefaultGlobals();

    ::testing::InitGoogleTest(&argc, argv);
    // A backend that is not there skips the whole run, loudly, with its reason;
    // one that was promised fails it.
    if (QString why = TestDb::BackendUnavailableReason(); !why.isEmpty()) {
        if (TestDb::ServerPromised()) {
            std::fprintf(stderr, "FAILED (%s): %s\n", qPrintable(qEnvironmentVariable("KOVI_TEST_BACKEND")),
                         qPrintable(why));
            return 1;
        }
        std::fprintf(stderr, "SKIPPED (%s): %s\n", qPrintable(qEnvironmentVariable("KOVI_TEST_BACKEND")),
                     qPrintable(why));
        return 77;
    }
    return RUN_ALL_TESTS();
}
