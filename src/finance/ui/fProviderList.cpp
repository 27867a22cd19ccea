/*
 * Shows a provider's payables ledger for one month or the whole year in a grid, with printing and
 * a provider lookup. The provider input's text handler keeps m_providerId and the name in step;
 * RefreshList then reads that field together with the year, month and whole-year inputs and
 * refills the grid. Typing alone doesn't reload the ledger: Enter, a pick, SetProvider or a change
 * of period does. Printing takes its rows from the grid, not from a new query. m_filling holds
 * RefreshList back while the period is preset.
 */
#include "fProviderList.h"

#include "Globals.h"
#include "MsgBox.h"
#include "ProviderLedgerData.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "ZEdit.h"
#include "ZStringGrid.h"
#include "fBaseData.h"
#include "LedgerRpt.h"
#include "fRptPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ProviderLedgerData;

TfrmProviderList::TfrmProviderList(QWidget* parent) : TfrmBaseList(parent)
{
    setObjectName(QStringLiteral("frmProviderList"));
    setWindowTitle(Caption());
    lblTitle->setText(QStringLiteral(" ") + Caption() + QStringLiteral(" "));
    setButtonCaption(btnSave, QStringLiteral("浏览"));
    for (QToolButton* b : {btnNew, btnDel, btnLocate})
        b->hide();
    // Nothing is loaded yet; grdDataClick enables the button once the current row carries a
    // document number.
    btnSave->setEnabled(false);

    Panel2 = new QWidget(PanelRight);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* rows = new QVBoxLayout(Panel2);
    rows->setContentsMargins(4, 0, 4, 0);
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    SpinEditYear = new QSpinBox(Panel2);
    SpinEditYear->setObjectName(QStringLiteral("SpinEditYear"));
    SpinEditYear->setRange(1990, 2100);
    edtYear = new QLineEdit(Panel2);
    edtYear->setObjectName(QStringLiteral("edtYear"));
    edtYear->setReadOnly(true);
    edtYear->setFixedWidth(60);
    cbxMonth = new QComboBox(Panel2);
    cbxMonth->setObjectName(QStringLiteral("cbxMonth"));
    // Items run 01 to 12, so the index is the month less one: 03 sits at index 2. They are added
    // before the signals are connected, so filling the box doesn't reload the ledger.
    for (int m = 1; m <= 12; ++m)
        cbxMonth->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    chkAll = new QCheckBox(QStringLiteral("显示本年所有帐目"), Panel2);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    auto* providerLabel = new QLabel(QStringLiteral("供应商..."), Panel2);
    edtSubjectID = new TZEdit(Panel2);
    edtSubjectID->setObjectName(QStringLiteral("edtSubjectID"));
    edtSubjectID->setFixedWidth(110);
    edtSubject = new QLineEdit(Panel2);
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    edtSubject->setReadOnly(true);
    edtSubject->setFocusPolicy(Qt::NoFocus);
    edtSubject->setMinimumWidth(160);
    btnCode = new QToolButton(Panel2);
    btnCode->setObjectName(QStringLiteral("btnCode"));
    btnCode->setText(QStringLiteral("刷新"));
    btnCode->setToolTip(QStringLiteral("检 索"));
    for (QWidget* w : std::initializer_list<QWidget*>{new QLabel(QStringLiteral("年"), Panel2), SpinEditYear,
                                                      new QLabel(QStringLiteral("月"), Panel2), cbxMonth, chkAll,
                                                      providerLabel, edtSubjectID, edtSubject, btnCode})
        row->addWidget(w);
    row->addStretch(1);
    // The two sides explained, on a line of their own.
    auto* notes = new QLabel(QStringLiteral("贷方表示应付款增加(进货)    贷方余额表示应付款为正数"), Panel2);
    notes->setObjectName(QStringLiteral("lblNotes"));
    rows->addWidget(notes);
    static_cast<QVBoxLayout*>(PanelRight->layout())->insertWidget(1, Panel2);

    // The ledger's year heads its rows, left of the grid, as on a ledger page:
    // the condition line shows the year once.
    auto* ledger = new QWidget(PanelRight);
    auto* ledgerLine = new QHBoxLayout(ledger);
    ledgerLine->setContentsMargins(0, 0, 0, 0);
    ledgerLine->setSpacing(2);
    auto* yearColumn = new QVBoxLayout;
    auto* yearTitle = new QLabel(QStringLiteral("年"), ledger);
    yearTitle->setAlignment(Qt::AlignCenter);
    yearColumn->addWidget(yearTitle);
    edtYear->setParent(ledger);
    yearColumn->addWidget(edtYear);
    yearColumn->addStretch(1);
    ledgerLine->addLayout(yearColumn);
    // replaceWidget hands back the layout item that held the grid, which the caller owns and must
    // delete; the grid itself survives and moves into the ledger line next.
    delete PanelRight->layout()->replaceWidget(grdData, ledger);
    ledgerLine->addWidget(grdData, 1);

    grdData->SetColCount(ColumnCount);
    grdData->SetTitles({QStringLiteral("月"), QStringLiteral("日"), QStringLiteral("单号"), QStringLiteral("摘要"),
                        QStringLiteral("借方"), QStringLiteral("贷方"), QStringLiteral("借或贷"),
                        QStringLiteral("余额")});
    grdData->SetNumericCols({DebitCol, CreditCol, BalanceCol});
    grdData->SetZARNFinBill(true);
    // Wide enough for the captions and for amounts in the millions.
    const QList<int> widths{36, 36, 104, 264, 114, 114, 52, 90};
    for (int c = 0; c < widths.size(); ++c)
        grdData->SetColWidth(c, widths[c]);

    edtSubjectID->installEventFilter(this);
    // Runs on every change of the text, typed or set by code, so m_providerId is current before
    // any RefreshList that follows. A failed lookup just leaves the name empty.
    connect(edtSubjectID, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_providerId = text;
        try {
            edtSubject->setText(text.trimmed().isEmpty() ? QString()
                                                         : LookupFieldValue(QStringLiteral("Provider"),
                                                                            QStringLiteral("ProviderID"), text.trimmed(),
                                                                            QStringLiteral("Name")));
        } catch (const SqlError&) {
            edtSubject->clear();
        }
    });
    connect(btnCode, &QToolButton::clicked, this, [this] { btnRefreshClick(); });
    connect(SpinEditYear, &QSpinBox::valueChanged, this, [this] { RefreshList(); });
    connect(cbxMonth, &QComboBox::currentIndexChanged, this, [this] { RefreshList(); });
    // clicked fires for the user's clicks, not for setChecked, so ticking the box from code would
    // not reload the ledger.
    connect(chkAll, &QCheckBox::clicked, this, [this] { RefreshList(); });
    resize(860, 600);
}

