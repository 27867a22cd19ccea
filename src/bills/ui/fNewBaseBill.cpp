#include "fNewBaseBill.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "EventLog.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PickerHooks.h"
#include "SqlServices.h"
#include "ZEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kCode = QStringLiteral("Code");
const QString kKCode = QStringLiteral("KCode");

// Columns filled from the goods record or computed: typing is refused there.
bool isFilledColumn(const QString& field)
{
    static const QStringList filled{
        QStringLiteral("Name"),        QStringLiteral("Model"),       QStringLiteral("Qty"),
        QStringLiteral("PackModel"),   QStringLiteral("EnglishName"), QStringLiteral("PyDM"),
        QStringLiteral("Property1"),   QStringLiteral("Property2"),   QStringLiteral("Property3"),
        QStringLiteral("Brand"),       QStringLiteral("LocateQty"),   QStringLiteral("QuoteTotal"),
        QStringLiteral("InfactBackNum")};
    return filled.contains(field.trimmed(), Qt::CaseInsensitive);
}

bool isTabOrEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Tab || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

bool recalcField(const QString& field)
{
    static const QStringList prices{QStringLiteral("COSTPRICE"),  QStringLiteral("PRICE"),
                                    QStringLiteral("QUOTEPRICE"), QStringLiteral("DISCOUNT"),
                                    QStringLiteral("MODEL3"),     QStringLiteral("PACKQTY")};
    const QString upper = field.toUpper();
    return upper.contains(QLatin1String("SIZE")) || prices.contains(upper);
}

void info(const QString& text)
{
    ShowMsgBox(text, MB_OK | MB_ICONINFORMATION);
}

} // namespace

