/*
 * Runs the window of a goods bill: a header placed by position, a grid of lines, a footer of
 * totals and people, and the commands on them. The constructor builds and wires the controls, then
 * FormCreate puts them into the state of a new bill. A typed cell goes through ValidateCell, which
 * works out the line's amount and calls RecalcTotals. g_bIsNew, f_bModified and the grid's
 * Modified steer what is asked, cleared or read again. Browsing, copying and pasting carry the
 * whole window through named sections written by SaveBillToFile and read by LoadBillFromFile.
 */
#include "fBaseBill.h"

#include "BaseBillData.h"
#include "BillStates.h"
#include "fBaseList.h"
#include "FormSupport.h"
#include "fRptPreview.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "ListReports.h"
#include "MoneyRead.h"
#include "MsgBox.h"
#include "PickerHooks.h"
#include "PlaceEdit.h"
#include "RecordInputs.h"
#include "RecordNav.h"
#include "ReportPrinting.h"
#include "Rights.h"
#include "SpreadsheetUi.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "StaffPicker.h"
#include "ZFieldText.h"
#include "ZStringGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>

namespace {

// Dynamic property of a control: any value but 0 keeps it out of the printed footer in PrintBill.
const char* kTagProperty = "Tag";

QLabel* placeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w = 64)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, 20);
    return l;
}

// Filled by a picker only: typing is refused, the text stays selectable.
QLineEdit* pickerEdit(QWidget* parent, const QString& name, int x, int y, int w)
{
    QLineEdit* e = PlaceEdit(parent, name, x, y, w);
    e->setReadOnly(true);
    return e;
}

// Turns a screen caption into a printed one: "收货人..." becomes "收货人:", and text without the dots
// comes back unchanged.
QString labelText(QString text)
{
    text.replace(QStringLiteral("..."), QStringLiteral(":"));
    return text;
}

SheetFont sheetFont(const QFont& f, const QColor& colour)
{
    SheetFont s;
    s.name = f.family();
    // Qt gives -1 for a font sized in pixels; such a font is passed on with size 0.
    s.size = f.pointSizeF() > 0 ? f.pointSizeF() : 0;
    s.bold = f.bold();
    s.italic = f.italic();
    s.underline = f.underline();
    // Drops the alpha byte: opaque red 0xFFFF0000 becomes 0xFF0000.
    s.colour = colour.rgb() & 0xFFFFFF;
    return s;
}

} // namespace

