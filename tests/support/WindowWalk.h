#pragma once
// The walk over every window the program registers: on a fresh account set
// with one row of realistic data per list (a posted stock-in and a stock-out
// of today among them), the delivered administrator logged in, on the test
// screen (1366 × 768), it opens in turn
//   - each menu entry's window as the main window opens it (children
//     maximised in its area, the others shown as dialogs),
//   - each keyed window (ProgramWindows().KeyedNames()),
//   - each picker the program binds (BindProgramPickers()),
//   - each dialog of WalkedDialogs(), among them the windows reached by
//     buttons and keys of other windows (cashier dialogs, query dialogs,
//     packing and signing windows),
// hands the shown window to every check of the walk and closes it again. A
// window joins the walk by being registered; a check joins it by being added.
// Only tests/app uses it (it needs the program's library).

#include "Login.h"
#include "MainWindowTest.h"
#include "PickerBindings.h"
#include "PickerHooks.h"
#include "ProgramWindows.h"
#include "SqlServices.h"
#include "WindowChecks.h"
#include "fAegis.h"
#include "fBillView.h"
#include "fBillViewEx.h"
#include "fBoxBillSupply.h"
#include "fCityEx.h"
#include "fCKMachine.h"
#include "fCKMachineEx.h"
#include "fCondition.h"
#include "fCreditLimit.h"
#include "fCustEditModal.h"
#include "fCustFind.h"
#include "fDataSetLocate.h"
#include "fDept.h"
#include "fEditNumber.h"
#include "fFormatSetting.h"
#include "fGrant.h"
#include "fGroupEdit.h"
#include "fImportMMFExcel.h"
#include "fInput.h"
#include "fInReportFind.h"
#include "fInType.h"
#include "flocateFind.h"
#include "flocateGrant.h"
#include "fLogin.h"
#include "fMatList.h"
#include "fMMFFind.h"
#include "fMMFFindAll.h"
#include "fNewBaseBill.h"
#include "fOutListPosFront.h"
#include "fOutPosReportFind.h"
#include "fOutReportFind.h"
#include "fOutType.h"
#include "fPageSetup.h"
#include "fPayListFind.h"
#include "fPayMonthFind.h"
#include "fPOS_GiftEdit.h"
#include "fPOS_GiftTakeEdit.h"
#include "fPosReceiveDOS.h"
#include "fPosStock.h"
#include "fPrePayBill.h"
#include "fPrintBill.h"
#include "fProvEditModal.h"
#include "fProvEditNav.h"
#include "fProvFind.h"
#include "fSaleDayReportFind.h"
#include "fSalePromotionQuery.h"
#include "fSelectBox.h"
#include "fSelectData1.h"
#include "fSelLocate.h"
#include "fSetDatabase.h"
#include "fShowMatImage.h"
#include "fStockFind.h"
#include "fSubject.h"
#include "fSupplyDiff.h"
#include "fSupplySign.h"
#include "fSupplySignStock.h"
#include "fSupplySignStockSupply.h"
#include "fTotalNumber.h"
#include "fTreeFind.h"
#include "fUserEdit.h"
#include "fWelCome.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <functional>

// A window as the walk shows it to a check.
struct WalkedWindow {
    QString name;   // how it was reached: "actProvider", "keyed InBill", "picker Locate", "dialog ..."
    QWidget* window = nullptr;
};

// A check of one shown window; its offenders, each naming the widget.
using WindowCheck = std::function<QStringList(QWidget* window)>;

struct WalkCheck {
    QString name;
    WindowCheck check;
    // Offenders known to fail for now: the window's class (or a base of it)
    // and a part of the offender's text. They are reported apart and do not
    // fail the walk.
    QList<QPair<QByteArray, QString>> knownOffenders;
};

// One offender of a check: "<check>: <window name> [<class>]: <what>".
struct WalkOffence {
    QString check;
    QString text;
    bool known = false;
};

// A dialog the tests can construct without a caller's data.
struct WalkedDialog {
    QString name;
    std::function<QWidget*(QWidget* owner)> create;
};

