/*
 * Runs actions under a catch-all and routes what they throw. Silent aborts are dropped, and lost
 * connections and read-only errors are shown as a plain message. Everything else goes to
 * HandleApplicationError, which asks the user and then calls the installed reporter or just shows
 * the message.
 */
#include "session/ErrorHandler.h"

#include "data/Exceptions.h"
#include "data/MessageSink.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {
TErrorReporter &reporter()
{
    // A function-local static is built on first call, so SetErrorReporter works even when another
    // unit calls it during its own static start-up.
    static TErrorReporter r;
    return r;
}
} // namespace

void SetErrorReporter(TErrorReporter r) { reporter() = std::move(r); }

QString ExceptionClassName(const std::exception &e)
{
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, released with std::free; status 0 means success,
    // otherwise the mangled typeid name is used as it is.
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                                 std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : typeid(e).name());
}

void HandleApplicationError(const QString &message, const QString &className)
{
    const QString question = QStringLiteral("\r\n非常抱歉,系统遇到如下异常:\r\n\r\n") + message
        + QStringLiteral("\r\n\r\n请参考相关异常说明,如果有必要点击\"是\"将此问题发送到我们的网站上!");
    if (!AskYesNo(question))
        return;
    // An empty std::function tests false: no reporter installed yet.
    if (reporter())
        reporter()(message, className);
    else
        ShowMsg(message);
}

bool RunGuarded(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const EAbort &) {
    } catch (const EDatabaseError &e) {
        // Nothing to report to the developers: the server or the network is
        // gone, or the database may only be read.
        if (e.IsConnectionLost() || e.IsReadOnly())
            ShowMsg(e.Message());
        else
            HandleApplicationError(e.Message(), ExceptionClassName(e));
    } catch (const std::exception &e) {
        HandleApplicationError(QString::fromLocal8Bit(e.what()), ExceptionClassName(e));
    } catch (...) {
        HandleApplicationError(QStringLiteral("未知异常"), QStringLiteral("unknown"));
    }
    return false;
}