TfrmBaseBill::TfrmBaseBill(QWidget* parent) : TfrmBaseGrid(parent)
{
    setObjectName(QStringLiteral("frmBaseBill"));
    // The panel is laid out by position (the print and the export read the
    // positions), so the grid leaves the inherited layout.
    delete PanelRight->layout();
    // With the layout gone nothing moves the controls by itself: resizes of the panel reach
    // eventFilter, which calls layoutPanel.
    PanelRight->installEventFilter(this);
    // The least height leaves the grid 120 pixels between header and footer.
    PanelRight->setMinimumSize(760, m_gridTop + 120 + m_footerHeight);

    QWidget* p = PanelRight;
    lblTitle = placeLabel(p, QStringLiteral("lblTitle"), QStringLiteral("进 货 单"), 300, 4, 200);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setFixedHeight(32);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    titleFont.setUnderline(true);
    lblTitle->setFont(titleFont);
    shpState = new QFrame(p);
    shpState->setObjectName(QStringLiteral("shpState"));
    shpState->setFrameShape(QFrame::Box);
    shpState->setStyleSheet(QStringLiteral("color: red"));
    shpState->setGeometry(640, 4, 80, 30);
    lblState = placeLabel(p, QStringLiteral("lblState"), BillState::Posted, 650, 9, 60);
    lblState->setStyleSheet(QStringLiteral("color: red"));
    lblState->setAlignment(Qt::AlignCenter);

    lblType = placeLabel(p, QStringLiteral("lblType"), QStringLiteral("进货类型..."), 8, 46, 70);
    edtType = pickerEdit(p, QStringLiteral("edtType"), 80, 44, 120);
    lblCode = placeLabel(p, QStringLiteral("lblCode"), QStringLiteral("供 应 商..."), 216, 46, 70);
    edtCode = PlaceEdit(p, QStringLiteral("edtCode"), 288, 44, 90);
    edtNM = PlaceEdit(p, QStringLiteral("edtNM"), 382, 44, 180);
    edtNM->setEnabled(false);
    lblID = placeLabel(p, QStringLiteral("lblID"), QStringLiteral("№:"), 556, 46, 56);
    edtID = PlaceEdit(p, QStringLiteral("edtID"), 616, 44, 130);
    edtID->setToolTip(QStringLiteral("编号为空时,将由系统自动进行编号"));
    lblBillID = placeLabel(p, QStringLiteral("lblBillID"), QStringLiteral("关联单据..."), 8, 76, 70);
    edtBillID = pickerEdit(p, QStringLiteral("edtBillID"), 80, 74, 120);
    lblLoca = placeLabel(p, QStringLiteral("lblLoca"), QStringLiteral("仓    库..."), 216, 76, 70);
    edtLoca = pickerEdit(p, QStringLiteral("edtLoca"), 288, 74, 180);
    lblDate = placeLabel(p, QStringLiteral("lblDate"), QStringLiteral("填发日期"), 556, 76, 56);
    edtDate = new QDateEdit(p);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    edtDate->setCalendarPopup(true);
    edtDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtDate->setGeometry(616, 74, 130, 22);

    grdData->setToolTip(QStringLiteral("在第二列双击或按F2可选择..."));
    grdData->SetColCount(10);
    // The result of ValidateCell decides whether the cursor may leave the cell.
    grdData->OnZarnItemChanged = [this](ZGrid*, bool& canLoseFocus) { canLoseFocus = ValidateCell(); };

    // Below the grid: offsets from the grid's bottom edge.
    auto footer = [this](QWidget* w, int x, int dy, int width, int height) {
        // Just noted here; layoutPanel turns it into a place. With the grid ending at 400, a dy of
        // 30 becomes y 430, whatever the height of the window.
        m_footer << qMakePair(w, QRect(x, dy, width, height));
    };
    lblSumCaption = new QLabel(QStringLiteral("合计"), p);
    lblSumCaption->setObjectName(QStringLiteral("lblSumCaption"));
    footer(lblSumCaption, 8, 6, 40, 20);
    edtTotaBig = new QLineEdit(p);
    edtTotaBig->setObjectName(QStringLiteral("edtTotaBig"));
    edtTotaBig->setReadOnly(true);
    edtTotaBig->setText(QStringLiteral("金额(人民币大写):"));
    footer(edtTotaBig, 50, 4, 430, 22);
    lblQtySum = new QLabel(QStringLiteral("金额合计:"), p);
    lblQtySum->setObjectName(QStringLiteral("lblQtySum"));
    lblQtySum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer(lblQtySum, 490, 6, 100, 20);
    lblSum = new QLabel(QStringLiteral("合计"), p);
    lblSum->setObjectName(QStringLiteral("lblSum"));
    lblSum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer(lblSum, 600, 6, 130, 20);
    lblDes = new QLabel(QStringLiteral("备注"), p);
    lblDes->setObjectName(QStringLiteral("lblDes"));
    // Level with the remark, so the print's line below the remark leaves it out.
    footer(lblDes, 8, 30, 40, 20);
    edtDes = new QPlainTextEdit(p);
    edtDes->setObjectName(QStringLiteral("edtDes"));
    footer(edtDes, 50, 30, 690, 38);

    // Holds the addresses of the member pointers, not their values: the widgets do not exist yet,
    // and the loop below stores them through these addresses.
    struct Person {
        QLabel** label;
        QLineEdit** edit;
        const char* labelName;
        const char* editName;
        const char* caption;
        int x;
    };
    const Person people[] = {
        {&lblTabNM, &edtTabNM, "lblTabNM", "edtTabNM", "制 单...", 8},
        {&lblDeliver, &edtDeliver, "lblDeliver", "edtDeliver", "交货人...", 192},
        {&lblManager, &edtManager, "lblManager", "edtManager", "审  批...", 376},
        {&lblAccept, &edtAccept, "lblAccept", "edtAccept", "收货人...", 560},
    };
    for (const Person& person : people) {
        *person.label = new QLabel(QString::fromUtf8(person.caption), p);
        (*person.label)->setObjectName(QString::fromLatin1(person.labelName));
        footer(*person.label, person.x, 76, 64, 20);
        *person.edit = new QLineEdit(p);
        (*person.edit)->setObjectName(QString::fromLatin1(person.editName));
        (*person.edit)->setReadOnly(true);
        // The print shows the people's captions, not their names.
        (*person.edit)->setProperty(kTagProperty, 1);
        (*person.edit)->installEventFilter(this);
        footer(*person.edit, person.x + 66, 74, 110, 22);
    }
    lblEditDate = new QLabel(QStringLiteral("最后修改:"), p);
    lblEditDate->setObjectName(QStringLiteral("lblEditDate"));
    footer(lblEditDate, 8, 102, 300, 20);
    lblStatusCaption = new QLabel(QStringLiteral("单据状态:"), p);
    lblStatusCaption->setObjectName(QStringLiteral("lblStatusCaption"));
    footer(lblStatusCaption, 560, 102, 64, 20);
    lblBillStatus = new QLabel(p);
    lblBillStatus->setObjectName(QStringLiteral("lblBillStatus"));
    footer(lblBillStatus, 626, 102, 110, 20);

    // A text set by code raises the flag as much as one that is typed, so routines that fill these
    // edits have to reset f_bModified after the last text.
    for (QLineEdit* e : {edtType, edtCode, edtBillID, edtLoca, edtTotaBig, edtTabNM, edtDeliver, edtManager, edtAccept})
        connect(e, &QLineEdit::textChanged, this, [this] { MarkModified(); });

    // Buttons
    setButtonCaption(btnRefresh, QStringLiteral("刷新"));
    btnRefresh->setToolTip(QStringLiteral("清空当前内容，回到上次存盘状态"));
    btnSave->setToolTip(QStringLiteral("保存修改内容"));
    setButtonCaption(btnPageSetup, QStringLiteral("页面设置"));
    btnDelete = addToolButton(QStringLiteral("btnDelete"), QStringLiteral(" 删除"), QStringLiteral("删除明细"));
    btnConfirm = addToolButton(QStringLiteral("btnConfirm"), QStringLiteral(" 入帐"));
    btnConfirm->setEnabled(false);
    btnNowPage = addToolButton(QStringLiteral("btnNowPage"), QStringLiteral(" 当前"), QStringLiteral("Ctrl+Home"));
    btnCopy = addToolButton(QStringLiteral("btnCopy"), QStringLiteral(" 复制"));
    btnPaste = addToolButton(QStringLiteral("btnPaste"), QStringLiteral(" 粘贴"));
    btnExport = addToolButton(QStringLiteral("btnExport"), QStringLiteral(" 导出"));

    PopupMenu1 = new QMenu(this);
    auto add = [this](const QString& text, const QKeySequence& key, const std::function<void()>& slot) {
        return AddPopupItem(PopupMenu1, this, text, key, slot);
    };
    popNew = add(QStringLiteral("新增单据"), QKeySequence(QStringLiteral("Ctrl+N")), [this] { btnNewClick(); });
    popSave = add(QStringLiteral("保存单据"), QKeySequence(QStringLiteral("Ctrl+W")), [this] { btnSaveClick(); });
    popRefresh = add(QStringLiteral("刷新数据"), QKeySequence(Qt::Key_F5), [this] { btnRefreshClick(); });
    popDelete = add(QStringLiteral("删除一行明细"), QKeySequence(QStringLiteral("Ctrl+D")), [this] { btnDeleteClick(); });
    popConfirm = add(QStringLiteral("审核入帐"), QKeySequence(Qt::Key_F4), [this] { btnConfirmClick(); });
    popConfirm->setEnabled(false);
    PopupMenu1->addSeparator();
    // The keys stand in the text because the shortcuts sit on separate actions below. The same key
    // on two actions would be ambiguous to Qt, and neither would run.
    popFirst = add(QStringLiteral("首页(Ctrl+左光标键)"), {}, [this] { GotoBill(QStringLiteral("FIRST")); });
    popPrior = add(QStringLiteral("上页(Ctrl+上光标键)"), {}, [this] { GotoBill(QStringLiteral("PRIOR")); });
    popNext = add(QStringLiteral("下页(Ctrl+下光标键)"), {}, [this] { GotoBill(QStringLiteral("NEXT")); });
    popLast = add(QStringLiteral("尾页(Ctrl+右光标键)"), {}, [this] { GotoBill(QStringLiteral("LAST")); });
    popNowPage = add(QStringLiteral("当前页  (Ctrl+Home)"), {}, [this] { btnNowPageClick(); });
    PopupMenu1->addSeparator();
    popCopy = add(QStringLiteral("复制单据"), QKeySequence(QStringLiteral("Ctrl+Alt+C")), [this] { btnCopyClick(); });
    popPaste = add(QStringLiteral("粘贴单据"), QKeySequence(QStringLiteral("Ctrl+Alt+V")), [this] { btnPasteClick(); });
    popCopyRow = add(QStringLiteral("复制行"), QKeySequence(Qt::Key_F11), [this] { CopyRow(); });
    popPasteRow = add(QStringLiteral("粘贴行"), QKeySequence(Qt::Key_F12), [this] { PasteRow(); });
    popUndoPaste = add(QStringLiteral("撤消粘贴"), QKeySequence(QStringLiteral("Ctrl+F12")), [this] { UndoPasteRow(); });
    PopupMenu1->addSeparator();
    popPrint = add(QStringLiteral("打印"), QKeySequence(QStringLiteral("Ctrl+P")), [this] { btnPrintClick(); });
    popPageSetup = add(QStringLiteral("页面设置"), QKeySequence(QStringLiteral("Ctrl+O")), [this] { btnPageSetupClick(); });
    popExport = add(QStringLiteral("导出到Excel"), QKeySequence(Qt::Key_F8), [this] { popExportClick(); });
    popExit = add(QStringLiteral("返回"), QKeySequence(QStringLiteral("Ctrl+Q")), [this] { close(); });
    // The find command has no work in the base: kept out of the menu.
    popLocate = AddPopupItem(nullptr, this, QStringLiteral("查找"), {}, [] {});
    AttachPopup(PopupMenu1, PanelRight);
    AttachPopup(PopupMenu1, grdData);
    // Keys that browse and pick, wherever the focus is in the window.
    AddPopupItem(nullptr, this, QString(), QKeySequence(QStringLiteral("Ctrl+Left")), [this] { GotoBill(QStringLiteral("FIRST")); });
    AddPopupItem(nullptr, this, QString(), QKeySequence(QStringLiteral("Ctrl+Right")), [this] { GotoBill(QStringLiteral("LAST")); });
    AddPopupItem(nullptr, this, QString(), QKeySequence(QStringLiteral("Ctrl+Up")), [this] { GotoBill(QStringLiteral("PRIOR")); });
    AddPopupItem(nullptr, this, QString(), QKeySequence(QStringLiteral("Ctrl+Down")), [this] { GotoBill(QStringLiteral("NEXT")); });
    // Tested before the call, as btnNowPageClick commits the edited cell before it looks for a
    // snapshot.
    AddPopupItem(nullptr, this, QString(), QKeySequence(QStringLiteral("Ctrl+Home")), [this] {
        if (f_bHasSnapshot)
            btnNowPageClick();
    });
    AddPopupItem(nullptr, this, QString(), QKeySequence(Qt::Key_F2), [this] { LookupHeaderField(); });
    btnLocate->hide();

    connect(btnNew, &QToolButton::clicked, this, [this] { btnNewClick(); });
    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnRefresh, &QToolButton::clicked, this, [this] { btnRefreshClick(); });
    connect(btnDelete, &QToolButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnConfirm, &QToolButton::clicked, this, [this] { btnConfirmClick(); });
    connect(btnFirst, &QToolButton::clicked, this, [this] { GotoBill(QStringLiteral("FIRST")); });
    connect(btnPreview, &QToolButton::clicked, this, [this] { GotoBill(QStringLiteral("PRIOR")); });
    connect(btnNext, &QToolButton::clicked, this, [this] { GotoBill(QStringLiteral("NEXT")); });
    connect(btnLast, &QToolButton::clicked, this, [this] { GotoBill(QStringLiteral("LAST")); });
    connect(btnNowPage, &QToolButton::clicked, this, [this] { btnNowPageClick(); });
    connect(btnCopy, &QToolButton::clicked, this, [this] { btnCopyClick(); });
    connect(btnPaste, &QToolButton::clicked, this, [this] { btnPasteClick(); });
    connect(btnPrint, &QToolButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnPageSetup, &QToolButton::clicked, this, [this] { btnPageSetupClick(); });
    connect(btnExport, &QToolButton::clicked, this, [this] { btnExportClick(); });

    resize(1000, 600);
}