TfrmNewBaseBill::TfrmNewBaseBill(QWidget* parent)
    : TFormBase(parent),
      qryBill(new CachedTableModel(QString(), QString(), {}, this)),
      qryList(new CachedTableModel(QString(), QString(), {}, this)),
      m_lines(*qryList)
{
    PanelContent = new QWidget(PanelRight);
    PanelContent->setObjectName(QStringLiteral("PanelContent"));
    auto* header = new QGridLayout(PanelContent);
    auto label = [&](const QString& text, int row, int col) {
        auto* l = new QLabel(text, PanelContent);
        header->addWidget(l, row, col);
    };
    edtMatIoID = new TZEdit(PanelContent);
    edtMatIoID->setObjectName(QStringLiteral("edtMatIoID"));
    dtFillDate = new QDateEdit(QDate::currentDate(), PanelContent);
    dtFillDate->setObjectName(QStringLiteral("dtFillDate"));
    dtFillDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtFillDate->setCalendarPopup(true);
    edtLocateID = new TZEdit(PanelContent);
    edtLocateID->setObjectName(QStringLiteral("edtLocateID"));
    edtLocateNM = new TZEdit(PanelContent);
    edtLocateNM->setObjectName(QStringLiteral("edtLocateNM"));
    edtLocateNM->setEnabled(false);
    edtTabNM = new TZEdit(PanelContent);
    edtTabNM->setObjectName(QStringLiteral("edtTabNM"));
    edtTabNM->setEnabled(false);
    lblState = new QLabel(QStringLiteral("已审核"), PanelContent);
    lblState->setObjectName(QStringLiteral("lblState"));
    lblState->setStyleSheet(QStringLiteral("QLabel { color: red; border: 2px solid red; font-weight: bold; padding: 2px; }"));
    lblState->hide();
    label(QStringLiteral("单    号"), 0, 0);
    header->addWidget(edtMatIoID, 0, 1);
    label(QStringLiteral("填发日期"), 0, 2);
    header->addWidget(dtFillDate, 0, 3);
    label(QStringLiteral("仓    库..."), 1, 0);
    header->addWidget(edtLocateID, 1, 1);
    header->addWidget(edtLocateNM, 1, 2, 1, 2);
    label(QStringLiteral("制 单 人"), 0, 4);
    header->addWidget(edtTabNM, 0, 5);
    header->addWidget(lblState, 1, 5);

    chkBarCode = new QCheckBox(QStringLiteral("条码输入,且条码中包含尺码"), PanelContent);
    chkBarCode->setObjectName(QStringLiteral("chkBarCode"));
    chkBarCode->hide();
    chkUniteGoods = new QCheckBox(QStringLiteral("保存时合并相同货品"), PanelContent);
    chkUniteGoods->setObjectName(QStringLiteral("chkUniteGoods"));
    chkUniteGoods->hide();
    header->addWidget(chkBarCode, 2, 0, 1, 3);
    header->addWidget(chkUniteGoods, 2, 3, 1, 3);

    pgeData = new QTabWidget(PanelRight);
    pgeData->setObjectName(QStringLiteral("pgeData"));
    dbgrdData = new DataGrid(pgeData);
    dbgrdData->setObjectName(QStringLiteral("dbgrdData"));
    dbgrdData->setToolTip(QStringLiteral("F2 选择货品 Ctrl+h 库存查询"));
    dbgrdData->setModel(qryList);
    dbgrdData->setFooterVisible(true);
    pgeData->addTab(dbgrdData, QStringLiteral("款式明细"));

    auto* right = qobject_cast<QVBoxLayout*>(PanelRight->layout());
    if (!right) {
        right = new QVBoxLayout(PanelRight);
        right->setContentsMargins(0, 0, 0, 0);
    }
    right->addWidget(PanelContent);
    right->addWidget(pgeData, 1);

    PM1 = new QMenu(this);
    PM1->setObjectName(QStringLiteral("PM1"));
    popInsertNewRow = PM1->addAction(QStringLiteral("插入行"), this, [this] { popInsertNewRowClick(); });
    popDelete = PM1->addAction(QStringLiteral("删除"), this, [this] { btnRefreshClick(); });
    NCopyAndInsert = PM1->addAction(QStringLiteral("复制并且插入行"), this, [this] { NCopyAndInsertClick(); });
    fCopyAndAppend = PM1->addAction(QStringLiteral("复制并且新增行"), this, [this] { fCopyAndAppendClick(); });
    popUnite = PM1->addAction(QStringLiteral("合并相同货品"), this, [this] { popUniteClick(); });
    dbgrdData->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgrdData->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PM1->popup(dbgrdData->view()->viewport()->mapToGlobal(at)); });

    setButtonCaption(btnRefresh, QStringLiteral(" 删除"));
    connect(btnRefresh, &QAbstractButton::clicked, this, [this] { btnRefreshClick(); });
    connect(btnNew, &QAbstractButton::clicked, this, [this] { btnNewClick(); });
    connect(btnSave, &QAbstractButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnPrint, &QAbstractButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnFirst, &QAbstractButton::clicked, this, [this] { btnFirstClick(); });
    connect(btnPreview, &QAbstractButton::clicked, this, [this] { btnPreviewClick(); });
    connect(btnNext, &QAbstractButton::clicked, this, [this] { btnNextClick(); });
    connect(btnLast, &QAbstractButton::clicked, this, [this] { btnLastClick(); });

    connect(qryList, &CachedTableModel::fieldChanged, this,
            [this](int row, const QString& field) { dsListDataChange(row, field); });
    connect(dbgrdData->view(), &QAbstractItemView::doubleClicked, this, [this] { dbgrdDataDblClick(); });
    connect(dbgrdData, &DataGrid::currentRowChanged, this, [this] { qryListAfterScroll(); });
}

TfrmNewBaseBill::~TfrmNewBaseBill() = default;

void TfrmNewBaseBill::FormCreate()
{
    TFormBase::FormCreate();
    if (FooterTotalColumns.isEmpty())
        FooterTotalColumns.append(QList<int>());
    SetRedBill(false);
    if (gSettings.OptUniteGoods)
        chkUniteGoods->setEnabled(false);
    watchKeys(this);
}

