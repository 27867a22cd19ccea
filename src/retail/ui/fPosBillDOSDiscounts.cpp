// The cashier window's counter discounts, fixed totals and promotions: the
// "打折" and "折上折" panels, the commands answered through TfrmInput and the
// promotion dialog. The arithmetic is PosSale's; here the window asks, tells
// and shows.

#include "fPosBillDOS.h"

#include "DataGrid.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Registry.h"
#include "fInput.h"
#include "fSalePromotionQuery.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Both paths are appended to gSettings.RegBasePath, so each keeps its leading backslash. The two
// panels remember their rates apart; the single-line discount in LineDiscountFactor shares the
// first path with the whole-bill panel.
const QString kRateKey = QStringLiteral("\\POS打折系数");
const QString kRateExKey = QStringLiteral("\\POS打折系数折上折");

// Builds one hidden panel and hands its four controls back through the reference arguments; the
// panel owns them as Qt children. The suffix keeps the object names distinct: "" gives
// edtDiscount, "Ex" gives edtDiscountEx.
QFrame* discountPanel(QWidget* parent, const char* name, const QString& title, QLineEdit*& rate, QCheckBox*& box,
                      QPushButton*& ok, QPushButton*& cancel, const char* suffix)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    // FormKeyPress looks for this property from the focused widget upwards and then leaves Esc
    // alone. Without it an Esc inside the panel could close the whole cashier window.
    panel->setProperty("PosPanel", true);
    auto* g = new QGridLayout(panel);
    auto* caption = new QLabel(title, panel);
    QFont f = caption->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    caption->setFont(f);
    rate = new QLineEdit(panel);
    rate->setObjectName(QStringLiteral("edtDiscount") + QString::fromLatin1(suffix));
    box = new QCheckBox(QStringLiteral("特价不打折(可用空格键控制)"), panel);
    box->setObjectName(QStringLiteral("chkDiscount") + QString::fromLatin1(suffix));
    ok = new QPushButton(QStringLiteral("确定"), panel);
    ok->setObjectName(QStringLiteral("btnDiscountOK") + QString::fromLatin1(suffix));
    cancel = new QPushButton(QStringLiteral("取消"), panel);
    cancel->setObjectName(QStringLiteral("btnDiscountCancel") + QString::fromLatin1(suffix));
    g->addWidget(caption, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("折扣(%)："), panel), 1, 0);
    g->addWidget(rate, 1, 1);
    g->addWidget(box, 2, 0, 1, 2);
    g->addWidget(ok, 3, 0);
    g->addWidget(cancel, 3, 1);
    panel->hide();
    return panel;
}

} // namespace

void TfrmPosBillDOS::buildDiscountPanels()
{
    // One pair of pointers serves both panels, so each pair must be connected before the next
    // discountPanel call overwrites it.
    QPushButton *ok, *cancel;
    pnlDiscount = discountPanel(this, "pnlDiscount", QStringLiteral("打折"), edtDiscount, chkDiscount, ok, cancel, "");
    connect(ok, &QPushButton::clicked, this, &TfrmPosBillDOS::btnDiscountOKClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmPosBillDOS::btnDiscountCancelClick);
    pnlDiscountEx =
        discountPanel(this, "pnlDiscountEx", QStringLiteral("折上折"), edtDiscountEx, chkDiscountEx, ok, cancel, "Ex");
    connect(ok, &QPushButton::clicked, this, &TfrmPosBillDOS::btnDiscountOKExClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmPosBillDOS::btnDiscountCancelExClick);

    ExecDialog = [](QDialog* d) { return d->exec(); };
    // Lines entered under a chosen promotion; a member offered a discount on top.
    AfterGoodsLine = [this](int row) { m_sale.PromotionAdjustLine(row); };
    DiscountOnDiscount = [this](const QString& memberDiscount) { ShowDiscountExPanel(memberDiscount); };
}

