/*
 * Feeds an editable combo box from a look-up by prefix, along two separate paths. Typing runs
 * offer, which fills the completer's own list, while showPopup fills the box's items. Both ask
 * m_source for at most Limit values, and without a source nothing is fetched.
 */
#include "FetchComboBox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

FetchComboBox::FetchComboBox(QWidget* parent)
    : QComboBox(parent), m_matches(new QStringListModel(this)), m_completer(new QCompleter(m_matches, this))
{
    setEditable(true);
    // The items come and go: they never size the box.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    // The matches are already those of the typed text.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setWidget(lineEdit());
    setCompleter(nullptr);
    // textEdited fires for the user's typing only, so the setText and setEditText calls in this
    // class don't start another look-up.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { offer(t); });
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& t) {
        lineEdit()->setText(t);
        emit textActivated(t);
    });
}

void FetchComboBox::offer(const QString& typed)
{
    // Emptying the box gives an empty list, which closes the popup instead of offering the first
    // values.
    m_matches->setStringList(typed.isEmpty() || !m_source ? QStringList() : m_source(typed, Limit));
    if (m_matches->rowCount() == 0) {
        m_completer->popup()->hide();
        return;
    }
    m_completer->setCompletionPrefix(QString());
    m_completer->complete();
}

QStringList FetchComboBox::offered() const
{
    return m_matches->stringList();
}

void FetchComboBox::forgetItems()
{
    // clear also empties the edit line, so the text is kept aside and put back.
    const QString text = currentText();
    clear();
    setEditText(text);
}

void FetchComboBox::showPopup()
{
    if (m_source) {
        const QString text = currentText();
        QStringList items = m_source(text, Limit);
        // Text that starts no value opens the list on the first values.
        if (items.isEmpty())
            items = m_source(QString(), Limit);
        clear();
        addItems(items);
        setEditText(text);
    }
    QComboBox::showPopup();
}
