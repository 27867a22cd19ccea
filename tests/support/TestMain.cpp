// Test entry: an offscreen application with private data and settings folders,
// so parallel test runs never share files.

#include "GeneralRoutines.h"
#include "Globals.h"
#include "MsgBox.h"
#include "TestDb.h"

#include <cstdio>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every dialog a window opens, whether or not through a channel of its own.
class DialogWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && qobject_cast<QDialog*>(watched))
            CheckNoUnitOpen(watched->metaObject()->className());
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    PinLocalTimeZone();
    static QTemporaryDir home;
    // Windows are laid out on the smallest screen the program is meant for.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        QFile screens(home.path() + QStringLiteral("/screens.json"));
        if (screens.open(QIODevice::WriteOnly)) {
            screens.write(R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 1366, "height": 768,
                              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            screens.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KVSoft"));
    QApplication::setApplicationName(QStringLiteral("KoviPOS"));
    SetDefaultGlobals();
    // A dialog standing while a unit is open holds every other workstation:
    // the test that shows one fails.
    SetDialogInUnitHandler([](const QString& dialog) {
        ADD_FAILURE() << "a dialog inside an open unit: " << qPrintable(dialog);
    });
    DialogWatch dialogWatch;
    app.installEventFilter(&dialogWatch);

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
