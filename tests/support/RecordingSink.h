#pragma once

#include "data/MessageSink.h"

#include <QStringList>

// Records every message the system shows, exactly as shown, and answers
// questions from a queue (no when the queue is empty). Install() makes it the
// sink; it lives until another sink is installed.
class TRecordingSink : public TMessageSink {
public:
    static TRecordingSink *Install();

    void Show(const QString &text, Icon icon) override;
    bool Ask(const QString &text, Icon icon, Buttons buttons) override;
    // Answers from Choices; when it is empty, from Answers (yes or no).
    Answer AskYesNoCancel(const QString &text, Icon icon) override;

    QStringList Messages;
    QList<Icon> Icons; // the icon of each message, in the same order
    QList<bool> Answers;
    QList<Answer> Choices;

    QString Last() const { return Messages.isEmpty() ? QString() : Messages.last(); }
    void Clear()
    {
        Messages.clear();
        Icons.clear();
    }
};
