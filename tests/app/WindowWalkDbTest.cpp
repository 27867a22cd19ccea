// Every window the program registers, opened on a fresh account set with a
// row of realistic data per list, is readable on its first look; and the
// walk's checks do find a cut column, an overlapping label, a hidden
// action's shortcut and a number box known only by its control's name.

#include "WindowWalk.h"

#include "WindowRegistry.h"
#include "ZEdit.h"
#include "ZStringGrid.h"
#include "fBase.h"

#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace {

// The checks every window passes.
QList<WalkCheck> WindowWalkChecks()
{
    // The name in front of each check is also the word a report line starts with, as in "readable:
    // actProvider ...", and the tests below look for it.
    return {
        {QStringLiteral("readable"), WindowChecks::ReadableOnFirstOpen, {}},
        {QStringLiteral("shortcuts"), WindowChecks::NoInvisibleShortcuts, {}},
        {QStringLiteral("front"), WindowChecks::ActiveAfterOpening, {}},
        {QStringLiteral("chinese"), WindowChecks::ChineseTexts, {}},
        {QStringLiteral("captions"), WindowChecks::CaptionedButtons, {}},
        {QStringLiteral("typing"), WindowChecks::TypingStartsInAnEditableField, {}},
        {QStringLiteral("refusals"), WindowChecks::NumberBoxesKnownByCaption, {}},
    };
}

} // namespace

// A business window whose list has a column too narrow for anything.
class TfrmWalkNarrowColumn : public TFormBase {
    Q_OBJECT
public:
    // Builds the grid with faults and sound columns side by side, so that one walk shows what is
    // named and what is left alone.
    explicit TfrmWalkNarrowColumn(QWidget* parent = nullptr) : TFormBase(parent)
    {
        setObjectName(QStringLiteral("frmWalkNarrowColumn"));
        grid = new ZGrid(PanelRight);
        grid->setObjectName(QStringLiteral("grdWalk"));
        auto* layout = new QVBoxLayout(PanelRight);
        layout->addWidget(grid);
        // Row 0 carries the titles and row 1 the single line of data; SetCells takes the column
        // first and the row second.
        grid->SetColCount(4);
        grid->SetRowCount(2);
        // "LocateID" is the one English title, put there for the check of Chinese texts; its
        // column is wide enough, so it gives no width offence.
        grid->SetTitles({QStringLiteral("序"), QStringLiteral("供应商全称"), QStringLiteral("条码"),
                         QStringLiteral("LocateID")});
        grid->SetCells(1, 1, QStringLiteral("深圳新潮服饰贸易公司"));
        grid->SetCells(2, 1, QStringLiteral("6901234567892"));
        // A header does not make a section narrower than its minimum, so the minimum is lowered to
        // 10 before the 25 px are set.
        grid->horizontalHeader()->setMinimumSectionSize(10);
        // At 25 px neither the title nor the company name fits, which gives two offences for one
        // column. The barcode column next to it has 200 px and must give none.
        grid->SetColWidth(1, 25);
        grid->SetColWidth(2, 200);
        grid->SetColWidth(3, 200);
    }
    ZGrid* grid;
};

// Fails on an offence not yet known and prints the known ones without failing. It then compares
// the walked names with the registries, since a window that was never opened would have no offence
// either.
TEST_F(WindowWalkTest, EveryRegisteredWindowIsReadableOnFirstOpen)
{
    // One walk runs all the checks on each window; the same list of offences is then reported
    // twice, split by the flag into new and known ones.
    const QList<WalkOffence> offences = walk(WindowWalkChecks());
    const QString unknown = Report(offences, false);
    EXPECT_TRUE(unknown.isEmpty()) << "offenders (check: window [class]: widget):\n" << qPrintable(unknown);
    if (const QString known = Report(offences, true); !known.isEmpty())
        std::printf("Known offenders, mended apart:\n%s\n", qPrintable(known));

    // Every registered window, picker and dialog was walked.
    for (const QString& name : ProgramWindows().Names())
        EXPECT_TRUE(walked.contains(name)) << qPrintable(name);
    // Keyed openings are recorded with a prefix, so a window registered both ways has to have been
    // walked both ways.
    for (const QString& name : ProgramWindows().KeyedNames())
        EXPECT_TRUE(walked.contains(QStringLiteral("keyed ") + name)) << qPrintable(name);
    // The pickers are listed by hand here, unlike the windows and dialogs, so a new picker has to
    // be added to this list to be required.
    for (const char* picker : {"Locate", "Dept", "Subject", "Series", "Goods"})
        EXPECT_TRUE(walked.contains(QStringLiteral("picker ") + QLatin1String(picker))) << picker;
    // The names come from the same list the walk can draw on, so a dialog added there is required
    // here without a change.
    for (const WalkedDialog& d : WalkedDialogs())
        EXPECT_TRUE(walked.contains(QStringLiteral("dialog ") + d.name)) << qPrintable(d.name);
}

