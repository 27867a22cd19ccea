/*
 * Fills the print menu of the goods report window and runs what its entries start. The direct
 * prints take their rows from the window's list model, the colour list takes them from a statement
 * built on the window's FullSql, and the two batches write a label queue first and print what a
 * statement reads back. A batch goes from OpenLabelBatch or OpenTagBatch through the panel's
 * Confirmed signal to the matching Confirm method. Rights are tested through m_printer before a
 * report is built, and a print uses the same built-in template and slot as its template setting,
 * so the two have to be changed together.
 */
#include "MatListAllPrint.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GoodsReports.h"
#include "LabelQtyPanel.h"
#include "ReportDataset.h"
#include "fMatListAll.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

using namespace GoodsLabels;

LabelQtyPanel* MatListAllPrint::PanelQty()
{
    // The cast relies on m_qtyPart standing for the factory registered in the constructor, which
    // returns a LabelQtyPanel.
    return static_cast<LabelQtyPanel*>(w->Part(m_qtyPart));
}

LabelQtyPanel* MatListAllPrint::PnlQuote()
{
    return static_cast<LabelQtyPanel*>(w->Part(m_quotePart));
}

MatListAllPrint::MatListAllPrint(TfrmMatListAll* window)
    : QObject(window), w(window), m_printer(window, window->dbgrdData, QStringLiteral("报表 - "))
{
    m_qtyPart = w->DeferPart([this] {
        // The last value is false, so neither radio button starts on and PreviewFirst() answers
        // false until 先预览后打印 is chosen; the tag panel below starts with preview.
        auto* p = new LabelQtyPanel(w, QStringLiteral("条码批量打印"),
                                    {"PanelQty", "edtQty", "edtSizeBegin", "edtSizeEnd", "chkSize", "edtNumType",
                                     "rbnPreview", "ZRadioButton2", false});
        connect(p, &LabelQtyPanel::Confirmed, this, [this] { ConfirmLabelBatch(); });
        return p;
    });
    m_quotePart = w->DeferPart([this] {
        // The two null names leave out the by-size check box and the number-type box, so chkSize
        // and edtNumType of this panel stay null.
        auto* p = new LabelQtyPanel(w, QStringLiteral("吊牌批量打印"),
                                    {"PnlQuote", "CBQuoteQty", "CbSizeBegin", "CbSizeEnd", nullptr, nullptr, "R1",
                                     "R2", true});
        connect(p, &LabelQtyPanel::Confirmed, this, [this] { ConfirmTagBatch(); });
        return p;
    });

    QMenu* m = w->PrintMenu;
    auto item = [this, m](const QString& text, const std::function<void()>& slot) {
        QAction* a = m->addAction(text);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    mniStyleList = item(QStringLiteral("货品档案打印(按款号)"), [this] { PrintStyleList(); });
    mniColourList = item(QStringLiteral("货品档案打印(按颜色)"), [this] { PrintColourList(); });
    mniLabel = item(QStringLiteral("条码打印"), [this] { PrintLabels(); });
    mniLabelBatch = item(QStringLiteral("条码批量打印"), [this] { OpenLabelBatch(); });
    mniTag = item(QStringLiteral("吊牌打印"), [this] { PrintTag(); });
    mniTagBatch = item(QStringLiteral("吊牌批量打印"), [this] { OpenTagBatch(); });
    m->addSeparator();
    mniStyleListSet = item(QStringLiteral("货品档案模板设置"), [this] {
        design(GoodsReports::StyleList(), QString(), [this](RptReport& r) {
            w->listModel()->fetchAll(); // every listed goods, also those not scrolled to
            r.setDataset(GoodsReports::kList, ListRows(*w->listModel()));
            return true;
        });
    });
    mniColourListSet = item(QStringLiteral("货品档案模板设置(按颜色)"), [this] {
        design(GoodsReports::ColourList(), GoodsReports::kColourSlot, [this](RptReport& r) { return colourRows(r); });
    });
    mniLabelSet = item(QStringLiteral("条码模板设置"), [this] { design(GoodsReports::Label(), GoodsReports::kLabelSlot); });
    mniLabelBatchSet = item(QStringLiteral("条码批量模板"), [this] {
        design(GoodsReports::LabelBatch(), GoodsReports::kLabelBatchSlot, [this](RptReport& r) {
            // Reading the number type here also builds PanelQty if it was not opened before.
            r.setDataset(GoodsReports::kQueue, StatementRows(LabelBatchStatement(PanelQty()->edtNumType->text())));
            return true;
        });
    });
    mniTagSet = item(QStringLiteral("吊牌模板设置"), [this] { design(GoodsReports::Tag(), GoodsReports::kTagSlot); });
    mniTagBatchSet = item(QStringLiteral("吊牌批量模板"), [this] {
        design(GoodsReports::Tag(GoodsReports::kQueue), GoodsReports::kTagBatchSlot, [this](RptReport& r) {
            r.setDataset(GoodsReports::kQueue, StatementRows(TagBatchStatement(PanelQty()->edtNumType->text())));
            return true;
        });
    });

    // Ctrl+P, key only, fills the size boxes again.
    for (QAction* a : w->PopupMenu1->actions())
        if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+P"))) {
            w->popPrint = a;
            // The former connections are cut first, otherwise the key would run them along with
            // the refill.
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, [this] { FillSizeBoxes(); });
            // actions() returned a copy of the list, so removing an entry does not disturb the
            // loop.
            w->PopupMenu1->removeAction(a);
        }
    connect(w->popLabelBatch, &QAction::triggered, this, [this] { OpenLabelBatch(); });
    connect(w->popTag, &QAction::triggered, this, [this] { PrintTag(); });
}