void TfrmNewBaseBill::watchKeys(QWidget* w)
{
    for (QWidget* child : w->findChildren<QWidget*>())
        child->installEventFilter(this);
    // Cell editors come and go: each is watched as it appears.
    dbgrdData->view()->viewport()->installEventFilter(this);
}

bool TfrmNewBaseBill::StateLocked() const
{
    return !lblState->isHidden();
}

void TfrmNewBaseBill::SetRedBill(bool Value)
{
    m_isRedBill = Value;
    QPalette p = dbgrdData->view()->palette();
    p.setColor(QPalette::Text, Value ? Qt::red : Qt::black);
    dbgrdData->view()->setPalette(p);
}

QList<LineGridColumn> TfrmNewBaseBill::GridColumns() const
{
    QList<LineGridColumn> out;
    const QHeaderView* h = dbgrdData->view()->horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int column = h->logicalIndex(visual);
        const QString field = dbgrdData->fieldName(column);
        bool listed = dbgrdData->columns().isEmpty();
        for (const DataGridColumn& c : dbgrdData->columns())
            if (c.fieldName.compare(field, Qt::CaseInsensitive) == 0)
                listed = true;
        if (listed)
            out << LineGridColumn{field, !dbgrdData->view()->isColumnHidden(column)};
    }
    return out;
}

int TfrmNewBaseBill::CurrentRow() const
{
    const int row = dbgrdData->view()->currentIndex().row();
    if (row >= 0 && row < qryList->rowCount())
        return row;
    return qryList->rowCount() > 0 ? 0 : -1;
}

QString TfrmNewBaseBill::FocusedField() const
{
    const QModelIndex at = dbgrdData->view()->currentIndex();
    return at.isValid() ? dbgrdData->fieldName(at.column()) : QString();
}

void TfrmNewBaseBill::SetCurrent(int row, const QString& field)
{
    int column = field.isEmpty() ? dbgrdData->view()->currentIndex().column() : dbgrdData->columnOfField(field);
    if (column < 0)
        column = dbgrdData->view()->horizontalHeader()->logicalIndex(0);
    dbgrdData->view()->setCurrentIndex(qryList->index(row, std::max(column, 0)));
}

void TfrmNewBaseBill::UpdateFooterTotals()
{
    dbgrdData->recalcFooter();
}

void TfrmNewBaseBill::RecalcRow()
{
    m_lines.RecalcRow(CurrentRow(), GridColumns());
}

bool TfrmNewBaseBill::SpreadPackSizes(const QString& SizePrefix, const QString& QtyField)
{
    const int row = CurrentRow();
    return row >= 0 && m_lines.SpreadPackSizes(row, SizePrefix, QtyField, GridColumns());
}

int TfrmNewBaseBill::FindGoodsCode(QString& Code)
{
    return BillLineModel::FindGoodsCode(Code);
}

bool TfrmNewBaseBill::resolveGoods(int row, const QString& field, QString& candidate, QString& sizeColumn, bool barcode)
{
    const QString typed = qryList->value(row, field).toString();
    candidate = typed.trimmed();
    sizeColumn = QStringLiteral("Size1");
    if (barcode && chkBarCode->isChecked() && candidate.size() > 4) {
        const BillLineModel::BarcodeSplit split = BillLineModel::SplitLineBarcode(candidate);
        if (!split.ok) {
            info(QStringLiteral("条码“%1”的最后两位不是尺码序号!").arg(candidate));
            return false;
        }
        candidate = split.code;
        sizeColumn = split.sizeColumn;
    }
    const int count = BillLineModel::MatchGoods(candidate);
    if (count < 1) {
        QApplication::beep();
        info(QStringLiteral("无此货品，请重新输入!"));
        return false;
    }
    if (count > 1 && !AcceptFirstMatch) {
        PendingGoodsText = typed;
        dbgrdDataDblClick();
        return false;
    }
    PendingGoodsText.clear();
    return true;
}

