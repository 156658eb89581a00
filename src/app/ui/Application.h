#pragma once

#include <QApplication>

// The application object: every error thrown by an event handler that no
// screen caught reaches the application-wide error handler here instead of
// ending the program; the silent abort ends only the current action.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
