/*
 * Asks for a barcode over the cashier window and lists the stock of the goods it names in a modal
 * grid. RunLookupPanel runs the prompt; its confirm step parses the text with the cashier's
 * switches and, on a hit, fills and runs a TfrmPosStock before the prompt closes. ShowStock opens
 * the rows, then lays out the columns, then sets the widths, and that order matters because the
 * later steps work on the columns the earlier ones left. The format button repeats the last two
 * steps on the rows already open. Widths are stored on closing and before the layout is edited.
 */
#include "fPosStock.h"

#include "DataGrid.h"
#include "GridColumnMarks.h"
#include "GridLayout.h"
#include "Globals.h"
#include "ListQuery.h"
#include "PosBillDOSData.h"
#include "PosStockData.h"
#include "SqlError.h"
#include "SqlListModel.h"
#include "fFormatSetting.h"
#include "fPosBillDOS.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The scanned size's column: red text over the grid's own marks.
class RedColumnDelegate : public GridMarksDelegate {
public:
    // The delegate keeps working with the grid and its marks, so the grid must outlive it.
    // setupColumns passes the view as parent.
    RedColumnDelegate(const DataGrid* grid, QObject* parent) : GridMarksDelegate(grid, &grid->marks(), parent) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base fills the option first, so the red set afterwards wins over a text colour
        // chosen there. HighlightedText is set as well, or the size would lose its red in a
        // selected row.
        GridMarksDelegate::initStyleOption(option, index);
        option->palette.setColor(QPalette::Text, Qt::red);
        option->palette.setColor(QPalette::HighlightedText, Qt::red);
    }
};

// The cashier's switches: the window's boxes as they stand, else as stored.
PosStockData::Switches switchesOf(QWidget* cashier)
{
    // Null when the widget is missing or of another class; the settings are then loaded from
    // storage under the cashier's caption.
    const auto* pos = qobject_cast<TfrmPosBillDOS*>(cashier);
    const PosBillDOSData::PosSettings s =
        pos ? pos->Settings() : PosBillDOSData::LoadSettings(TfrmPosBillDOS::Caption());
    return {s.LastTwoAreSize, s.BarcodeHasSize, s.SizeStart, s.SizeEnd};
}

// The small "输入条码" panel: Enter confirms, Esc cancels.
class LookupPanel : public QDialog {
public:
    explicit LookupPanel(QWidget* cashier) : QDialog(cashier), m_cashier(cashier)
    {
        setObjectName(QStringLiteral("pnlBarCode"));
        setWindowTitle(QStringLiteral("输入条码"));
        auto* title = new QLabel(QStringLiteral("输入条码"), this);
        edtBarCode = new QLineEdit(this);
        edtBarCode->setObjectName(QStringLiteral("edtBarCode"));
        auto* ok = new QPushButton(QStringLiteral("确认"), this);
        ok->setObjectName(QStringLiteral("btnBarCodeOK"));
        auto* cancel = new QPushButton(QStringLiteral("取消"), this);
        cancel->setObjectName(QStringLiteral("btnBarCodeCancel"));
        // A focused auto-default button clicks itself on Enter. With that off, the key goes on to
        // keyPressEvent, which confirms.
        for (QPushButton* b : {ok, cancel})
            b->setAutoDefault(false);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(title);
        layout->addWidget(edtBarCode);
        layout->addLayout(buttons);
        connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
        connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
        edtBarCode->setFocus();
    }

    QLineEdit* edtBarCode;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            confirm();
            return;
        }
        QDialog::keyPressEvent(e); // Esc cancels
    }

private:
    // Empty text just moves the focus on. A SqlError or a BadSize result keeps the panel open with
    // the text still in it, ready to be corrected. Other results close the panel as accepted, a
    // Found one after its stock window has been closed.
    void confirm()
    {
        const QString text = edtBarCode->text().trimmed();
        if (text.isEmpty()) {
            focusNextChild();
            return;
        }
        PosStockData::Lookup lookup;
        try {
            lookup = PosStockData::ParseLookup(text, switchesOf(m_cashier));
        } catch (const SqlError&) {
            return; // told by the SQL services
        }
        if (lookup.kind == PosStockData::Lookup::BadSize)
            return;
        if (lookup.kind == PosStockData::Lookup::Found) {
            TfrmPosStock stock(m_cashier);
            // Must be set before ShowStock, because setupColumns decides from RightsText whether
            // the cost column is shown.
            stock.RightsText = m_cashier ? m_cashier->property("RightsText").toString() : QString();
            stock.ShowStock(lookup.code, lookup.mode);
            stock.exec();
        }
        accept();
    }

    // Null without a cashier and once that window is destroyed; confirm then uses the stored
    // switches and empty rights.
    QPointer<QWidget> m_cashier;
};

} // namespace