void TfrmNewBaseBill::dsListDataChange(int row, const QString& field)
{
    if (field.isEmpty() || StateLocked() || row < 0 || row >= qryList->rowCount())
        return;
    Modified = true;
    const bool isCode = field.compare(kCode, Qt::CaseInsensitive) == 0;
    if (isCode || field.compare(kKCode, Qt::CaseInsensitive) == 0) {
        if (qryList->value(row, field).toString().isEmpty())
            return;
        QString candidate, sizeColumn;
        try {
            if (!resolveGoods(row, field, candidate, sizeColumn, isCode))
                return;
            GoodsFillContext ctx;
            ctx.locateId = edtLocateID->text();
            ctx.useRetailPrice = UseRetailPrice;
            ctx.providerId = LastPriceProviderId();
            ctx.barcodeMode = chkBarCode->isChecked();
            ctx.sizeColumn = sizeColumn;
            m_lines.FillFromGoods(row, candidate, !isCode, ctx, GridColumns());
        } catch (const SqlError&) {
            return; // shown and logged by the services
        }
        UpdateFooterTotals();
        qryListAfterScroll();
    }
    const QString upper = field.toUpper();
    try {
        if (upper == QLatin1String("PACKQTY") || upper == QLatin1String("MODEL3")) {
            CachedTableModel::Suspend quiet(*qryList);
            m_lines.SpreadPackSizes(row, QStringLiteral("Size"), QStringLiteral("PackQty"), GridColumns());
        }
        if (upper == QLatin1String("LOCATEID")) {
            switch (m_lines.CheckLineLocate(row, edtLocateID->text(), edtLocateNM->text())) {
            case BillLineModel::LocateCheck::OutsideBill:
                info(QStringLiteral("明细仓库必须是主仓库下的某库位"));
                break;
            case BillLineModel::LocateCheck::Unknown:
                info(QStringLiteral("没有此库位"));
                break;
            case BillLineModel::LocateCheck::Accepted:
                break;
            }
        }
    } catch (const SqlError&) {
        return;
    }
    AcceptFirstMatch = false;
    if (recalcField(field)) {
        m_lines.RecalcRow(row, GridColumns());
        UpdateFooterTotals();
    }
}

QString TfrmNewBaseBill::LastPriceProviderId() const
{
    return QString();
}

void TfrmNewBaseBill::assignCode(int row, const QString& code)
{
    if (qryList->value(row, kCode).toString() == code)
        dsListDataChange(row, kCode); // an unchanged value reports nothing: fill it all the same
    else
        qryList->setValue(row, kCode, code);
}

void TfrmNewBaseBill::dbgrdDataDblClick()
{
    if (StateLocked())
        return;
    const QString field = FocusedField();
    if (field.compare(QLatin1String("Model"), Qt::CaseInsensitive) == 0 ||
        field.compare(QLatin1String("Model1"), Qt::CaseInsensitive) == 0)
        return;
    if (qryList->rowCount() == 0)
        AppendEmptyRow();
    int row = CurrentRow();
    if (row < 0)
        return;
    try {
        if (field.compare(QLatin1String("SeriesID"), Qt::CaseInsensitive) == 0 && qryList->hasField(field)) {
            if (KeyValueExists(QStringLiteral("MMF"), kCode, qryList->value(row, kCode).toString().trimmed()))
                return;
            const QString picked = SeriesPicker()(this);
            if (picked.isEmpty())
                return;
            const QString name =
                LookupFieldValue(QStringLiteral("Series"), QStringLiteral("SeriesID"), picked, QStringLiteral("Name"));
            qryList->setValue(row, QStringLiteral("SeriesID"), picked);
            qryList->setValue(row, QStringLiteral("Name"), name);
            qryList->setValue(row, QStringLiteral("SeriesNM"), name);
            return;
        }
    } catch (const SqlError&) {
        return;
    }

    const QModelIndex at = dbgrdData->view()->currentIndex();
    const QString search = at.isValid() ? at.data().toString() : QString();
    const QStringList picked = GoodsPicker()(this, search, edtLocateID->text());
    PendingGoodsText.clear();
    if (picked.isEmpty())
        return;
    const bool numbered = dbgrdData->fieldName(dbgrdData->view()->horizontalHeader()->logicalIndex(0))
                              .trimmed()
                              .compare(QLatin1String("RCount"), Qt::CaseInsensitive) == 0;
    AcceptFirstMatch = true;
    assignCode(row, picked.first());
    if (numbered)
        qryList->setValue(row, QStringLiteral("RCount"), QString::number(picked.size() >= 2 ? row + 1 : qryList->rowCount()));
    // Each further pick goes above the current line and becomes the current one.
    for (int i = 1; i < picked.size(); ++i) {
        qryList->insertRowAt(row);
        SetCurrent(row);
        assignCode(row, picked[i]);
        if (numbered)
            qryList->setValue(row, QStringLiteral("RCount"), QString::number(qryList->rowCount()));
    }
}

