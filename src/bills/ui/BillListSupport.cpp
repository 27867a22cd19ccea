/*
 * Routines that work directly on a TfrmBaseListEx, its query, grid, buttons and voucher panel, and
 * keep no state of their own. The filter bar triggers the caller's reload; ReloadBillList and
 * ReopenBillList read the list and then stand on a bill by its key. Posting runs in a fixed order:
 * right, current bill, state, further refusals, question, run, outcome. An empty id or false tells
 * the caller to stop; after a posting the caller reads the list again itself. Printing goes
 * through GoodsPrinter, with FillBatchRows gathering the listed keys for a batch.
 */
#include "BillListSupport.h"

#include "fBaseBillList.h"

#include "BillHeaderUi.h"
#include "DataGrid.h"
#include "FilterBarKeys.h"
#include "Globals.h"
#include "GoodsPrinter.h"
#include "Money.h"
#include "MsgBox.h"
#include "Rights.h"
#include "SqlError.h"
#include "ToldOnce.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <optional>

void AddBillFilterBar(TfrmBaseListEx* list, BillFilterOrder order, const QString& locateCaption,
                      std::function<void()> reload, QDateEdit*& beginDate, QDateEdit*& endDate, QLineEdit*& locate,
                      QComboBox*& billId)
{
    list->Label3->hide();
    list->cbxID->hide();
    QWidget* panel = list->Panel1;
    // Panel1 has to be laid out by a QHBoxLayout; the static_cast takes that for granted.
    auto* bar = static_cast<QHBoxLayout*>(panel->layout());
    // Created in the order of the boxes' focus, as they always were.
    auto makeLocate = [&] {
        locate = new QLineEdit(panel);
        locate->setObjectName(QStringLiteral("edtLocate"));
    };
    // Qt's default Tab order follows creation, so the place of this call matters. With
    // DatesBillLocate the warehouse box still precedes the number box in focus, though the bar
    // shows it last.
    if (order == BillFilterOrder::LocateDatesBill)
        makeLocate();
    beginDate = BillHeaderUi::DateEdit(panel, "dtBeginDate");
    endDate = BillHeaderUi::DateEdit(panel, "dtEndDate");
    if (order != BillFilterOrder::LocateDatesBill)
        makeLocate();
    billId = new QComboBox(panel);
    billId->setObjectName(QStringLiteral("cbxBillID"));
    billId->setEditable(true);

    const QList<QWidget*> dates{new QLabel(QStringLiteral("日 期"), panel), beginDate,
                                new QLabel(QStringLiteral("至"), panel), endDate};
    const QList<QWidget*> where{new QLabel(locateCaption, panel), locate};
    const QList<QWidget*> number{new QLabel(QStringLiteral("单号"), panel), billId};
    QList<QWidget*> boxes;
    switch (order) {
    case BillFilterOrder::DatesLocateBill: boxes << dates << where << number; break;
    case BillFilterOrder::LocateDatesBill: boxes << where << dates << number; break;
    case BillFilterOrder::DatesBillLocate: boxes << dates << number << where; break;
    }
    // The eight widgets take positions 0 to 7 and push what the bar already held behind them.
    int at = 0;
    for (QWidget* w : boxes)
        bar->insertWidget(at++, w);
    // One filter object serves all four boxes; reload is moved into it and must not be used here
    // afterwards.
    auto* keys = new FilterBarKeys(list, locate, std::move(reload));
    for (QWidget* w : std::initializer_list<QWidget*>{beginDate, endDate, locate, billId})
        w->installEventFilter(keys);
}

void ColourBillRows(DataGrid* grid, const BillRowColours& colours)
{
    // colours is captured by value because the grid calls this after the function has returned.
    // The grid's model must be an SqlListModel.
    grid->setRowStyle([colours](const QAbstractItemModel* model, int row) {
        const auto* list = static_cast<const SqlListModel*>(model);
        auto value = [&](const QString& field) {
            const int column = list->fieldColumn(field);
            // An empty optional means the list has no such column, and the rule is then left out.
            return column < 0 ? std::optional<QVariant>() : model->index(row, column).data();
        };
        DataGridRowStyle style;
        // Background and font are decided apart, so a void red bill shows red on grey.
        if (colours.VoidOnGrey) {
            const std::optional<QVariant> state = value(QStringLiteral("State"));
            if (state && state->toString().trimmed() == TfrmBaseBillList::Void)
                style.background = QColor(240, 240, 240);
        }
        // Red goes before blue: a red bill with DPrice -5 stays red, another bill with -5 turns
        // blue, and one with 0 keeps the default font.
        const std::optional<QVariant> red = colours.RedBillsInRed ? value(QStringLiteral("RedBill")) : std::nullopt;
        const std::optional<QVariant> off = colours.OffPriceInBlue ? value(QStringLiteral("DPrice")) : std::nullopt;
        if (red && red->toString().trimmed() == QStringLiteral("√"))
            style.text = QColor(Qt::red);
        else if (off && !Money::fromVariant(*off).isZero())
            style.text = QColor(Qt::blue);
        return style;
    });
}

