/*
 * Runs a list window over an SQL model shown in a data grid: query row, grid menu, voucher panel,
 * sorting, price rights, print and export. A window puts its statement parts into Sql; opening
 * joins them with the find and universal conditions into FullSql, and openModel hands that to
 * qrydata unless the reload gate finds it unchanged. Each opening ends in afterOpen, which lays
 * the columns out again and then hides the prices the user may not see. Sorting, the grid report
 * and the SQL export start from FullSql, so it must stay the unsorted statement of the rows on
 * show. The output methods read the grid through GridSource, so they share its column order,
 * widths and hidden columns.
 */
#include "fBaseListEx.h"

#include "FindInputMemory.h"
#include "FormSupport.h"
#include "fCondition.h"
#include "fFormatSetting.h"

#include "AppPaths.h"
#include "DataGrid.h"
#include "DbSession.h"
#include "DragPanel.h"
#include "FormStyle.h"
#include "GeneralRoutines.h"
#include "GridColumnMarks.h"
#include "Globals.h"
#include "IniLog.h"
#include "LocateScope.h"
#include "MsgBox.h"
#include "WindowOpener.h"
#include "Rights.h"
#include "SqlListModel.h"
#include "SpreadsheetUi.h"
#include "fBaseList.h"
#include "fRptDesigner.h"
#include "ReportDataset.h"
#include "ReportPrinting.h"
#include "fRptPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QSqlField>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Red bills in red, besides the read-only and shaded columns.
class ListExDelegate : public GridMarksDelegate {
public:
    explicit ListExDelegate(TfrmBaseListEx* owner)
        : GridMarksDelegate(owner->DBGrdData, &owner->DBGrdData->marks(), owner), m_owner(owner)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        // The base fills the option first; a colour set before this call could be overwritten by
        // it.
        GridMarksDelegate::initStyleOption(o, i);
        // Looked up by name at each paint because a new layout or statement may move the column.
        // The test reads the row's redbill cell, not the painted one, so the whole row turns red;
        // a list without that field is painted as usual.
        const int red = m_owner->DBGrdData->columnOfField(QStringLiteral("redbill"));
        if (red >= 0 && i.model()->index(i.row(), red).data().toString().trimmed() == QStringLiteral("√"))
            o->palette.setColor(QPalette::Text, Qt::red);
    }

private:
    TfrmBaseListEx* m_owner;
};

// A line edit that reports a double click through a callback, since QLineEdit has no signal for
// it.
class SubjectEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> onDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // The callback comes first, so the word selection done by QLineEdit works on the text the
        // callback may have put in.
        if (onDoubleClick)
            onDoubleClick();
        QLineEdit::mouseDoubleClickEvent(e);
    }
};

// Gives the universal query a one-letter type for a field. Whatever is not listed falls to N, so
// int, double and also an unknown type count as numbers.
QString fieldTypeLetter(const QSqlField& f)
{
    switch (f.metaType().id()) {
    case QMetaType::Bool: return QStringLiteral("B");
    case QMetaType::QDate: case QMetaType::QDateTime: case QMetaType::QTime: return QStringLiteral("D");
    case QMetaType::QString: case QMetaType::QByteArray: return QStringLiteral("S");
    default: return QStringLiteral("N");
    }
}

} // namespace

