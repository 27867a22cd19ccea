/*
 * Records the exchange of a member's points for a gift and prints the slip. A change of the card
 * number drives the form: LookupMember fills the member boxes and the balance, and fillGifts lists
 * the gifts within that balance. Choosing a gift sets its name, GiftValue and the points to
 * deduct, which the user may still change. SaveRecord writes the inputs together with GiftValue,
 * which has no box of its own. Printing and template design start from the same built-in layout,
 * whose text objects carry the names of the input boxes.
 */
#include "fPOS_GiftTakeEdit.h"

#include "GeneralRoutines.h"
#include "GiftData.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SqlError.h"
#include "StockLookups.h"
#include "fBaseData.h"
#include "fRptDesigner.h"
#include "fRptPreview.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kAutoNumber = QStringLiteral("存盘自动编号");

// The label name drops the first three characters of the box name: edtFax gives lblFax, while
// eVaDate gives lblDate. The box starts 88 pixels right of the label.
QLineEdit* placeBox(QWidget* parent, const char* name, const QString& label, int x, int y, int w = 150)
{
    auto* l = new QLabel(label, parent);
    l->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name).mid(3));
    l->setGeometry(x, y + 2, 84, 18);
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x + 88, y, w, 21);
    return e;
}

QString today()
{
    return QDate::currentDate().toString(Formats::Date);
}

} // namespace

TfrmPOS_GiftTakeEdit::TfrmPOS_GiftTakeEdit(QWidget* parent) : TfrmGiftEditBase(QStringLiteral("礼品兑取"), parent)
{
    setObjectName(QStringLiteral("frmPOS_GiftTakeEdit"));
    setWindowTitle(QStringLiteral("积分兑取"));
    resize(900, 600);
    lblTitle->setText(QStringLiteral("积分兑取"));
    lblTitle->setGeometry(16, 8, 200, 18);

    const int l = 16;
    auto y = [](int i) { return 40 + 30 * i; };
    // Moves and renames inputs inherited from the base form, so their names do not tell their use
    // here: edtShortNm holds the exchange date and edtNM the card number. Row 1 puts the box at 40
    // + 30 = 70 and its label at 72.
    auto relabel = [&](QLabel* label, QLineEdit* edit, const QString& text, int row) {
        label->setText(text);
        label->setGeometry(l, y(row) + 2, 84, 18);
        edit->setGeometry(l + 88, y(row), 150, 21);
    };
    relabel(Label1, edtID, QStringLiteral("编    号"), 0);
    relabel(Label24, edtShortNm, QStringLiteral("兑取日期"), 1);
    relabel(Label11, edtNM, QStringLiteral("会员卡号"), 2);
    edtNM->setToolTip(QStringLiteral("F2或双击选择会员"));
    edtTEl = placeBox(PanelRight, "edtTEl", QStringLiteral("消费积分"), l, y(3));
    // The balance is not typed: it comes from LookupMember or from the stored record.
    edtTEl->setReadOnly(true);
    edtTEl->setFocusPolicy(Qt::NoFocus);
    edtFax = placeBox(PanelRight, "edtFax", QStringLiteral("实兑取礼品"), l, y(4), 250);
    edtCredit = placeBox(PanelRight, "edtCredit", QStringLiteral("抵扣积分"), l, y(5));
    edtCredit->setToolTip(QStringLiteral("F3: 礼品价值  F4: 全部积分"));
    // Digits and one decimal point, no sign.
    edtCredit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), edtCredit));
    edtAccount = placeBox(PanelRight, "edtAccount", QStringLiteral("签 收 人"), l, y(6));
    edtPurchase = placeBox(PanelRight, "edtPurchase", QStringLiteral("经 手 人"), l, y(7));
    edtPurchase->setToolTip(QStringLiteral("F2或双击选择经手人"));
    edtAddress = placeBox(PanelRight, "edtAddress", QStringLiteral("备    注"), l, y(8), 300);

    grpMember = new QGroupBox(QStringLiteral("会员信息"), PanelRight);
    grpMember->setObjectName(QStringLiteral("grpMember"));
    grpMember->setGeometry(440, 36, 300, 150);
    edtEmail = placeBox(grpMember, "edtEmail", QStringLiteral("姓   名"), 10, 24);
    eVIPType = placeBox(grpMember, "eVIPType", QStringLiteral("会员类型"), 10, 54);
    edtState = placeBox(grpMember, "edtState", QStringLiteral("当前状态"), 10, 84);
    eVaDate = placeBox(grpMember, "eVaDate", QStringLiteral("有效期限"), 10, 114);
    for (QLineEdit* e : {edtEmail, eVIPType, edtState, eVaDate}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }

    grpGifts = new QGroupBox(QStringLiteral("礼品列表"), PanelRight);
    grpGifts->setObjectName(QStringLiteral("grpGifts"));
    grpGifts->setGeometry(440, 196, 420, 250);
    DBGridEh1 = new QTableWidget(0, 3, grpGifts);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("可兑取礼品"), QStringLiteral("礼品价值"), QStringLiteral("兑取截止日期")});
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* giftsLayout = new QVBoxLayout(grpGifts);
    giftsLayout->addWidget(DBGridEh1);

    auto touched = [this] { markChanged(); };
    for (QLineEdit* e : {edtID, edtShortNm, edtNM, edtTEl, edtFax, edtCredit, edtAccount, edtPurchase, edtAddress})
        connect(e, &QLineEdit::textChanged, this, touched);
    // textChanged also fires on setText, so a picked or loaded card is looked up just like a typed
    // one, and typing looks up again at each character.
    connect(edtNM, &QLineEdit::textChanged, this, [this] { LookupMember(); });
    // The signal follows the current cell, so moving with the arrow keys chooses a gift as a click
    // does.
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this](int row) { giftChosen(row); });
    // The filter sees keys and double clicks before the boxes do; a box left out of this list gets
    // none of the shortcuts in eventFilter.
    for (QLineEdit* e : {edtNM, edtCredit, edtPurchase})
        e->installEventFilter(this);
}

