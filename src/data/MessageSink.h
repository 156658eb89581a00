#pragma once

#include <QString>
#include <memory>

// Every message box of the system goes through one replaceable sink, so the
// core can report without widgets and tests can record and answer messages.
class TMessageSink {
public:
    enum class Icon { Information, Warning, Error, Question };
    virtual ~TMessageSink() = default;
    // Shows Text with an OK button.
    virtual void Show(const QString &text, Icon icon) = 0;
    // Asks a yes/no question; true for yes.
    virtual bool Ask(const QString &text, Icon icon) = 0;
};

// Installs a sink (taking ownership); nullptr restores the default sink,
// which writes to stderr and answers questions with "no".
void SetMessageSink(std::unique_ptr<TMessageSink> sink);
TMessageSink &MessageSink();

// The information box of the system.
void ShowMsg(const QString &text);