TfrmBaseListEx::TfrmBaseListEx(QWidget* parent) : TfrmBaseGridEx(parent)
{
    setObjectName(QStringLiteral("frmBaseListEx"));
    resize(828, 541);
    for (QToolButton* b : {btnNew, btnModify, btnSave, btnDelete, btnConfirm})
        b->setEnabled(false);
    btnFormSet->setEnabled(true);
    for (QToolButton* b : {btnFirst, btnPreview, btnNext, btnLast})
        b->hide();
    setButtonCaption(btnPageSetup, QStringLiteral(" 设置"));
    setButtonCaption(btnExport, QStringLiteral(" 导出"));

    // The cast is unchecked: the base constructor must already have given PanelRight a
    // QVBoxLayout. The query row goes in at index 0, above the grid.
    auto* lay = static_cast<QVBoxLayout*>(PanelRight->layout());
    Panel1 = new QWidget(PanelRight);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(37);
    auto* top = new QHBoxLayout(Panel1);
    Label3 = new QLabel(QStringLiteral("款 号"), Panel1);
    cbxID = new QComboBox(Panel1);
    cbxID->setObjectName(QStringLiteral("cbxID"));
    cbxID->setEditable(true);
    btnCode = new QToolButton(Panel1);
    btnCode->setObjectName(QStringLiteral("btnCode"));
    btnCode->setToolTip(QStringLiteral("执行查询"));
    // Every list's query button says what it does; a window may name it otherwise.
    btnCode->setText(QStringLiteral("执行查询"));
    top->addWidget(Label3);
    top->addWidget(cbxID);
    top->addWidget(btnCode);
    top->addStretch(1);
    lay->insertWidget(0, Panel1);

    qrydata = new SqlListModel(this);
    DBGrdData->setModel(qrydata);
    DBGrdData->view()->setItemDelegate(new ListExDelegate(this));
    // sectionClicked passes the logical section, which stays equal to the model column when the
    // user has dragged columns about.
    connect(DBGrdData->header(), &QHeaderView::sectionClicked, this, &TfrmBaseListEx::DBGrdDataTitleClick);

    // Voucher panel
    PanelVoucher = new DragPanel(PanelRight);
    PanelVoucher->setObjectName(QStringLiteral("PanelVoucher"));
    PanelVoucher->setAutoFillBackground(true);
    PanelVoucher->resize(330, 223);
    auto* pv = new QVBoxLayout(PanelVoucher);
    pv->addWidget(new QLabel(QStringLiteral("凭证生成"), PanelVoucher));
    auto* box = new QGroupBox(QStringLiteral("凭证信息"), PanelVoucher);
    auto* form = new QFormLayout(box);
    edtVoucherGroup = new QComboBox(box);
    edtVoucherGroup->addItems({QStringLiteral("生成一张凭证"), QStringLiteral("按往来单位"), QStringLiteral("按仓库")});
    edtVoucherGroup->setCurrentText(QStringLiteral("按往来单位"));
    form->addRow(QStringLiteral("汇总方式"), edtVoucherGroup);
    auto* debit = new SubjectEdit(box);
    auto* lender = new SubjectEdit(box);
    auto* des = new SubjectEdit(box);
    edtVoucherDebit = debit;
    edtVoucherLender = lender;
    edtVoucherDes = des;
    edtVoucherDebitNM = new QLabel(box);
    edtVoucherLenderNM = new QLabel(box);
    form->addRow(QStringLiteral("借方科目"), edtVoucherDebit);
    form->addRow(QString(), edtVoucherDebitNM);
    form->addRow(QStringLiteral("贷方科目"), edtVoucherLender);
    form->addRow(QString(), edtVoucherLenderNM);
    dtVoucherDate = new QDateEdit(QDate::currentDate(), box);
    form->addRow(QStringLiteral("日期"), dtVoucherDate);
    form->addRow(QStringLiteral("备注"), edtVoucherDes);
    // The kind gets no row on the form and stays hidden; it serves as a switch for the handler
    // below. Its items are added before that handler is connected, so the initial choice fills in
    // nothing.
    edtVoucherKind = new QComboBox(box);
    edtVoucherKind->addItems({QStringLiteral("商品采购"), QStringLiteral("商品销售")});
    edtVoucherKind->hide();
    pv->addWidget(box);
    auto* buttons = new QHBoxLayout;
    btnVoucherOK = new QToolButton(PanelVoucher);
    btnVoucherOK->setText(QStringLiteral("确认"));
    btnVoucherCancel = new QToolButton(PanelVoucher);
    btnVoucherCancel->setText(QStringLiteral("取消"));
    buttons->addWidget(btnVoucherOK);
    buttons->addWidget(btnVoucherCancel);
    pv->addLayout(buttons);
    PanelVoucher->hide();
    // The lambda holds the pointer by value, as the loop variable is gone when it runs. A picker
    // left without a choice returns an empty code and the typed text stays.
    for (SubjectEdit* e : {debit, lender, des})
        e->onDoubleClick = [this, e] {
            const QString code = PickSubject();
            if (!code.isEmpty())
                e->setText(code);
        };
    // textChanged fires for typed text and for setText alike, so the name also follows a picked
    // subject and the codes set by the kind handler.
    connect(edtVoucherDebit, &QLineEdit::textChanged, this, [this] { showSubjectName(edtVoucherDebit, edtVoucherDebitNM); });
    connect(edtVoucherLender, &QLineEdit::textChanged, this, [this] { showSubjectName(edtVoucherLender, edtVoucherLenderNM); });
    connect(edtVoucherDes, &QLineEdit::textChanged, this, [this] { showSubjectName(edtVoucherLender, edtVoucherLenderNM); });
    // Only 商品销售 presets the two subjects; switching to the other kind leaves whatever the fields
    // hold.
    connect(edtVoucherKind, &QComboBox::currentTextChanged, this, [this](const QString& kind) {
        if (kind == QStringLiteral("商品销售")) {
            edtVoucherDebit->setText(QStringLiteral("1131"));
            edtVoucherLender->setText(QStringLiteral("5101"));
        }
    });
    connect(btnVoucherOK, &QToolButton::clicked, this, [this] { btnVoucherOKClick(); });
    connect(btnVoucherCancel, &QToolButton::clicked, PanelVoucher, &QWidget::hide);

    // Grid menu
    PopupMenu1 = new QMenu(this);
    auto add = [this](const QString& text, const QKeySequence& key, const std::function<void()>& slot) {
        return AddPopupItem(PopupMenu1, this, text, key, slot);
    };
    add(QStringLiteral("自动例宽"), {}, [this] { AutoFitColumns(); });
    // F2 sets the count to exactly one frozen column, whatever it was; F3 and F4 move the current
    // count by one.
    add(QStringLiteral("设置冻结列"), QKeySequence(Qt::Key_F2), [this] { SetFrozen(1); });
    add(QStringLiteral("增加冻结列"), QKeySequence(Qt::Key_F3), [this] { DBGrdData->stepFrozenColumns(1); });
    add(QStringLiteral("减少冻结列"), QKeySequence(Qt::Key_F4), [this] { DBGrdData->stepFrozenColumns(-1); });
    // Goes through the button instead of calling btnLocateClick: click() does nothing on a
    // disabled button, so the shortcut obeys the button's state.
    mniLocate = add(QStringLiteral("查找"), QKeySequence(QStringLiteral("Ctrl+F")), [this] { btnLocate->click(); });
    mniLocateEx = add(QStringLiteral("万能查询"), QKeySequence(QStringLiteral("Ctrl+G")), [this] { mniLocateExClick(); });
    // The designer gets a template made from the grid as it stands now. Before the list is opened
    // there are no columns to build from, and nothing happens.
    NReport = add(QStringLiteral("自动生成报表模板"), QKeySequence(QStringLiteral("Shift+F9")), [this] {
        RptTemplate t;
        if (!BuildGridReport(t))
            return;
        TfrmRptDesigner designer(t, QString(), this);
        designer.exec();
    });
    popStockList = add(QStringLiteral("查询库存"), QKeySequence(QStringLiteral("Ctrl+H")), [this] { OpenStockList(); });
    add(QStringLiteral("导出SQL语句到Ini文件"), {}, [this] { ExportSqlToIni(); });
    popVoucherBuild = add(QStringLiteral("会计凭证生成"), {}, [this] { popVoucherBuildClick(); });
    popVoucherBuild->setVisible(false);
    AttachPopup(PopupMenu1, DBGrdData->view());

    connect(btnCode, &QToolButton::clicked, this, [this] { btnCodeClick(); });
    connect(btnLocate, &QToolButton::clicked, this, [this] { btnLocateClick(); });
    connect(btnRefresh, &QToolButton::clicked, this, [this] { btnRefreshClick(); });
    connect(btnPrint, &QToolButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnPageSetup, &QToolButton::clicked, this, [this] { btnPageSetupClick(); });
    connect(btnExport, &QToolButton::clicked, this, [this] { btnExportClick(); });
}