bool ReloadBillList(TfrmBaseListEx& list, const ListSqlParts& parts, const QString& keyField, const QString& keyValue,
                    bool whole)
{
    list.SetListStatement(parts);
    // Raised just for this opening and lowered again once the list is open.
    list.Reload.ForceReload = true;
    if (!list.OpenListQuery())
        return false;
    list.Reload.ForceReload = false;
    list.ShowRowCountFooter();
    // Row 0 is the fallback when the key is not found; ReopenBillList passes the row it stood on
    // instead.
    list.StandOnKey(keyField, keyValue.trimmed(), 0, whole);
    return true;
}

bool ReopenBillList(TfrmBaseListEx& list, const QString& keyField, const QString& keyValue)
{
    // Taken before the query is read again, for the case that the bill has dropped out of the
    // list.
    const int row = list.CurrentRow();
    if (!list.ReopenListAdoQuery())
        return false;
    list.DBGrdData->recalcFooter();
    list.StandOnKey(keyField, keyValue, row);
    return true;
}

void RefreshOnConfirmedDialog(TfrmBaseListEx& list, const QString& keyField)
{
    if (gDialog.DialogConfirmed != 1)
        return;
    // Cleared before the refresh, so one confirmation causes one refresh.
    gDialog.DialogConfirmed = 0;
    // Without a statement the list has no current row to take a key from, so an empty key is
    // passed.
    list.RefreshList(list.qrydata->statement().isEmpty() ? QString() : list.CurrentValue(keyField));
}

void PrintListGrid(TfrmBaseListEx& list, const QString& titlePrefix, bool design)
{
    GoodsPrinter printer(&list, list.DBGrdData, titlePrefix);
    if (!(design ? printer.MayDesign() : printer.MayPrint()) || list.qrydata->statement().isEmpty())
        return;
    RptReport report = list.GridListReport();
    if (design)
        printer.Design(report, QString());
    else
        printer.Print(report, QString());
}

bool FillBatchRows(TfrmBaseListEx& list, const QString& keyField, RptDatasetPtr& rows,
                   const std::function<RptDatasetPtr(const QStringList&)>& read)
{
    // Emptied first, so that no false return leaves rows of an earlier run behind.
    rows.reset();
    if (list.qrydata->statement().isEmpty())
        return false;
    // Pages not yet fetched are missing from rowCount, and their bills would be left out of the
    // batch.
    list.qrydata->fetchAll();
    const int key = list.qrydata->fieldColumn(keyField);
    QStringList ids;
    // A missing key column gives -1, so the loop is skipped and the empty ids end in false.
    for (int r = 0; key >= 0 && r < list.qrydata->rowCount(); ++r)
        ids << list.qrydata->index(r, key).data().toString().trimmed();
    if (ids.isEmpty())
        return false;
    try {
        rows = read(ids);
    } catch (const SqlError&) {
        return false;
    }
    return true;
}

void PrintListBatch(TfrmBaseListEx& list, const QString& titlePrefix, bool design, const std::function<bool()>& fill,
                    const RptDatasetPtr& rows, const RptTemplate& layout)
{
    GoodsPrinter printer(&list, list.DBGrdData, titlePrefix);
    // fill stands last, so nothing is read for a user without the right.
    if (!(design ? printer.MayDesign() : printer.MayPrint()) || !fill())
        return;
    RptReport report(layout);
    // rows refers to the caller's pointer, which must be the one fill sets; it is read only now,
    // after fill has run.
    report.setDataset(QStringLiteral("Query1"), rows);
    if (design)
        printer.Design(report, QStringLiteral("批量"));
    else
        printer.Print(report, QStringLiteral("批量"));
}

bool CheckVoucherRight(TfrmBaseListEx& list)
{
    // One of the three is enough: a list that checks no rights, a super user, or the button named
    // in RightsText.
    if (!list.CheckRights || gLogin.IsSuperUser || HasButtonRight(list.RightsText, QStringLiteral("会计凭证生成")))
        return true;
    ShowMsgBox(QStringLiteral("你无此[会计凭证生成]按钮的权限!"), MB_OK | MB_ICONWARNING);
    return false;
}

void ShowVoucherPanel(TfrmBaseListEx& list)
{
    QWidget* panel = list.PanelVoucher;
    // Half the spare room goes before the panel: 800 wide with a 300 panel gives x 250. A panel
    // larger than the list would give a negative offset, so qMax holds it at 0.
    panel->move(qMax(0, (list.PanelRight->width() - panel->width()) / 2),
                qMax(0, (list.PanelRight->height() - panel->height()) / 2));
    panel->show();
    panel->raise();
}