// Describes the goods of the current row; FillSizeBoxes and SizeCaption test that there is one
// before they ask.
LabelGoods MatListAllPrint::currentGoods() const
{
    return LabelGoodsOf(*w->listModel(), w->currentRow());
}

void MatListAllPrint::PrintStyleList()
{
    // Tested before fetchAll, so a refused print does not load the whole list.
    if (!m_printer.MayPrint())
        return;
    RptReport r(GoodsReports::StyleList());
    w->listModel()->fetchAll(); // every listed goods, also those not scrolled to
    r.setDataset(GoodsReports::kList, ListRows(*w->listModel()));
    m_printer.Print(r, {});
}

bool MatListAllPrint::colourRows(RptReport& report)
{
    RptDatasetPtr rows = StatementRows(ColourListStatement(w->FullSql));
    // Without a rows object both callers stop: the print is dropped and the designer does not
    // open.
    if (!rows)
        return false;
    report.setDataset(GoodsReports::kColours, rows);
    return true;
}

void MatListAllPrint::PrintColourList()
{
    if (!m_printer.MayPrint())
        return;
    RptReport r(GoodsReports::ColourList());
    if (colourRows(r))
        m_printer.Print(r, GoodsReports::kColourSlot);
}

void MatListAllPrint::PrintLabels()
{
    if (!m_printer.MayPrint())
        return;
    RptReport r(GoodsReports::Label());
    // only is the row to print, or -1 for the whole list. Ticked with row 4 current gives 4 and
    // one label row; unticked gives -1 and all rows; ticked without a current row also gives -1,
    // which the next test catches, since it would otherwise print the whole list.
    const int only = w->chkSingle->isChecked() ? w->currentRow() : -1;
    if (only < 0 && w->chkSingle->isChecked())
        return;
    if (only < 0)
        w->listModel()->fetchAll(); // every listed goods, also those not scrolled to
    r.setDataset(GoodsReports::kList, ListRows(*w->listModel(), only));
    m_printer.Print(r, GoodsReports::kLabelSlot);
}

void MatListAllPrint::PrintTag()
{
    if (!m_printer.MayPrint() || w->currentRow() < 0)
        return;
    RptReport r(GoodsReports::Tag());
    // The tag is for the current row alone, so nothing further is fetched.
    r.setDataset(GoodsReports::kList, ListRows(*w->listModel(), w->currentRow()));
    m_printer.Print(r, GoodsReports::kTagSlot);
}

QVariant MatListAllPrint::stock() const
{
    return w->listModel()->value(w->currentRow(), QStringLiteral("LocateQty"));
}

void MatListAllPrint::FillSizeBoxes()
{
    // Without current goods both panels get an empty size list. Both are filled whichever one is
    // to open, which also builds them.
    const QStringList items = w->currentRow() < 0 ? QStringList() : SizeItems(currentGoods().MatID);
    PanelQty()->SetSizeItems(items);
    PnlQuote()->SetSizeItems(items);
}

void MatListAllPrint::OpenLabelBatch()
{
    if (w->currentRow() < 0)
        return;
    // The sizes go in before the panel shows, as they belong to the goods current at this moment.
    FillSizeBoxes();
    PanelQty()->Open(stock());
}

void MatListAllPrint::OpenTagBatch()
{
    if (w->currentRow() < 0)
        return;
    FillSizeBoxes();
    PnlQuote()->Open(stock());
}