void TfrmBaseBill::FormCreate()
{
    TfrmBaseGrid::FormCreate();
    gDialog.DataSavedFlag = 0;
    edtID->clear();
    g_bIsNew = true;
    f_bBillRed = false;
    const QDate today = QDate::currentDate();
    edtDate->setDate(today);
    edtTabNM->setText(gLogin.CurrentUserName);
    lblEditDate->setText(gLogin.CurrentUserName + QLatin1Char(' ')
                         + today.toString(gSettings.DateFormatStr.isEmpty() ? QStringLiteral("yyyy-MM-dd")
                                                                            : QtDateFormat(gSettings.DateFormatStr)));
    lblBillStatus->setText(QStringLiteral("新单"));
    lblSum->setText(QStringLiteral("0.00"));
    lblQtySum->setText(QStringLiteral("0"));
    edtCode->setText(QStringLiteral("000"));
    ShowPosted(false);
    // Has to follow ShowPosted(false), which enables posting together with saving and deleting; a
    // bill that was never saved must not offer it.
    btnConfirm->setEnabled(false);
    popConfirm->setEnabled(false);
    // Comes last because filling edtTabNM and edtCode above raises the flag.
    f_bModified = false;
}

// ---- layout

bool TfrmBaseBill::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is not swallowed: it goes on to the base below.
    if (watched == PanelRight && event->type() == QEvent::Resize)
        layoutPanel();
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == edtTabNM || watched == edtDeliver || watched == edtManager || watched == edtAccept)) {
        // LookupHeaderField works on the widget that has the focus, so the clicked edit must take
        // it first.
        static_cast<QWidget*>(watched)->setFocus();
        LookupHeaderField();
        return true;
    }
    return TfrmBaseGrid::eventFilter(watched, event);
}