QString RunBillPosting(TfrmBaseListEx& list, const BillListPosting& how)
{
    const QString posted = TfrmBaseBillList::Posted;
    // The caption decides the direction and is read once, so right, checks, run and final message
    // all follow the same choice.
    const QString caption = list.btnConfirm->text().trimmed();
    const bool posting = caption == TfrmBaseBillList::PostCaption;
    if (!list.CheckButtonRight(posting ? QStringLiteral("确认入帐") : QStringLiteral("撤消入帐")))
        return {};
    const QString id = list.CurrentValue(how.KeyField);
    if (id.isEmpty()) {
        ShowMsgBox(QStringLiteral("你选中的单号为空或无选择单号,不能进行[") + caption + QStringLiteral("]操作!"),
                   MB_OK | MB_ICONWARNING);
        return {};
    }
    const QString state = list.CurrentValue(QStringLiteral("State"));
    if (posting) {
        if (state == posted) {
            ShowMsgBox(how.RepostRefusal, MB_OK | MB_ICONWARNING);
            return {};
        }
        // An unset function is skipped; true means it has refused and told the reason itself, so
        // no message follows.
        if (how.PostRefused && how.PostRefused(id))
            return {};
        if (ShowMsgBox(QStringLiteral("单据确认审核后，将正式生效\r\r审核后单据不能再作删除或修改，只能用红字单进行冲减!"
                                      "\r\r确认此单据进行审核吗?"),
                       MB_OKCANCEL | MB_ICONQUESTION, gSettings.AppTitle) != IDOK)
            return {};
    } else {
        if (state != posted) {
            ShowMsgBox(QStringLiteral("未入帐的单据不能撤消入帐!"), MB_OK | MB_ICONWARNING);
            return {};
        }
        if (how.UnpostRefused && how.UnpostRefused(id))
            return {};
        if (ShowMsgBox(how.UnpostQuestion, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return {};
    }
    // Run must be set, unlike the two refusal functions. When it fails the id is withheld, so the
    // caller does not take the bill as changed.
    if (!RunToldOnce([&] { return how.Run(id, posting); },
                     posting ? QStringLiteral("审核入帐失败!") : QStringLiteral("撤消入帐失败!"), MB_OK | MB_ICONERROR))
        return {};
    if (posting)
        ShowMsgBox(QStringLiteral("审核入帐成功！\r\r审核后的单据不能修改和删除!"), MB_OK | MB_ICONINFORMATION);
    else
        ShowMsgBox(QStringLiteral("撤消入帐成功！\r\r撤消审核成功后的单据可以进行修改!"), MB_OK | MB_ICONINFORMATION);
    return id;
}

QString BillToModify(TfrmBaseListEx& list, const QString& keyField)
{
    // A list without a statement returns silently; the message below is for a loaded list with no
    // bill selected.
    if (!list.CheckButtonRight(list.btnModify) || list.qrydata->statement().isEmpty())
        return {};
    const QString id = list.CurrentValue(keyField);
    if (id.isEmpty())
        ShowMsgBox(QStringLiteral("请选中具体单号进行修改"), MB_OK | MB_ICONWARNING);
    return id;
}

QString BillToDelete(TfrmBaseListEx& list, const QString& keyField, const QList<BillDeleteRefusal>& refused)
{
    if (!list.CheckButtonRight(list.btnDelete))
        return {};
    const QString id = list.CurrentValue(keyField);
    if (id.isEmpty()) {
        ShowMsgBox(QStringLiteral("请选中具体单号进行删除操作"), MB_OK | MB_ICONWARNING);
        return {};
    }
    const QString state = list.CurrentValue(QStringLiteral("State"));
    // States are compared exactly and the first match gives its message; with refused empty, every
    // state passes.
    for (const BillDeleteRefusal& r : refused) {
        if (state == r.State) {
            ShowMsgBox(r.Message, MB_OK | MB_ICONWARNING);
            return {};
        }
    }
    return id;
}

bool OnVoucherMarkCell(const TfrmBaseListEx& list)
{
    const int column = list.DBGrdData->view()->currentIndex().column();
    return list.DBGrdData->fieldName(column).compare(QStringLiteral("VoucherState"), Qt::CaseInsensitive) == 0;
}

bool ConfirmBillDelete(const QString& billName, const QString& id)
{
    // No and Cancel both give false. The deletion itself is left to the caller.
    return ShowMsgBox(QStringLiteral("确认删除") + billName + id + QStringLiteral("吗?"),
                      MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES;
}

bool RunVoucherPanel(TfrmBaseListEx& list,
                     const std::function<VoucherRuns::Outcome(const VoucherRuns::Request&)>& run)
{
    // Values go over as typed, with no trimming or checks here; judging them is left to run.
    VoucherRuns::Request r;
    r.Grouping = list.edtVoucherGroup->currentText();
    r.DebitSubject = list.edtVoucherDebit->text();
    r.CreditSubject = list.edtVoucherLender->text();
    r.Description = list.edtVoucherDes->text();
    r.VoucherDate = list.dtVoucherDate->date();
    r.Caption = list.windowTitle();
    const VoucherRuns::Outcome outcome = run(r);
    if (outcome == VoucherRuns::Outcome::Refused)
        return false; // the panel stays for a subject
    // Hidden for every outcome but Refused. False therefore covers both a panel still open and a
    // run that ended in something other than Done.
    list.PanelVoucher->hide();
    if (outcome != VoucherRuns::Outcome::Done)
        return false;
    ShowMsgBox(QStringLiteral("生成凭证成功!"), MB_OK | MB_ICONINFORMATION);
    return true;
}
