/*
 * Lists supply bills in an upper grid with the current bill's lines below, and carries a panel
 * from which one step on that bill is done or undone. A derived window gives the wording and
 * column names in SupplySignTexts, the query in ListStatement and the step in btnSignClick.
 * Changes of filter or sorting go to RefreshBillList, which reloads m_bills, chooses a current row
 * and calls BillRowChanged to set the panel and load m_lines. While the list is being replaced
 * m_filled is false, so row signals in between are ignored. After a step askAndRun reloads the
 * list, so the window shows the stored state.
 */
#include "fSupplySignBase.h"

#include "AccountingPeriod.h"
#include "BillStates.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "fFormatSetting.h"
#include "fSupplyBill.h"
#include "Globals.h"
#include "GridLayout.h"
#include "ListQuery.h"
#include "MsgBox.h"
#include "PickerHooks.h"
#include "PostingBill.h"
#include "RowStatement.h"
#include "StaffPicker.h"
#include "SupplyBillData.h"
#include "SupplySignData.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kEmptyWidth = 64;

QDateEdit* dateEdit(const char* name, QWidget* parent)
{
    auto* e = new QDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setDate(QDate::currentDate());
    return e;
}

} // namespace

// Derives the wording from the step's name: "签收" gives "撤消签收" for the undo button, "已签收" and "未签收"
// for the two states, and "签收日期" and "签收人" for the panel. doneText is more than a label:
// currentDone compares it with the flag column, so the list query must deliver exactly this text.
SupplySignTexts::SupplySignTexts(const QString& caption, const QString& objectName, const QString& step,
                                 const QString& flagColumn, const QString& signerColumn, const QString& doneBill)
    : caption(caption), objectName(objectName), doButton(step), undoButton(QStringLiteral("撤消") + step),
      flagCaption(step + QStringLiteral("状态")), doneText(QStringLiteral("已") + step),
      notDoneText(QStringLiteral("未") + step), flagColumn(flagColumn), signerColumn(signerColumn),
      dateCaption(step + QStringLiteral("日期")), signerCaption(step + QStringLiteral("人")),
      undoneMessage(QStringLiteral("当前配送单撤消") + step + QStringLiteral("成功")),
      doneMessage(QStringLiteral("当前配送单已生成") + doneBill + QStringLiteral("："))
{
}

TfrmSupplySignBase::TfrmSupplySignBase(const SupplySignTexts& texts, QWidget* parent)
    : TFormBase(parent), m_texts(texts), m_bills(new CachedTableModel(QString(), QString(), {}, this)),
      m_lines(new CachedTableModel(QString(), QString(), {}, this))
{
    setObjectName(m_texts.objectName);
    setWindowTitle(m_texts.caption);
    // Runs before the two buttons below are added; placed after them it could hide those as well.
    for (QToolButton* b : toolButtons())
        if (b != btnExit)
            b->hide();
    btnFormSet = addToolButton(QStringLiteral("btnFormSet"), QStringLiteral(" 格式"), QStringLiteral("显示格式设置 F7"));
    btnSign = addToolButton(QStringLiteral("btnSign"), m_texts.doButton);
    connect(btnFormSet, &QToolButton::clicked, this, [this] { btnFormSetClick(); });
    connect(btnSign, &QToolButton::clicked, this, [this] { btnSignClick(); });

    auto* lay = new QVBoxLayout(PanelRight);
    lay->setContentsMargins(2, 2, 2, 2);
    PanelFilter = new QWidget(PanelRight);
    PanelFilter->setObjectName(QStringLiteral("PanelFilter"));
    buildFilter(PanelFilter);
    lay->addWidget(PanelFilter);

    auto* split = new QSplitter(Qt::Vertical, PanelRight);
    dbgrdBill = new DataGrid(split);
    dbgrdBill->setObjectName(QStringLiteral("dbgrdBill"));
    dbgrdBill->setModel(m_bills);
    PageControl1 = new QTabWidget(split);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    dbgrdList = new DataGrid(PageControl1);
    dbgrdList->setObjectName(QStringLiteral("dbgrdList"));
    dbgrdList->setModel(m_lines);
    PageControl1->addTab(dbgrdList, QStringLiteral("配货单明细"));
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    lay->addWidget(split, 1);

    auto* sign = new QWidget(PanelRight);
    sign->setObjectName(QStringLiteral("PanelSign"));
    buildSignPanel(sign);
    lay->addWidget(sign);

    // Moving through the list by mouse or keyboard reloads the lines and the panel for each new
    // row.
    connect(dbgrdBill, &DataGrid::currentRowChanged, this, [this](int) { BillRowChanged(); });
    connect(dbgrdBill->header(), &QHeaderView::sectionClicked, this, &TfrmSupplySignBase::TitleClick);
    resize(1000, 640);
}

