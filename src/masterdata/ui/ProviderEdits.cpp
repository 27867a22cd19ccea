/*
 * Carries provider fields from edit boxes into a record and steers the focus in the partner
 * editors, at the start of a new record and after a refused entry.
 */
#include "ProviderEdits.h"

#include "MsgBox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

void ProviderEdits::Read(ProviderRecord& r) const
{
    r.ProviderID = id->text();
    r.ShortName = shortName->text();
    r.Name = name->text();
    r.LinkNM = linkNm->text();
    r.Tel = tel->text();
    r.Fax = fax->text();
    r.Email = email->text();
    r.Address = address->text();
    r.Zip = zip->text();
    r.ProvType = provType->text();
    r.Purchase = purchase->text();
    r.PayType = payType->text();
    r.CityID = area->text();
    r.TaxNumber = taxNumber->text();
    r.Bank = bank->text();
    r.Account = account->text();
    r.DisCount = discount->text();
    r.Credit = credit->text();
    r.Qcp = quality->text();
    r.Tcp = time->text();
    r.Des = des->text();
    r.Note = note->toPlainText();
}

QWidget* BoxOfColumn(const ColumnBoxes& boxes, const QString& column)
{
    // The match is exact in case, and the first of two equal names wins.
    for (const auto& [name, box] : boxes)
        if (column == QLatin1String(name))
            return box;
    return nullptr;
}

void PrepareCodeBox(const PartnerCodeRule& rule, QLineEdit* codeBox, QWidget* firstBox)
{
    if (rule.isManual()) {
        codeBox->clear();
        codeBox->setEnabled(true);
        codeBox->setFocus();
    } else {
        codeBox->setText(rule.name());
        codeBox->setEnabled(false);
        firstBox->setFocus();
    }
}

bool CheckRegion(QLineEdit* code, QLineEdit* name)
{
    const QString c = code->text().trimmed();
    // A code such as 0571 with an empty name box is refused, while an empty code or 1 passes
    // without a name.
    if (c.isEmpty() || c == QLatin1String("1") || !name->text().trimmed().isEmpty())
        return true;
    ShowMsgBox(QStringLiteral("无此城市编号，请重输！\r\r缺省值为1"), MB_OK | MB_ICONINFORMATION);
    FocusLater(code);
    return false;
}

void FocusLater(QWidget* box)
{
    // box is the timer's context, so nothing is called if it is deleted before the timer fires.
    QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
}