bool TfrmPosBillDOS::panelKey(QWidget* focus, QKeyEvent* e)
{
    if (focus != edtDiscount && focus != edtDiscountEx)
        return false;
    const bool ex = focus == edtDiscountEx;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ex ? btnDiscountOKExClick() : btnDiscountOKClick();
        return true;
    case Qt::Key_Escape:
        ex ? btnDiscountCancelExClick() : btnDiscountCancelClick();
        return true;
    // Space works the check box from inside the rate field and is not typed there. The key table's
    // Space row takes payment, and its notInDiscountField guard keeps the two meanings apart.
    case Qt::Key_Space:
        (ex ? chkDiscountEx : chkDiscount)->toggle();
        return true;
    default:
        return false;
    }
}

QString TfrmPosBillDOS::storedRate(const QString& key) const
{
    // The window title is the value name, so windows with different titles remember different
    // rates, and a renamed window no longer finds its old one.
    return RegReadString(RegRoot::CurrentUser, gSettings.RegBasePath + key, windowTitle());
}

void TfrmPosBillDOS::storeRate(const QString& key, const QString& rate) const
{
    RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + key, windowTitle(), rate.trimmed());
}

// Turns a PosSale outcome into a message or a refresh; true means applied. Empty returns false
// without a message, so a caller that treats blank input as done must test for it first.
bool TfrmPosBillDOS::tellOutcome(PosSale::Outcome outcome, const QString& notNumber)
{
    switch (outcome) {
    case PosSale::Outcome::NotNumber:
        ShowMsgBox(notNumber);
        return false;
    case PosSale::Outcome::Limit:
        ShowMsgBox(PosSale::LimitMessage(UserMaxDiscount));
        return false;
    case PosSale::Outcome::Empty:
        return false;
    case PosSale::Outcome::Applied:
        break;
    }
    m_model->reload();
    RecalcTotals();
    return true;
}

static void showPanel(QWidget* window, QFrame* panel, QLineEdit* rate, const QString& text)
{
    rate->setText(text);
    // The size must be settled before the move, because centring uses it: a panel 300 wide in a
    // window 1000 wide goes to x = 350.
    panel->adjustSize();
    panel->move((window->width() - panel->width()) / 2, (window->height() - panel->height()) / 2);
    panel->show();
    panel->raise();
    rate->setFocus();
    rate->selectAll();
}

// A blank rate, for example an empty member discount text, falls back to the last rate stored for
// this window title.
void TfrmPosBillDOS::ShowDiscountPanel(const QString& rate)
{
    showPanel(this, pnlDiscount, edtDiscount, rate.trimmed().isEmpty() ? storedRate(kRateKey) : rate);
}

void TfrmPosBillDOS::ShowDiscountExPanel(const QString& rate)
{
    showPanel(this, pnlDiscountEx, edtDiscountEx, rate.trimmed().isEmpty() ? storedRate(kRateExKey) : rate);
}

void TfrmPosBillDOS::btnDiscountOKClick()
{
    const QString rate = edtDiscount->text();
    const PosSale::Outcome o = m_sale.WholeDiscount(rate, UserMaxDiscount, chkDiscount->isChecked(), gSettings.OptRound);
    // Empty closes the panel without storing or refreshing anything. NotNumber and Limit tell the
    // cashier and leave the panel open with the typed rate; Applied refreshes, stores the rate and
    // closes.
    if (o != PosSale::Outcome::Empty && !tellOutcome(o, PosSale::kRateNotNumber))
        return;
    if (o == PosSale::Outcome::Applied)
        storeRate(kRateKey, rate);
    btnDiscountCancelClick();
}

void TfrmPosBillDOS::btnDiscountCancelClick()
{
    pnlDiscount->hide();
    edtMatCode->setFocus();
}

void TfrmPosBillDOS::btnDiscountOKExClick()
{
    const QString rate = edtDiscountEx->text();
    const PosSale::Outcome o =
        m_sale.DiscountOnDiscount(rate, UserMaxDiscount, chkDiscountEx->isChecked(), gSettings.OptRound);
    if (o != PosSale::Outcome::Empty && !tellOutcome(o, PosSale::kRateNotNumber))
        return;
    if (o == PosSale::Outcome::Applied)
        storeRate(kRateExKey, rate);
    btnDiscountCancelExClick();
}

