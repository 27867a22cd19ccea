#include "ProviderEdits.h"

#include <QLineEdit>
#include <QPlainTextEdit>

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