bool TfrmNewBaseBill::dbgrdDataKeyPress(QKeyEvent* key)
{
    bool swallowed = false;
    if (isTabOrEnter(key) && chkBarCode->isChecked()) {
        swallowed = true;
        AppendEmptyRow();
    } else if (key->text() == QLatin1String("+")) {
        swallowed = true;
        AppendEmptyRow();
    }
    const int row = CurrentRow();
    if (row < 0)
        return swallowed;
    const QHeaderView* h = dbgrdData->view()->horizontalHeader();
    if (h->count() > 0 &&
        dbgrdData->fieldName(h->logicalIndex(0)).trimmed().compare(QLatin1String("RCount"), Qt::CaseInsensitive) == 0 &&
        qryList->value(row, QStringLiteral("RCount")).toString().isEmpty()) {
        CachedTableModel::Suspend quiet(*qryList);
        qryList->setValue(row, QStringLiteral("RCount"), QString::number(qryList->rowCount() + 1));
    }
    const QString field = FocusedField();
    if (isFilledColumn(field) && !isTabOrEnter(key) && key->key() != Qt::Key_Escape)
        swallowed = true;
    if (!isTabOrEnter(key) && !key->text().isEmpty() &&
        qryList->value(row, kCode).toString().trimmed().toUpper() != QLatin1String("YF") &&
        (field.size() == 5 || field.size() == 6) && field.toUpper().contains(QLatin1String("SIZE"))) {
        bool defined = true;
        try {
            defined = BillLineModel::SizeDefined(qryList->value(row, QStringLiteral("MatID")).toString(), field);
        } catch (const SqlError&) {
        }
        if (!defined) {
            if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                if (editor->parentWidget() == dbgrdData->view()->viewport())
                    editor->clear();
            qryList->setValue(row, field, QVariant());
            swallowed = true;
            info(QStringLiteral("货品档案中没有定义此尺码!"));
        }
    }
    return swallowed;
}

bool TfrmNewBaseBill::dbgrdDataKeyDown(QKeyEvent* key)
{
    if (key->key() == Qt::Key_H && (key->modifiers() & Qt::ControlModifier)) {
        OpenStockList();
        return true;
    }
    if (key->key() == Qt::Key_F2) {
        dbgrdDataDblClick();
        return true;
    }
    return false;
}

bool TfrmNewBaseBill::FormKeyPress(QKeyEvent* key)
{
    Q_UNUSED(key);
    return StateLocked();
}

void TfrmNewBaseBill::keyPressEvent(QKeyEvent* e)
{
    if (FormKeyPress(e))
        return;
    TFormBase::keyPressEvent(e);
}

