/*
 * Replaces the captions of a window's widgets with texts from the systrans table. TranslateForm
 * chooses the text column by language code, reads the rows stored for the form's class name plus
 * suffix, and finds each row's widget by object name. HasCaption, CaptionOf and SetCaptionOf cover
 * the same widget kinds, so a new kind has to be added to all three.
 */
#include "Translate.h"

#include "Globals.h"
#include "DbSession.h"
#include "SqlServices.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QSqlQuery>
#include <QWidget>

bool HasCaption(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QGroupBox*>(w) || w->isWindow();
}

QString CaptionOf(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    // Tested last, so a label or button shown as a window of its own gives its text, not its
    // window title.
    if (w->isWindow())
        return w->windowTitle();
    return QString();
}

void SetCaptionOf(QWidget* w, const QString& text)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (w->isWindow())
        w->setWindowTitle(text);
}

void TranslateForm(QWidget* form, const QString& suffix, QWidget* part)
{
    if (!form || !CurrentSession() || !IsKnownTable(QStringLiteral("systrans")))
        return;
    // A column name cannot be bound as a parameter, so it is one of three fixed names put into the
    // statement's text, while the class name is bound. Code "03" reads EngText; a code outside the
    // three leaves the captions as they are.
    QString column;
    if (gSettings.LanguageCode == QLatin1String("01"))
        column = QStringLiteral("ChinaJTText");
    else if (gSettings.LanguageCode == QLatin1String("02"))
        column = QStringLiteral("ChinaFTText");
    else if (gSettings.LanguageCode == QLatin1String("03"))
        column = QStringLiteral("EngText");
    else
        return;
    // A part narrows only the search for widgets; the rows are still those of the form's class.
    QWidget* scope = part ? part : form;
    // Read at every window's open: on the session's prepared statement.
    try {
        // A SqlError ends the translation quietly: the window still opens, with the captions it
        // has by then.
        ReadPrepared(QStringLiteral("SELECT %1, conname FROM systrans WHERE frmClassID = ?").arg(column),
                     {QString::fromLatin1(form->metaObject()->className()) + suffix}, [scope](QSqlQuery& q) {
                         while (q.next()) {
                             const QString name = FieldText(q, 1).trimmed();
                             // The scope is compared by itself because findChild looks only at
                             // descendants, and a row may name the window for its title.
                             QWidget* target = scope->objectName() == name ? scope : scope->findChild<QWidget*>(name);
                             // Rows naming a control without a caption are left alone.
                             if (target && HasCaption(target))
                                 SetCaptionOf(target, FieldText(q, 0));
                         }
                     }, QStringLiteral("数据集打开失败或内容为空,请重试!\rSQL语句:"));
    } catch (const SqlError&) {
    }
}
