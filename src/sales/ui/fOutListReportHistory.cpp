/*
 * Lists stock-out lines for a customer, a goods code and a date range, and lets a click on a
 * column title choose the order. Typing, Enter, the member picker, a title click and ShowHistory()
 * lead to RefreshList(), which builds the statement from Filter() and the sort mark. Two members
 * carry state between runs: m_prepared holds back early queries until PrepareAfterOpen(), and
 * m_marks remembers the sorted column.
 */
#include "fOutListReportHistory.h"

#include "FormSupport.h"
#include "DataGrid.h"
#include "Globals.h"
#include "MasterDataRows.h"
#include "ReportList.h"
#include "SqlListModel.h"
#include "fBaseData.h"
#include "fSaleDayReportFind.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

using OutListReportData::SortMark;

TfrmOutListReportHistory::TfrmOutListReportHistory(QWidget* parent) : OutListReportWindow(parent)
{
    setObjectName(QStringLiteral("frmOutListReportHistory"));
    setWindowTitle(OutListReportData::HistoryCaption);
    // No find button: "更多条件..." takes its place.
    btnLocate->hide();
    Label3->setText(QStringLiteral("货号/条码"));
    cbxID->setMinimumWidth(120);
    edtLocate->setToolTip(QStringLiteral("输入客户编号、名称或VIP卡号后回车,双击选择会员"));

    auto* bar = static_cast<QHBoxLayout*>(Panel1->layout());
    int at = 0;
    bar->insertWidget(at++, new QLabel(QStringLiteral("客户"), Panel1));
    bar->insertWidget(at++, edtLocate);
    const BarDateRange dates = AddBarDateRange(Panel1, at, QStringLiteral("日 期"), PeriodBeginOrToday());
    dtBeginDate = dates.begin;
    dtEndDate = dates.end;
    for (QDateEdit* d : {dtBeginDate, dtEndDate})
        watchBox(d);
    HotLink1 = new QToolButton(Panel1);
    HotLink1->setObjectName(QStringLiteral("HotLink1"));
    HotLink1->setText(QStringLiteral("更多条件..."));
    HotLink1->setAutoRaise(true);
    HotLink1->setCursor(Qt::PointingHandCursor);

    // Placed relative to btnCode, because the label, the customer box and the date range inserted
    // before it have already shifted the positions.
    bar->insertWidget(bar->indexOf(btnCode) + 1, HotLink1);
    connect(HotLink1, &QToolButton::clicked, this, [this] { HotLink1Click(); });
    // Any change of the goods box runs the query.
    connect(cbxID, &QComboBox::editTextChanged, this, [this] {
        // Text that reaches the box while the window is still being set up must not start a query;
        // PrepareAfterOpen() runs the first one.
        if (m_prepared)
            RefreshList();
    });
    DBGrdData->setToolTip(QStringLiteral("双击可显示图片"));
}

void TfrmOutListReportHistory::PrepareAfterOpen()
{
    m_prepared = true;
    RefreshList();
}

// Works before and after the window is open. Before, it just fills the boxes and
// PrepareAfterOpen() lists them; after, it lists them itself.
void TfrmOutListReportHistory::ShowHistory(const QString& code, const QString& customer)
{
    {
        // Without the blocker, the new code would fire editTextChanged and run a query against the
        // previous customer, followed by the intended one. The inner scope ends the blocking
        // before the customer is set.
        const QSignalBlocker quiet(cbxID);
        cbxID->setCurrentText(code.trimmed());
    }
    edtLocate->setText(customer.trimmed());
    if (m_prepared)
        RefreshList();
}

OutListReportData::HistoryFilter TfrmOutListReportHistory::Filter() const
{
    OutListReportData::HistoryFilter f;
    f.From = dtBeginDate->date();
    f.To = dtEndDate->date();
    f.Customer = edtLocate->text();
    f.Code = cbxID->currentText();
    return f;
}

