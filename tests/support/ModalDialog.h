#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <source_location>
#include <type_traits>

// Answers the next modal window of a type that the code under test opens
// (exec() of a dialog, a window shown application-modal): Action runs on it
// once it is up, then the window is closed if Action left it open, so a test
// never blocks on a dialog. Keep the returned object until the code under
// test has returned; the test FAILS when
//   - no such window opened (checked when the object goes out of scope),
//   - the next modal window is not of that type, or none came within
//     TimeoutMs while the event loop ran (that window is closed),
//   - with Expect::None, any such window opened.
// Several answers wait in the order they were made; one made inside an
// Action answers a window opened from that window.
class TModalAnswer {
public:
    enum class Expect { One, None };
    using Action = std::function<void(QWidget *)>;
    static constexpr int DefaultTimeoutMs = 5000;

    TModalAnswer(const QMetaObject *type, Action action, Expect expect, int timeoutMs, std::source_location where);
    ~TModalAnswer();
    TModalAnswer(TModalAnswer &&) noexcept;
    TModalAnswer(const TModalAnswer &) = delete;
    TModalAnswer &operator=(const TModalAnswer &) = delete;

    // Whether the window came (and Action ran).
    bool Seen() const;
    // The window's title as it was when it came.
    QString Title() const;

    struct TState;

private:
    std::shared_ptr<TState> state_;
};

// The next modal window of type T (any window for QWidget); Action takes
// a T * or a T &.
template <class T = QWidget, class Fn>
[[nodiscard]] TModalAnswer AnswerModal(Fn action, int timeoutMs = TModalAnswer::DefaultTimeoutMs,
                                       std::source_location where = std::source_location::current())
{
    TModalAnswer::Action run = [action = std::move(action)](QWidget *w) mutable {
        if constexpr (std::is_invocable_v<Fn &, T &>)
            action(*static_cast<T *>(w));
        else
            action(static_cast<T *>(w));
    };
    return TModalAnswer(&T::staticMetaObject, std::move(run), TModalAnswer::Expect::One, timeoutMs, where);
}

// The next modal window of type T, closed as it comes.
template <class T = QWidget>
[[nodiscard]] TModalAnswer AnswerModal(std::source_location where = std::source_location::current())
{
    return TModalAnswer(&T::staticMetaObject, {}, TModalAnswer::Expect::One, TModalAnswer::DefaultTimeoutMs, where);
}

// Asserts that no modal window of type T opens until the object goes out of
// scope; one that does is closed and fails the test.
template <class T = QWidget>
[[nodiscard]] TModalAnswer ExpectNoModal(std::source_location where = std::source_location::current())
{
    return TModalAnswer(&T::staticMetaObject, {}, TModalAnswer::Expect::None, TModalAnswer::DefaultTimeoutMs, where);
}
