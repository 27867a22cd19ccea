/*
 * Prints the goods list and its barcode labels for the goods list window, either straight from the
 * list model or as a run through the label queue. A run goes from OpenLabelRun, which presets the
 * quantity panel, through the panel's Confirmed signal to ConfirmLabelRun, which fills the queue,
 * fetches the rows by a statement and prints them. Rights are tested through m_printer before a
 * report is built.
 */
#include "MatListPrint.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GoodsLabels.h"
#include "GoodsReports.h"
#include "LabelQtyPanel.h"
#include "ReportDataset.h"
#include "fMatList.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QToolButton>

using namespace GoodsLabels;

LabelQtyPanel* MatListPrint::PanelQty()
{
    return static_cast<LabelQtyPanel*>(w->Part(m_panelPart));
}

MatListPrint::MatListPrint(TfrmMatList* window)
    : QObject(window), w(window), m_printer(window, window->DBGrdData, QStringLiteral("通用报表 - "))
{
    m_panelPart = w->DeferPart([this] {
        // The four null names leave a panel with just the quantity and the print choice, so its
        // size, by-size and number-type pointers are null and must not be read.
        auto* p = new LabelQtyPanel(w, QStringLiteral("条码批量打印"),
                                    {"PanelQty", "edtQty", nullptr, nullptr, nullptr, nullptr, "rbnPreview",
                                     "rbnDirect", true});
        connect(p, &LabelQtyPanel::Confirmed, this, [this] { ConfirmLabelRun(); });
        return p;
    });

    PrintMenu = new QMenu(w);
    mniList = PrintMenu->addAction(QStringLiteral("货品档案打印"), this, [this] { PrintList(); });
    mniLabel = PrintMenu->addAction(QStringLiteral("条码打印"), this, [this] { PrintLabels(); });
    mniLabel->setShortcut(QKeySequence(Qt::Key_F1));
    mniListSet = PrintMenu->addAction(QStringLiteral("货品档案模板设置"), this,
                                      [this] { design(GoodsReports::GoodsList(), QString()); });
    mniLabelSet = PrintMenu->addAction(QStringLiteral("条码模板设置"), this,
                                       [this] { design(GoodsReports::ListLabel(), GoodsReports::kLabelSlot); });

    w->btnPrint->setEnabled(true);
    for (QAction* a : {w->popLabel, w->popLabelBatch})
        a->setEnabled(true);
    connect(w->popLabel, &QAction::triggered, this, [this] { PrintLabels(); });
    connect(w->popLabelBatch, &QAction::triggered, this, [this] { OpenLabelRun(); });
}

void MatListPrint::btnPrintClick()
{
    if (!m_printer.MayPrint())
        return;
    PrintMenu->popup(QCursor::pos());
}

void MatListPrint::PrintList()
{
    if (!m_printer.MayPrint())
        return;
    RptReport r(GoodsReports::GoodsList());
    w->listModel()->fetchAll(); // every listed goods, also those not scrolled to
    r.setDataset(GoodsReports::kList, ListRows(*w->listModel()));
    m_printer.Print(r, {});
}

void MatListPrint::PrintLabels()
{
    if (!m_printer.MayPrint())
        return;
    const bool single = w->chkSingle->isChecked();
    // Needed because -1 as the row argument of ListRows stands for the whole list: without this
    // test, a single print with no current row would print everything loaded.
    if (single && w->currentRow() < 0)
        return;
    RptReport r(GoodsReports::ListLabel());
    if (!single)
        w->listModel()->fetchAll(); // every listed goods, also those not scrolled to
    r.setDataset(GoodsReports::kList, ListRows(*w->listModel(), single ? w->currentRow() : -1));
    m_printer.Print(r, GoodsReports::kLabelSlot);
}

void MatListPrint::OpenLabelRun()
{
    const int row = w->currentRow();
    if (row < 0)
        return;
    PanelQty()->Open(w->listModel()->value(row, QStringLiteral("StockQty")));
}

bool MatListPrint::FillLabelQueue()
{
    const FillResult r = FillListLabelQueue(LabelGoodsOf(*w->listModel(), w->currentRow()), PanelQty()->edtQty->currentText());
    // This panel has no size boxes, so a refusal for another reason than the quantity leaves the
    // focus where it is.
    if (!r.filled && r.box == LabelBox::Quantity)
        PanelQty()->FocusBox(PanelQty()->edtQty);
    return r.filled;
}

void MatListPrint::ConfirmLabelRun()
{
    // The row test comes first, so the fill has current goods to work on. The fill itself goes
    // through the window's routine, and a refusal keeps the panel open for another try.
    if (w->currentRow() < 0 || !w->FillLabelQueue())
        return;
    if (m_printer.MayPrint()) {
        if (RptDatasetPtr rows = StatementRows(ListLabelStatement())) {
            RptReport r(GoodsReports::ListLabelRun());
            r.setDataset(GoodsReports::kQueue, rows);
            m_printer.Print(r, GoodsReports::kLabelBatchSlot, PanelQty()->PreviewFirst());
        }
    }
    // After a successful fill the panel closes, whether or not a print followed.
    PanelQty()->hide();
}

void MatListPrint::design(const RptTemplate& builtIn, const QString& suffix)
{
    if (!m_printer.MayDesign())
        return;
    // The designer gets the template without a dataset here, unlike the prints above.
    RptReport r(builtIn);
    m_printer.Design(r, suffix);
}