void TfrmSupplySignBase::buildFilter(QWidget* parent)
{
    auto* g = new QGridLayout(parent);
    g->setContentsMargins(0, 0, 0, 0);
    edtPOID = new QLineEdit(parent);
    edtPOID->setObjectName(QStringLiteral("edtPOID"));
    dtpBegin = dateEdit("dtpBegin", parent);
    dtpEnd = dateEdit("dtpEnd", parent);
    edtLocateID = new QLineEdit(parent);
    edtLocateID->setObjectName(QStringLiteral("edtLocateID"));
    // The filter catches the double-click that opens the warehouse picker.
    edtLocateID->installEventFilter(this);
    lblLocateNM = new QLabel(parent);
    lblLocateNM->setObjectName(QStringLiteral("lblLocateNM"));
    lblLocateNM->setMinimumWidth(100);
    m_flagBox = new QComboBox(parent);
    // Named after the column it filters (cbxDeliverState, cbxSignState).
    m_flagBox->setObjectName(QStringLiteral("cbx") + m_texts.flagColumn);
    m_flagBox->addItems({SupplySignData::AllText, m_texts.doneText, m_texts.notDoneText});
    // The window starts with the bills that still wait for the step.
    m_flagBox->setCurrentText(m_texts.notDoneText);
    cbxState = new QComboBox(parent);
    cbxState->setObjectName(QStringLiteral("cbxState"));
    cbxState->addItems({SupplySignData::AllText, BillState::Unaudited, BillState::Audited,
                        QStringLiteral("财务审核"), QStringLiteral("已装箱"), QStringLiteral("已签发"),
                        QStringLiteral("已签收")});
    int col = 0;
    // Puts a caption and its field into the next two columns and moves col on by two, so fields
    // appear in the order of the calls.
    auto place = [&](const QString& caption, QWidget* w) {
        g->addWidget(new QLabel(caption, parent), 0, col++);
        g->addWidget(w, 0, col++);
    };
    place(QStringLiteral("配货单号"), edtPOID);
    place(QStringLiteral("配货日期"), dtpBegin);
    place(QStringLiteral("到"), dtpEnd);
    place(QStringLiteral("仓    库"), edtLocateID);
    g->addWidget(lblLocateNM, 0, col++);
    place(m_texts.flagCaption, m_flagBox);
    place(QStringLiteral("审核状态"), cbxState);
    // Six captioned fields take 12 columns and the warehouse name one, so col is 13 here. That
    // empty column takes the spare width and keeps the fields together on the left.
    g->setColumnStretch(col, 1);

    // Connected after the starting values are set. A refresh during construction would call
    // ListStatement before the derived class's override is in force. The bill number waits for
    // Enter, while the other filters act on each change.
    connect(edtPOID, &QLineEdit::returnPressed, this, [this] { RefreshBillList(); });
    for (QDateEdit* d : {dtpBegin, dtpEnd})
        connect(d, &QDateEdit::dateChanged, this, [this] { RefreshBillList(); });
    // Fires on each keystroke, so a half-typed code is looked up and queried too. An empty code
    // clears the name without a lookup.
    connect(edtLocateID, &QLineEdit::textChanged, this, [this](const QString& code) {
        lblLocateNM->setText(code.trimmed().isEmpty() ? QString() : SupplyBillData::LocateName(code.trimmed()));
        RefreshBillList();
    });
    for (QComboBox* c : {m_flagBox, cbxState})
        connect(c, &QComboBox::currentTextChanged, this, [this] { RefreshBillList(); });
}