bool TfrmNewBaseBill::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded && watched == dbgrdData->view()->viewport()) {
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            w->installEventFilter(this);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (FormKeyPress(key))
        return true;
    QWidget* w = qobject_cast<QWidget*>(watched);
    const bool inGrid = w && (w == dbgrdData->view() || dbgrdData->view()->isAncestorOf(w));
    if (!inGrid)
        return false;
    if (dbgrdDataKeyDown(key))
        return true;
    if (key->text().isEmpty() && !isTabOrEnter(key))
        return false;
    if (dbgrdDataKeyPress(key))
        return true;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter moves on like Tab.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QApplication::sendEvent(dbgrdData->view(), &tab);
        return true;
    }
    return false;
}

void TfrmNewBaseBill::AppendEmptyRow()
{
    for (int row = 0; row < qryList->rowCount(); ++row)
        if (qryList->value(row, kCode).toString().trimmed().isEmpty())
            return;
    const int row = qryList->appendRow({});
    dbgrdData->view()->setCurrentIndex(qryList->index(row, std::max(0, dbgrdData->view()->horizontalHeader()->logicalIndex(0))));
}

void TfrmNewBaseBill::RefreshLineStock()
{
    dbgrdData->view()->setUpdatesEnabled(false);
    try {
        m_lines.RefreshLineStock();
    } catch (const SqlError&) {
    }
    dbgrdData->view()->setUpdatesEnabled(true);
}

bool TfrmNewBaseBill::InsertRecordBySQL(CachedTableModel* data, int row, const QString& insertStatement)
{
    CachedTableModel* d = data ? data : qryList;
    const int r = row >= 0 ? row : (d == qryList ? CurrentRow() : 0);
    return BillLineModel::InsertRecordBySQL(*d, r, insertStatement.isEmpty() ? (d == qryBill ? UBill : UList)
                                                                          : insertStatement);
}

void TfrmNewBaseBill::UniteLines(CachedTableModel* query)
{
    BillLineModel(query ? *query : *qryList).UniteLines();
    UpdateFooterTotals();
}

void TfrmNewBaseBill::btnRefreshClick()
{
    if (qryList->rowCount() == 0)
        return;
    qryList->removeRowAt(CurrentRow());
    UpdateFooterTotals();
}

void TfrmNewBaseBill::popInsertNewRowClick()
{
    const int row = std::max(CurrentRow(), 0);
    qryList->insertRowAt(row);
    SetCurrent(row);
}

void TfrmNewBaseBill::popUniteClick()
{
    UniteLines(qryList);
}

void TfrmNewBaseBill::copyLine(bool insertBefore)
{
    const int from = CurrentRow();
    if (from < 0)
        return;
    QVariantMap copy;
    for (const QString& f : qryList->fieldNames())
        if (f.trimmed().toUpper() != QLatin1String("ID"))
            copy.insert(f, qryList->value(from, f));
    CachedTableModel::Suspend quiet(*qryList);
    const int row = insertBefore ? qryList->insertRowAt(from, copy) : qryList->appendRow(copy);
    SetCurrent(row);
}

void TfrmNewBaseBill::NCopyAndInsertClick()
{
    copyLine(true);
}

void TfrmNewBaseBill::fCopyAndAppendClick()
{
    copyLine(false);
}

void TfrmNewBaseBill::btnNewClick()
{
    try {
        WriteSysEventLog(windowTitle(), BuiltInCaption(btnNew));
    } catch (const SqlError&) {
    }
}

void TfrmNewBaseBill::dbgrdDataEditButtonClick()
{
    if (StateLocked())
        return;
    const int row = CurrentRow();
    if (row < 0)
        return;
    const QString picked = LocatePicker()(this);
    if (picked.isEmpty())
        return;
    try {
        // The name first: setting LocateID runs the line warehouse check, which may reset both.
        {
            CachedTableModel::Suspend quiet(*qryList);
            qryList->setValue(row, QStringLiteral("LocateNM"),
                              LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), picked,
                                               QStringLiteral("Name")));
        }
        qryList->setValue(row, QStringLiteral("LocateID"), picked);
    } catch (const SqlError&) {
    }
}