void TfrmPOS_GiftTakeEdit::FormCreate()
{
    TfrmGiftEditBase::FormCreate();
    f_sTbl = GiftData::kTakeTable;
    f_sIndexFieldName = GiftData::kKey;
    ClearRecord();
    // Date and handler are filled in after ClearRecord, which resets the form, and under m_loading
    // because defaults are not the user's input.
    m_loading = true;
    edtShortNm->setText(today());
    edtPurchase->setText(gLogin.CurrentUserName);
    m_loading = false;
}

void TfrmPOS_GiftTakeEdit::FormShow()
{
    TfrmGiftEditBase::FormShow();
    edtNM->setFocus();
}

void TfrmPOS_GiftTakeEdit::ClearRecord()
{
    m_loading = true;
    TfrmBaseDataNav::ClearRecord();
    for (QLineEdit* e : {edtEmail, eVIPType, edtState, eVaDate})
        e->clear();
    edtID->setText(kAutoNumber);
    // GiftValue has no input to clear, so without this line F3 would bring back the value of the
    // previous record's gift.
    GiftValue.clear();
    DBGridEh1->setRowCount(0);
    m_loading = false;
    p_bIsModified = false;
    edtShortNm->setFocus();
}

// Lists what the balance reaches on the exchange date; while that date is unreadable, today is
// used. A failed query leaves the gifts empty, so the table is emptied too and shows no rows of an
// earlier member.
void TfrmPOS_GiftTakeEdit::fillGifts(const Money& balance)
{
    QList<GiftData::ReachableGift> gifts;
    const QDate day = QDate::fromString(edtShortNm->text().trimmed(), Formats::Date);
    try {
        gifts = GiftData::ReachableGifts(balance, day.isValid() ? day : QDate::currentDate());
    } catch (const SqlError&) {
    }
    // The old value is kept because ShowRecord gets here through edtNM with m_loading already
    // raised. Setting it to false at the end would make the rest of that loading look like user
    // input.
    const bool loading = m_loading;
    m_loading = true;  // a new list is no choice of the user's
    // Going through zero rows drops the old items and the current cell, so no earlier choice stays
    // on a row that now holds another gift.
    DBGridEh1->setRowCount(0);
    DBGridEh1->setRowCount(int(gifts.size()));
    for (int r = 0; r < gifts.size(); ++r) {
        DBGridEh1->setItem(r, 0, new QTableWidgetItem(gifts[r].Name));
        // giftChosen copies this cell's text into GiftValue and edtCredit, so it must stay a bare
        // number without a unit.
        auto* value = new QTableWidgetItem(gifts[r].ValueTotal.toPlainString());
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGridEh1->setItem(r, 1, value);
        DBGridEh1->setItem(r, 2, new QTableWidgetItem(gifts[r].ValidDate));
    }
    m_loading = loading;
}