void TfrmSupplySignBase::buildSignPanel(QWidget* parent)
{
    auto* h = new QHBoxLayout(parent);
    h->setContentsMargins(0, 0, 0, 0);
    dtpSignDate = dateEdit("dtpSignDate", parent);
    edtSignNM = new QLineEdit(parent);
    edtSignNM->setObjectName(QStringLiteral("edtSignNM"));
    // The signer is not typed: BillRowChanged fills in the current user, or the stored name for a
    // bill already done.
    edtSignNM->setReadOnly(true);
    edtSignDes = new QLineEdit(parent);
    edtSignDes->setObjectName(QStringLiteral("edtSignDes"));
    edtSignDes->installEventFilter(this);
    h->addWidget(new QLabel(m_texts.dateCaption, parent));
    h->addWidget(dtpSignDate);
    h->addWidget(new QLabel(m_texts.signerCaption, parent));
    h->addWidget(edtSignNM);
    h->addWidget(new QLabel(QStringLiteral("备注"), parent));
    h->addWidget(edtSignDes, 1);
}

void TfrmSupplySignBase::FormCreate()
{
    TFormBase::FormCreate();
    // Each date change would run the list query; FormShow does it once afterwards. dtpSignDate has
    // no such connection and needs no blocker.
    const QSignalBlocker b1(dtpBegin), b2(dtpEnd);
    // Only the first 10 characters are parsed, so a time after the date does no harm. If the text
    // gives no valid date, the list starts today.
    const QDate begin = QDate::fromString(GetPeriodBegin(0, QDate::currentDate()).left(10), QStringLiteral("yyyy-MM-dd"));
    dtpBegin->setDate(begin.isValid() ? begin : QDate::currentDate());
    dtpEnd->setDate(QDate::currentDate());
    dtpSignDate->setDate(QDate::currentDate());
    loadLayout(dbgrdBill, SupplySignData::BillLayout, QStringLiteral("Bill"));
    loadLayout(dbgrdList, SupplySignData::LineLayout, QStringLiteral("List"));
}

void TfrmSupplySignBase::FormShow()
{
    RefreshBillList();
}

bool TfrmSupplySignBase::FormCloseQuery()
{
    SaveDBGridWidths(widthKey(QStringLiteral("Bill")), dbgrdBill);
    SaveDBGridWidths(widthKey(QStringLiteral("List")), dbgrdList);
    return true;
}

// The caption is part of the key, so widths saved under one caption are not found after it is
// changed.
QString TfrmSupplySignBase::widthKey(const QString& suffix) const
{
    return gSettings.FormFormatRegPath + m_texts.caption + suffix;
}

// Rebuilds a grid from its stored form style, then adjusts footers and size columns, then restores
// widths. The order matters: widths must meet the final columns, and the price rights come last
// because the rebuild may make hidden columns visible again.
void TfrmSupplySignBase::loadLayout(DataGrid* grid, const QString& frmId, const QString& suffix)
{
    SetupGridFromFormStyle(frmId, grid);
    // The first column's footer counts the rows; marked columns sum.
    QList<DataGridColumn> columns = grid->columns();
    if (!columns.isEmpty()) {
        columns.first().footerText = QStringLiteral("合计: %1行");
        columns.first().footerCount = true;
        columns.first().footerSum = false;
        // Row counting belongs to the first column alone, so it is removed from the others, while
        // their sums stay. With a SizeWidth of 8, a size column numbered 9 is hidden and number 8
        // stays.
        for (int i = 1; i < columns.size(); ++i) {
            if (columns.at(i).footerCount) {
                columns[i].footerCount = false;
                columns[i].footerText.clear();
            }
            // Sizes beyond the ones in use stay hidden.
            if (SizeColumnNumber(columns.at(i).fieldName) > TPostingBill::SizeWidth())
                columns[i].visible = false;
        }
        // The loop changed a local copy of the list; the grid takes the changes only here.
        grid->setColumns(columns);
    }
    LoadDBGridWidths(widthKey(suffix), grid, kEmptyWidth);
    if (grid == dbgrdList)
        applyPriceRights();
}

