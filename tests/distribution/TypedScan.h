#pragma once
// A code typed into a bill window's code cell and ended with Enter, as a
// scanner does, with the events run after it.

#include <QApplication>
#include <QString>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

template <class Window>
void TypeIntoCodeCell(Window* w, const QString& text)
{
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->AppendEmptyRow();
    w->SetCurrent(w->qryList->rowCount() - 1, QStringLiteral("Code"));
    QTableView* view = w->dbgrdData->view();
    view->setFocus();
    view->edit(view->currentIndex());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor->parentWidget() == view->viewport());
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}
