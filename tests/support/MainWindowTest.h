#pragma once
// The main window over a fresh database with user "007" 李四 logged in (over
// the program's bindings or the test's own); the window is closed quietly and
// deleted after each case, and the program's hooks a case binds (its pickers,
// BindProgramPickers) and the window opener are as they were before it, so
// the cases of one binary run one after another as they run alone.

#include "Globals.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "PickerHooks.h"
#include "Registry.h"
#include "SystemParams.h"
#include "TestUser.h"
#include "WindowOpener.h"
#include "fMain.h"
#include "fMatList.h"
#include "fNewBaseBill.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QVariantMap>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

// What a test may change for the whole program: the hooks it binds, the
// window opener and the workstation's settings (window layouts, widths).
// Kept when made, given back when gone.
class KeptProgramState {
public:
    KeptProgramState()
        : m_locate(LocatePicker()), m_dept(DeptPicker()), m_subject(SubjectPicker()), m_series(SeriesPicker()),
          m_goods(GoodsPicker()), m_terminal(BillImportUi::CKMachineDialog),
          m_terminalExport(MatListUi::CKMachineExportDialog), m_opener(CurrentWindowOpener())
    {
        RegFlush();
        for (const QString& file : settingsFiles()) {
            QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KVSoft"), file);
            QVariantMap values;
            for (const QString& key : s.allKeys())
                values.insert(key, s.value(key));
            m_settings << values;
        }
    }
    ~KeptProgramState()
    {
        // Settings objects of one file share what they hold within the
        // program: the registry's own sees these at once.
        RegFlush();
        for (int i = 0; i < settingsFiles().size(); ++i) {
            QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KVSoft"), settingsFiles()[i]);
            s.clear();
            for (auto it = m_settings[i].cbegin(); it != m_settings[i].cend(); ++it)
                s.setValue(it.key(), it.value());
            s.sync();
        }
        LocatePicker() = m_locate;
        DeptPicker() = m_dept;
        SubjectPicker() = m_subject;
        SeriesPicker() = m_series;
        GoodsPicker() = m_goods;
        BillImportUi::CKMachineDialog = m_terminal;
        MatListUi::CKMachineExportDialog = m_terminalExport;
        SetWindowOpener(m_opener);
    }
    KeptProgramState(const KeptProgramState&) = delete;
    KeptProgramState& operator=(const KeptProgramState&) = delete;

private:
    static QStringList settingsFiles() { return {QStringLiteral("KoviPOS"), QStringLiteral("KoviPOS-datasources")}; }
    QList<QVariantMap> m_settings;
    CodePicker m_locate, m_dept, m_subject, m_series;
    GoodsPickerFn m_goods;
    std::function<void(QWidget*)> m_terminal, m_terminalExport;
    WindowOpener* m_opener;
};

// Runs act on the modal window of class W once the call that opens it shows
// it, as a user acts on a dialog; a window that never shows fails the test.
template <class W>
void WhenModal(std::function<void(W*)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(0);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, act, tries] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w) {
            if (++*tries > 5000) {
                poll->stop();
                poll->deleteLater();
                ADD_FAILURE() << "no " << W::staticMetaObject.className() << " was shown";
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        act(w);
    });
    poll->start();
}

// A picture of the window when KOVI_SCREENSHOT_DIR names a folder.
inline void Shot(QWidget* w, const QString& name)
{
    if (const QString dir = qEnvironmentVariable("KOVI_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->window()->grab().save(QDir(dir).filePath(name)));
    }
}

class MainWindowTest : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        m_kept.emplace();
        LoggedInDbTest::SetUp();
    }
    void TearDown() override
    {
        if (form) {
            MsgRecorder quiet;
            form->close();
            delete form;
        }
        flushDeletes();
        LoggedInDbTest::TearDown();
        m_kept.reset();
    }
    TMainForm* makeForm()
    {
        form = new TMainForm;
        return form;
    }
    // The frame over the test's own bindings (kept alive by the test).
    TMainForm* makeForm(const WindowRegistry& windows)
    {
        form = new TMainForm(windows);
        return form;
    }
    // A super user at the head warehouse "101" over the system parameters as
    // stored, with a second warehouse "102".
    static void superUserWithTwoWarehouses()
    {
        LoadSystemParams();
        gLogin.HomeLocateId = QStringLiteral("101");
        gLogin.IsSuperUser = true;
        InsertRow("LocateSet", {{"UserID", "007"}, {"Locateid", "101"}});
        InsertRow("Locate", {{"LocateID", "102"}, {"TreeID", "102"}, {"Name", "二仓"}});
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TMainForm* form = nullptr;

private:
    std::optional<KeptProgramState> m_kept;
};
