/*
 * Each answer owns a shared state polled every 5 ms by a timer whose callback holds only a weak
 * reference, so destroying the answer silences it. A tick looks at the application's active modal
 * widget and matches it by metaobject inheritance. An Expect::One answer acts only while it is the
 * oldest pending one: it runs Action and then closes the window. An Expect::None answer fails on
 * any match. finish marks the state done, stops its timer and leaves the pending list, and the
 * destructor fails an Expect::One answer that never finished.
 */
#include "support/ModalDialog.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QtTest>

struct TModalAnswer::TState {
    const QMetaObject *Type = nullptr;
    Action Run;
    Expect Mode = Expect::One;
    int TimeoutMs = 0;
    std::source_location Where;
    bool Seen = false;
    bool Done = false;
    QString Title;
    QElapsedTimer Clock;
    std::unique_ptr<QTimer> Poll;
};

namespace {

using TState = TModalAnswer::TState;

// Answers still waiting for a window, oldest first; only the oldest may
// take one.
QList<TState *> &pending()
{
    static QList<TState *> list;
    return list;
}

void fail(const TState &s, const QByteArray &message)
{
    QTest::qFail(message.constData(), s.Where.file_name(), int(s.Where.line()));
}

// Dialogs are rejected so their exec() returns; other widgets are closed; a null or already hidden
// window is left alone.
void closeWindow(QWidget *w)
{
    if (!w || !w->isVisible())
        return;
    if (auto *dlg = qobject_cast<QDialog *>(w))
        dlg->reject();
    else
        w->close();
}

void finish(TState &s)
{
    s.Done = true;
    s.Poll->stop();
    pending().removeAll(&s);
}

void tick(const std::shared_ptr<TState> &state)
{
    TState &s = *state;
    if (s.Done)
        return;
    // Only the oldest pending answer may take a window, so one window is never answered twice;
    // later answers wait until finish removes the earlier ones.
    if (s.Mode == TModalAnswer::Expect::One && pending().first() != &s)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal) {
        if (s.Mode == TModalAnswer::Expect::One && s.Clock.elapsed() > s.TimeoutMs) {
            // Nothing opened although the event loop ran all along.
            finish(s);
            fail(s, QByteArray("no modal ") + s.Type->className() + " opened within "
                        + QByteArray::number(s.TimeoutMs) + " ms");
        }
        return;
    }
    // A subclass of Type also matches, and QWidget as Type matches any window.
    const bool match = modal->metaObject()->inherits(s.Type);
    if (s.Mode == TModalAnswer::Expect::None) {
        if (match) {
            finish(s);
            const QByteArray title = modal->windowTitle().toUtf8();
            closeWindow(modal);
            fail(s, QByteArray("unexpected modal ") + modal->metaObject()->className() + " \"" + title + "\"");
        }
        return;
    }
    if (!match) {
        if (s.Clock.elapsed() > s.TimeoutMs) {
            finish(s);
            const QByteArray got = modal->metaObject()->className();
            closeWindow(modal);
            fail(s, QByteArray("expected modal ") + s.Type->className() + ", got " + got);
        }
        return;
    }
    // finish runs before Action so that an answer made inside Action becomes the oldest pending
    // one and can take a window that Action opens.
    finish(s);
    s.Seen = true;
    s.Title = modal->windowTitle();
    // The guard turns null if Action deletes the window, and closeWindow then does nothing.
    QPointer<QWidget> guard(modal);
    if (s.Run)
        s.Run(modal);
    closeWindow(guard);
}

} // namespace

TModalAnswer::TModalAnswer(const QMetaObject *type, Action action, Expect expect, int timeoutMs,
                           std::source_location where)
    : state_(std::make_shared<TState>())
{
    TState &s = *state_;
    s.Type = type;
    s.Run = std::move(action);
    s.Mode = expect;
    s.TimeoutMs = timeoutMs;
    s.Where = where;
    s.Clock.start();
    s.Poll = std::make_unique<QTimer>();
    s.Poll->setInterval(5);
    // The weak reference keeps the timer from holding the state alive; a moved answer shares the
    // same state.
    std::weak_ptr<TState> weak = state_;
    QObject::connect(s.Poll.get(), &QTimer::timeout, [weak] {
        if (auto state = weak.lock())
            tick(state);
    });
    if (expect == Expect::One)
        pending().append(&s);
    s.Poll->start();
}

TModalAnswer::TModalAnswer(TModalAnswer &&other) noexcept = default;

TModalAnswer::~TModalAnswer()
{
    if (!state_)
        return;
    TState &s = *state_;
    const bool waiting = !s.Done;
    if (waiting)
        finish(s);
    // No failure is added when the test has already failed.
    if (waiting && s.Mode == Expect::One && !QTest::currentTestFailed())
        fail(s, QByteArray("no modal ") + s.Type->className() + " opened");
}

bool TModalAnswer::Seen() const { return state_->Seen; }

QString TModalAnswer::Title() const { return state_->Title; }