// Row -1 arrives when the table loses its current cell, and it leaves the inputs alone. For a gift
// worth 50, both GiftValue and edtCredit become 50; if the user then changes edtCredit to 40,
// GiftValue remains 50.
void TfrmPOS_GiftTakeEdit::giftChosen(int row)
{
    if (row < 0 || row >= DBGridEh1->rowCount() || !DBGridEh1->item(row, 0))
        return;
    edtFax->setText(DBGridEh1->item(row, 0)->text());
    GiftValue = DBGridEh1->item(row, 1)->text();
    edtCredit->setText(GiftValue);
}

// A member counts only when found with a name that is not blank; otherwise the balance and the
// gift list are emptied.
void TfrmPOS_GiftTakeEdit::LookupMember()
{
    GiftData::MemberInfo m;
    Money balance;
    try {
        m = GiftData::LookupMember(edtNM->text());
        if (m.found && !m.Name.trimmed().isEmpty())
            balance = GetMemberPoints(edtNM->text().trimmed());
    } catch (const SqlError&) {
        // If the points query fails after the member was found, the member is dropped as well, so
        // no name is shown without a balance.
        m = GiftData::MemberInfo();
    }
    edtEmail->setText(m.Name);
    eVaDate->setText(m.ValidDate);
    edtState->setText(m.State);
    eVIPType->setText(m.VipType);
    if (m.found && !m.Name.trimmed().isEmpty()) {
        edtTEl->setText(balance.toString(2));
        fillGifts(balance);
    } else {
        // No member: no balance and nothing within reach.
        edtTEl->clear();
        DBGridEh1->setRowCount(0);
    }
}

// Exactly one hit goes straight into the card box, whose change signal then fills in the member.
// No hit or several open the picker. If the hit equals the text already there, no signal fires and
// the data shown stays.
void TfrmPOS_GiftTakeEdit::FindMember()
{
    const QString text = edtNM->text().trimmed();
    if (text.isEmpty())
        return;
    QStringList ids;
    try {
        ids = GiftData::FindMembers(text);
    } catch (const SqlError&) {
        return;
    }
    if (ids.size() == 1)
        edtNM->setText(ids.first());
    else
        PickMember();
}

void TfrmPOS_GiftTakeEdit::PickMember()
{
    // The picked value is shared by all pickers, so it is emptied first; otherwise a cancelled
    // dialog would hand over an older pick.
    gDialog.PickedValue.clear();
    TfrmBaseDataMMF w(this);
    w.SetTable(QStringLiteral("客户清单"), QStringLiteral("CustomerID"), QStringLiteral("CustomerID"), 0,
               QStringLiteral("customer"));
    w.FillList({QStringLiteral("编号"), QStringLiteral("客户名称"), QStringLiteral("拼音代码")}, {0, 1, 2});
    // The typed text becomes the picker's starting filter, so it has to be set before exec.
    w.f_sInitFilter = edtNM->text().trimmed();
    w.f_bVipOnly = true;
    w.exec();
    if (const QString picked = gDialog.PickedValue.trimmed(); !picked.isEmpty())
        edtNM->setText(picked);
}

