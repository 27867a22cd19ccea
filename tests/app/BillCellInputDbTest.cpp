// A number typed into a line of a bill window, key by key as a user types
// it, on the delivered rows of a fresh database: what the cell cannot read as
// written, or what lies beyond its range (a barcode scanned into a size or
// quantity cell), is refused at once naming the line and the column's title,
// and the cell keeps what it held; nothing escapes into the window. A line
// that names no goods is refused at 保存.

#include "BillWindowEntries.h"
#include "MsgRecorder.h"
#include "TypedNumberTexts.h"

#include <QRegularExpression>

namespace {

using namespace BillWindowEntries;
using namespace TypedNumberTexts;

class BillCellInput : public Fixture {
protected:
    // A size or quantity column.
    static bool isCount(const QString& field)
    {
        static const QRegularExpression count(QStringLiteral("(qty|size([1-9]|1[0-9]|20))$"),
                                              QRegularExpression::CaseInsensitiveOption);
        return count.match(field).hasMatch();
    }
    // The column's title as the user reads it.
    static QString title(const DataGrid* grid, const QString& field)
    {
        for (const DataGridColumn& c : grid->columns())
            if (c.fieldName.compare(field, Qt::CaseInsensitive) == 0)
                return QString(c.title).replace(QLatin1Char('|'), QLatin1Char('/'));
        return field;
    }
    // A size the goods has not: typing into it is refused for that.
    static bool beyondTheSizes(const QString& field)
    {
        static const QRegularExpression size(QStringLiteral("size([0-9]+)$"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = size.match(field);
        return m.hasMatch() && m.captured(1).toInt() > kSizes;
    }

    // The shown number columns of the lines a user may type into.
    static QStringList numberCells(TfrmNewBaseBill* bill)
    {
        QStringList fields;
        DataGrid* grid = bill->dbgrdData;
        for (int c = 0; c < bill->qryList->columnCount(); ++c) {
            const QString field = grid->fieldName(c);
            const bool number = bill->qryList->isNumberField(field) || isCount(field);
            if (grid->view()->isColumnHidden(c) || !number || beyondTheSizes(field) ||
                grid->isColumnReadOnly(field) || !(bill->qryList->flags(bill->qryList->index(0, c)) & Qt::ItemIsEditable))
                continue;
            fields << field;
        }
        return fields;
    }
};

} // namespace

TEST_F(BillCellInput, EveryNumberCellOfEveryBillReadsWhatIsTypedAsWritten)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    for (const BillWindow& b : kAllWindows) {
        SCOPED_TRACE(b.caption);
        TfrmNewBaseBill* bill = open(f, b);
        ASSERT_NE(bill, nullptr);
        QTableView* view = bill->dbgrdData->view();

        // The first line, its goods typed by code.
        if (bill->qryList->rowCount() == 0)
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_GE(bill->qryList->rowCount(), 1);
        click(bill, 0, QStringLiteral("Code"));
        // The box's supply bill holds no such goods: the line is filled all the same.
        if (qobject_cast<TfrmBoxBill*>(bill))
            msgs.answers << IDNO;
        typeAtFocus(view, kCode);
        pause();
        ASSERT_EQ(bill->qryList->value(0, "MatID").toString(), "M1") << qPrintable(msgs.last());

        const QStringList fields = numberCells(bill);
        // A good text first: a column the window keeps closed to typing
        // takes none (a sum it computes); the table's texts then.
        std::vector<Text> texts{{"3", Read::Taken}};
        texts.insert(texts.end(), std::begin(kTexts), std::end(kTexts));
        int counts = 0;
        QStringList typed;
        // What went otherwise: the field, the text, what the cell holds and what was told.
        QStringList wrong;
        for (const QString& field : fields) {
            const bool count = isCount(field);
            const QString title = BillCellInput::title(bill->dbgrdData, field);
            // The column is named as the user sees it, never by its field.
            EXPECT_NE(title.toLower(), field.toLower());
            for (const Text& t : texts) {
                const QString text = QString::fromUtf8(t.text);
                {
                    CachedTableModel::Suspend quiet(*bill->qryList);
                    bill->qryList->setValue(0, field, QStringLiteral("2"));
                }
                msgs.clear();
                click(bill, 0, field);
                if (text.isEmpty()) { // a key typed and taken back
                    QTest::keyClick(focusOr(view), '9');
                    QTest::keyClick(focusOr(view), Qt::Key_Backspace);
                }
                typeAtFocus(view, text);
                pause();
                ASSERT_GE(bill->qryList->rowCount(), 1);
                const QString held = bill->qryList->value(0, field).toString();
                const QString told = msgs.count() ? msgs.last() : QString();
                const QString head = QStringLiteral("第1行") + title + QLatin1Char('"') + text + QLatin1Char('"');
                const QString noNumber = head + QStringLiteral("不是数字，请重输!");
                const QString beyond = head + QStringLiteral("超出数值范围，请重输!");
                Read read = t.read;
                if (read == Read::CountOutOfRange)
                    read = count ? Read::OutOfRange : Read::Taken;
                bool right = !msgs.anyStartsWith(QStringLiteral("程序运行出错"));
                switch (read) {
                case Read::NoNumber:
                    right = right && held == QStringLiteral("2") && told == noNumber;
                    break;
                case Read::OutOfRange:
                    right = right && held == QStringLiteral("2") && told == beyond;
                    break;
                case Read::Taken:
                    // Read as written, and kept unless the line's sums go beyond
                    // their range or a rule of the window (a price under cost)
                    // answers it. A count is a count: it is kept. An emptied
                    // cell is what the window makes of none (no discount: 100).
                    if (told.isEmpty())
                        right = right && (held == text || text.isEmpty());
                    else
                        right = right && !count && !told.contains(QStringLiteral("不是数字")) &&
                                (told != beyond || held == QStringLiteral("2"));
                    break;
                }
                if (&t == &texts.front()) {
                    if (held != text && told.isEmpty())
                        break; // closed to typing, or a sum the window computes
                    typed << field;
                    counts += count;
                }
                if (!right)
                    wrong << QStringLiteral("%1 \"%2\": holds \"%3\", told \"%4\"").arg(field, text, held, told);
            }
        }
        EXPECT_EQ(wrong.join(QLatin1Char('\n')).toStdString(), "");
        // A fee line is a text and an amount.
        if (!qobject_cast<TfrmInBillFee*>(bill))
            EXPECT_GT(counts, 0) << "a size or quantity cell among " << qPrintable(typed.join(","));
        EXPECT_TRUE(typed.contains("Price", Qt::CaseInsensitive) || typed.contains("ChkSize1", Qt::CaseInsensitive))
            << qPrintable(typed.join(","));

        // A line that names no goods is never saved, whatever filled it (a
        // fee line names none).
        if (!qobject_cast<TfrmInBillFee*>(bill)) {
            {
                CachedTableModel::Suspend quiet(*bill->qryList);
                bill->qryList->setValue(0, "MatID", QString());
            }
            msgs.clear();
            bill->btnSave->click();
            EXPECT_TRUE(msgs.anyStartsWith(QStringLiteral("第1行货品不存在,不允许保存!"))) << qPrintable(msgs.last());
            EXPECT_FALSE(msgs.anyStartsWith(QStringLiteral("保存成功")));
        }
        close(f, bill);
    }
}
