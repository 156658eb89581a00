#pragma once

#include "data/MessageSink.h"

// Shows the system's messages in message boxes.
class TMessageBoxSink : public TMessageSink {
public:
    void Show(const QString &text, Icon icon) override;
    bool Ask(const QString &text, Icon icon, Buttons buttons) override;
    Answer AskYesNoCancel(const QString &text, Icon icon) override;
};
