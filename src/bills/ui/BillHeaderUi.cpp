/*
 * Stateless helpers over bill header controls; what lasts between calls sits in the controls, the
 * line model, the registry and the global settings. A remembered prefix or barcode choice comes
 * back only under the caption it was stored with. ShowPrefixBox fills the box through
 * FillPrefixBox, and ChosenPrefix later reads the code kept as the item's data. A window lays out
 * its header by calling ClearHeaderGrid first, then PlaceHeaderField for each field.
 */
#include "BillHeaderUi.h"

#include "BillLookups.h"
#include "BillNumbering.h"
#include "CachedTableModel.h"
#include "Globals.h"
#include "MoneyRead.h"
#include "MsgBox.h"
#include "SqlServices.h"
#include "Registry.h"
#include "StockLookups.h"
#include "TreeCodes.h"

#include <QComboBox>
#include <QDateTime>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace BillHeaderUi {

QDateEdit* DateEdit(QWidget* parent, const char* name, const QDate& date)
{
    auto* d = new QDateEdit(date, parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

namespace {

QString subjectKey()
{
    return gSettings.RegBasePath + QStringLiteral("\\对应科目");
}

QString panelKey(const QString& caption)
{
    return gSettings.FormFormatRegPath + caption + QStringLiteral("\\PanelContent");
}

} // namespace

QString ShownText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime at = v.toDateTime();
        // A time of exactly 00:00:00 counts as none: 2024-03-05 00:00:00 shows as 2024-03-05,
        // while 14:30:00 on that day is kept.
        return at.toString(at.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    return v.toString();
}

QString ControlText(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* d = qobject_cast<const QDateEdit*>(w))
        return d->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Other control types, and a null w, read as empty text.
    return QString();
}

void ShowPlainAmount(QLineEdit* box, const QString& whenEmpty)
{
    if (box->text().trimmed().isEmpty())
        box->setText(whenEmpty);
    else if (const std::optional<Money> amount = ReadMoneyText(box->text()))
        box->setText(amount->toPlainString());
}

void SetControlText(QWidget* w, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // An editable box takes text as it is, listed or not. For a fixed box findText gives -1
        // when nothing matches, which clears the choice.
        if (c->isEditable())
            c->setCurrentText(text);
        else
            c->setCurrentIndex(c->findText(text.trimmed()));
    } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
        // Cuts off a stored time: 2024-03-05 14:30:00 parses as 2024-03-05. Uncut, the parse would
        // fail and today would be set.
        const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        d->setDate(date.isValid() ? date : QDate::currentDate());
    }
}

QString DefaultSubject(const QString& caption)
{
    const QString remembered = RegReadString(RegRoot::CurrentUser, subjectKey(), caption).trimmed();
    return remembered.isEmpty() ? GetFirstTreeLeaf(QStringLiteral("Subject"), QStringLiteral("SubjectID")) : remembered;
}

bool SplitsBarcodes(const QString& caption)
{
    // Only the exact text 1 turns splitting on. RememberOnClose writes 1 or 0 under this key and
    // value name, so both must change together.
    return RegReadString(RegRoot::CurrentUser, subjectKey() + QStringLiteral("\\") + caption,
                         QStringLiteral("自动拆分条码")) == QLatin1String("1");
}

void RememberOnClose(const QString& caption, const QString& subject, bool splitBarcodes)
{
    const QString key = subjectKey() + QStringLiteral("\\") + caption;
    RegWriteString(RegRoot::CurrentUser, key, QStringLiteral("自动拆分条码"),
                   splitBarcodes ? QStringLiteral("1") : QStringLiteral("0"));
    RegWriteString(RegRoot::CurrentUser, key, caption, subject.trimmed());
}

QString RememberedPrefix(const QString& caption)
{
    return RegReadString(RegRoot::CurrentUser, panelKey(caption), QStringLiteral("BillPre")).trimmed();
}

void RememberPrefix(const QString& caption, const QString& prefixName)
{
    // The shown name is stored, not the code: ShowPrefixBox searches by text, so a renamed prefix
    // is no longer found.
    RegWriteString(RegRoot::CurrentUser, panelKey(caption), QStringLiteral("BillPre"), prefixName.trimmed());
}

void FillPrefixBox(QComboBox* box, bool userPrefixes, const QList<QPair<QString, QString>>& prefixes,
                   const QString& fixedName)
{
    box->clear();
    if (userPrefixes) {
        for (const auto& [code, name] : prefixes)
            box->addItem(name, code);
        // A combo box makes the first item added to it current, so the choice has to be cleared
        // here.
        box->setCurrentIndex(-1);
        box->setEnabled(true);
    } else {
        box->addItem(fixedName, QStringLiteral("000"));
        box->setCurrentIndex(0);
        box->setEnabled(false);
    }
}

