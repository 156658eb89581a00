/*
 * Sets up the application object: restores the locale and installs Qt translations, and delivers
 * every event through RunGuarded.
 */
#include "app/ui/Application.h"

#include "app/ui/QtTranslations.h"
#include "session/ErrorHandler.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    RestoreLocaleAfterStart();
    InstallQtTranslations(*this);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    // If RunGuarded stops an exception, handled stays false for that event.
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
