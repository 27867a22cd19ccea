/*
 * Drives edits, combo boxes and a hover link with simulated keys, focus changes and events, and
 * checks what they accept, which message they raise and whether they hold on to the focus. Form
 * shows the box beside a button, and leave() moves the focus to that button and reports whether
 * the box took it back. MsgRecorder supplies the count and the last text of the messages, so a
 * test clears it before a step whose messages it counts from zero.
 */
#include "HotLink.h"
#include "MsgRecorder.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "ZMaskEdit.h"

#include <QApplication>
#include <QDate>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window holding the box under test and a button to move the focus to.
template <class Box>
struct Form {
    QWidget window;
    Box* box = new Box(&window);
    QPushButton* other = new QPushButton(QStringLiteral("next"), &window);
    Form()
    {
        auto* l = new QVBoxLayout(&window);
        l->addWidget(box);
        l->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus events reach the box only in an active window, so this wait has to come before
        // setFocus; otherwise hasFocus() would be false whatever the box does.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus(Qt::OtherFocusReason);
    }
    // Tab to the button; returns whether the box took the focus back.
    bool leave()
    {
        other->setFocus(Qt::TabFocusReason);
        // Lets queued events run first, so a box that takes the focus back through the event queue
        // is seen as well.
        QApplication::processEvents();
        return box->hasFocus();
    }
};

TEST(ZEdit, TypingIsKeptAsWrittenAndCheckedOnExit)
{
    MsgRecorder msgs;
    Form<TZEdit> f;
    auto* caption = new QLabel(QStringLiteral("收款 金额"), &f.window);
    // The message names the box by its buddy label, without the space inside the caption: "收款 金额"
    // becomes 收款金额.
    caption->setBuddy(f.box);
    f.box->setZARNEditMask(emReal);
    // Typed as a user types: no key is dropped, so no text becomes another number.
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"1e400", "收款金额\"1e400\"不是数字，请重输!"},
        {"1e15", "收款金额\"1e15\"不是数字，请重输!"},
        {"abc", "收款金额\"abc\"不是数字，请重输!"},
        {"1.2.3", "收款金额\"1.2.3\"不是数字，请重输!"},
        {"1,5", "收款金额\"1,5\"不是数字，请重输!"},
        {"99999999999999999999", "收款金额\"99999999999999999999\"超出数值范围，请重输!"},
        {"12.5", ""},
    };
    for (const auto& c : cases) {
        msgs.clear();
        // Does nothing when the previous case was refused, as the box then still has the focus; it
        // keeps the cases independent of their order.
        f.box->setFocus(Qt::OtherFocusReason);
        f.box->clear();
        QTest::keyClicks(f.box, QString::fromUtf8(c.typed));
        EXPECT_EQ(f.box->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(msgs.count(), 0);
        // An empty message stands for an accepted text, so the one column gives both expectations:
        // "12.5" lets the focus go, the others bring it back. The twenty nines are well-formed
        // digits and get the range message instead.
        EXPECT_EQ(f.leave(), *c.message != 0) << c.typed;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.typed;
    }

    // A number the mask does not take.
    msgs.clear();
    f.box->setZARNEditMask(emUInt);
    // The accepted 12.5 left the focus on the button, and the box must have it again before
    // leave() can cause an exit check.
    f.box->setFocus(Qt::OtherFocusReason);
    f.box->setText(QStringLiteral("-2"));
    EXPECT_TRUE(f.leave());
    EXPECT_EQ(msgs.last(), QStringLiteral("错误的数字，请重输!"));

    msgs.clear();
    f.box->setZARNEditMask(emInt);
    f.box->setFocus(Qt::OtherFocusReason);
    f.box->setText(QStringLiteral("-"));
    EXPECT_FALSE(f.leave()) << "a lone minus passes";
    EXPECT_EQ(msgs.count(), 0);
}

// The recorder outlives the three forms, while each form closes at the end of its own scope, so
// that its window does not compete with the next one for activation. The final count of 2 comes
// from TZEdit2 and TZEdit1, one message each.
TEST(ZEdit, EmptyNumericBox)
{
    MsgRecorder msgs;
    {
        Form<TZEdit> f;
        f.box->setZARNEditMask(emReal);
        EXPECT_FALSE(f.leave()) << "TZEdit may be left empty";
    }
    {
        Form<TZEdit2> f;
        f.box->setZARNEditMask(emReal);
        EXPECT_TRUE(f.leave()) << "TZEdit2 may not";
    }
    {
        Form<TZEdit1> f;
        f.box->setZARNEditMask(emUInt);
        EXPECT_TRUE(f.leave());
    }
    EXPECT_EQ(msgs.count(), 2);
}

