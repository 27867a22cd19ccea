#pragma once
// Captions of a window in the interface language, from the table systrans.

#include <QString>
#include <Qt>

class QWidget;

// The caption of a control: button and label text, group-box title, the
// window's own title. Empty when the control has none.
bool HasCaption(const QWidget* w);
QString CaptionOf(const QWidget* w);
void SetCaptionOf(QWidget* w, const QString& text);

// Applies the translated captions (LanguageCode "01" simplified, "02"
// traditional, "03" English; anything else changes nothing). With part set,
// only the controls within that part of the window.
void TranslateForm(QWidget* form, const QString& suffix = QString(), QWidget* part = nullptr);

// Opens the caption translation window on a window's captions, first storing
// them in systrans when the window class has no rows there.
void CollectFormTexts(QWidget* form, const QString& suffix = QString());

// True for Ctrl+Alt+T exactly (no Shift), the key that opens the collection.
bool IsCaptionCollectionKey(int key, Qt::KeyboardModifiers modifiers);