void TfrmBaseBill::layoutPanel()
{
    const int w = PanelRight->width(), h = PanelRight->height();
    // With m_gridTop 100, a footer of 130 and a panel 600 high, the grid runs from 100 to 470. In
    // a panel 200 high it still keeps 60 pixels, to 160, and the footer runs past the lower edge.
    const int gridBottom = std::max(m_gridTop + 60, h - m_footerHeight);
    grdData->setGeometry(8, m_gridTop, std::max(100, w - 16), gridBottom - m_gridTop);
    for (const auto& [widget, r] : m_footer)
        widget->setGeometry(r.x(), gridBottom + r.y(), r.width(), r.height());
}

void TfrmBaseBill::SetBillLayout(int gridTop, int footerHeight, int minWidth)
{
    m_gridTop = gridTop;
    m_footerHeight = footerHeight;
    PanelRight->setMinimumSize(minWidth, m_gridTop + 120 + m_footerHeight);
    // Called directly because new measures alone need not change the panel's size, and then no
    // resize event would come.
    layoutPanel();
}

void TfrmBaseBill::PlaceInFooter(QWidget* w, const QRect& place)
{
    // A known widget gets its entry changed rather than a second one; with two entries both would
    // be applied on every layout and the later would win.
    for (auto& entry : m_footer)
        if (entry.first == w) {
            entry.second = place;
            layoutPanel();
            return;
        }
    m_footer << qMakePair(w, place);
    layoutPanel();
}

QList<QWidget*> TfrmBaseBill::panelControls() const
{
    // Direct children only: the line edit that Qt keeps inside edtDate would otherwise be saved,
    // coloured and printed as a field of its own.
    return PanelRight->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// ---- flags and state

void TfrmBaseBill::ApplyRedLook()
{
    grdData->SetZARNRedBill(f_bBillRed);
    for (QWidget* w : panelControls())
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Works on a copy of the edit's own palette, so its other colours stay as they are.
            QPalette pal = e->palette();
            pal.setColor(QPalette::Text, f_bBillRed ? QColor(Qt::red) : QColor(Qt::black));
            e->setPalette(pal);
        }
}

// Disabling the panel locks the grid and the edits in one step. PanelRight->isEnabled() then also
// serves as the test for "may be edited" in ValidateCell, LookupHeaderField, btnSaveClick and
// btnPasteClick, so the two meanings must stay together.
void TfrmBaseBill::ShowPosted(bool posted)
{
    for (QToolButton* b : {btnConfirm, btnSave, btnDelete})
        b->setEnabled(!posted);
    for (QAction* a : {popConfirm, popSave, popDelete})
        a->setEnabled(!posted);
    PanelRight->setEnabled(!posted);
    shpState->setVisible(posted);
    lblState->setVisible(posted);
}

void TfrmBaseBill::CommitGridCell()
{
    // Only a cell being edited has anything to commit.
    QWidget* f = QApplication::focusWidget();
    if (!f || (f != grdData && !grdData->isAncestorOf(f)))
        return;
    // The grid gets the Tab a user would press to leave the cell. sendEvent returns after it has
    // been handled, so callers can read the cells right away, and it does not take over the event,
    // which may therefore live on the stack.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(grdData, &tab);
}

// ---- hooks

void TfrmBaseBill::ClearBill()
{
    // Empties the lines and both change flags; the header edits keep their texts, and a caller
    // that wants them reset does so itself.
    grdData->ClearRows();
    grdData->SetRowCount(9);
    f_bModified = false;
    grdData->Modified = false;
}

void TfrmBaseBill::RecalcTotals()
{
    lblQtySum->setText(grdData->SumColumn(5).toPlainString());
    const Money amount = grdData->SumColumn(7);
    // A zero sum is shown as blank just when the first line has no amount either. Lines of 50.00
    // and -50.00 also add up to zero, but the first cell is filled, so 0.00 is shown.
    if (amount.isZero() && grdData->Cells(7, grdData->FixedRows()).trimmed().isEmpty()) {
        lblSum->clear();
        edtTotaBig->setText(QStringLiteral("金额(人民币大写):"));
    } else {
        lblSum->setText(amount.toString(2));
        // Spelled out from the label's text, so the words match the rounded figure on screen.
        edtTotaBig->setText(QStringLiteral("金额(人民币大写):") + AmountToChinese(lblSum->text()));
    }
}

