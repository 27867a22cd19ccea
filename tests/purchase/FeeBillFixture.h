#pragma once
// The fixture of the fee bill tests: the stock-in fixture with a fee item
// "YF", and a short way to store a fee bill as the window does.

#include "InBillFeeData.h"
#include "InBillFixture.h"
#include "UInBillFee.h"

class FeeBillFixture : public InBillFixture {
protected:
    void SetUp() override
    {
        InBillFixture::SetUp();
        if (IsSkipped())
            return;
        BillLineFixture::Goods(QStringLiteral("MYF"), QStringLiteral("YF"), {{"Name", "运费"}});
    }
    // A fee line of the item MatID with an amount and a summary.
    static DataRow feeLine(const QString& matId, const char* total, const QString& des = QStringLiteral("运费"))
    {
        return DataRow{{"MatID", matId}, {"Des", des}, {"Total", QVariant::fromValue(StockBook::m(total))}};
    }
    // Saves a fee bill (number drawn when empty, without warehouse or
    // stock-in type unless given); the number saved.
    static QString saveFee(const QVariantMap& head, const QList<DataRow>& lines, bool isNew = true)
    {
        InBillData::SaveRequest r;
        r.header = DataRow{{"MatIOID", ""}, {"ProviderID", "P01"}, {"FillDate", QDate::currentDate()},
                           {"TabNM", "李四"}, {"Purchaser", "王五"}, {"State", ""}, {"PayTypeID", "现金"},
                           {"SubjectIDOther", "1001"}};
        for (auto it = head.begin(); it != head.end(); ++it)
            r.header.insert(it.key(), it.value());
        InBillFeeData::SignHeader(r.header, false, false);
        r.lines = lines;
        r.isNew = isNew;
        r.caption = QStringLiteral("费用单");
        r.drawNumber = [] { return TUInBillFee().NextBillNo(); };
        return InBillData::Save(r);
    }
};