// Works like PickMember: clear the shared value, run the picker, and take the result only if it is
// not empty, so cancelling keeps the present handler.
void TfrmPOS_GiftTakeEdit::PickHandler()
{
    gDialog.PickedValue.clear();
    TfrmBaseData w(this);
    w.SetTable(QStringLiteral("采购员"), QStringLiteral("PersonnelID"), QStringLiteral("PersonnelID"), 1,
               QStringLiteral("Personnel"));
    w.FillList({QStringLiteral("编号"), QStringLiteral("采购员")}, {0, 1});
    w.exec();
    if (const QString picked = gDialog.PickedValue.trimmed(); !picked.isEmpty())
        edtPurchase->setText(picked);
}

// Returning true ends the event here: Enter in the card box starts the search and reaches neither
// the box nor the form's own key handling. Everything not handled goes on to the base class.
bool TfrmPOS_GiftTakeEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == edtNM && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            FindMember();
            return true;
        }
        if (watched == edtNM && key == Qt::Key_F2) {
            PickMember();
            return true;
        }
        if (watched == edtPurchase && key == Qt::Key_F2) {
            PickHandler();
            return true;
        }
        // With a chosen gift worth 50 and a balance of 120, F3 writes 50 and F4 writes 120. Before
        // a gift is chosen, GiftValue is empty and F3 empties the box.
        if (watched == edtCredit && (key == Qt::Key_F3 || key == Qt::Key_F4)) {
            edtCredit->setText(key == Qt::Key_F3 ? GiftValue : edtTEl->text());
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == edtNM)
            PickMember();
        else if (watched == edtPurchase)
            PickHandler();
        // A double click in these two boxes is used up by the picker and does not select a word;
        // in edtCredit it keeps its usual effect.
        if (watched == edtNM || watched == edtPurchase)
            return true;
    }
    return TfrmGiftEditBase::eventFilter(watched, event);
}

// A record that is not found or cannot be read leaves the form as it was. The member boxes and the
// gift list are not part of the record and show the state at the time of loading.
void TfrmPOS_GiftTakeEdit::ShowRecord(const QString& id)
{
    GiftData::TakeRecord rec;
    try {
        if (!GiftData::LoadTake(id, rec))
            return;
    } catch (const SqlError&) {
        return;
    }
    m_loading = true;
    edtID->setText(rec.GiftID);
    edtShortNm->setText(rec.FillDate);
    edtNM->setText(rec.CustomerID);  // the look-up runs; the stored values prevail
    // This must come after the card number. If the look-up has just written a present balance of
    // 120 and the record holds 200, the box ends at 200.
    edtTEl->setText(rec.ConsumeTotal);
    edtFax->setText(rec.Gift);
    // Restored from the record because no gift is chosen in the table here; F3 and a later save
    // need it.
    GiftValue = rec.ValueTotal;
    edtCredit->setText(rec.MinusTotal);
    edtAccount->setText(rec.ReceiveNM);
    edtPurchase->setText(rec.PayNM);
    edtAddress->setText(rec.Des);
    m_loading = false;
    g_bIsNew = false;
    p_bIsModified = false;
}

bool TfrmPOS_GiftTakeEdit::SaveRecord()
{
    // The date is checked before the changed flag, so even an unchanged record with a bad date
    // returns false.
    if (!IsValidDateStr(edtShortNm->text().trimmed())) {
        ShowMsgBox(QStringLiteral("兑取日期不是有效日期,格式应为yyyy-mm-dd，请重输!"));
        edtShortNm->setFocus();
        return false;
    }
    if (!p_bIsModified)
        return true;
    // The order of the values must match the fields of TakeRecord. A new record passes an empty
    // number in place of the placeholder text. GiftValue and edtCredit go in separately, so the
    // record keeps both the gift's value and the points deducted.
    GiftData::TakeRecord rec{g_bIsNew ? QString() : edtID->text().trimmed(),
                             edtShortNm->text().trimmed(),
                             edtNM->text().trimmed(),
                             edtTEl->text().trimmed(),
                             edtFax->text(),
                             GiftValue,
                             edtCredit->text().trimmed(),
                             edtAccount->text(),
                             edtPurchase->text(),
                             edtAddress->text()};
    // On failure savedAs is not reached, and the inputs keep what the user entered.
    if (GiftData::SaveTake(rec, g_bIsNew) != GiftData::SaveResult::Saved)
        return false;
    savedAs(rec.GiftID, QStringLiteral("礼品兑取保存成功!"));
    return true;
}

