#pragma once
// The opener of the retail window tests: opens children as the main window
// does, with the rights of the logged-in user for the function, and keeps
// them for the test to find and free.

#include "Globals.h"
#include "GoodsRules.h"
#include "Rights.h"
#include "TestUser.h"
#include "WindowOpener.h"
#include "fBase.h"

#include <QPointer>

class RetailWindowOpener : public WindowOpener {
public:
    TFormBase* OpenChildForm(const ChildWindowClass& formClass, const QString& functionId, const QString&) override
    {
        QString rights;
        if (!CheckFunctionRight(functionId, rights))
            return nullptr;
        auto* form = qobject_cast<TFormBase*>(formClass.create(nullptr));
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->RightsText = rights;
        form->FunctionId = functionId;
        form->Create();
        form->PrepareAfterOpen();
        form->show();
        opened << form;
        return form;
    }
    // The window opened last, as T; null when it is another.
    template <class T>
    T* last() const
    {
        return opened.isEmpty() ? nullptr : qobject_cast<T*>(opened.last().data());
    }
    void freeAll()
    {
        for (const QPointer<TFormBase>& f : opened)
            delete f.data();
        opened.clear();
    }
    QList<QPointer<TFormBase>> opened;
};

// A logged-in test with the opener installed for its length.
class RetailWindowTest : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        LoggedInDbTest::SetUp();
        if (IsSkipped())
            return;
        const LoginState user = gLogin;
        SetDefaultGlobals();
        gLogin = user;
        m_previous = SetWindowOpener(&opener);
    }
    void TearDown() override
    {
        opener.freeAll();
        SetWindowOpener(m_previous);
        LoggedInDbTest::TearDown();
    }
    RetailWindowOpener opener;
    WindowOpener* m_previous = nullptr;
};

// The cashier's plain settings (no barcode alias, sizes by serial, no member
// price, no rounding) and one shirt "A100" with six in stock at warehouse 101.
inline void CashierShirtInStock(int quotePrice, int retailPrice)
{
    gSettings.OptBarcodeID = false;
    gSettings.OptSizeRule = GoodsRules::kSizeBySerial;
    gSettings.OptCustDiscount = false;
    gSettings.OptRound = false;
    InsertRow("MMF", {{"MatID", "000101"}, {"Code", "A100"}, {"KeyMatID", "000101"}, {"Name", "衬衫"},
                      {"Model", "白"}, {"Unit", "件"}, {"QuotePrice", quotePrice}, {"RetailPrice", retailPrice}});
    InsertRow("Stock", {{"MatID", "000101"}, {"LocateID", "101"}, {"Qty", 6}, {"Size1", 6}});
}