void TfrmProviderList::FormCreate()
{
    TfrmBaseList::FormCreate();
    const QDate today = QDate::currentDate();
    // Without the flag each of the two setters could run a query, the first with the new year but
    // still the old month.
    m_filling = true;
    SpinEditYear->setValue(today.year());
    cbxMonth->setCurrentIndex(today.month() - 1);
    m_filling = false;
}

void TfrmProviderList::SetProvider(const QString& providerId)
{
    // Setting the text updates m_providerId through the handler at once, so the refresh below
    // already reads the new provider. Setting the same text emits no signal, but the field holds
    // it already.
    edtSubjectID->setText(providerId);
    RefreshList();
}

void TfrmProviderList::RefreshList()
{
    if (m_filling)
        return;
    const int year = SpinEditYear->value();
    edtYear->setText(QString::number(year));
    QList<QStringList> rows;
    try {
        rows = LedgerRows(year, cbxMonth->currentIndex() + 1, chkAll->isChecked(), m_providerId);
    } catch (const SqlError&) {
        rows.clear(); // reported; the ledger stays empty
    }
    const int fixed = grdData->FixedRows();
    // At least one body row stays, even without entries: with one fixed row, 0 entries give 2 rows
    // and 30 give 31.
    grdData->SetRowCount(fixed + std::max<qsizetype>(1, rows.size()));
    // With no entries the loop below writes nothing, so the kept row has to be blanked here or it
    // would show the former ledger's first line.
    for (int c = 0; c < ColumnCount; ++c)
        grdData->SetCells(c, fixed, QString());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < ColumnCount; ++c)
            grdData->SetCells(c, fixed + r, rows[r].value(c));
    grdDataClick();
}