// Checks the goods code of a line and fills name, model, unit, quantity and price from it; false
// keeps the cursor in the cell. An empty code passes, which is the user's way out of a code that
// is not found.
bool TfrmBaseBill::validateGoodsCode(int row)
{
    QString code = grdData->Cells(1, row).trimmed();
    if (code.isEmpty())
        return true;
    // Kept from before the name cell is rewritten: it tells at the end whether the line now holds
    // other goods.
    const QString oldName = grdData->Cells(2, row);
    // With this option the cell may hold something other than a code. If the lookup does not give
    // the name already in the line, the text is searched for.
    if (gSettings.OptAllowName && ReadBillGoodsFields(code).name != oldName) {
        QString found = code;
        // The search may rewrite found. With several hits the picker decides, if one is set, and
        // its first value is taken; with no hit found goes back to the typed text.
        const int n = FindBillGoodsCode(found);
        if (n >= 2) {
            const QStringList picked = GoodsPicker() ? GoodsPicker()(this, code, QString()) : QStringList();
            if (!picked.isEmpty())
                found = picked.first();
        } else if (n < 1) {
            found = code;
        }
        code = found;
        grdData->SetCells(1, row, code);
    }
    if (!gSettings.OptAllowNotMMF)
        grdData->SetCells(2, row, QString());
    const BillGoodsFields goods = ReadBillGoodsFields(code);
    // Where unlisted goods are allowed, an unknown code leaves the typed name, model and unit
    // alone. Otherwise the cells are overwritten in either case, and a name left empty by that
    // leads to the refusal below.
    if (goods.found || !gSettings.OptAllowNotMMF) {
        // With OptUsedModel a model already in the line outranks the one of the goods; an empty
        // one is filled all the same.
        const bool modelKept = gSettings.OptUsedModel && !grdData->Cells(3, row).trimmed().isEmpty();
        grdData->SetCells(2, row, goods.name);
        if (!modelKept)
            grdData->SetCells(3, row, goods.model);
        grdData->SetCells(4, row, goods.unit);
    }
    if (!gSettings.OptAllowNotMMF && grdData->Cells(2, row).trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("无此") + gSettings.GoodsLabel + QStringLiteral(",请重新录入!") + QStringLiteral("\r\r")
                   + gSettings.GoodsLabel + QStringLiteral("编号为空可跳离单元格"));
        return false;
    }
    const QString qty = grdData->Cells(5, row).trimmed();
    // A quantity that is empty, unreadable or zero becomes 1, so that ValidateCell has something
    // to multiply.
    if (ReadMoneyText(qty).value_or(Money()).isZero())
        grdData->SetCells(5, row, QStringLiteral("1"));
    // Other goods make the old price void. This must come before the cost price below, which fills
    // just an empty cell.
    if (grdData->Cells(2, row) != oldName)
        grdData->SetCells(6, row, QString());
    if (gSettings.OptUseCost && grdData->Cells(6, row).trimmed().isEmpty())
        grdData->SetCells(6, row, goods.costPrice.toPlainString());
    return true;
}

// Names a cell for messages: grid row 3 under one title row gives "第3行" plus the text of the
// column's title cell, or title when that is empty or there is no title row.
QString TfrmBaseBill::cellLabel(int col, int row, const QString& title) const
{
    const QString shown = grdData->FixedRows() > 0 ? grdData->Cells(col, 0).trimmed() : QString();
    return QStringLiteral("第%1行").arg(row - grdData->FixedRows() + 1) + (shown.isEmpty() ? title : shown);
}

// Judges the cell under the cursor; true lets the cursor go. Columns 1, 5 and 6 go on to the
// product of quantity and price, as each of them can change it; the text columns return at once.
bool TfrmBaseBill::ValidateCell()
{
    // A locked bill is not checked, so no message can come up over cells nobody can change.
    if (!PanelRight->isEnabled())
        return true;
    const int col = grdData->Col(), row = grdData->Row();
    if (row < grdData->FixedRows() || col < 0)
        return true;
    switch (col) {
    case 1:
        if (!validateGoodsCode(row))
            return false;
        break;
    case 5: {
        const QString qty = grdData->Cells(5, row).trimmed();
        if (qty.isEmpty())
            return true;
        const std::optional<Money> typed = TypedAmount(qty, cellLabel(5, row, QStringLiteral("数量")));
        if (!typed)
            return false;
        if (typed->isZero()) {
            ShowMsgBox(QStringLiteral("数量不能为零!"));
            return false;
        }
        break;
    }
    case 6: {
        const QString price = grdData->Cells(6, row).trimmed();
        if (price.isEmpty())
            return true;
        if (!TypedAmount(price, cellLabel(6, row, QStringLiteral("单价"))))
            return false;
        break;
    }
    case 2: case 3: case 4: case 8: case 9:
        return true;
    default:
        return false;
    }
    // The other cell of the pair was read when it was typed, or is empty.
    const Money qty = ReadMoneyText(grdData->Cells(5, row)).value_or(Money());
    const Money price = ReadMoneyText(grdData->Cells(6, row)).value_or(Money());
    // None means the product does not fit Money; it is refused here before anything is written to
    // the amount cell.
    const std::optional<Money> amount = CheckedProduct(qty, price);
    if (!amount) {
        ShowMsgBox(QStringLiteral("金额超出数值范围，请重输!"), MB_OK | MB_ICONWARNING);
        return false;
    }
    // A price of zero is shown as an empty cell, the same as no price.
    if (price.isZero())
        grdData->SetCells(6, row, QString());
    // Quantity 3 at 2.50 gives "7.50"; a zero amount leaves the cell empty, which RecalcTotals
    // relies on to tell a bill without amounts.
    grdData->SetCells(7, row, amount->isZero() ? QString() : amount->toString(2));
    // Has to follow the amount, as the totals are added up from the cells.
    RecalcTotals();
    return true;
}

void TfrmBaseBill::LookupHeaderField()
{
    // F2 can arrive with the focus anywhere in the window, so anything but the four people edits
    // is ignored.
    QWidget* f = focusWidget();
    auto* edit = qobject_cast<QLineEdit*>(f);
    if (!edit || !(edit == edtAccept || edit == edtManager || edit == edtDeliver || edit == edtTabNM))
        return;
    if (!PanelRight->isEnabled())
        return;
    // A cancelled pick is empty and leaves the old name standing.
    if (const QString picked = PickStaffName(this); !picked.isEmpty())
        edit->setText(picked);
}