template <class T>
WalkedDialog DialogOf(const QString& name)
{
    return {name, [](QWidget* owner) -> QWidget* { return new T(owner); }};
}

// The sample rows: a provider, a warehouse and goods with a ten-character
// Chinese name, a 13-digit barcode and a money value of 1,234,567.89.
inline void AddWalkSampleRows()
{
    const QString name = QStringLiteral("深圳新潮服饰贸易公司");
    const QString money = QStringLiteral("1234567.89");
    ExecuteSQL(QStringLiteral("INSERT INTO Provider (ProviderID, Name, ShortName, LinkNM, Tel, Address, Credit, "
                              "Email, http) VALUES ('0001', ?, '新潮服饰', '欧阳晓明', '0755-88886666', ?, ?, "
                              "'sales@xinchao-fushi.com', 'http://www.xinchao-fushi.com')"),
               {name, QStringLiteral("深圳市福田区华强北路一二三号"), money});
    ExecuteSQL(QStringLiteral("INSERT INTO Locate (LocateID, TreeID, Name, Manager, Tel, Address, Area) "
                              "VALUES ('9901', '9901', ?, '欧阳晓明', '010-65126688', ?, ?)"),
               {QStringLiteral("北京王府井百货旗舰店"), QStringLiteral("北京市东城区王府井大街二五五号"), money});
    ExecuteSQL(QStringLiteral("INSERT INTO MMF (MatID, Code, KCode, Name, BarCode, Model, ModelID, Unit, State, "
                              "RetailPrice, CostPrice, QuotePrice, BatchPrice, IsMatAdd) VALUES ('000001', "
                              "'JK2024-0001', 'JK2024-0001', ?, '6901234567892', '藏青', '01', '件', '正常', ?, ?, "
                              "?, ?, '1')"),
               {QStringLiteral("男士纯棉休闲长袖衬衫"), money, money, money, money});
    // A posted stock-in, a stock-out and a till sale of today: the bill lists show a
    // number, a date and a partner.
    const QDate today = QDate::currentDate();
    ExecuteSQL(QStringLiteral("INSERT INTO MatIN (MatIOID, ProviderID, LocateID, InTypeID, FillDate, State, TabNM) "
                              "VALUES ('IN2612160001', '0001', '9901', '01', ?, '已入帐', '系统管理员')"),
               {today});
    ExecuteSQL(QStringLiteral("INSERT INTO MatINList (MatIOID, MatID, Model, Qty, Price, Total, LocateID, Size1) "
                              "VALUES ('IN2612160001', '000001', '藏青', 12, ?, ?, '9901', 12)"),
               {money, money});
    ExecuteSQL(QStringLiteral("INSERT INTO MatOut (MatIOID, LocateID, FillDate, State, TabNM) "
                              "VALUES ('OUT2612160001', '9901', ?, '未审核', '系统管理员')"),
               {today});
    ExecuteSQL(QStringLiteral("INSERT INTO MatOut (MatIOID, LocateID, FillDate, State, TabNM, Operator, IsPos) "
                              "VALUES ('POS2612160001', '9901', ?, '已入帐', '系统管理员', '000', '√')"),
               {today});
}