// Plants one fault for each kind of offence and looks for its exact report line, together with
// lines that must not appear.
TEST_F(WindowWalkTest, TheChecksNameACutColumnAnOverlappingLabelAHiddenShortcutAndEnglish)
{
    // A registered window with a 25 px column, as a new window joins the walk.
    WindowRegistry windows;
    // The registry is local to the test, so the faulty window does not join the program's own
    // windows.
    windows.Bind(QStringLiteral("actProvider"), Window<TfrmWalkNarrowColumn>());
    // A dialog with two labels drawn over each other and a hidden action that
    // carries a shortcut.
    const WalkedDialog overlapping{QStringLiteral("overlap"), [](QWidget* owner) -> QWidget* {
                                       // The dialog is created on the owner the walk passes in,
                                       // which therefore owns it, and its children are owned by
                                       // the dialog.
                                       auto* d = new QDialog(owner);
                                       d->resize(300, 120);
                                       auto* email = new QLabel(QStringLiteral("E_Mail"), d);
                                       email->setObjectName(QStringLiteral("lblEmail"));
                                       // This label covers x 10 to 90 and y 10 to 28, the next one
                                       // x 40 to 120 and y 14 to 32, so they share an area of 50
                                       // by 14 px.
                                       email->setGeometry(10, 10, 80, 18);
                                       auto* http = new QLabel(QStringLiteral("网址"), d);
                                       http->setObjectName(QStringLiteral("lblHttp"));
                                       http->setGeometry(40, 14, 80, 18);
                                       // The box takes numbers but has no label near it that names
                                       // it, so a refusal could only call it by its object name.
                                       auto* rate = new TZEdit(d);
                                       rate->setObjectName(QStringLiteral("edtRate"));
                                       rate->setZARNEditMask(emReal);
                                       // Placed at y 60, well below both labels, so that it adds
                                       // no overlap of its own.
                                       rate->setGeometry(10, 60, 80, 21);
                                       // The action is attached to the dialog but hidden, so its
                                       // shortcut belongs to something the user cannot see.
                                       auto* hidden = new QAction(QStringLiteral("查询库存"), d);
                                       hidden->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
                                       hidden->setVisible(false);
                                       d->addAction(hidden);
                                       return d;
                                   }};
    // The scope limits this walk to the local registry and the one dialog; the checks are the same
    // as for the real windows.
    const QList<WalkOffence> offences =
        walk(WindowWalkChecks(), WalkScope{&windows, false, {overlapping}});
    const QString report = Report(offences, false);
    // The expected text stops before the width that is needed, because that number depends on the
    // font.
    EXPECT_TRUE(report.contains(QStringLiteral("readable: actProvider [TfrmWalkNarrowColumn]: grdWalk (ZGrid): "
                                               "column \"供应商全称\" is 25 px wide, its caption needs")))
        << qPrintable(report);
    EXPECT_TRUE(report.contains(QStringLiteral("column \"供应商全称\" is 25 px wide, its widest value needs")))
        << qPrintable(report);
    // The wide column must not be named for its caption or for its value.
    EXPECT_FALSE(report.contains(QStringLiteral("\"条码\""))) << qPrintable(report);
    EXPECT_TRUE(report.contains(QStringLiteral("chinese: actProvider [TfrmWalkNarrowColumn]: ")) &&
                report.contains(QStringLiteral("\"LocateID\" is English")))
        << qPrintable(report);
    // The narrow column's title is Chinese, so it is an offence of width only.
    EXPECT_FALSE(report.contains(QStringLiteral("\"供应商全称\" is English"))) << qPrintable(report);
    EXPECT_TRUE(report.contains(QStringLiteral("readable: dialog overlap [QDialog]: lblEmail (QLabel) \"E_Mail\" "
                                               "overlaps lblHttp (QLabel) \"网址\"")))
        << qPrintable(report);
    EXPECT_TRUE(report.contains(QStringLiteral("shortcuts: dialog overlap [QDialog]: action \"查询库存\" is hidden but "
                                               "carries the shortcut Ctrl+H")))
        << qPrintable(report);
    EXPECT_TRUE(report.contains(QStringLiteral("refusals: dialog overlap [QDialog]: edtRate (TZEdit) refuses a typed "
                                               "number under its control's name")))
        << qPrintable(report);
    // Exact, so it also shows that nothing outside the scope was opened and that windows are
    // walked before dialogs.
    EXPECT_EQ(walked, QStringList({QStringLiteral("actProvider"), QStringLiteral("dialog overlap")}));
}

// A child left behind another after opening is named; English words are, and
// sizes, keys and mixed captions are not.
TEST(WindowWalkChecks, ABackChildAndEnglishTexts)
{
    // A bare area is enough here, because the checks are called directly and not through a walk.
    QMdiArea area;
    area.resize(800, 600);
    auto* first = new QWidget;
    first->setWindowTitle(QStringLiteral("门店签收"));
    auto* second = new QWidget;
    second->setWindowTitle(QStringLiteral("配货单"));
    area.addSubWindow(first)->show();
    area.addSubWindow(second)->show();
    area.show();
    QApplication::setActiveWindow(&area);
    // addSubWindow wraps each widget in a sub-window, which is the widget's parent and the object
    // that can be made active. It is set explicitly so that the result does not hang on the order
    // of showing.
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));
    // The offence names the child that is in front by its title, here that of the second window.
    EXPECT_EQ(WindowChecks::ActiveAfterOpening(first),
              QStringList{QStringLiteral("window: not the active child after opening (active: 配货单)")});
    EXPECT_TRUE(WindowChecks::ActiveAfterOpening(second).isEmpty());

    // A field name ending in a digit, such as "ChkSize1", still counts as English, and so do two
    // words with a space.
    for (const char* english : {"Code", "ChkSize1", "LocateID", "Model Name"})
        EXPECT_TRUE(WindowChecks::EnglishText(QString::fromUtf8(english))) << english;
    // "尺码1" shows that a digit after Chinese does no harm, and an empty text is no offence.
    for (const char* read : {"货号", "XL", "XXL", "S", "Ctrl+F 查找", "F2", "38", "E_Mail", "尺码1", ""})
        EXPECT_FALSE(WindowChecks::EnglishText(QString::fromUtf8(read))) << read;
}

#include "WindowWalkDbTest.moc"