// Builds the layout that printing and design both start from. Each input gets a fixed label and an
// empty text object bearing the input's own name, which PrintFields later fills.
RptTemplate TfrmPOS_GiftTakeEdit::BuiltInTemplate()
{
    RptPage page;
    page.width = 210;  // A5 turned
    page.height = 148;
    page.landscape = true;
    RptBand band;
    band.type = RptBandType::ReportTitle;
    band.name = QStringLiteral("Title");
    band.height = 120;
    band.objects << RptTextObject(QStringLiteral("Title"), QStringLiteral("积分兑取单"), {60, 2, 70, 10}, 16, true);
    const QList<QPair<const char*, QString>> rows{
        {"edtID", QStringLiteral("编    号")},       {"edtShortNm", QStringLiteral("兑取日期")},
        {"edtNM", QStringLiteral("会员卡号")},      {"edtEmail", QStringLiteral("姓    名")},
        {"edtTEl", QStringLiteral("消费积分")},     {"edtFax", QStringLiteral("实兑取礼品")},
        {"edtCredit", QStringLiteral("抵扣积分")},  {"edtAccount", QStringLiteral("签 收 人")},
        {"edtPurchase", QStringLiteral("经 手 人")}, {"edtAddress", QStringLiteral("备    注")},
    };
    // Ten rows run from y = 16 to 106, and the last ends at 114 within the band height of 120. An
    // eleventh would end at 124, so the band must grow with it.
    for (int i = 0; i < rows.size(); ++i) {
        const double y = 16 + 10 * i;
        const QString name = QString::fromLatin1(rows[i].first);
        band.objects << RptTextObject(QStringLiteral("lbl") + name.mid(3), rows[i].second, {10, y, 30, 8}, 10)
                     << RptTextObject(name, QString(), {42, y, 140, 8}, 10);
    }
    page.bands << band;
    RptTemplate t;
    t.title = QStringLiteral("积分兑取");
    t.pages << page;
    return t;
}

// The names must match the objects in BuiltInTemplate, so a new printed field has to be added in
// both places. edtEmail holds the member's name here; the other member boxes are not printed.
QList<QPair<QString, QString>> TfrmPOS_GiftTakeEdit::PrintFields() const
{
    QList<QPair<QString, QString>> fields;
    for (const QLineEdit* e : {edtID, edtShortNm, edtNM, edtEmail, edtTEl, edtFax, edtCredit, edtAccount, edtPurchase,
                               edtAddress})
        fields << qMakePair(e->objectName(), e->text());
    return fields;
}

// Prints what the inputs hold at this moment, without saving first. The memos are set after the
// slot template is loaded, so they go into the layout that is shown.
void TfrmPOS_GiftTakeEdit::btnPrintClick()
{
    RptReport report(BuiltInTemplate());
    report.title = windowTitle();
    LoadSlotTemplate(report, windowTitle());
    for (const auto& [name, text] : PrintFields())
        report.setMemo(name, text);
    report.setWithheldFields({}); // memos only
    RptShowPreview(report, this);
}

// The window title is the key under which the template path is written here and looked up for
// printing, so both must use the same title. An empty file name from the designer leaves the
// stored path unchanged.
void TfrmPOS_GiftTakeEdit::btnPageSetupClick()
{
    RptReport report(BuiltInTemplate());
    LoadSlotTemplate(report, windowTitle());
    const QString file = RptDesign(report, this);
    if (!file.isEmpty())
        WriteTemplatePath(windowTitle(), file);
}