void TfrmBaseBill::GotoBill(const QString& where)
{
    // Commits first, so that a value still being typed is part of the snapshot.
    CommitGridCell();
    BrowseHooks hooks;
    hooks.beforeMove = [this] {
        // Just the first move stores the window. Browsing on must not overwrite it, since
        // btnNowPageClick returns to the bill where the browsing began.
        if (!f_bHasSnapshot)
            SaveBillToFile(objectName());
    };
    hooks.enableBack = [this](bool on) {
        btnFirst->setEnabled(on), popFirst->setEnabled(on), btnPreview->setEnabled(on), popPrior->setEnabled(on);
    };
    hooks.enableForward = [this](bool on) {
        btnNext->setEnabled(on), popNext->setEnabled(on), btnLast->setEnabled(on), popLast->setEnabled(on);
    };
    const QString target = BrowseStep(f_sTbl, f_sIndexFieldName, where, ShownBillNo(), g_bIsNew, NavFilter(), hooks);
    // An empty target means there is no bill to go to: the window stays as it is.
    if (!target.trimmed().isEmpty())
        LoadBill(target);
}

QString TfrmBaseBill::ShownBillNo() const
{
    return edtID->text();
}

// ---- commands

bool TfrmBaseBill::btnNewClick()
{
    if (!CheckButtonRight(QStringLiteral("新单")))
        return false;
    // Either change is worth the question: a changed header alone is lost too.
    if (f_bModified || grdData->Modified) {
        // Cancel keeps the bill on screen and returns false, No drops the changes, Yes calls the
        // save first.
        const int answer = ShowMsgBox(QStringLiteral("%1已被修改,是否保存？").arg(QStringLiteral("进货单")),
                                      MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDYES)
            btnSaveClick();
    }
    PanelRight->setEnabled(true);
    ClearBill();
    g_bIsNew = true;
    edtID->setEnabled(true);
    grdData->Modified = false;
    ShowPosted(false);
    // ShowPosted(false) has just enabled posting; the empty bill takes it back.
    btnConfirm->setEnabled(false);
    popConfirm->setEnabled(false);
    btnNew->setEnabled(true);
    popNew->setEnabled(true);
    edtCode->setText(QStringLiteral("000"));
    edtTotaBig->clear();
    lblSum->setText(QStringLiteral("0.00"));
    lblQtySum->setText(QStringLiteral("0"));
    if (edtBillID->isEnabled() && edtBillID->isVisible())
        edtBillID->setFocus();
    // Cleared again at the end, because the texts set on edtCode and edtTotaBig above raise it.
    f_bModified = false;
    return true;
}

void TfrmBaseBill::btnSaveClick()
{
    // The base stores nothing itself: it finishes the cell being edited and leaves a mark in
    // gDialog. The cell of a locked bill is left alone.
    if (PanelRight->isEnabled())
        CommitGridCell();
    gDialog.DialogConfirmed = 1;
}

void TfrmBaseBill::btnRefreshClick()
{
    // A new bill has no stored state to go back to, so its lines are emptied; a saved one is read
    // again by its number.
    if (g_bIsNew)
        ClearBill();
    else
        LoadBill(edtID->text());
    f_bModified = false;
    grdData->Modified = false;
}

void TfrmBaseBill::btnConfirmClick()
{
    // No posting takes place here: the base just sets the two marks in gDialog.
    gDialog.DialogConfirmed = 1;
    gDialog.DataSavedFlag = 1;
}

void TfrmBaseBill::btnDeleteClick()
{
    if (!CheckButtonRight(btnDelete))
        return;
    const int row = grdData->Row();
    const int fixedRows = grdData->FixedRows();
    // Keeps the title row, and a cursor outside the lines, away from RemoveRows.
    if (row < fixedRows || row >= grdData->RowCount())
        return;
    // A single line that is still blank counts as an empty bill: there is nothing to remove.
    if (grdData->RowCount() - fixedRows == 1 && grdData->Cells(grdData->FixedCols(), row).trimmed().isEmpty())
        return;
    grdData->RemoveRows(row, 1);
    // The removed line leaves the totals and counts as a change of the lines.
    grdData->Modified = true;
    RecalcTotals();
}

void TfrmBaseBill::btnNowPageClick()
{
    CommitGridCell();
    if (!f_bHasSnapshot)
        return;
    LoadBillFromFile(objectName());
    // The snapshot is used up: the next move in GotoBill stores the window afresh.
    f_bHasSnapshot = false;
}

void TfrmBaseBill::btnCopyClick()
{
    // Without this the copy would hold the cell's value from before the edit.
    CommitGridCell();
    btnPaste->setEnabled(true);
    popPaste->setEnabled(true);
    SaveBillToFile(CopySection());
}

void TfrmBaseBill::btnPasteClick()
{
    // A paste can change a saved bill or fill a new one, so it names both rights.
    if (!CheckAnyButtonRight(*this, {QStringLiteral("修改"), QStringLiteral("新单")}))
        return;
    if (!PasteConfirmed(CopySection(), PanelRight->isEnabled(), QStringLiteral("单据")))
        return;
    // LoadBillFromFile alone would put the copied bill's number and new flag into the window; that
    // is why it runs inside PasteKeepingNumber, with edtID and g_bIsNew handed over.
    PasteKeepingNumber(edtID, g_bIsNew, [this] { LoadBillFromFile(CopySection()); });
    // Set after the load, which takes the flag from the section: pasted content is unsaved even if
    // the copied bill was not.
    f_bModified = true;
    edtID->setEnabled(true);
}

QStringList TfrmBaseBill::currentRowCells() const
{
    QStringList values;
    // Starts at column 1, as column 0 holds the line number; the value of column c therefore
    // stands at c - 1, and setCurrentRowCells counts the same way.
    for (int c = 1; c < grdData->ColCount(); ++c)
        values << grdData->Cells(c, grdData->Row());
    return values;
}

void TfrmBaseBill::setCurrentRowCells(const QStringList& values)
{
    const int row = grdData->Row();
    if (row < grdData->FixedRows() || row >= grdData->RowCount())
        return;
    // value() gives an empty text past the end of the list, so a section with fewer cells blanks
    // the rest of the row.
    for (int c = 1; c < grdData->ColCount(); ++c)
        grdData->SetCells(c, row, values.value(c - 1));
}

