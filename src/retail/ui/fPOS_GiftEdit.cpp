/*
 * Edits one points gift: number, name, value, points and two closing dates. FormCreate sets the
 * table and key and starts a blank gift, ShowRecord fills the inputs from a stored one, and
 * SaveRecord writes them back if something changed. The g_bIsNew flag decides whether a save
 * creates a gift or updates one, and m_loading is raised while code rather than the user fills the
 * inputs. Dates pass through a pair of helpers that map an empty text to the lowest date and back.
 */
#include "fPOS_GiftEdit.h"

#include "GeneralRoutines.h"
#include "GiftData.h"
#include "GiftWindows.h"
#include "MsgBox.h"
#include "SqlError.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

const QString kAutoNumber = QStringLiteral("存盘自动编号");

// The lowest date stands for "no date".
const QDate kNoDate(1900, 1, 1);

// QDateEdit cannot be empty, so its minimum date plays that part and is shown as the special text.
// That text is one space because Qt takes an empty one to mean that no special text is set.
QDateEdit* placeDate(QWidget* parent, const char* name, int x, int y)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(Formats::Date);
    d->setCalendarPopup(true);
    d->setMinimumDate(kNoDate);
    d->setSpecialValueText(QStringLiteral(" "));
    d->setGeometry(x, y, 130, 21);
    return d;
}

QLabel* placeLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y + 2, 84, 18);
    return l;
}

// The reverse of setDateText: a box standing at 1900-01-01 gives an empty string, any later date
// its formatted text.
QString dateText(const QDateEdit* d)
{
    return d->date() <= kNoDate ? QString() : d->date().toString(Formats::Date);
}

// Empty or unreadable text ends up as kNoDate, which the box shows as blank, so a gift without a
// date stays without one when it is saved again.
void setDateText(QDateEdit* d, const QString& text)
{
    const QDate date = QDate::fromString(text.trimmed(), Formats::Date);
    d->setDate(date.isValid() ? date : kNoDate);
}

} // namespace

TfrmPOS_GiftEdit::TfrmPOS_GiftEdit(QWidget* parent) : TfrmGiftEditBase(QStringLiteral("礼品档案"), parent)
{
    setObjectName(QStringLiteral("frmPOS_GiftEdit"));
    setWindowTitle(QStringLiteral("积分礼品档案修改"));
    resize(760, 520);
    lblTitle->setText(QStringLiteral("积分礼品档案"));
    lblTitle->setGeometry(16, 8, 200, 18);

    const int l = 16, x = 104;
    // Rows are 30 pixels apart from 40 down, so row 3 sits at 40 + 90 = 130.
    auto y = [](int i) { return 40 + 30 * i; };
    Label1->setText(QStringLiteral("礼品编号"));
    Label1->setGeometry(l, y(0) + 2, 84, 18);
    edtID->setGeometry(x, y(0), 130, 21);
    Label24->setText(QStringLiteral("礼品名称"));
    Label24->setGeometry(l, y(1) + 2, 84, 18);
    edtShortNm->setGeometry(x, y(1), 300, 21);
    Label11->setText(QStringLiteral("礼品价值"));
    Label11->setGeometry(l, y(2) + 2, 84, 18);
    edtNM->setGeometry(x, y(2), 130, 21);
    placeLabel(PanelRight, "lblTEl", QStringLiteral("消费积分"), l, y(3));
    edtTEl = new QLineEdit(PanelRight);
    edtTEl->setObjectName(QStringLiteral("edtTEl"));
    edtTEl->setGeometry(x, y(3), 130, 21);
    // Digits and one decimal point, no sign.
    edtTEl->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), edtTEl));
    placeLabel(PanelRight, "lblLinkNM", QStringLiteral("积分截止日期"), l, y(4));
    dtLinkNM = placeDate(PanelRight, "dtLinkNM", x, y(4));
    placeLabel(PanelRight, "lblFax", QStringLiteral("兑取截止日期"), l, y(5));
    dtFax = placeDate(PanelRight, "dtFax", x, y(5));
    placeLabel(PanelRight, "lblAddress", QStringLiteral("备    注"), l, y(6));
    edtAddress = new QLineEdit(PanelRight);
    edtAddress->setObjectName(QStringLiteral("edtAddress"));
    edtAddress->setGeometry(x, y(6), 400, 21);

    // These signals also fire when code sets a value, which is why ClearRecord and ShowRecord
    // raise m_loading and reset p_bIsModified once they have filled the inputs.
    auto touched = [this] { markChanged(); };
    for (QLineEdit* e : {edtID, edtShortNm, edtNM, edtTEl, edtAddress})
        connect(e, &QLineEdit::textChanged, this, touched);
    for (QDateEdit* d : {dtLinkNM, dtFax})
        connect(d, &QDateEdit::dateChanged, this, touched);
}

void TfrmPOS_GiftEdit::FormCreate()
{
    TfrmGiftEditBase::FormCreate();
    f_sTbl = GiftData::kGiftTable;
    f_sIndexFieldName = GiftData::kKey;
    ClearRecord();
}

void TfrmPOS_GiftEdit::FormShow()
{
    TfrmGiftEditBase::FormShow();
    edtShortNm->setFocus();
}

// A blank gift starts with both dates at today, not empty. The flag is reset last, so an untouched
// new gift counts as unchanged.
void TfrmPOS_GiftEdit::ClearRecord()
{
    m_loading = true;
    TfrmBaseDataNav::ClearRecord();
    edtID->setText(kAutoNumber);
    dtLinkNM->setDate(QDate::currentDate());
    dtFax->setDate(QDate::currentDate());
    m_loading = false;
    p_bIsModified = false;
    edtShortNm->setFocus();
}

// If the gift is not found or the read fails, the method returns before touching an input, so the
// record shown before stays with its flags.
void TfrmPOS_GiftEdit::ShowRecord(const QString& id)
{
    GiftData::GiftRecord rec;
    try {
        if (!GiftData::LoadGift(id, rec))
            return;
    } catch (const SqlError&) {
        return;  // shown and logged
    }
    m_loading = true;
    edtID->setText(rec.GiftID);
    edtShortNm->setText(rec.Name);
    edtNM->setText(rec.ValueTotal);
    edtTEl->setText(rec.ConsumeTotal);
    setDateText(dtLinkNM, rec.EndDate);
    setDateText(dtFax, rec.ValidDate);
    edtAddress->setText(rec.Des);
    m_loading = false;
    g_bIsNew = false;
    p_bIsModified = false;
}

bool TfrmPOS_GiftEdit::SaveRecord()
{
    if (!p_bIsModified)
        return true;
    // For a new gift the number box holds only the placeholder text, so an empty number is passed
    // instead; the placeholder must not be stored as a key. The values are positional and must
    // follow the field order of GiftRecord.
    GiftData::GiftRecord rec{g_bIsNew ? QString() : edtID->text().trimmed(),
                             edtShortNm->text(),
                             edtNM->text().trimmed(),
                             edtTEl->text().trimmed(),
                             dateText(dtLinkNM),
                             dateText(dtFax),
                             edtAddress->text()};
    // Any other result leaves p_bIsModified as it is here, so the next save tries again.
    if (GiftData::SaveGift(rec, g_bIsNew) != GiftData::SaveResult::Saved)
        return false;
    savedAs(rec.GiftID, QStringLiteral("礼品修改保存成功!"));
    return true;
}