void TfrmBaseListEx::FormCreate()
{
    TfrmBaseGridEx::FormCreate();
    // The window starts with no forced reload and no condition of its own; FormShow raises the
    // flag later, so code that runs between the two is not made to reload.
    Reload.ForceReload = false;
    FindSql.clear();
    Sql.BaseWhere.clear();
    Sql.WhereSql.clear();
    if (!CurrentSession())
        return;
    try {
        QStringList codes;
        // The column is checked first, so a database without MMF.KCode leaves the box empty
        // instead of raising an SQL error.
        if (IsKnownColumn(QStringLiteral("MMF"), QStringLiteral("KCode")) &&
            FillComboFromSQL(QStringLiteral("SELECT DISTINCT KCode FROM MMF WHERE COALESCE(IsMatAdd, '') = '' ORDER BY KCode"),
                             {}, codes)) {
            cbxID->addItems(codes);
            // The list opens unfiltered: no style code is chosen until the user picks one
            // (the engines differ in where the empty code sorts).
            cbxID->setCurrentIndex(-1);
        }
        // The warehouse scope this user chose earlier for this window on this
        // workstation; other workstations' and users' choices stay.
        LocateScope::Clear(objectName());
    } catch (const SqlError&) {
        // shown and logged by the SQL services
    }
}

void TfrmBaseListEx::FormShow()
{
    // The first refresh after showing has to read the database even if its statement equals the
    // last one opened.
    Reload.ForceReload = true;
    LoadColumnWidths(WidthKey());
}

bool TfrmBaseListEx::FormCloseQuery()
{
    // The base is run for its effects only; its answer is dropped and the window may close.
    TfrmBaseGridEx::FormCloseQuery();
    return true;
}

void TfrmBaseListEx::FormClose()
{
    SaveColumnWidths(WidthKey());
    SaveColumnWidths(windowTitle());
    // The find condition is a channel shared by all windows; left filled, it could be taken up by
    // the next one.
    gDialog.FindConditionSql.clear();
    RegisterButtonRights();
    // Only this window's remembered find inputs; other windows keep theirs.
    FindInputMemory::ForgetListCondition(windowTitle());
    // Emptied last, after the widths have been saved, while the grid still has its columns.
    qrydata->clear();
}