void ShowPrefixBox(QComboBox* box, const QString& caption,
                   const std::function<QList<QPair<QString, QString>>()>& prefixes,
                   const std::function<QString()>& fixedName)
{
    if (gSettings.OptUseAutoPre)
        FillPrefixBox(box, true, prefixes(), QString());
    else
        FillPrefixBox(box, false, {}, fixedName());
    const QString remembered = RememberedPrefix(caption);
    // Must follow the filling, which resets the choice. A remembered name no longer listed gives
    // -1, so ChosenPrefix returns empty text.
    if (gSettings.OptUseAutoPre && !remembered.isEmpty())
        box->setCurrentIndex(box->findText(remembered));
}

QString NewBillLocate()
{
    // Trimmed just for the comparison with 1; another warehouse is returned exactly as the login
    // holds it.
    const QString locate = gLogin.HomeLocateId;
    if (locate.trimmed() == QLatin1String("1"))
        return GetFirstTreeLeaf(QStringLiteral("Locate"), QStringLiteral("LocateID"));
    return locate;
}

QString ChosenPrefix(const QComboBox* box)
{
    return box->currentIndex() < 0 ? QString() : box->currentData().toString().trimmed();
}

void SpreadHeaderLocate(CachedTableModel& lines, const QString& locateId, const QString& name, bool keepBins)
{
    // Held until the function returns, so it spans the writes to all rows.
    CachedTableModel::Suspend quiet(lines);
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString matId = lines.value(row, QStringLiteral("MatID")).toString();
        const QString model = lines.value(row, QStringLiteral("Model")).toString();
        const QString model3 = lines.value(row, QStringLiteral("Model3")).toString();
        lines.setValue(row, QStringLiteral("LocateID"), locateId);
        lines.setValue(row, QStringLiteral("LocateNM"), name);
        // A line without goods still takes the warehouse and its name, but has nothing to look up
        // stock or a bin by.
        if (matId.isEmpty())
            continue;
        lines.setValue(row, QStringLiteral("LocateQty"),
                       SumStockColumn(matId, model, model3, locateId, QStringLiteral("Qty")).toPlainString());
        // With keepBins a line holding bin A-01 keeps it and a blank one is filled; without it
        // both take the bin found for locateId.
        if (!keepBins || lines.value(row, QStringLiteral("Locate1")).toString().trimmed().isEmpty())
            lines.setValue(row, QStringLiteral("Locate1"), GetBinLocation(matId, model, model3, locateId));
    }
}

bool NewBillNumberFree(QLineEdit* numberEdit, bool isNewBill, const QString& table)
{
    const QString number = numberEdit->text().trimmed();
    // An existing bill or an empty number passes without a look-up, so true does not prove that a
    // number was typed.
    if (!isNewBill || number.isEmpty())
        return true;
    // Starts as false so that an SqlError from either look-up, caught below, counts as not free.
    bool free = false;
    try {
        if (KeyValueExists(table, QStringLiteral("MatIOID"), number))
            ShowMsgBox(QStringLiteral("单号") + number + QStringLiteral("已经存在，请重输！"), MB_OK | MB_ICONINFORMATION);
        else
            free = !BillNoUsedElsewhere(number, table);
    } catch (const SqlError&) {
    }
    if (!free)
        numberEdit->setFocus();
    return free;
}

void ResolveCustomerCode(QLineEdit* customerEdit, const std::function<void()>& picker)
{
    QString code = customerEdit->text().trimmed();
    if (code.isEmpty())
        return;
    try {
        // At 0 or 1 matches code, as the call leaves it, goes back into the edit; from 2 on the
        // typed text stays and the picker opens.
        if (FindCustomerCode(code) < 2) {
            customerEdit->setText(code);
            return;
        }
    } catch (const SqlError&) {
        // A failed look-up leaves the typed text alone and opens no picker.
        return;
    }
    customerEdit->setFocus();
    picker();
}

void ClearHeaderGrid(QWidget* panel, const QList<const QWidget*>& keptLabels)
{
    auto* grid = qobject_cast<QGridLayout*>(panel->layout());
    // findChildren returns a separate list, so deleting labels does not disturb the loop. Labels
    // nested inside a composite control are not touched.
    for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // This only ends the layout's hold: the control remains a child of panel, at its old
        // position until it is placed again.
        grid->removeWidget(w);
        if (qobject_cast<QLabel*>(w) && !keptLabels.contains(w))
            delete w;
    }
}

void PlaceHeaderField(QWidget* panel, int row, int block, const QString& caption, QWidget* code, QWidget* name)
{
    auto* grid = qobject_cast<QGridLayout*>(panel->layout());
    // Block 2 starts at column 6: caption in 6, code in 7, name in 8, or the code across 7 and 8
    // without a name.
    const int col = block * 3;
    auto* label = new QLabel(caption, panel);
    label->setBuddy(code); // names the field in refusals
    grid->addWidget(label, row, col);
    grid->addWidget(code, row, col + 1, 1, name ? 1 : 2);
    if (name)
        grid->addWidget(name, row, col + 2);
}

} // namespace BillHeaderUi