// The dialogs the walk opens besides the registered windows; a window that
// opens only from another one is listed here when it can be made bare.
inline const QList<WalkedDialog>& WalkedDialogs()
{
    static const QList<WalkedDialog> dialogs{
        DialogOf<TfrmLogin>(QStringLiteral("login")),
        DialogOf<TfrmWelCome>(QStringLiteral("account sets")),
        DialogOf<TfrmSetDatabase>(QStringLiteral("database settings")),
        DialogOf<TfrmUserEdit>(QStringLiteral("user")),
        DialogOf<TfrmGroupEdit>(QStringLiteral("user group")),
        DialogOf<TfrmGrant>(QStringLiteral("grants")),
        DialogOf<TfrmSelLocate>(QStringLiteral("warehouse choice")),
        DialogOf<TfrmlocateGrant>(QStringLiteral("warehouse grants")),
        DialogOf<TfrmSelectBox>(QStringLiteral("select box")),
        DialogOf<TfrmProvEditNav>(QStringLiteral("provider editor")),
        DialogOf<TfrmProvEditModal>(QStringLiteral("provider editor (modal)")),
        DialogOf<TfrmCustEditModal>(QStringLiteral("customer editor (modal)")),
        DialogOf<TfrmProvFind>(QStringLiteral("provider find")),
        DialogOf<TfrmMMFFind>(QStringLiteral("goods find")),
        DialogOf<TfrmMMFFindAll>(QStringLiteral("goods find (all)")),
        DialogOf<TfrmTreeFind>(QStringLiteral("tree find")),
        DialogOf<TfrmlocateFind>(QStringLiteral("warehouse find")),
        DialogOf<TfrmEditNumber>(QStringLiteral("renumbering")),
        DialogOf<TfrmTotalNumber>(QStringLiteral("renumbering (all)")),
        DialogOf<TfrmCondition>(QStringLiteral("condition")),
        DialogOf<TfrmFormatSetting>(QStringLiteral("format setting")),
        DialogOf<TfrmPageSetup>(QStringLiteral("page set-up")),
        DialogOf<TfrmImportMMFExcel>(QStringLiteral("goods import")),
        DialogOf<TfrmDataSetLocate>(QStringLiteral("find in list")),
        DialogOf<TfrmBillView>(QStringLiteral("bill view")),
        DialogOf<TfrmBillViewEx>(QStringLiteral("bill view (lines)")),
        DialogOf<TfrmCityEx>(QStringLiteral("regions")),
        DialogOf<TfrmDept>(QStringLiteral("departments")),
        DialogOf<TfrmInType>(QStringLiteral("stock-in types")),
        DialogOf<TfrmOutType>(QStringLiteral("stock-out types")),
        DialogOf<TfrmSubject>(QStringLiteral("subjects")),
        DialogOf<TfrmPOS_GiftEdit>(QStringLiteral("points gift editor")),
        DialogOf<TfrmPOS_GiftTakeEdit>(QStringLiteral("points redemption editor")),
        DialogOf<TfrmCKMachine>(QStringLiteral("terminal import")),
        DialogOf<TfrmCKMachineEx>(QStringLiteral("terminal export")),
        // Reached by buttons and keys of other windows.
        DialogOf<TfrmPosReceiveDOS>(QStringLiteral("cashier payment")),
        DialogOf<TfrmPosStock>(QStringLiteral("cashier stock look-up")),
        DialogOf<TfrmPrintBill>(QStringLiteral("cashier reprint")),
        DialogOf<TfrmSalePromotionQuery>(QStringLiteral("cashier promotions")),
        DialogOf<TfrmAegis>(QStringLiteral("cashier screen lock")),
        DialogOf<TfrmAegisCheck>(QStringLiteral("cashier password")),
        DialogOf<TfrmOutListPosFront>(QStringLiteral("cashier bill list")),
        DialogOf<TfrmInput>(QStringLiteral("customer receipt")),
        DialogOf<TfrmCreditLimit>(QStringLiteral("customer credit")),
        DialogOf<TfrmCustFind>(QStringLiteral("customer find")),
        DialogOf<TfrmInReportFind>(QStringLiteral("stock-in report find")),
        DialogOf<TfrmOutReportFind>(QStringLiteral("stock-out report find")),
        DialogOf<TfrmOutPosReportFind>(QStringLiteral("POS report find")),
        DialogOf<TfrmSaleDayReportFind>(QStringLiteral("daily sales find")),
        DialogOf<TfrmPayListFind>(QStringLiteral("payment list find")),
        DialogOf<TfrmPayMonthFind>(QStringLiteral("payables month find")),
        DialogOf<TfrmStockFind>(QStringLiteral("stock list find")),
        DialogOf<TfrmBoxBillSupply>(QStringLiteral("supply packing")),
        DialogOf<TfrmSupplySign>(QStringLiteral("shop signing")),
        DialogOf<TfrmSupplySignStock>(QStringLiteral("warehouse issue")),
        DialogOf<TfrmSupplySignStockSupply>(QStringLiteral("supply box check")),
        DialogOf<TfrmSupplyDiff>(QStringLiteral("signing differences")),
        DialogOf<TfrmSelectData1>(QStringLiteral("source bill choice")),
        DialogOf<TfrmPrePayBill>(QStringLiteral("prepayment")),
        DialogOf<TfrmShowMatImage>(QStringLiteral("goods picture")),
    };
    return dialogs;
}

