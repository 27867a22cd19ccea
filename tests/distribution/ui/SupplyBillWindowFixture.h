#pragma once
// The supply bill window on the supply bill fixture, opened with a rights
// string, its layout dialog answered by the test.

#include "../SupplyBillFixture.h"

#include "PickerHooks.h"
#include "ZEdit.h"
#include "fSupplyBill.h"

#include <QToolButton>
#include <memory>

// The window with its layout dialog answered by the test.
class TfrmTestSupplyBill : public TfrmSupplyBill {
public:
    using TfrmSupplyBill::TfrmSupplyBill;
    QStringList formatsOpened;
    int OpenFormatSetting(const QString& frmId) override
    {
        formatsOpened << frmId;
        return 1;
    }
};

class SupplyBillWindow : public SupplyBillFixture {
protected:
    void SetUp() override
    {
        SupplyBillFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\SupplyBillTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\SupplyBillTest\\FormFormat\\");
        w = open();
    }
    void TearDown() override
    {
        if (w) {
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        GoodsPicker() = [](QWidget*, const QString&, const QString&) { return QStringList(); };
        SupplyBillFixture::TearDown();
    }
    static std::unique_ptr<TfrmTestSupplyBill> open(const QString& rights = QStringLiteral("新单,保存,格式"))
    {
        auto b = std::make_unique<TfrmTestSupplyBill>();
        b->RightsText = rights;
        b->CheckRights = true;
        b->show();
        return b;
    }
    QString at(int row, const char* field) const { return w->qryList->value(row, QString::fromLatin1(field)).toString(); }
    QString amount(int row, const char* field) const { return Money::fromString(at(row, field)).toPlainString(); }
    void type(int row, const char* field, const QString& text)
    {
        w->SetCurrent(row, QString::fromLatin1(field));
        w->qryList->setValue(row, QString::fromLatin1(field), text);
    }
    int newLine()
    {
        w->AppendEmptyRow();
        return w->qryList->rowCount() - 1;
    }
    // A bill of A01 x 5 and B02 x 3 to the shop 102, entered, saved and audited; its number.
    QString enterAuditedBill()
    {
        w->edtlocateIDIn->setText("102");
        type(newLine(), "Code", "A01");
        type(0, "Size1", "5");
        type(newLine(), "Code", "B02");
        type(1, "Size1", "3");
        w->btnSave->click();
        w->btnConfirm->click();
        return w->BillNo();
    }
    std::unique_ptr<TfrmTestSupplyBill> w;
};

