#include "data/MessageSink.h"

#include <cstdio>

namespace {

class StderrSink : public TMessageSink {
public:
    void Show(const QString &text, Icon) override
    {
        std::fprintf(stderr, "%s\n", text.trimmed().toLocal8Bit().constData());
    }
    bool Ask(const QString &text, Icon icon) override
    {
        Show(text, icon);
        return false;
    }
};

std::unique_ptr<TMessageSink> &currentSink()
{
    static std::unique_ptr<TMessageSink> sink = std::make_unique<StderrSink>();
    return sink;
}

} // namespace

void SetMessageSink(std::unique_ptr<TMessageSink> sink)
{
    currentSink() = sink ? std::move(sink) : std::make_unique<StderrSink>();
}

TMessageSink &MessageSink() { return *currentSink(); }

void ShowMsg(const QString &text) { MessageSink().Show(text, TMessageSink::Icon::Information); }
