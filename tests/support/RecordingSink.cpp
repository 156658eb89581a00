/*
 * Records each shown or asked message with its icon and answers questions from the heads of
 * queues.
 */
#include "support/RecordingSink.h"

TRecordingSink *TRecordingSink::Install()
{
    auto sink = std::make_unique<TRecordingSink>();
    TRecordingSink *raw = sink.get();
    SetMessageSink(std::move(sink));
    return raw;
}

void TRecordingSink::Show(const QString &text, Icon icon)
{
    Messages << text;
    Icons << icon;
}

bool TRecordingSink::Ask(const QString &text, Icon icon, Buttons)
{
    Messages << text;
    Icons << icon;
    // An empty Answers queue answers no.
    return Answers.isEmpty() ? false : Answers.takeFirst();
}

TMessageSink::Answer TRecordingSink::AskYesNoCancel(const QString &text, Icon icon)
{
    // Without queued Choices the question goes through Ask, which records it.
    if (Choices.isEmpty())
        return Ask(text, icon, Buttons::YesNo) ? Answer::Yes : Answer::No;
    Messages << text;
    Icons << icon;
    return Choices.takeFirst();
}