// What a walk opens: the windows of a registry (the program's unless a test
// gives its own), the program's pickers, and dialogs.
struct WalkScope {
    const WindowRegistry* windows = &ProgramWindows();
    bool pickers = true;
    QList<WalkedDialog> dialogs = WalkedDialogs();
};

// Walks every window with the checks; each check's offenders, named.
class WindowWalkTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddWalkSampleRows();
        // Qt's own buttons speak Chinese, as the program loads them.
        if (m_qtChinese.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&m_qtChinese);
        // The delivered administrator, as a new shop owner logs in.
        MsgRecorder quiet;
        LoginLogic login;
        ASSERT_EQ(login.Confirm(QStringLiteral("系统管理员"), QString()), LoginResult::Succeeded);
        BindProgramPickers();
    }
    void TearDown() override
    {
        LocatePicker() = {};
        DeptPicker() = {};
        SubjectPicker() = {};
        SeriesPicker() = {};
        GoodsPicker() = {};
        BillImportUi::CKMachineDialog = {};
        MatListUi::CKMachineExportDialog = {};
        QCoreApplication::removeTranslator(&m_qtChinese);
        MainWindowTest::TearDown();
    }

    // Runs the walk: every window once, every check on it. The names of the
    // windows walked are kept in walked.
    QList<WalkOffence> walk(const QList<WalkCheck>& checks, const WalkScope& scope = WalkScope())
    {
        QList<WalkOffence> offences;
        // KOVI_WALK_SHOTS names a folder for a picture of each window walked.
        const QString shots = qEnvironmentVariable("KOVI_WALK_SHOTS");
        auto inspect = [&](const QString& name, QWidget* window) {
            walked << name;
            QCoreApplication::processEvents();
            if (!shots.isEmpty()) {
                QString file = name;
                file.replace(QRegularExpression(QStringLiteral("[^\\w]+")), QStringLiteral("_"));
                window->grab().save(QDir(shots).filePath(QStringLiteral("%1_%2.png").arg(walked.size(), 3, 10, QLatin1Char('0')).arg(file)));
            }
            const QString where = QStringLiteral("%1 [%2]").arg(name, QString::fromLatin1(window->metaObject()->className()));
            for (const WalkCheck& c : checks)
                for (const QString& what : c.check(window)) {
                    bool known = false;
                    for (const auto& [cls, part] : c.knownOffenders)
                        known = known || (window->inherits(cls.constData()) && what.contains(part));
                    offences << WalkOffence{c.name, QStringLiteral("%1: %2").arg(where, what), known};
                }
        };

        TWalkingMainForm* f = new TWalkingMainForm(*scope.windows);
        form = f;
        f->inspect = inspect;
        f->show();
        // The user's window: its children come to the front in it.
        QApplication::setActiveWindow(f);
        QCoreApplication::processEvents();

        // Menu entries, as the user chooses them.
        for (const QString& name : scope.windows->Names()) {
            const MainMenuEntry* entry = FindMainMenuEntry(name);
            if (!entry)
                continue;
            MsgRecorder quiet;
            f->current = name;
            // The cashier window opens in a shop only.
            const QString locate = gLogin.CurrentLocateId;
            if (entry->kind == EntryKind::Pos)
                gLogin.CurrentLocateId = QStringLiteral("101");
            f->RunEntry(*entry);
            gLogin.CurrentLocateId = locate;
            inspectChildren(f, name, inspect);
        }
        // Keyed windows, with a key that names nothing yet (the window still opens).
        for (const QString& name : scope.windows->KeyedNames()) {
            MsgRecorder quiet;
            const KeyedBinding* b = scope.windows->FindKeyed(name);
            TFormBase* w = f->OpenKeyedForm(name, {QStringLiteral("0001")});
            if (!w)
                continue;
            if (b->mode == KeyedMode::NewTopLevel) {
                inspect(QStringLiteral("keyed ") + name, w);
                delete w;
            } else {
                inspectChildren(f, QStringLiteral("keyed ") + name, inspect);
            }
        }
        // The pickers, each as its hook opens it.
        const QList<QPair<QString, std::function<void()>>> pickers{
            {QStringLiteral("Locate"), [f] { LocatePicker()(f); }},
            {QStringLiteral("Dept"), [f] { DeptPicker()(f); }},
            {QStringLiteral("Subject"), [f] { SubjectPicker()(f); }},
            {QStringLiteral("Series"), [f] { SeriesPicker()(f); }},
            {QStringLiteral("Goods"), [f] { GoodsPicker()(f, QString(), QString()); }},
        };
        for (const auto& [name, open] : scope.pickers ? pickers : decltype(pickers){}) {
            MsgRecorder quiet;
            const bool shown = whileModal(open, [&](QWidget* w) { inspect(QStringLiteral("picker ") + name, w); });
            EXPECT_TRUE(shown) << "picker " << qPrintable(name) << " opened no window";
        }
        // The dialogs made bare.
        for (const WalkedDialog& d : scope.dialogs) {
            MsgRecorder quiet;
            QPointer<QWidget> w = d.create(f);
            if (auto* child = qobject_cast<TFormBase*>(w.data())) {
                // A business window opens as a maximised child of the main window.
                w->setParent(nullptr);
                child->Create();
                f->MdiArea->addSubWindow(child)->showMaximized();
                inspectChildren(f, QStringLiteral("dialog ") + d.name, inspect);
                continue;
            }
            if (!w->isWindow())
                w->setWindowFlag(Qt::Window);
            w->show();
            inspect(QStringLiteral("dialog ") + d.name, w);
            delete w.data();
        }
        flushDeletes();
        return offences;
    }

    // The offences of a walk, one a line; the known ones apart.
    static QString Report(const QList<WalkOffence>& offences, bool known)
    {
        QStringList lines;
        for (const WalkOffence& o : offences)
            if (o.known == known)
                lines << o.check + QStringLiteral(": ") + o.text;
        return lines.join(QLatin1Char('\n'));
    }

    QStringList walked;