void TfrmBaseBill::CopyRow()
{
    if (grdData->Row() < grdData->FixedRows())
        return;
    WriteLineSection(QStringLiteral("复制行"), currentRowCells());
}

void TfrmBaseBill::PasteRow()
{
    if (grdData->Row() < grdData->FixedRows())
        return;
    // The row's present cells go into the undo section before they are overwritten; the other way
    // round the undo would bring back the pasted line.
    WriteLineSection(QStringLiteral("复制行撤消"), currentRowCells());
    setCurrentRowCells(ReadLineSection(QStringLiteral("复制行"), grdData->ColCount()));
}

void TfrmBaseBill::UndoPasteRow()
{
    // The section holds the cells but not their row: they go into the row the cursor is on now.
    setCurrentRowCells(ReadLineSection(QStringLiteral("复制行撤消"), grdData->ColCount()));
}

// ---- bill file

void TfrmBaseBill::SaveBillToFile(const QString& section)
{
    BillFileSnapshot bill;
    bill.controls = InputValues(panelControls());
    // The bill's own date and remark travel with it.
    bill.controls << qMakePair(edtDate->objectName(), edtDate->date().toString(Qt::ISODate));
    bill.controls << qMakePair(edtDes->objectName(), edtDes->toPlainText());
    bill.isNew = g_bIsNew;
    bill.modified = f_bModified;
    bill.gridModified = grdData->Modified;
    bill.billRed = f_bBillRed;
    bill.rowCount = grdData->RowCount();
    bill.colCount = grdData->ColCount();
    // Starts at row 0: the title row is stored with the lines, so the captions come back too.
    for (int r = 0; r < bill.rowCount; ++r) {
        QStringList line;
        for (int c = 0; c < bill.colCount; ++c)
            line << grdData->Cells(c, r);
        bill.cells << line;
    }
    WriteBillSection(section, bill);
    // A section of any other name, such as a copy, is no place to return to and leaves the
    // browsing state alone.
    if (section == objectName())
        f_bHasSnapshot = true;
}

void TfrmBaseBill::LoadBillFromFile(const QString& section)
{
    // The section is read by control name, so a control without one cannot be asked for.
    QStringList names;
    const QList<QWidget*> controls = panelControls();
    for (QWidget* w : controls)
        if (!w->objectName().isEmpty())
            names << w->objectName();
    const BillFileSnapshot bill = ReadBillSection(section, names);
    QHash<QString, QString> values;
    for (const auto& [name, value] : bill.controls)
        values.insert(name, value);
    // Tells a missing value from an empty one: an empty remark is written back, while a missing
    // one leaves edtDes as it is.
    auto stored = [&values](const QString& name) -> std::optional<QString> {
        const auto it = values.constFind(name);
        if (it == values.constEnd())
            return std::nullopt;
        return *it;
    };
    SetInputValues(controls, stored);
    // The bill's own date and remark come back with it.
    if (const std::optional<QString> date = stored(edtDate->objectName())) {
        const QDate d = QDate::fromString(*date, Qt::ISODate);
        if (d.isValid())
            edtDate->setDate(d);
    }
    if (const std::optional<QString> des = stored(edtDes->objectName()))
        edtDes->setPlainText(*des);
    g_bIsNew = bill.isNew;
    // The number can be typed just while the bill is new.
    edtID->setEnabled(g_bIsNew);
    f_bModified = bill.modified;
    grdData->Modified = bill.gridModified;
    f_bBillRed = bill.billRed;
    // The flag alone changes no colour, so the look is set again for the loaded bill.
    ApplyRedLook();
    // A section without sizes leaves the present lines in place. The sizes are set before the
    // cells, so that each cell has its place when it is filled.
    if (bill.rowCount > 0 && bill.colCount > 0) {
        grdData->SetRowCount(bill.rowCount);
        grdData->SetColCount(bill.colCount);
        for (int r = 0; r < bill.rowCount; ++r)
            for (int c = 0; c < bill.colCount; ++c)
                grdData->SetCells(c, r, bill.cell(r, c));
    }
    // A copy counts as a new bill. The status is replaced before it is read below, otherwise
    // pasting over the status of a posted bill would lock the window.
    if (section.startsWith(QStringLiteral("复制")))
        lblBillStatus->setText(QStringLiteral("新单"));
    const QString status = lblBillStatus->text().trimmed();
    // Audited bills are locked like posted ones.
    ShowPosted(status == BillState::Audited || status == BillState::Posted);
    // Texts set above raised the flag; the section's value holds.
    f_bModified = bill.modified;
}

int TfrmBaseBill::FindProviderCode(QString& text)
{
    // The leading :: picks the free function; without it the method would call itself for ever.
    return ::FindProviderCode(text);
}

// ---- printing and export

bool TfrmBaseBill::mayOutput(QToolButton* button, const QString& emptyRefusal)
{
    if (!CheckButtonRight(button))
        return false;
    // Judged by the first line's code in the row under the title row; the right is tested before,
    // so a user without it learns nothing about the bill.
    if (grdData->Cells(1, 1).trimmed().isEmpty()) {
        ShowMsgBox(emptyRefusal);
        return false;
    }
    return true;
}

void TfrmBaseBill::btnPrintClick()
{
    // False asks for the preview rather than the printer.
    if (mayOutput(btnPrint, QStringLiteral("单据内容为空,不能打印!")))
        PrintBill(false);
}

void TfrmBaseBill::btnPageSetupClick()
{
    RunPageSetup(*this, lblTitle->text());
}

void TfrmBaseBill::btnExportClick()
{
    if (mayOutput(btnExport, QStringLiteral("单据内容为空,不能导出到Excel!")))
        ExportToExcel(grdData);
}

void TfrmBaseBill::popExportClick()
{
    if (!CheckButtonRight(btnExport))
        return;
    ExportToExcel(grdData);
}

