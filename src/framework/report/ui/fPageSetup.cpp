/*
 * Lets the user edit the stored page settings of one report: title, fonts, margins, row heights
 * and orientation. The constructor builds the controls; the first show, or an earlier
 * LoadSettings, fills them through showValues from the saved values and the printer's defaults.
 * While the dialog is open the widgets are the only state, and the two preview labels hold the
 * chosen fonts. The confirm button collects them into a list indexed by the ps constants and
 * writes it, while cancel writes nothing.
 */
#include "fPageSetup.h"

#include "PageSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The stored form of a flag. showValues compares with exactly "Yes", so the spelling and case must
// stay.
QString yesNo(bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); }

// A box with up and down arrows that step its number by one (not below 0).
QWidget* withArrows(QLineEdit* box, QWidget* parent)
{
    // The box must have its object name already, since the arrows are named after it:
    // "edtTopMargin" gives "edtTopMarginUp" and "edtTopMarginDown". Adding the box to the layout
    // makes it a child of w.
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(box);
    for (int step : {1, -1}) {
        auto* b = new QToolButton(w);
        b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setObjectName(box->objectName() + (step > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
        // The box is the context object, so the connection ends with it. Box and step are captured
        // by value because both are gone from scope when a click comes.
        QObject::connect(b, &QToolButton::clicked, box, [box, step] {
            bool ok = false;
            // Text that is not a whole number counts as 0, so an empty box goes to 1 with the up
            // arrow and to 0 with the down arrow.
            const int v = box->text().trimmed().toInt(&ok);
            box->setText(QString::number(std::max(0, (ok ? v : 0) + step)));
        });
        h->addWidget(b);
    }
    return w;
}

} // namespace

TfrmPageSetup::TfrmPageSetup(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("页面设置"));
    auto* layout = new QVBoxLayout(this);

    auto* printerGroup = new QGroupBox(QStringLiteral(" 打印机 "), this);
    auto* ph = new QHBoxLayout(printerGroup);
    cbxPrinter = new QComboBox(printerGroup);
    cbxPrinter->setEditable(false);
    ph->addWidget(cbxPrinter, 1);
    auto* printerSetup = new QPushButton(QStringLiteral("打印机设置"), printerGroup);
    ph->addWidget(printerSetup);
    layout->addWidget(printerGroup);
    connect(printerSetup, &QPushButton::clicked, this, [this] {
        QPrinter printer;
        // Opens the system dialog on the printer now in use; with no name the QPrinter keeps the
        // system default.
        if (const QString n = CurrentPrinter().name; !n.isEmpty())
            printer.setPrinterName(n);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted) {
            // The current printer is set first because fillPrinters selects it in the refilled
            // list.
            SetCurrentPrinter(printer.printerName());
            fillPrinters();
        }
    });

    auto* form = new QFormLayout;
    edtTiTle = new QLineEdit(this);
    form->addRow(QStringLiteral("标题文字"), edtTiTle);
    lblTitle = new QLabel(QStringLiteral("标题字体(预览)"), this);
    auto* titleFont = new QPushButton(QStringLiteral("更改标题字体"), this);
    auto* th = new QHBoxLayout;
    th->addWidget(lblTitle, 1);
    th->addWidget(titleFont);
    form->addRow(th);
    lblContent = new QLabel(QStringLiteral("正文字体(预览)"), this);
    auto* contentFont = new QPushButton(QStringLiteral("更改正文字体"), this);
    auto* ch = new QHBoxLayout;
    ch->addWidget(lblContent, 1);
    ch->addWidget(contentFont);
    form->addRow(ch);
    // Gives the box its object name at once, which withArrows needs below.
    auto box = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    edtTopMargin = box(QStringLiteral("edtTopMargin"));
    edtLeftMargin = box(QStringLiteral("edtLeftMargin"));
    edtRowHeight = box(QStringLiteral("edtRowHeight"));
    edtTitleRowHeight = box(QStringLiteral("edtTitleRowHeight"));
    form->addRow(QStringLiteral("上边距(毫米)"), withArrows(edtTopMargin, this));
    form->addRow(QStringLiteral("左边距(毫米)"), withArrows(edtLeftMargin, this));
    form->addRow(QStringLiteral("表格行高"), withArrows(edtRowHeight, this));
    form->addRow(QStringLiteral("表头行高"), withArrows(edtTitleRowHeight, this));
    layout->addLayout(form);

    auto* orientation = new QGroupBox(QStringLiteral(" 方向 "), this);
    auto* oh = new QHBoxLayout(orientation);
    rbPortrait = new QRadioButton(QStringLiteral("纵向(&V)"), orientation);
    rbLandscape = new QRadioButton(QStringLiteral("横向(&H)"), orientation);
    // Gives the pair a defined state until the values are loaded. Sharing one parent makes the two
    // buttons exclude each other.
    rbPortrait->setChecked(true);
    oh->addWidget(rbPortrait);
    oh->addWidget(rbLandscape);
    layout->addWidget(orientation);
    chkMultRowTitle = new QCheckBox(QStringLiteral("允许打印多行表头"), this);
    layout->addWidget(chkMultRowTitle);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确认"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The preview follows the title while it is typed.
    connect(edtTiTle, &QLineEdit::textChanged, lblTitle, &QLabel::setText);
    // The label's font is the working copy: the dialog starts from it, a cancelled choice leaves
    // it alone, and confirm() reads it back.
    auto pickFont = [this](QLabel* label) {
        bool accepted = false;
        const QFont f = QFontDialog::getFont(&accepted, label->font(), this);
        if (accepted)
            label->setFont(f);
    };
    // Captures by copy, as pickFont is a local of the constructor and would be gone by the time of
    // the click.
    connect(titleFont, &QPushButton::clicked, this, [=] { pickFont(lblTitle); });
    connect(contentFont, &QPushButton::clicked, this, [=] { pickFont(lblContent); });
    // Does not go straight to accept: confirm() closes the dialog itself, and only after writing.
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPageSetup::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Loads once. Showing the dialog again after hiding it, or after a direct LoadSettings, keeps
    // what the boxes hold.
    if (!m_loaded) {
        m_loaded = true;
        // Without a printer the values still show; the message comes once the
        // dialog is on screen, not over an unpainted frame.
        if (InstalledPrinters().isEmpty()) {
            // An empty description stands in for the printer, so the defaults are worked out
            // without one.
            showValues(PrinterDesc{});
            // A zero timer fires when control is back in the event loop, after this show event has
            // returned.
            QTimer::singleShot(0, this, [] { CheckPrinterInstalled(); });
        } else {
            LoadSettings();
        }
    }
}