void TfrmPosBillDOS::btnDiscountCancelExClick()
{
    pnlDiscountEx->hide();
    edtMatCode->setFocus();
}

// The dialog answers through gDialog. Anything but DialogConfirmed 1 comes back as an empty
// string, so callers cannot tell a cancel from a confirmed blank and change nothing for either.
QString TfrmPosBillDOS::askInput(const QString& prompt, const QString& text)
{
    TfrmInput dlg(this);
    dlg.SetPrompt(QStringLiteral("打折窗口"), prompt, text);
    // Twice its designed size, at the left of the sale.
    dlg.FirstSize = dlg.FirstSize * 2;
    dlg.move(150, dlg.y());
    ExecDialog(&dlg);
    return gDialog.DialogConfirmed == 1 ? gDialog.PickedValue : QString();
}

void TfrmPosBillDOS::LineDiscountFactor()
{
    const int row = CurrentRow();
    const QString rate = askInput(QStringLiteral("输入打折系数(如:八五折 85 )"), storedRate(kRateKey));
    // The tests run left to right: LineDiscount is reached only with an answer and a row, and the
    // rate is stored only after it was applied.
    if (!rate.isEmpty() && row >= 0 &&
        tellOutcome(m_sale.LineDiscount(row, rate, UserMaxDiscount, gSettings.OptRound), PosSale::kRateNotNumber))
        storeRate(kRateKey, rate);
    edtMatCode->setFocus();
}

void TfrmPosBillDOS::WholeFixedTotal()
{
    const QString answer = askInput(QStringLiteral("一口价合计金额："), lblTotalSum->text());
    if (!answer.isEmpty())
        tellOutcome(m_sale.WholeFixedTotal(answer, UserMaxDiscount, gSettings.OptRound), PosSale::kNotNumber);
    edtMatCode->setFocus();
}

void TfrmPosBillDOS::LineFixedTotal()
{
    const int row = CurrentRow();
    // Lines is indexed just below, so a row outside the list must leave here before the prompt is
    // built.
    if (row < 0 || row >= m_sale.Lines.size())
        return;
    const QString answer =
        askInput(QStringLiteral("一口价合计金额："), PosSale::AmountText(m_sale.Lines[row].Total, gSettings.OptRound));
    if (!answer.isEmpty())
        tellOutcome(m_sale.LineFixedTotal(row, answer, UserMaxDiscount), PosSale::kNotNumber);
    edtMatCode->setFocus();
}

void TfrmPosBillDOS::PromotionChoice()
{
    // The rate is copied out because the dialog is destroyed at the end of the block, before the
    // discount and its messages.
    Money planRate;
    {
        TfrmSalePromotionQuery dlg(this);
        dlg.edtQtyAll->setText(lblQtySum->text());
        dlg.edtTotalAll->setText(lblTotalSum->text());
        dlg.edtTotal->setText(UnmarkedLinesTotal());
        dlg.edtQty->setText(UnmarkedLinesQty());
        ExecDialog(&dlg);
        planRate = dlg.PlanRate;
    }
    // The sale takes its own copy of the choice, since gDialog is shared between dialogs. Lines
    // entered later are adjusted by PromotionAdjustLine through AfterGoodsLine.
    m_sale.PromoKind = gDialog.PromotionKind;
    m_sale.PromoNote = gDialog.PromotionNote;
    m_sale.PromoAmount = gDialog.PromotionAmount;
    m_sale.PromoAddMoney = gDialog.PromotionAddMoney;
    const QString& kind = m_sale.PromoKind;
    // Only the two discount kinds are applied at once; another kind is just remembered on the
    // sale. The 特价不打折 box of the whole-bill panel counts here too, even while that panel is
    // hidden.
    if (kind == PosSale::kWholeDiscount || kind == PosSale::kLineDiscount)
        tellOutcome(m_sale.PlanDiscount(kind, CurrentRow(), gDialog.PickedValue, planRate, UserMaxDiscount,
                                        chkDiscount->isChecked(), gSettings.OptRound),
                    PosSale::kRateNotNumber);
    edtMatCode->setFocus();
}