bool TfrmBaseBill::PrintBill(bool direct)
{
    // Each way out below restores the cursor before a preview or printer takes over; a new return
    // in between must do the same.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmBillRpt rpt;
    // The print counts the grid's columns as the grid does (the number column
    // is column 0, a line is printed when column 1 is filled): the lines are
    // copied with every column, the title row giving the captions.
    QStandardItemModel lines(std::max(0, grdData->RowCount() - 1), grdData->ColCount());
    RptGridSource source;
    source.model = &lines;
    QList<int> numeric;
    for (int c = 0; c < grdData->ColCount(); ++c) {
        if (grdData->IsNumericCol(c))
            numeric << c;
        source.columnWidths << grdData->ColWidth(c);
        source.captions << grdData->Cells(c, 0);
        // Row 0 has gone into the captions, so grid row 1 becomes model row 0. The model owns the
        // items and frees them with itself.
        for (int r = 1; r < grdData->RowCount(); ++r)
            lines.setItem(r - 1, c, new QStandardItem(grdData->Cells(c, r)));
    }
    rpt.SetNumericCols(numeric);
    rpt.ReportName = lblTitle->text();
    if (!rpt.PrepareFromGrid(source)) {
        QApplication::restoreOverrideCursor();
        return false;
    }
    const int gridTop = grdData->y();
    for (QWidget* w : panelControls()) {
        // The header is whatever stands above the grid. The title is left out because it already
        // is the report's name. isHidden() asks whether the control itself was hidden; isVisible()
        // would be false for all of them while the window is not shown.
        if (w == lblTitle || w == lblState || w->isHidden() || w->y() >= gridTop)
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            QString caption = labelText(l->text());
            // "关联单据..." has become "关联单据:" by now and stays; "填发日期" has no colon and gets one.
            if (!caption.contains(QLatin1Char(':')))
                caption += QLatin1Char(':');
            rpt.AddHeaderLabel(caption, w->y(), w->x(), w->height(), w->width());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            rpt.AddHeaderLabel(e->text(), w->y(), w->x() + 10, w->height(), w->width());
        } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
            rpt.AddHeaderLabel(d->text(), w->y(), w->x() + 10, w->height(), w->width());
        }
    }
    // The amount in words gets its own edit's width: the total's narrow width
    // would wrap it into the remark's line.
    rpt.AddSumLabel(edtTotaBig->text(), edtTotaBig->x(), edtTotaBig->width());
    // Placed from the report's right edge, not from the window: a label 130 wide gives rightEdge()
    // - 75.
    rpt.AddSumLabel(lblSum->text(), rpt.rightEdge() - lblSum->width() / 2 - 10, lblSum->width());
    rpt.AddRemarkLabel(edtDes->toPlainText(), edtDes->x(), edtDes->width());
    for (QWidget* w : panelControls()) {
        // Takes what lies between the tops of the remark and the status. With the constructor's
        // places the people's captions at 76 are in, while lblEditDate at 102 is level with
        // lblBillStatus and stays out; the people's edits drop out by their tag.
        if (w->isHidden() || w->y() <= edtDes->y() || w->y() >= lblBillStatus->y() || w->property(kTagProperty).toInt() != 0)
            continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            rpt.AddFooterLabel(labelText(l->text()), w->x(), w->width());
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            rpt.AddFooterLabel(labelText(e->text()), w->x(), w->width());
    }
    QApplication::restoreOverrideCursor();
    // Set before the two ways part, so that print and preview both withhold the prices.
    rpt.report().setWithheldFields(WithheldPriceFields());
    if (direct) {
        QPrinter printer;
        return RptPrintReport(rpt.report(), printer);
    }
    RptShowPreview(rpt.report(), this);
    return true;
}

bool TfrmBaseBill::ExportToExcel(ZGrid* grid)
{
    if (!grid)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BillSheetSource bill;
    bill.title = lblTitle->text();
    bill.titleFont = sheetFont(lblTitle->font(), lblTitle->palette().color(QPalette::WindowText));
    bill.gridFont = sheetFont(grid->font(), QColor(Qt::black));
    const int gridTop = grid->y();
    for (QWidget* w : panelControls()) {
        // Picks the header by position as PrintBill does, but does not leave out lblState: a bill
        // that shows its state exports it too.
        if (w == lblTitle || w->isHidden() || w->y() >= gridTop)
            continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            text = c->currentText();
        else if (auto* d = qobject_cast<QDateEdit*>(w))
            text = d->text();
        else
            continue;
        // The vertical place comes first, then the horizontal one.
        bill.header << BillSheetSource::Placed{text, w->y(), w->x()};
    }
    for (int r = 0; r < grid->RowCount(); ++r) {
        QStringList line;
        for (int c = 0; c < grid->ColCount(); ++c)
            line << grid->Cells(c, r);
        // The title row goes along as the first line of the sheet's grid.
        bill.grid << line;
    }
    for (int c = 0; c < grid->ColCount(); ++c)
        if (grid->IsNumericCol(c))
            bill.numericColumns << c;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QDir().mkpath(folder);
    // The time down to the millisecond keeps the names apart, so an earlier export that is still
    // open is not in the way.
    const QString path = QDir(folder).filePath(
        QStringLiteral("%1_%2.xlsx").arg(objectName(), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"))));
    QString error;
    const bool written = WriteSheetXlsx(path, BuildBillSheet(bill), &error) == SheetResult::Ok;
    // Restored before the error message or the opened file can come up.
    QApplication::restoreOverrideCursor();
    if (!written) {
        ShowMsgBox(QStringLiteral("数据导出失败！") + QStringLiteral("\r") + error, MB_OK | MB_ICONERROR);
        return false;
    }
    // Set after a successful write only, so a failed export leaves the path of the last good one.
    m_lastExport = path;
    if (SheetUi::OpenAfterExport)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return true;
}

void TfrmBaseBill::keyPressEvent(QKeyEvent* e)
{
    // The keypad flag does not count as a modifier; Escape with Ctrl, Shift or Alt goes on to the
    // base.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        close();
        return;
    }
    TfrmBaseGrid::keyPressEvent(e);
}