// Adds to the function's registered buttons those price rights that are not among the user's
// tokens; a right the user holds is passed over. Without a function id there is nothing to
// register them under.
void TfrmBaseListEx::RegisterButtonRights()
{
    TFormBase::RegisterButtonRights();
    if (FunctionId.trimmed().isEmpty() || !CurrentSession())
        return;
    try {
        const QSet<QString> held = RightsTokens(RightsText);
        for (const PriceRight& r : ListPriceRights())
            if (!held.contains(r.right))
                RegisterFunctionButton(FunctionId, r.right);
    } catch (const SqlError& e) {
        // Logged and not passed on: FormClose calls this method and still has to forget the find
        // inputs and clear the model.
        LogSqlFailure(e.statement(), e.params(), e.message());
    }
}

void TfrmBaseListEx::btnCodeClick()
{
    RefreshList(QString(), QStringLiteral("MatIOID"));
}

void TfrmBaseListEx::btnLocateClick()
{
    RefreshList(QString(), QStringLiteral("MatIOID"));
}

void TfrmBaseListEx::btnRefreshClick()
{
    // This is what sets the button apart from 执行查询 and the find button: those leave the gate to
    // skip an unchanged statement, while here the rows are read again to show what others have
    // changed.
    Reload.ForceReload = true;
    RefreshList(QString(), QStringLiteral("MatIOID"));
}

void TfrmBaseListEx::btnPrintClick()
{
    // The toolbar button shows the preview; PrintGrid(true) is the way straight to the printer.
    PrintGrid(false);
}

void TfrmBaseListEx::btnPageSetupClick()
{
    RunPageSetup(*this, windowTitle());
}