TEST(ZEdit, PickerOnlyBoxRefusesTypingButNotPaste)
{
    MsgRecorder msgs;
    Form<TZEdit> f;
    f.box->setZARNEditMask(emNone);
    QTest::keyClicks(f.box, QStringLiteral("ab"));
    EXPECT_EQ(f.box->text(), QString());
    // One message for each refused key, "a" and "b".
    EXPECT_EQ(msgs.count(), 2);
    EXPECT_EQ(msgs.last(), QStringLiteral("此输入框不能录入,双击或按F2可选择数据!"));
    QTest::keyClick(f.box, Qt::Key_Return);
    EXPECT_EQ(msgs.count(), 2) << "Enter is dropped silently";
    f.box->insert(QStringLiteral("picked"));  // what a paste or the picker does
    EXPECT_EQ(f.box->text(), QStringLiteral("picked"));
    EXPECT_EQ(f.box->property("text").toString(), QStringLiteral("picked"));
}

TEST(ZEdit, Edit1TakesWhiteWhileFocused)
{
    Form<TZEdit1> f;
    EXPECT_EQ(f.box->palette().color(QPalette::Base), QColor(Qt::white));
    // On losing the focus the box takes the window's own background colour.
    f.leave();
    EXPECT_EQ(f.box->palette().color(QPalette::Base), f.window.palette().color(QPalette::Window));
}

TEST(ZMaskEdit, EmptyMeansTodayAndDatesAreChecked)
{
    MsgRecorder msgs;
    Form<TZMaskEdit> f;
    EXPECT_EQ(f.box->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // 2023 is not a leap year, so the date is well formed but does not exist; 2024 below is one.
    // The refusal leaves the focus in the box, which the second leave() relies on.
    f.box->setText(QStringLiteral("2023-02-29"));
    EXPECT_TRUE(f.leave());
    EXPECT_EQ(msgs.last(), QStringLiteral("日期错误，请重输!"));
    msgs.clear();
    f.box->setText(QStringLiteral("2024-02-29"));
    EXPECT_FALSE(f.leave());
    EXPECT_EQ(msgs.count(), 0);
    // The box is cleared while the button has the focus, so it is the return of the focus that
    // fills in today's date.
    f.box->clear();
    f.box->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(f.box->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

TEST(ZComboBox, SelectionOnlyBoxes)
{
    MsgRecorder msgs;
    Form<TZComboBox> f;
    // Adding items to an empty combo box makes the first one current, hence 甲 below without a
    // selection.
    f.box->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    f.box->ZARNEditMask = emNone;
    QTest::keyClick(f.box, Qt::Key_X);
    EXPECT_EQ(f.box->currentText(), QStringLiteral("甲"));
    EXPECT_EQ(msgs.last(), QStringLiteral("此下拉列表框不能录入,只能选择!"));
    msgs.clear();
    // The text is a single character, so one Backspace empties it.
    QTest::keyClick(f.box, Qt::Key_Backspace);
    EXPECT_EQ(msgs.count(), 0) << "Backspace is let through";
    EXPECT_EQ(f.box->currentText(), QStringLiteral("")) << "and deletes";

    Form<TZComboBox1> f1;
    f1.box->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    f1.box->ZARNEditMask = emNone;
    // With the whole text selected, any of the three keys would replace or delete it if let
    // through, so an unchanged text proves that each was refused.
    f1.box->lineEdit()->selectAll();
    for (Qt::Key k : {Qt::Key_X, Qt::Key_Backspace, Qt::Key_Delete})
        QTest::keyClick(f1.box, k);
    EXPECT_EQ(f1.box->currentText(), QStringLiteral("甲"));
    EXPECT_EQ(msgs.count(), 0) << "TZComboBox1 refuses silently";
}

TEST(HotLink, HoverUnderlinesRedAndDropsBold)
{
    THotLink link(QStringLiteral("详细"));
    QFont bold = link.font();
    // Bold is set first so that its loss on hover can be seen.
    bold.setBold(true);
    link.setFont(bold);
    const QColor before = link.palette().color(QPalette::WindowText);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // sendEvent delivers directly, so the link needs neither a shown window nor a real mouse.
    QApplication::sendEvent(&link, &enter);
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(link.font().underline());
    EXPECT_FALSE(link.font().bold());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    EXPECT_EQ(link.palette().color(QPalette::WindowText), before);
    EXPECT_FALSE(link.font().underline());
    EXPECT_FALSE(link.font().bold()) << "bold does not come back";
}

} // namespace