void TfrmProviderList::grdDataClick()
{
    const int row = grdData->Row();
    // Rows without a document number, such as the blank one of an empty ledger, leave the button
    // off.
    btnSave->setEnabled(row >= grdData->FixedRows() && row < grdData->RowCount()
                        && !grdData->Cells(NumberCol, row).trimmed().isEmpty());
}

void TfrmProviderList::btnPrintClick()
{
    if (!CheckButtonRight(QStringLiteral("打印")))
        return;
    QList<QStringList> rows;
    // Reads the cells as shown, so the paper matches the screen; an empty ledger passes its one
    // blank row.
    for (int r = grdData->FixedRows(); r < grdData->RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ColumnCount; ++c)
            cells << grdData->Cells(c, r);
        rows << cells;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RptReport report = LedgerRpt::Report(lblTitle->text(), edtYear->text(), edtSubject->text(), rows);
    report.setWithheldFields(WithheldPriceFields());
    QApplication::restoreOverrideCursor();
    ShowReport(report);
}

QStringList TfrmProviderList::WithheldPriceFields() const
{
    // The leading :: reaches the free function; without it the name would find this method, which
    // takes no arguments. The flag is true for a super user or when rights checking is off.
    return ::WithheldPriceFields(RightsText, gLogin.IsSuperUser || !CheckRights);
}

void TfrmProviderList::ShowReport(const RptReport& report)
{
    RptShowPreview(report, this);
}

void TfrmProviderList::ExecPicker(QDialog* dialog)
{
    dialog->exec();
}

void TfrmProviderList::pickProvider()
{
    // PickedValue is global; clearing it first keeps an earlier pick from being taken when this
    // dialog is cancelled.
    gDialog.PickedValue.clear();
    TfrmBaseDataMMF w(this);
    w.SetTable(QStringLiteral("供应商清单"), QStringLiteral("ProviderID"), QStringLiteral("ProviderID"), 0,
               QStringLiteral("Provider"));
    w.FillList({QStringLiteral("编号"), QStringLiteral("供应商名称"), QStringLiteral("拼音代码")}, {0, 1, 2});
    ExecPicker(&w);
    if (gDialog.PickedValue.trimmed().isEmpty())
        return;
    SetProvider(gDialog.PickedValue.trimmed());
}

void TfrmProviderList::findProvider()
{
    QString text = edtSubjectID->text().trimmed();
    int found = 0;
    try {
        found = FindProvider(text);
    } catch (const SqlError&) {
        return;
    }
    // The count decides: two or more matches open the picker, exactly one puts the text
    // FindProvider left into the input, and none reloads the ledger with what was typed.
    if (found >= 2) {
        pickProvider();
        return;
    }
    if (found == 1)
        edtSubjectID->setText(text);
    RefreshList();
}

bool TfrmProviderList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtSubjectID) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            pickProvider();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_F2) {
                pickProvider();
                return true;
            }
            // Returning true after the search keeps the key from both the base class and the input
            // itself.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                findProvider();
                return true;
            }
        }
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Switching windows or opening a popup is not leaving the input, so an unfinished code
            // is not refused then. An empty input may be left; text without a name in edtSubject
            // brings the focus back.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                && !edtSubjectID->text().trimmed().isEmpty() && edtSubject->text().trimmed().isEmpty()) {
                ShowMsgBox(QStringLiteral("无此科目，请重输！\r\r科目编号为空可退出"));
                edtSubjectID->setFocus();
            }
        }
    }
    return TfrmBaseList::eventFilter(watched, event);
}