// Turns a failed fill into the focus on the box at fault; LabelBox::None moves nothing. True means
// refused, so the fill methods return its opposite.
bool MatListAllPrint::refused(const FillResult& r, LabelQtyPanel* panel)
{
    if (r.filled)
        return false;
    switch (r.box) {
    case LabelBox::Quantity:
        panel->FocusBox(panel->edtQty);
        break;
    case LabelBox::SizeFrom:
        panel->FocusBox(panel->edtSizeBegin);
        break;
    case LabelBox::SizeTo:
        panel->FocusBox(panel->edtSizeEnd);
        break;
    case LabelBox::None:
        break;
    }
    return true;
}

bool MatListAllPrint::FillLabelQueue()
{
    LabelRun run;
    run.quantity = PanelQty()->edtQty->currentText();
    run.bySize = PanelQty()->chkSize->isChecked();
    run.sizeFrom = PanelQty()->edtSizeBegin->currentText();
    run.sizeTo = PanelQty()->edtSizeEnd->currentText();
    // The namespace is spelled out because this method has the same name as the function it calls
    // and would hide it.
    return !refused(GoodsLabels::FillLabelQueue(currentGoods(), run), PanelQty());
}

bool MatListAllPrint::FillTagQueue()
{
    // bySize keeps its default, as the tag panel's chkSize is null and must not be read.
    LabelRun run;
    run.quantity = PnlQuote()->edtQty->currentText();
    run.sizeFrom = PnlQuote()->edtSizeBegin->currentText();
    run.sizeTo = PnlQuote()->edtSizeEnd->currentText();
    // Just the ticked colours go into the run; with none ticked, an empty list is handed on and
    // the fill decides what to do with it.
    QList<TagColour> colours;
    const CachedTableModel* list = w->colorModel();
    for (int r = 0; r < list->rowCount(); ++r)
        if (CachedTableModel::IsTicked(list->value(r, QStringLiteral("IsCheck"))))
            colours << TagColour{VariantText(list->value(r, QStringLiteral("ColorID"))),
                                 VariantText(list->value(r, QStringLiteral("ColorNM")))};
    return !refused(GoodsLabels::FillTagQueue(currentGoods(), colours, run), PnlQuote());
}

QString MatListAllPrint::SizeCaption(int sizeColumn) const
{
    return w->currentRow() < 0 ? QString() : GoodsLabels::SizeCaption(currentGoods().MatID, sizeColumn);
}

void MatListAllPrint::ConfirmLabelBatch()
{
    // The fill goes through the window's own routine, which forwards to this object. It has to
    // come before the statement that reads the queue, and on a refusal the panel stays open with
    // the focus in the box at fault.
    if (!w->FillLabelQueue())
        return;
    if (m_printer.MayPrint()) {
        RptReport r(GoodsReports::LabelBatch());
        if (RptDatasetPtr rows = StatementRows(LabelBatchStatement(PanelQty()->edtNumType->text()))) {
            r.setDataset(GoodsReports::kQueue, rows);
            m_printer.Print(r, GoodsReports::kLabelBatchSlot, PanelQty()->PreviewFirst());
        }
    }
    // Once the queue is written the panel closes, even when the right to print is missing or the
    // statement gave no rows object.
    PanelQty()->hide();
}

void MatListAllPrint::ConfirmTagBatch()
{
    if (!w->FillTagQueue())
        return;
    if (m_printer.MayPrint()) {
        RptReport r(GoodsReports::Tag(GoodsReports::kQueue));
        // The number type comes from PanelQty, because the tag panel has no such box; the preview
        // choice is the tag panel's own.
        if (RptDatasetPtr rows = StatementRows(TagBatchStatement(PanelQty()->edtNumType->text()))) {
            r.setDataset(GoodsReports::kQueue, rows);
            m_printer.Print(r, GoodsReports::kTagBatchSlot, PnlQuote()->PreviewFirst());
        }
    }
    PnlQuote()->hide();
}

// data may be empty, as for the single label and tag, and the designer then gets no dataset from
// here; a data function that returns false stops the design. It runs after the rights test, so a
// refused user causes no query.
void MatListAllPrint::design(RptTemplate builtIn, const QString& suffix, const std::function<bool(RptReport&)>& data)
{
    if (!m_printer.MayDesign())
        return;
    RptReport r(std::move(builtIn));
    if (data && !data(r))
        return;
    m_printer.Design(r, suffix);
}