void TfrmBaseListEx::btnExportClick()
{
    if (!CheckButtonRight(QStringLiteral("导出")))
        return;
    // Asks ListModel and not qrydata, since a window may have put a model of its own into the grid
    // while qrydata is empty.
    if (ListModel()->rowCount() == 0) {
        ShowMsgBox(QStringLiteral("数据集为空,不能导出!"), MB_OK | MB_ICONWARNING);
        return;
    }
    if (ShowMsgBox(QStringLiteral("是否需导出EXCEL?!"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    ExportGrid();
}

void TfrmBaseListEx::btnVoucherOKClick()
{
    PanelVoucher->hide();
}

void TfrmBaseListEx::showSubjectName(QLineEdit* edit, QLabel* name)
{
    // Runs at every keystroke, so a missing session or table is passed over in silence. A failed
    // lookup keeps the former name, and the error is caught here because an exception must not
    // leave a Qt slot.
    if (!CurrentSession() || !IsKnownColumn(QStringLiteral("Subject"), QStringLiteral("SubjectID")))
        return;
    try {
        name->setText(LookupFieldValue(QStringLiteral("Subject"), QStringLiteral("SubjectID"), edit->text(),
                                       QStringLiteral("Name")));
    } catch (const SqlError&) {
    }
}

// ---- opening

bool TfrmBaseListEx::openModel(const SqlCondition& statement)
{
    // An unchanged statement counts as success and leaves the model alone, so rows, cursor and
    // sort order stay as they are.
    if (!Reload.NeedsOpen(statement))
        return true;
    // The plan must reach the model before open, which reads the first rows.
    qrydata->setFirstPagePlan(Sql.FirstPagePlan);
    if (!qrydata->open(statement.sql, statement.params))
        return false;
    setWholeStatement(statement);
    // Recorded only after a successful open; a statement that failed is therefore not taken for
    // the one on show. The rows now come in the statement's own order, so the clicked sort and its
    // arrow are forgotten.
    Reload.Opened(statement);
    SortField.clear();
    DBGrdData->header()->setSortIndicatorShown(false);
    afterOpen();
    return true;
}

bool TfrmBaseListEx::event(QEvent* e)
{
    // Activation is only observed here; the event still goes to the base, whose result is
    // returned.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return TfrmBaseGridEx::event(e);
}

int TfrmBaseListEx::OpenFormatSetting(const QString& frmId)
{
    return ShowFormatSetting(frmId, this);
}

void TfrmBaseListEx::RunFormatSetting(const QString& layoutId, const QString& widthKey,
                                      const std::function<void()>& loadLayout, const std::function<void()>& beforeOpen)
{
    // The widths are saved before anything changes because loadLayout sets them from the layout;
    // LoadColumnWidths at the end puts the user's own back. Price rights come after the layout,
    // which may mark a withheld price column visible again. Any answer but 1 leaves the columns
    // untouched.
    SaveColumnWidths(widthKey);
    if (beforeOpen)
        beforeOpen();
    if (OpenFormatSetting(layoutId) != 1)
        return;
    loadLayout();
    ApplyPriceRights();
    LoadColumnWidths(widthKey);
}

void TfrmBaseListEx::setWholeStatement(const SqlCondition& statement)
{
    // An empty result means there is no separate statement to hand over, and the model keeps what
    // open gave it.
    const SqlCondition whole = Sql.WholeStatement(statement);
    if (!whole.isEmpty())
        qrydata->setWholeStatement(whole.sql, whole.params);
}

void TfrmBaseListEx::SetListStatement(const ListSqlParts& parts)
{
    // Copied part by part because WhereSql must be left out: it may carry the user's find
    // condition, which a plain assignment of the struct would wipe.
    Sql.SelectSql = parts.SelectSql;
    Sql.WholeSelectSql = parts.WholeSelectSql;
    Sql.FirstPagePlan = parts.FirstPagePlan;
    Sql.SelectParams = parts.SelectParams;
    Sql.BaseWhere = parts.BaseWhere;
    Sql.TailSql = parts.TailSql;
}

bool TfrmBaseListEx::OpenListForced()
{
    // The flag is lowered after a failure too, so one forced opening does not make later refreshes
    // forced.
    Reload.ForceReload = true;
    const bool opened = OpenListQuery();
    Reload.ForceReload = false;
    return opened;
}

bool TfrmBaseListEx::OpenListQuery()
{
    // WhereSql is rebuilt from its two sources each time, so repeated openings do not pile
    // conditions up. The universal condition stays out of it and is added by Assemble.
    Sql.WhereSql = MergeWhere(Sql.BaseWhere, FindSql);
    FullSql = Sql.Assemble(m_universalSql);
    return openModel(FullSql);
}

bool TfrmBaseListEx::OpenListAdoQuery()
{
    // Here the universal condition goes into WhereSql and takes the place of the find condition,
    // instead of being passed to Assemble. Without one, WhereSql is used as the last find or the
    // window left it.
    if (!m_universalSql.isEmpty())
        Sql.WhereSql = MergeWhere(Sql.BaseWhere, m_universalSql);
    FullSql = Sql.Assemble();
    return openModel(FullSql);
}

bool TfrmBaseListEx::ReopenListAdoQuery()
{
    // Runs the last FullSql again without asking the gate. Changes made to the select, condition
    // or tail in Sql since then are not picked up; only the first-page plan is.
    qrydata->setFirstPagePlan(Sql.FirstPagePlan);
    if (!qrydata->open(FullSql.sql, FullSql.params))
        return false;
    setWholeStatement(FullSql);
    Reload.Opened(FullSql);
    afterOpen();
    return true;
}

void TfrmBaseListEx::afterOpen()
{
    // Setting the same columns again fits them to the newly opened fields. Price rights must
    // follow, because this step works from the column definitions and could show a column hidden
    // only in the view.
    if (!DBGrdData->columns().isEmpty())
        DBGrdData->setColumns(DBGrdData->columns());
    if (m_priceRightsApplied)
        ApplyPriceRights();
}

bool TfrmBaseListEx::RunFindDialog(QDialog* dialog)
{
    // Takes the dialog over, so it must come from new. The outcome is read from gDialog because
    // the dialog is gone by then. On cancel FindSql and WhereSql stay, but the universal condition
    // is dropped.
    dialog->exec();
    delete dialog;
    // A find dialog empties the channel as it opens, the universal query's
    // condition with it.
    m_universalSql = SqlCondition();
    if (gDialog.DialogConfirmed != 1)
        return false;
    FindSql = gDialog.FindConditionSql;
    Sql.WhereSql = MergeWhere(Sql.BaseWhere, FindSql);
    return true;
}

void TfrmBaseListEx::RunFindAndReload(QDialog* dialog)
{
    if (!RunFindDialog(dialog))
        return;
    // FindSql already holds the condition, so the shared channel can be emptied before the list
    // reloads.
    gDialog.FindConditionSql.clear();
    RefreshList();
}

bool TfrmBaseListEx::OpenUniversalQuery(const QString& frmId, const QString& selectSql, SqlCondition& condition)
{
    TfrmCondition::ShowCondition(frmId, selectSql);
    if (gDialog.DialogConfirmed != 1)
        return false;
    // Written only on confirmation; after a cancel the caller's condition is as it was.
    condition = gDialog.FindConditionSql;
    return true;
}

void TfrmBaseListEx::mniLocateExClick()
{
    // The id comes from loadLayout; a list without a layout has no field set to offer.
    if (LayoutFrmID.trimmed().isEmpty())
        return;
    const QSqlRecord rec = qrydata->record();
    try {
        // Field types are taken from the open record: a double gives N, a date D. A layout field
        // that the statement does not return counts as text, S.
        PrepareConditionFields(LayoutFrmID, Sql.SelectSql, [&rec](const QString& field) {
            const int i = rec.indexOf(field);
            return i < 0 ? QStringLiteral("S") : fieldTypeLetter(rec.field(i));
        });
    } catch (const SqlError&) {
        return;
    }
    SqlCondition condition;
    if (!OpenUniversalQuery(LayoutFrmID, Sql.SelectSql, condition))
        return;
    // Kept in two places: the opening methods read the member, while the channel serves code that
    // looks in gDialog.
    gDialog.FindConditionSql = condition;
    m_universalSql = condition;
    RefreshList(QString(), QStringLiteral("MatIOID"));
}

// ---- columns

void TfrmBaseListEx::loadLayout(const QString& frmId, DataGrid* grid, int widthLimit)
{
    if (!grid)
        grid = DBGrdData;
    LayoutFrmID = frmId;
    // The freeze is lifted while the columns are exchanged and then restored, so it is not applied
    // to a set that is half replaced.
    const int frozen = grid->frozenColumns();
    grid->setFrozenColumns(0);
    QList<DataGridColumn> cols;
    bool first = true;
    for (const LayoutField& f : FormStyle::VisibleFields(frmId)) {
        DataGridColumn c;
        c.fieldName = f.FieldNM.trimmed();
        c.title = f.FieldDes;
        c.visible = f.Visible;
        c.rightAligned = f.taRight;
        c.footerSum = f.RequereCount && f.Visible;
        // A layout size of 0 or less means 64, and the limit caps the result: with a limit of 300,
        // size 0 gives 64 and size 500 gives 300.
        c.width = qMin(f.Size > 0 ? f.Size : 64, widthLimit);
        // The first visible column carries the row count in its footer, so it gives up its sum.
        if (first && c.visible) {
            c.footerSum = false;
            first = false;
        }
        cols << c;
    }
    grid->setColumns(cols);
    grid->setFrozenColumns(frozen);
    ShowRowCountFooter(grid);
    // ApplyPriceRights works on DBGrdData alone, so another grid passed in is not covered by it.
    if (m_priceRightsApplied && grid == DBGrdData)
        ApplyPriceRights();
}

void TfrmBaseListEx::ShowRowCountFooter(DataGrid* grid)
{
    if (!grid)
        grid = DBGrdData;
    QList<DataGridColumn> cols = grid->columns();
    // Only the first visible column gets the count, which takes the place of a sum there. Without
    // defined columns there is nowhere to put it.
    if (cols.isEmpty())
        return;
    // The grid counts the rows of the whole statement at each reload.
    for (DataGridColumn& c : cols)
        if (c.visible) {
            c.footerSum = false;
            c.footerCount = true;
            c.footerText = QStringLiteral("合计: %1行");
            break;
        }
    grid->setColumns(cols);
}

void TfrmBaseListEx::ApplyPriceRights()
{
    // From now on every reload, sort and layout keeps them hidden.
    m_priceRightsApplied = true;
    // The flag above is set for a super user as well, but no column is hidden for one.
    if (gLogin.IsSuperUser)
        return;
    QList<DataGridColumn> cols = DBGrdData->columns();
    bool changed = false;
    // Hidden in the definitions first, so that a later setColumns with the same list keeps them
    // hidden.
    for (DataGridColumn& c : cols)
        if (c.visible && !PriceFieldShown(c.fieldName, false)) {
            c.visible = false;
            changed = true;
        }
    if (changed)
        DBGrdData->setColumns(cols);
    // A second pass over the model's columns catches those that have no definition, as in a list
    // without a layout. It only hides and does not bring a column back.
    for (int c = 0; c < ListModel()->columnCount(); ++c)
        if (!PriceFieldShown(DBGrdData->fieldName(c), false))
            DBGrdData->view()->setColumnHidden(c, true);
}

QStringList TfrmBaseListEx::WithheldPriceFields() const
{
    // A window that does not check rights is treated here like a super user's. PriceFieldShown
    // goes by its caller's flag alone.
    return WithheldWithKinds(::WithheldPriceFields(RightsText, gLogin.IsSuperUser || !CheckRights, ListPriceRights()),
                             ListFieldKinds());
}

bool TfrmBaseListEx::PriceFieldShown(const QString& field, bool superUser) const
{
    return !WithheldWithKinds(::WithheldPriceFields(RightsText, superUser, ListPriceRights()), ListFieldKinds())
                .contains(field.trimmed(), Qt::CaseInsensitive);
}

QString TfrmBaseListEx::GetFooterValue(const QString& field) const
{
    return DBGrdData->footerValue(field);
}

int TfrmBaseListEx::CurrentRow() const
{
    return DBGrdData->view()->currentIndex().row();
}

QString TfrmBaseListEx::CurrentValue(const QString& field) const
{
    const int row = CurrentRow();
    const int column = qrydata->fieldColumn(field);
    // No current row, an unknown field and an empty cell all give an empty string; callers cannot
    // tell them apart.
    if (row < 0 || column < 0)
        return {};
    return qrydata->index(row, column).data().toString().trimmed();
}

void TfrmBaseListEx::StandOnKey(const QString& keyField, const QString& keyValue, int fallbackRow, bool whole)
{
    const int key = qrydata->fieldColumn(keyField);
    int row = -1;
    if (!keyValue.isEmpty() && key >= 0) {
        for (int r = 0;; ++r) {
            // The model loads in pages, so the search fetches more when it runs off the loaded
            // rows. With 50 rows loaded, r = 50 triggers a fetch; if the count is still 50
            // afterwards, the search ends instead of looping.
            if (r >= qrydata->rowCount()) {
                if (!qrydata->canFetchMore())
                    break;
                qrydata->fetchMore();
                if (r >= qrydata->rowCount())
                    break;
            }
            const QString value = qrydata->index(r, key).data().toString().trimmed();
            // The first match wins. As a prefix, A1 also stops at A10; with whole set, only A1
            // itself fits, in either case of letters.
            if (whole ? value.compare(keyValue, Qt::CaseInsensitive) == 0
                      : value.startsWith(keyValue, Qt::CaseInsensitive)) {
                row = r;
                break;
            }
        }
    }
    // The fallback is held within the loaded rows: 7 in a list of 5 becomes 4, and -1 becomes 0.
    // An empty list gives -1, and the cursor is not set.
    if (row < 0)
        row = qMin(qMax(fallbackRow, 0), qrydata->rowCount() - 1);
    int column = DBGrdData->view()->currentIndex().column();
    // The cursor keeps its column unless that is hidden or there was none; then it goes to the
    // first shown column.
    if (column < 0 || DBGrdData->view()->isColumnHidden(column)) {
        const QList<int> shown = DBGrdData->visibleColumns();
        column = shown.isEmpty() ? 0 : shown.first();
    }
    if (row >= 0)
        DBGrdData->view()->setCurrentIndex(qrydata->index(row, column));
}

bool TfrmBaseListEx::DataSetHasField(const QString& field) const
{
    return qrydata->record().indexOf(field) >= 0;
}

void TfrmBaseListEx::SetColumnsReadOnly(const QStringList& fields, bool readOnly, bool others)
{
    DBGrdData->setColumnsReadOnly(fields, readOnly, others);
}

bool TfrmBaseListEx::IsColumnReadOnly(const QString& field) const
{
    return DBGrdData->isColumnReadOnly(field);
}

bool TfrmBaseListEx::IsColumnShaded(const QString& field) const
{
    return DBGrdData->isColumnShaded(field);
}

void TfrmBaseListEx::LockAndHideColumns(const QStringList& fields)
{
    SetColumnsReadOnly({}, false, true);
    for (const QString& f : fields) {
        const int c = DBGrdData->columnOfField(f);
        // Fields the grid does not have are passed over. Only the view hides the others; their
        // column definitions are not changed.
        if (c >= 0)
            DBGrdData->view()->setColumnHidden(c, true);
    }
}

void TfrmBaseListEx::ShowColumns(const QStringList& fields)
{
    for (const QString& f : fields) {
        // Once price rights are in force, a window cannot bring a withheld price column back
        // through this method.
        if (m_priceRightsApplied && !PriceFieldShown(f, gLogin.IsSuperUser))
            continue;
        const int c = DBGrdData->columnOfField(f);
        if (c >= 0)
            DBGrdData->view()->setColumnHidden(c, false);
    }
}

void TfrmBaseListEx::ShadeColumns(const QStringList& fields)
{
    DBGrdData->shadeColumns(fields);
}

void TfrmBaseListEx::DBGrdDataTitleClick(int modelColumn)
{
    if (qrydata->statement().isEmpty() || modelColumn < 0 || modelColumn >= qrydata->columnCount())
        return;
    const QString field = qrydata->record().fieldName(modelColumn);
    if (field.isEmpty())
        return;
    // SortField remembers only an ascending sort. The first click on a title sorts up and stores
    // the field, the second finds it there, sorts down and clears it, and the third sorts up
    // again.
    const bool ascending = field.compare(SortField, Qt::CaseInsensitive) != 0;
    SqlCondition sorted;
    // The sorted statement is always derived from FullSql, which is not replaced, so sort orders
    // do not pile up. If it cannot be built or opened, SortField and the arrow stay.
    if (!SortedStatement(FullSql, field, ascending, sorted) || !qrydata->open(sorted.sql, sorted.params))
        return;
    setWholeStatement(FullSql);
    afterOpen();
    SortField = ascending ? field : QString();
    DBGrdData->header()->setSortIndicatorShown(true);
    DBGrdData->header()->setSortIndicator(modelColumn, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TfrmBaseListEx::SetFrozen(int count)
{
    DBGrdData->setFrozenColumns(count);
}

void TfrmBaseListEx::AutoFitColumns()
{
    if (ListOpened())
        DBGrdData->autoFitColumns();
}

void TfrmBaseListEx::ExportSqlToIni()
{
    const QString path = AppDataFile(QStringLiteral("SQLERR.ini"));
    WriteIniLog(QString(), path, FullSql.sql, FullSql.params);
    ShowMsgBox(QStringLiteral("SQL语句成功导出到") + QDir::toNativeSeparators(path));
}

// ---- output

QAbstractItemModel* TfrmBaseListEx::ListModel() const
{
    // A window may show a model of its own in the grid; qrydata stands in when the grid has none.
    QAbstractItemModel* own = DBGrdData->model();
    return own ? own : qrydata;
}

bool TfrmBaseListEx::ListOpened() const
{
    // A model other than qrydata counts as opened, since it has no statement to judge by.
    return ListModel() != qrydata || !qrydata->statement().isEmpty();
}

RptGridSource TfrmBaseListEx::GridSource() const
{
    RptGridSource src;
    const QAbstractItemModel* rows = ListModel();
    src.model = rows;
    const QTableView* v = DBGrdData->view();
    // Widths, captions and hidden marks are all indexed by model column and must stay in step with
    // one another.
    for (int c = 0; c < rows->columnCount(); ++c) {
        src.columnWidths << v->columnWidth(c);
        src.captions << rows->headerData(c, Qt::Horizontal).toString();
        // Price rights hold for every output, whatever a layout shows.
        src.hidden << (v->isColumnHidden(c) ||
                       (m_priceRightsApplied && !PriceFieldShown(DBGrdData->fieldName(c), gLogin.IsSuperUser)));
    }
    // Lists model columns in screen order, so output follows dragged columns: with the third of
    // three columns moved to the front, order is 2, 0, 1.
    for (int visual = 0; visual < v->horizontalHeader()->count(); ++visual)
        src.order << v->horizontalHeader()->logicalIndex(visual);
    src.currentRow = v->currentIndex().row();
    return src;
}

RptReport TfrmBaseListEx::GridListReport() const
{
    RptReport report;
    RptTemplate layout;
    if (BuildGridReport(layout)) {
        layout.title = windowTitle();
        report.setTemplate(layout);
    }
    // The report reads FullSql through a dataset of its own, so the grid's cursor and loaded pages
    // are not touched. The name qrydata must equal the one BuildGridReport gives the template, or
    // its fields find no data.
    auto rows = std::make_shared<RptQueryDataset>();
    rows->setPriceKinds(ListFieldKinds());
    rows->open(FullSql.sql, FullSql.params);
    report.setDataset(QStringLiteral("qrydata"), rows);
    return report;
}

bool TfrmBaseListEx::BuildGridReport(RptTemplate& out) const
{
    if (!ListOpened())
        return false;
    const RptGridSource src = GridSource();
    QStringList fields;
    // One name per model column, hidden ones included, to match the indexes in src.
    for (int c = 0; c < src.model->columnCount(); ++c)
        fields << DBGrdData->fieldName(c);
    return BuildGridTemplate(src, fields, QStringLiteral("qrydata"), out);
}

SheetExport TfrmBaseListEx::GridSheet() const
{
    const RptGridSource src = GridSource();
    QList<int> cols;
    // visibleColumns alone is not enough: src also marks price columns the user may not see.
    for (int c : DBGrdData->visibleColumns())
        if (!src.isHidden(c))
            cols << c;
    // The model holds only the pages scrolled to so far; without this the sheet could end early.
    // PrintGrid fetches everything for the same reason.
    qrydata->fetchAll();
    return DBGrdData->sheet(cols, windowTitle());
}

SheetResult TfrmBaseListEx::ExportGrid()
{
    return ExportSheetWithProgress(this, GridSheet());
}

void TfrmBaseListEx::PrintGrid(bool print)
{
    TfrmListRpt rpt;
    rpt.ReportName = windowTitle();
    qrydata->fetchAll();
    if (!rpt.PrepareFromGrid(GridSource(), rmAllRows))
        return;
    // The withheld fields must be set before either kind of output, so a template that names a
    // price field cannot bring it out.
    rpt.report().setWithheldFields(WithheldPriceFields());
    if (print) {
        QPrinter printer;
        RptPrintReport(rpt.report(), printer);
    } else {
        RptShowPreview(rpt.report(), this);
    }
}

void TfrmBaseListEx::OpenStockList()
{
    // Stock control binds the window; one stock query is open at a time.
    OpenKeyedWindow(QStringLiteral("StockList"), QStringList());
}