void TfrmOutListReportHistory::RefreshList(const QString& keyValue, const QString& keyField)
{
    Q_UNUSED(keyValue);
    Q_UNUSED(keyField);
    // A column sorted by its title keeps its order through later runs.
    QString sortedField;
    // DBGrdDataTitleClick() keeps at most one entry, so this finds that column or nothing. An
    // entry marked None leaves sortedField empty, and the statement keeps its default order.
    for (auto it = m_marks.cbegin(); it != m_marks.cend(); ++it)
        if (it.value() != SortMark::None)
            sortedField = it.key();
    // Set inside the callback, this tells whether Open got as far as asking for the statement. If
    // it did not, the rights and the sort arrow are left as they were.
    bool built = false;
    const bool opened = ReportList::Open(
        *this,
        [&] {
            ListSqlParts parts = OutListReportData::HistoryParts(Filter());
            // The sort replaces the whole tail of the statement and is not appended to it.
            if (!sortedField.isEmpty())
                parts.TailSql = OutListReportData::HistorySortTail(sortedField, m_marks.value(sortedField));
            built = true;
            return parts;
        },
        {.rowCountFooter = false});
    if (!built)
        return;
    // The money columns follow the rights from the first query on.
    ApplyPriceRights();
    if (opened && !sortedField.isEmpty()) {
        // The column is looked up by field name after the query has run; a negative result hides
        // the arrow.
        const int column = qrydata->fieldColumn(sortedField);
        DBGrdData->header()->setSortIndicatorShown(column >= 0);
        // QHeaderView gives its style the SortUp arrow for Qt::DescendingOrder, so a mark of Up is
        // passed as descending to show the arrow of the same name.
        DBGrdData->header()->setSortIndicator(column, m_marks.value(sortedField) == SortMark::Up ? Qt::DescendingOrder
                                                                                                 : Qt::AscendingOrder);
    }
}

// Compares ignoring case, which a plain lookup in the hash would not do: a mark stored under
// "Name" is also found for "NAME". A field without a mark gives None.
SortMark TfrmOutListReportHistory::SortMarkOf(const QString& field) const
{
    for (auto it = m_marks.cbegin(); it != m_marks.cend(); ++it)
        if (it.key().compare(field, Qt::CaseInsensitive) == 0)
            return it.value();
    return SortMark::None;
}

void TfrmOutListReportHistory::DBGrdDataTitleClick(int modelColumn)
{
    if (qrydata->statement().isEmpty() || modelColumn < 0 || modelColumn >= qrydata->columnCount())
        return;
    const QString field = DBGrdData->fieldName(modelColumn);
    // Only the sortable columns react.
    if (OutListReportData::HistorySortTail(field, SortMark::Down).isEmpty())
        return;
    // The next mark has to be worked out before the clear, since SortMarkOf() reads m_marks.
    // Clicking A and then B drops A's mark, and B starts again from None.
    const SortMark next = OutListReportData::NextSortMark(SortMarkOf(field));
    m_marks.clear();
    m_marks.insert(field, next);
    RefreshList();
}

void TfrmOutListReportHistory::HotLink1Click()
{
    RunFindAndReload(new TfrmSaleDayReportFind(this));
}

void TfrmOutListReportHistory::EnterPressed(QObject* box)
{
    // A customer code, name or member card number becomes the customer's name.
    if (box == edtLocate) {
        // When the lookup fails, the typed text and the rows shown both stay, and no query is run
        // for an unresolved customer.
        try {
            edtLocate->setText(OutListReportData::ResolveCustomer(edtLocate->text()));
        } catch (const SqlError&) {
            return;
        }
    }
    RefreshList();
}

void TfrmOutListReportHistory::edtLocatePick()
{
    // PickedValue is shared through gDialog, so an earlier pick would otherwise be taken as the
    // answer when this picker closes without a choice.
    gDialog.PickedValue.clear();
    TfrmBaseDataMMF picker(this);
    picker.SetTable(QStringLiteral("VIP客户清单"), QStringLiteral("CustomerID"), QStringLiteral("CustomerID"), 1,
                    QStringLiteral("Customer"));
    picker.f_bVipOnly = true;
    QStringList columns;
    try {
        columns = TableColumns(QStringLiteral("Customer"));
    } catch (const SqlError&) {
        return;
    }
    // Positions are found by name, so the picker does not depend on the column order of the table.
    // For columns CustomerID, Name, PYDM, VipNumber the list below becomes 0, 1, 3, 2; a name that
    // is not there gives -1.
    auto indexOf = [&columns](const QString& name) {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    // Titles and positions are paired by their order, so both lists must be changed together.
    picker.FillList({QStringLiteral("编号"), QStringLiteral("客户名称"), QStringLiteral("VIP卡号"),
                     QStringLiteral("拼音代码")},
                    {indexOf(QStringLiteral("CustomerID")), indexOf(QStringLiteral("Name")),
                     indexOf(QStringLiteral("VipNumber")), indexOf(QStringLiteral("PYDM"))});
    ExecDialog(&picker);
    const QString picked = gDialog.PickedValue.trimmed();
    // Closing the picker without a choice leaves the customer box and the list untouched.
    if (picked.isEmpty())
        return;
    edtLocate->setText(picked);
    RefreshList();
}

// There is one range here and no tick box, so the period is the one Filter() passes to the query.
void TfrmOutListReportHistory::MemoRange(QDate& begin, QDate& end) const
{
    begin = dtBeginDate->date();
    end = dtEndDate->date();
}
