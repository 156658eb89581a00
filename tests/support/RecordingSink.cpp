#include "support/RecordingSink.h"

TRecordingSink *TRecordingSink::Install()
{
    auto sink = std::make_unique<TRecordingSink>();
    TRecordingSink *raw = sink.get();
    SetMessageSink(std::move(sink));
    return raw;
}

void TRecordingSink::Show(const QString &text, Icon) { Messages << text; }

bool TRecordingSink::Ask(const QString &text, Icon, Buttons)
{
    Messages << text;
    return Answers.isEmpty() ? false : Answers.takeFirst();
}

TMessageSink::Answer TRecordingSink::AskYesNoCancel(const QString &text, Icon icon)
{
    if (Choices.isEmpty())
        return Ask(text, icon, Buttons::YesNo) ? Answer::Yes : Answer::No;
    Messages << text;
    return Choices.takeFirst();
}
