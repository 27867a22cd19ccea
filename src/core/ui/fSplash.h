#pragma once
// The splash window shown during start-up, until the main window exists.

#include <QSplashScreen>

class TfrmSplash : public QSplashScreen {
public:
    TfrmSplash();
    // Shows the window and paints it at once, before the slow steps that follow.
    void showNow();
};
