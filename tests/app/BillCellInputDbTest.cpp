// A number typed into a line of a bill window, key by key as a user types
// it, on the delivered rows of a fresh database: what the cell cannot read as
// written, or what lies beyond its range (a barcode scanned into a size or
// quantity cell), is refused at once naming the line and the column's title,
// and the cell keeps what it held; nothing escapes into the window. A line
// that names no goods is refused at 保存.

#include "BillWindowEntries.h"
#include "MsgRecorder.h"

#include <QRegularExpression>

namespace {

using namespace BillWindowEntries;

enum class Read { Taken, NoNumber, OutOfRange, CountOutOfRange };

// The texts typed into every number cell: a 13-digit barcode (taken by an
// amount, too large for a count), texts that are no number as written, a
// number no amount holds, an empty cell.
const struct {
    const char* text;
    Read read;
} kTexts[] = {
    {"6901234567892", Read::CountOutOfRange},
    {"abc", Read::NoNumber},
    {"1.2.3", Read::NoNumber},
    {"1e400", Read::NoNumber},
    {"NaN", Read::NoNumber},
    {"１２３", Read::NoNumber},
    {"0x10", Read::NoNumber},
    {"1,5", Read::NoNumber},
    {"99999999999999999999", Read::OutOfRange},
    {"", Read::Taken},
};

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
                return QString(c.title).remove(QLatin1Char('|'));
        return field;
    }
    static bool isNumber(const CachedTableModel* lines, const QString& field)
    {
        const int type = lines->fieldType(field);
        return type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
               type == QMetaType::Float;
    }

    // The shown number columns of the lines a user may type into.
    static QStringList numberCells(TfrmNewBaseBill* bill)
    {
        QStringList fields;
        DataGrid* grid = bill->dbgrdData;
        for (int c = 0; c < bill->qryList->columnCount(); ++c) {
            const QString field = grid->fieldName(c);
            if (grid->view()->isColumnHidden(c) || !isNumber(bill->qryList, field) ||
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
        typeAtFocus(view, kCode);
        pause();
        ASSERT_EQ(bill->qryList->value(0, "MatID").toString(), "M1") << qPrintable(msgs.last());

        const QStringList fields = numberCells(bill);
        EXPECT_TRUE(fields.contains("Price", Qt::CaseInsensitive) || fields.contains("ChkSize1", Qt::CaseInsensitive))
            << qPrintable(fields.join(","));
        int counts = 0;
        for (const QString& field : fields) {
            const bool count = isCount(field);
            counts += count;
            const QString title = BillCellInput::title(bill->dbgrdData, field);
            // The column is named as the user sees it, never by its field.
            EXPECT_NE(title.toLower(), field.toLower());
            for (const auto& t : kTexts) {
                const QString text = QString::fromUtf8(t.text);
                SCOPED_TRACE(qPrintable(field + " " + text));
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
                const QString head = QStringLiteral("第1行") + title + QLatin1Char('"') + text + QLatin1Char('"');
                EXPECT_FALSE(msgs.anyStartsWith(QStringLiteral("程序运行出错"))) << qPrintable(msgs.last());
                Read read = t.read;
                if (read == Read::CountOutOfRange)
                    read = count ? Read::OutOfRange : Read::Taken;
                if (read == Read::Taken && !count && held == QStringLiteral("2") && msgs.count() == 1 &&
                    msgs.last() == head + QStringLiteral("超出数值范围，请重输!"))
                    continue; // an amount taken as read that takes the line's sums beyond their range
                switch (read) {
                case Read::Taken:
                    EXPECT_EQ(held, text);
                    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
                    break;
                case Read::NoNumber:
                    EXPECT_EQ(held, "2");
                    EXPECT_EQ(msgs.last(), head + QStringLiteral("不是数字，请重输!"));
                    break;
                default:
                    EXPECT_EQ(held, "2");
                    EXPECT_EQ(msgs.last(), head + QStringLiteral("超出数值范围，请重输!"));
                    break;
                }
            }
        }
        EXPECT_GT(counts, 0) << "a size or quantity cell among " << qPrintable(fields.join(","));

        // A line that names no goods is never saved, whatever filled it.
        {
            CachedTableModel::Suspend quiet(*bill->qryList);
            bill->qryList->setValue(0, "MatID", QString());
        }
        msgs.clear();
        bill->btnSave->click();
        EXPECT_TRUE(msgs.anyStartsWith(QStringLiteral("第1行货品不存在,不允许保存!"))) << qPrintable(msgs.last());
        EXPECT_FALSE(msgs.anyStartsWith(QStringLiteral("保存成功")));
        close(f, bill);
    }
}