// This only hides columns and never shows one again; a price column hidden here returns only when
// loadLayout rebuilds the grid. The grid is touched only if something changed.
void TfrmSupplySignBase::applyPriceRights()
{
    QList<DataGridColumn> columns = dbgrdList->columns();
    bool changed = false;
    for (DataGridColumn& c : columns) {
        if (c.visible && !PriceFieldVisible(c.fieldName, RightsText, gLogin.IsSuperUser, SupplySignData::LinePriceRights())) {
            c.visible = false;
            changed = true;
        }
    }
    if (changed)
        dbgrdList->setColumns(columns);
}

// Gives an empty text when no row is current. The trimming matters because RefreshBillList
// compares trimmed numbers when it looks for the bill to keep.
QString TfrmSupplySignBase::currentPoid() const
{
    const int row = dbgrdBill->view()->currentIndex().row();
    return row < 0 ? QString() : m_bills->value(row, QStringLiteral("poid")).toString().trimmed();
}

void TfrmSupplySignBase::fillListFilter(SupplySignData::SignListFilter& f) const
{
    f.billNo = edtPOID->text();
    f.from = dtpBegin->date();
    f.to = dtpEnd->date();
    f.locate = edtLocateID->text();
    f.state = cbxState->currentText();
    f.sortField = m_sortField;
    f.descending = m_descending;
}

QString TfrmSupplySignBase::flagText() const
{
    return m_flagBox->currentText();
}

