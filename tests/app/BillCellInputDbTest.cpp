// A number typed into a line of a bill window, key by key as a user types
// it, on the delivered rows of a fresh database: what the cell cannot read as
// written, or what lies beyond its range (a barcode scanned into a size or
// quantity cell), is refused at once naming the line and the column's title,
// and the cell keeps what it held; nothing escapes into the window. A line
// that names no goods is refused at 保存.

#include "BillWindowEntries.h"
#include "MsgRecorder.h"
#include "TypedNumberTexts.h"

#include <QMap>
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

    // The window of b with its first line, the goods typed by code into it;
    // false (a failure recorded) when the line did not take the goods.
    static bool openWithFirstLine(TMainForm* f, const BillWindow& b, MsgRecorder& msgs, TfrmNewBaseBill** opened)
    {
        TfrmNewBaseBill* bill = *opened = open(f, b);
        EXPECT_NE(bill, nullptr);
        if (!bill)
            return false;
        QTableView* view = bill->dbgrdData->view();
        if (bill->qryList->rowCount() == 0)
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_GE(bill->qryList->rowCount(), 1);
        if (bill->qryList->rowCount() < 1)
            return false;
        click(bill, 0, QStringLiteral("Code"));
        // The box's supply bill holds no such goods: the line is filled all the same.
        if (qobject_cast<TfrmBoxBill*>(bill))
            msgs.answers << IDNO;
        typeAtFocus(view, kCode);
        pause();
        EXPECT_EQ(bill->qryList->value(0, "MatID").toString(), "M1") << qPrintable(msgs.last());
        return bill->qryList->value(0, "MatID").toString() == QLatin1String("M1");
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
        TfrmNewBaseBill* bill = nullptr;
        ASSERT_TRUE(openWithFirstLine(f, b, msgs, &bill));
        QTableView* view = bill->dbgrdData->view();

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

// "请重输" asks the user to type the refused cell again: the cursor is back
// on it, so the text typed next is what it takes, and the cell the Enter had
// moved on to keeps what it held.
TEST_F(BillCellInput, TheTextTypedAgainAfterARefusalGoesIntoTheRefusedCell)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    int windows = 0;
    for (const BillWindow& b : kAllWindows) {
        SCOPED_TRACE(b.caption);
        TfrmNewBaseBill* bill = nullptr;
        ASSERT_TRUE(openWithFirstLine(f, b, msgs, &bill));
        QTableView* view = bill->dbgrdData->view();

        // The first size the goods has, typed into as a user types a count.
        QString field;
        for (const QString& cell : numberCells(bill))
            if (isCount(cell) && !cell.endsWith(QLatin1String("Qty"), Qt::CaseInsensitive)) {
                field = cell;
                break;
            }
        if (field.isEmpty()) {
            close(f, bill);
            continue; // lines of a text and an amount
        }
        ++windows;
        ASSERT_EQ(click(bill, 0, field), field);
        const QModelIndex refused = view->currentIndex();
        msgs.clear();
        typeAtFocus(view, QStringLiteral("x"));
        pause();
        const QString title = BillCellInput::title(bill->dbgrdData, field);
        EXPECT_EQ(msgs.last(), QStringLiteral("第1行") + title + QStringLiteral("\"x\"不是数字，请重输!"));
        EXPECT_EQ(view->currentIndex(), refused) << "the cursor on " << qPrintable(bill->dbgrdData->fieldName(view->currentIndex().column()));

        // The other counts of the line, the one the Enter had moved on to among them.
        QMap<QString, QString> others;
        for (const QString& cell : numberCells(bill))
            if (cell.compare(field, Qt::CaseInsensitive) && isCount(cell))
                others.insert(cell, bill->qryList->value(0, cell).toString());
        msgs.clear();
        typeAtFocus(focusOr(view), QStringLiteral("4"));
        pause();
        EXPECT_EQ(bill->qryList->value(0, field).toString(), "4") << qPrintable(msgs.last());
        QStringList moved;
        for (auto it = others.cbegin(); it != others.cend(); ++it) {
            const QString now = bill->qryList->value(0, it.key()).toString();
            // A quantity the line sums from its sizes follows them.
            if (now != it.value() && !it.key().endsWith(QLatin1String("Qty"), Qt::CaseInsensitive))
                moved << QStringLiteral("%1: \"%2\" -> \"%3\"").arg(it.key(), it.value(), now);
        }
        EXPECT_EQ(moved.join(QLatin1Char('\n')).toStdString(), "");
        close(f, bill);
    }
    EXPECT_GE(windows, 6);
}