// Rebuilds the list from the installed printers and selects the current one. With no printer the
// answer is that of CheckPrinterInstalled, and LoadSettings and confirm stop when it is false.
bool TfrmPageSetup::fillPrinters()
{
    cbxPrinter->clear();
    const QList<PrinterDesc> printers = InstalledPrinters();
    for (const PrinterDesc& p : printers)
        cbxPrinter->addItem(p.name);
    if (printers.isEmpty())
        return CheckPrinterInstalled();
    cbxPrinter->setCurrentText(CurrentPrinter().name);
    return true;
}

void TfrmPageSetup::LoadSettings()
{
    // Set before anything else, so a load ahead of the first show is not repeated by showEvent.
    m_loaded = true;
    if (!fillPrinters())
        return;
    showValues(CurrentPrinter());
}

void TfrmPageSetup::showValues(const PrinterDesc& printer)
{
    // The defaults depend on the printer and have the same indexes as the stored values, which
    // lets size() fall back entry by entry.
    const QStringList defaults = PageSetupDialogDefaults(ReportName, printer);
    const QStringList v = ReadPageSettings(ReportName, defaults);
    // Reads a font size as a positive whole number, or takes the default: "12" gives 12, while "",
    // "abc", "0" and "-3" give the default. QFont::setPointSize does not accept a size of 0 or
    // less.
    auto size = [&](int i) {
        bool ok = false;
        const int n = v[i].trimmed().toInt(&ok);
        return ok && n > 0 ? n : defaults[i].toInt();
    };
    edtTiTle->setText(v[psTitleText]);
    // Set directly as well, because textChanged is not sent when the text stays the same: an empty
    // title in a fresh box would leave the placeholder text in the preview.
    lblTitle->setText(v[psTitleText]);
    QFont title(v[psTitleFontName]);
    title.setPointSize(size(psTitleFontSize));
    title.setBold(v[psTitleFontBold] == QLatin1String("Yes"));
    title.setUnderline(v[psTitleFontUnderLine] == QLatin1String("Yes"));
    title.setItalic(v[psTitleFontItalic] == QLatin1String("Yes"));
    lblTitle->setFont(title);
    // The body text has just a family and a size in the settings, so no bold, italic or underline
    // is restored here or saved in confirm().
    QFont content(v[psContentFontName]);
    content.setPointSize(size(psContentFontSize));
    lblContent->setFont(content);
    edtTopMargin->setText(v[psTopMargin]);
    edtLeftMargin->setText(v[psLeftMargin]);
    // Any other value, an empty one included, selects landscape.
    if (v[psPrintorientation] == QLatin1String("poPortrait"))
        rbPortrait->setChecked(true);
    else
        rbLandscape->setChecked(true);
    edtRowHeight->setText(v[psRowHeight]);
    edtTitleRowHeight->setText(v[psRowTitleHeight]);
    chkMultRowTitle->setChecked(v[psMultRowTitle] == QLatin1String("Yes"));
}

// Writes the settings and closes the dialog. When fillPrinters returns false nothing is written
// and the dialog stays open with the user's input.
bool TfrmPageSetup::confirm()
{
    if (!fillPrinters())
        return false;
    // Makes psCount empty strings, so the entries can be assigned by index in any order; an entry
    // not assigned below is passed on empty.
    QStringList v(psCount);
    v[psTitleText] = edtTiTle->text();
    const QFont title = lblTitle->font();
    v[psTitleFontName] = title.family();
    // pointSize() is -1 for a font sized in pixels; size() in showValues then takes the default on
    // the next load.
    v[psTitleFontSize] = QString::number(title.pointSize());
    v[psTitleFontBold] = yesNo(title.bold());
    v[psTitleFontUnderLine] = yesNo(title.underline());
    v[psTitleFontItalic] = yesNo(title.italic());
    v[psContentFontName] = lblContent->font().family();
    v[psContentFontSize] = QString::number(lblContent->font().pointSize());
    v[psTopMargin] = edtTopMargin->text();
    v[psLeftMargin] = edtLeftMargin->text();
    v[psRowHeight] = edtRowHeight->text();
    v[psRowTitleHeight] = edtTitleRowHeight->text();
    v[psMultRowTitle] = yesNo(chkMultRowTitle->isChecked());
    // showValues looks for "poPortrait" exactly, so the two places must change together.
    v[psPrintorientation] = rbPortrait->isChecked() ? QStringLiteral("poPortrait") : QStringLiteral("poLandscape");
    // Page width and height always come from the current printer.
    WritePageSettings(ReportName, v);
    accept();
    return true;
}