// Builds a read-only grid without rows; ShowStock has to be called before exec to fill it.
TfrmPosStock::TfrmPosStock(QWidget* parent) : TFormBaseModal(parent)
{
    setObjectName(QStringLiteral("frmPosStock"));
    setWindowTitle(Caption());
    FirstSize = QSize(900, 480);
    btnSave->setVisible(false);
    btnFormSet = addToolButton(QStringLiteral("btnFormSet"), QStringLiteral("格式"), true);
    connect(btnFormSet, &QToolButton::clicked, this, &TfrmPosStock::btnFormSetClick);
    m_model = new SqlListModel(this);
    grdData = new DataGrid(PanelRight);
    grdData->setObjectName(QStringLiteral("grdData"));
    grdData->setModel(m_model);
    grdData->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdData->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(PanelRight);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdData);
}

// The cashier may be null or another kind of widget. The panel then runs by its own exec, and no
// code field gets the focus back.
void TfrmPosStock::RunLookupPanel(QWidget* cashier)
{
    LookupPanel panel(cashier);
    auto* pos = qobject_cast<TfrmPosBillDOS*>(cashier);
    // The cashier's own dialog runner, so its tests can answer the panel.
    if (pos && pos->ExecDialog)
        pos->ExecDialog(&panel);
    else
        panel.exec();
    if (pos)
        pos->edtMatCode->setFocus();
}

QString TfrmPosStock::widthKey() const
{
    return gSettings.FormFormatRegPath + Caption();
}

void TfrmPosStock::ShowStock(const QString& code, int mode)
{
    // Stored first because setupColumns reads m_mode to find the size column.
    m_mode = mode;
    const SqlCondition s = PosStockData::StockStatement(code, mode);
    m_model->open(s.sql, s.params);
    setupColumns();
    loadWidths();
}

void TfrmPosStock::setupColumns()
{
    // The layout is applied before the cost column is checked, so a layout that shows the cost
    // cannot override the missing right.
    SetupGridFromFormStyle(PosStockData::LayoutId(), grdData);
    QTableView* view = grdData->view();
    static const QList<PriceRight> costRight{{QStringLiteral("成本价"), {QStringLiteral("CostPrice")}}};
    const int cost = grdData->columnOfField(QStringLiteral("CostPrice"));
    if (cost >= 0 && !PriceFieldVisible(QStringLiteral("CostPrice"), RightsText, gLogin.IsSuperUser, costRight))
        view->setColumnHidden(cost, true);
    // A view does not own its column delegates, so the old one is deleted here and its column
    // cleared before the new size column is looked up. Otherwise an earlier column could stay red.
    if (m_redColumn >= 0) {
        delete view->itemDelegateForColumn(m_redColumn);
        view->setItemDelegateForColumn(m_redColumn, nullptr);
    }
    m_redColumn = -1;
    // Mode 3, for example, looks for the field SIZE3; a name such as "size3 " matches too, being
    // trimmed and upper-cased. The first match ends the loop, and without one m_redColumn stays -1
    // and nothing turns red.
    if (m_mode > 0) {
        const QString field = QStringLiteral("SIZE%1").arg(m_mode);
        for (int c = 0; c < m_model->columnCount() && m_redColumn < 0; ++c)
            if (grdData->fieldName(c).trimmed().toUpper() == field)
                m_redColumn = c;
        if (m_redColumn >= 0)
            view->setItemDelegateForColumn(m_redColumn, new RedColumnDelegate(grdData, view));
    }
}

void TfrmPosStock::FormShow()
{
    TFormBaseModal::FormShow();
    grdData->view()->setFocus();
}

bool TfrmPosStock::FormCloseQuery()
{
    // Saved before the base is asked, so the widths are kept even if the base refuses to close.
    SaveDBGridWidths(widthKey(), grdData);
    return TFormBaseModal::FormCloseQuery();
}

void TfrmPosStock::btnFormSetClick()
{
    // Stores the widths as they stand, since loadWidths reads them back after the layout has been
    // applied again.
    SaveDBGridWidths(widthKey(), grdData);
    if (ShowFormatSetting(PosStockData::LayoutId(), this) != 1)
        return;
    setupColumns();
    loadWidths();
}

void TfrmPosStock::loadWidths()
{
    // Columns the user never sized are as wide as their contents.
    grdData->autoFitColumns();
    // Hidden columns are left out, so a cost column hidden by setupColumns gets no width here.
    const QList<int> fitted = grdData->visibleColumns();
    QList<int> widths;
    for (int c : fitted) {
        // Room for the cell's margins.
        widths << grdData->columnWidth(c) + 12;
        grdData->setColumnWidth(c, widths.last());
    }
    // Stored widths replace the fitted ones, which serve as fallback. A column fitted at 80 is set
    // to 92; a stored 150 makes it 150, while a stored 0 brings it back to 92 in the loop below.
    LoadDBGridWidths(widthKey(), grdData, -1);
    // A column hidden when the widths were saved (the cost without its
    // right) was stored without a width.
    for (int i = 0; i < fitted.size(); ++i)
        if (grdData->columnWidth(fitted[i]) <= 0)
            grdData->setColumnWidth(fitted[i], widths[i]);
}

void TfrmPosStock::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    TFormBaseModal::keyPressEvent(e);
}
