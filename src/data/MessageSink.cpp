/*
 * Keeps one process-wide message sink and routes every message helper through it. Each helper adds
 * its framing characters to the text and passes it to whichever sink is installed at call time, so
 * a sink installed by a test sees the framed text. The default sink is created on first use and
 * writes to stderr.
 */
#include "data/MessageSink.h"

#include "data/MemDataSet.h"

#include <cstdio>

namespace {

class StderrSink : public TMessageSink {
public:
    void Show(const QString &text, Icon) override
    {
        // Trimming removes the leading and trailing framing the helpers add ("\r\n", tabs), so
        // each message is written without it, followed by a single newline.
        std::fprintf(stderr, "%s\n", text.trimmed().toLocal8Bit().constData());
    }
    bool Ask(const QString &text, Icon icon, Buttons) override
    {
        Show(text, icon);
        // No one can answer here, so every question gets "no": ConfirmDelete and AskYesNo return
        // false, and AskYesNoCancel returns No through the base class.
        return false;
    }
};

std::unique_ptr<TMessageSink> &currentSink()
{
    // A function-local static is built on the first call, so the default sink exists before any
    // SetMessageSink and needs no setup call.
    static std::unique_ptr<TMessageSink> sink = std::make_unique<StderrSink>();
    return sink;
}

} // namespace

void SetMessageSink(std::unique_ptr<TMessageSink> sink)
{
    currentSink() = sink ? std::move(sink) : std::make_unique<StderrSink>();
}

TMessageSink &MessageSink() { return *currentSink(); }

void ShowMsg(const QString &text)
{
    MessageSink().Show(QStringLiteral("\r\n") + text + QLatin1Char('\t'), TMessageSink::Icon::Information);
}

void ShowMsgText(const QString &text) { MessageSink().Show(text, TMessageSink::Icon::Information); }

void ShowPlainMsg(const QString &text) { MessageSink().Show(text, TMessageSink::Icon::Plain); }

bool ConfirmDelete(const QString &what)
{
    const QString subject = what.isEmpty() ? QStringLiteral("当前记录") : what;
    return MessageSink().Ask(QStringLiteral("\r您确定要删除 %1 吗?\t\t").arg(subject), TMessageSink::Icon::Warning,
                             TMessageSink::Buttons::OkCancel);
}

bool AskYesNo(const QString &text)
{
    return MessageSink().Ask(QStringLiteral("\r") + text, TMessageSink::Icon::Question, TMessageSink::Buttons::YesNo);
}

TMessageSink::Answer AskYesNoCancel(const QString &text)
{
    return MessageSink().AskYesNoCancel(QStringLiteral("\r\n") + text + QStringLiteral("\t\t"),
                                        TMessageSink::Icon::Question);
}

bool CheckActive(const TMemDataSet *dataSet)
{
    if (dataSet && dataSet->Active())
        return true;
    MessageSink().Show(QStringLiteral("\r\n系统提示：请先打开数据集再操作."), TMessageSink::Icon::Information);
    return false;
}
