#pragma once
// The own combo boxes: editable, or selection only with ZARNEditMask emNone.
// "currentText" is the USER property, as on QComboBox.

#include "ZEditRules.h"

#include <QComboBox>

class TZComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(Zarn::ZarnEditMaskSet ZARNEditMask MEMBER ZARNEditMask)
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    explicit TZComboBox(QWidget* parent = nullptr);
    // emChar or emNone.
    ZarnEditMaskSet ZARNEditMask = emChar;
    int Tag = 1;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// As TZComboBox, but emNone refuses silently and swallows the Delete key.
class TZComboBox1 : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(Zarn::ZarnEditMaskSet ZARNEditMask MEMBER ZARNEditMask)
public:
    explicit TZComboBox1(QWidget* parent = nullptr);
    ZarnEditMaskSet ZARNEditMask = emChar;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