// Asks, runs one of the two steps, reloads and reports. An undo tells its success by true, a doing
// step by a non-empty number, which is then appended to the done message. Anything but Yes ends
// without a change.
void TfrmSupplySignBase::askAndRun(const QString& question, bool undo, const std::function<bool()>& undoStep,
                                   const std::function<QString()>& doStep)
{
    if (ShowMsgBox(question, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    // Taken before the step and the reload, because the reload may make another row current.
    const QString poid = currentPoid();
    QString no;
    bool done = false;
    if (undo) {
        done = undoStep();
    } else {
        no = doStep();
        done = !no.isEmpty();
    }
    // Runs after a failed step too, so the list shows what is stored; the success message comes
    // after the reload.
    ShowStoredBill(poid);
    if (done)
        ShowMsgBox(undo ? m_texts.undoneMessage : m_texts.doneMessage + no, MB_OK | MB_ICONINFORMATION);
}

void TfrmSupplySignBase::ShowStoredBill(const QString& poid)
{
    RefreshBillList(poid);
    ReloadShownSupplyBill(poid);
}

void TfrmSupplySignBase::RefreshBillList(const QString& keep)
{
    if (!m_bills)
        return;
    // Reopening the model and setting the current row can both raise row signals, and loading
    // lines for those passing rows would be wasted queries.
    m_filled = false;
    m_bills->openStatement(ListStatement());
    // The model takes its fields from the statement just opened, so the grid's layout is applied
    // to it again.
    dbgrdBill->setColumns(dbgrdBill->columns());
    dbgrdBill->recalcFooter();
    // Row 0 is the fallback when keep is empty or its bill no longer passes the filter, as after a
    // signing with the filter on bills not yet done. If keep is found third, row becomes 2.
    int row = 0;
    for (int r = 0; !keep.isEmpty() && r < m_bills->rowCount(); ++r)
        if (m_bills->value(r, QStringLiteral("poid")).toString().trimmed() == keep) {
            row = r;
            break;
        }
    if (m_bills->rowCount() > 0)
        dbgrdBill->view()->setCurrentIndex(m_bills->index(row, 0));
    m_filled = true;
    // Called directly because the signals raised during the fill were ignored. It also runs for an
    // empty list, which resets the panel and the button.
    BillRowChanged();
}

// True when the current row's flag column holds doneText; with no current row the bill counts as
// not done.
bool TfrmSupplySignBase::currentDone() const
{
    const int row = dbgrdBill->view()->currentIndex().row();
    return row >= 0 && m_bills->value(row, m_texts.flagColumn).toString().trimmed() == m_texts.doneText;
}

void TfrmSupplySignBase::BillRowChanged()
{
    if (!m_filled)
        return;
    const int row = dbgrdBill->view()->currentIndex().row();
    const bool done = currentDone();
    // btnSignClick reads this text back to learn the direction, so it must change together with
    // the row.
    btnSign->setText(done ? m_texts.undoButton : m_texts.doButton);
    dtpSignDate->setEnabled(!done);
    edtSignDes->setEnabled(!done);
    // A done bill shows its stored date, signer and remark, with date and remark locked, and an
    // unreadable date falls back to today. Otherwise the panel is prepared afresh, so a remark
    // typed for one bill is not carried over to the next.
    if (done) {
        const QDate signed_ = ParseDateText(m_bills->value(row, QStringLiteral("signDate")).toString());
        dtpSignDate->setDate(signed_.isValid() ? signed_ : QDate::currentDate());
        edtSignNM->setText(m_bills->value(row, m_texts.signerColumn).toString());
        edtSignDes->setText(m_bills->value(row, QStringLiteral("signDes")).toString());
    } else {
        dtpSignDate->setDate(QDate::currentDate());
        edtSignNM->setText(gLogin.CurrentUserName);
        edtSignDes->clear();
    }
    m_lines->openStatement(SupplySignData::LineStatement(currentPoid()));
    dbgrdList->setColumns(dbgrdList->columns());
    // Checked again after each load, so a change of RightsText hides price columns without a new
    // layout.
    applyPriceRights();
    dbgrdList->recalcFooter();
}

void TfrmSupplySignBase::ShowBill(const QString& poid)
{
    {
        // Without the blockers the changes below could each run the list query on half-set
        // filters. They end with the block, and one refresh follows.
        const QSignalBlocker b1(edtPOID), b2(dtpBegin), b3(m_flagBox), b4(cbxState);
        edtPOID->setText(poid.trimmed());
        PanelFilter->hide();
        // The early start date and the two "all" choices keep an old or finished bill from being
        // filtered out. The end date and the warehouse keep their values and still apply.
        dtpBegin->setDate(QDate(2000, 1, 1));
        m_flagBox->setCurrentText(SupplySignData::AllText);
        cbxState->setCurrentText(SupplySignData::AllText);
    }
    RefreshBillList();
}

void TfrmSupplySignBase::TitleClick(int modelColumn)
{
    const QStringList& fields = m_bills->fieldNames();
    if (modelColumn < 0 || modelColumn >= fields.size())
        return;
    const QString name = fields.at(modelColumn);
    // A second click on the same column turns the order round, and another column starts
    // ascending: clicking A, A, B sorts by A ascending, A descending, then B ascending. The name
    // is copied above because the refresh reopens the model that owns the field list.
    m_descending = name.compare(m_sortField, Qt::CaseInsensitive) == 0 ? !m_descending : false;
    m_sortField = name;
    RefreshBillList();
}

void TfrmSupplySignBase::btnFormSetClick()
{
    if (!CheckButtonRight(QStringLiteral("格式")))
        return;
    // With the focus in the lines grid or inside it, the lines layout is edited; in any other case
    // it is the bill layout.
    const bool lines = dbgrdList->isAncestorOf(focusWidget()) || dbgrdList == focusWidget();
    DataGrid* grid = lines ? dbgrdList : dbgrdBill;
    const QString suffix = lines ? QStringLiteral("List") : QStringLiteral("Bill");
    // loadLayout reads the widths back after the dialog, so the current ones must be saved first.
    SaveDBGridWidths(widthKey(suffix), grid);
    ShowFormatSetting(lines ? SupplySignData::LineLayout : SupplySignData::BillLayout, this);
    if (gDialog.DialogConfirmed == 1)
        loadLayout(grid, lines ? SupplySignData::LineLayout : SupplySignData::BillLayout, suffix);
}

void TfrmSupplySignBase::PickRemark()
{
    // A bill already done has its remark locked, and the picker must not get round that. A picked
    // name replaces the whole remark; cancelling leaves it.
    if (!edtSignDes->isEnabled())
        return;
    if (const QString picked = PickStaffName(this); !picked.isEmpty())
        edtSignDes->setText(picked);
}

bool TfrmSupplySignBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == edtSignDes) {
            PickRemark();
            return true;
        }
        // With no picker installed the double-click goes on to the field's normal handling. A
        // chosen code set here changes the text, and that reloads the list; an empty choice keeps
        // the old code.
        if (watched == edtLocateID && LocatePicker()) {
            const QString code = LocatePicker()(this);
            if (!code.isEmpty())
                edtLocateID->setText(code);
            return true;
        }
    }
    return TFormBase::eventFilter(watched, event);
}
