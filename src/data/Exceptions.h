#pragma once

#include <QString>
#include <stdexcept>

// A failure of the database or of a statement. The message is the driver's
// text, and for statements "\r\n" followed by the SQL text.
class EDatabaseError : public std::runtime_error {
public:
    // ConnectionLost: the connection broke under a statement (server restarted,
    // network gone); the message is the program's own, no driver text.
    // ReadOnly: a write to a database opened for reading only; the message
    // is the program's own.
    enum class Kind { General, Connection, ForeignKey, UniqueKey, Parameter, ConnectionLost, ReadOnly };

    explicit EDatabaseError(const QString &message, Kind kind = Kind::General,
                            const QString &nativeCode = QString())
        : std::runtime_error(message.toStdString()), message_(message), kind_(kind),
          nativeCode_(nativeCode) {}

    const QString &Message() const { return message_; }
    Kind ErrorKind() const { return kind_; }
    // Another row still refers to the row a statement tried to delete or change.
    bool IsReferentialError() const { return kind_ == Kind::ForeignKey; }
    bool IsUniqueViolation() const { return kind_ == Kind::UniqueKey; }
    bool IsConnectionLost() const { return kind_ == Kind::ConnectionLost; }
    bool IsReadOnly() const { return kind_ == Kind::ReadOnly; }
    const QString &NativeCode() const { return nativeCode_; }

private:
    QString message_;
    Kind kind_;
    QString nativeCode_;
};

// The silent abort: ends the current user action after a message has already
// been shown. The event loop swallows it without showing anything more.
class EAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void Abort() { throw EAbort(); }
