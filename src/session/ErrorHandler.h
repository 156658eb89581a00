#pragma once

#include <QString>
#include <exception>
#include <functional>

// The handler of every error that no screen handled: it asks whether the
// error should be reported ("是" opens the error report, "否" returns to the
// screen) and the program goes on either way. The silent abort is swallowed
// before it gets here.
void HandleApplicationError(const QString &message, const QString &className);
// Runs Action and hands anything it throws to HandleApplicationError,
// swallowing the silent abort; a broken database connection and a write to
// a read-only database are shown as a plain message instead (no fault to
// report). True when Action finished normally.
bool RunGuarded(const std::function<void()> &action);

// What "是" does: opens the error report form with the message and the
// class name of the error. Until a form is installed it shows the message.
using TErrorReporter = std::function<void(const QString &message, const QString &className)>;
void SetErrorReporter(TErrorReporter reporter);

// The class name of a caught exception, readable.
QString ExceptionClassName(const std::exception &e);