private:
    using Inspect = std::function<void(const QString&, QWidget*)>;
    QTranslator m_qtChinese;

    // The main window shows its modal windows to the walk instead of running them.
    class TWalkingMainForm : public TMainForm {
    public:
        using TMainForm::TMainForm;
        Inspect inspect;
        QString current;

    protected:
        int ShowModal(QWidget* window) override
        {
            QPointer<QWidget> guard(window);
            if (!window->isWindow())
                window->setWindowFlag(Qt::Window);
            window->show();
            inspect(current, window);
            delete guard.data();
            return 0;
        }
        void ShowPosWindow(QWidget* window) override { ShowModal(window); }
    };

    static void inspectChildren(TMainForm* f, const QString& name, const Inspect& inspect)
    {
        for (TFormBase* child : f->ChildForms()) {
            inspect(name, child);
            MsgRecorder quiet;
            f->CloseChildForms(*child->metaObject());
        }
        for (QMdiSubWindow* sub : f->MdiArea->subWindowList()) {
            // Windows that are not business windows (modeless entries).
            if (sub->widget() && !qobject_cast<TFormBase*>(sub->widget()))
                inspect(name, sub->widget());
            delete sub;
        }
        flushDeletes();
    }

    // Runs open, which shows a modal window and waits for it; the window is
    // handed to onShown and then closed. False when none was shown.
    static bool whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& onShown)
    {
        bool shown = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            poll.stop();
            shown = true;
            onShown(modal);
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            else
                modal->close();
        });
        poll.start();
        open();
        poll.stop();
        return shown;
    }
};
