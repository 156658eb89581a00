#pragma once

#include <QString>
#include <memory>

class TMemDataSet;

// Every message box of the system goes through one replaceable sink, so the
// core can report without widgets and tests can record and answer messages.
// The sink receives the text exactly as the box shows it.
class TMessageSink {
public:
    // Plain: a box without an icon.
    enum class Icon { Information, Warning, Error, Question, Plain };
    enum class Buttons { YesNo, OkCancel };
    enum class Answer { Yes, No, Cancel };
    virtual ~TMessageSink() = default;
    // Shows Text with an OK button.
    virtual void Show(const QString &text, Icon icon) = 0;
    // Asks a question; true for "yes" or "OK".
    virtual bool Ask(const QString &text, Icon icon, Buttons buttons) = 0;
    // Asks with Yes, No and Cancel. A sink without the three buttons asks
    // Yes/No and never answers Cancel.
    virtual Answer AskYesNoCancel(const QString &text, Icon icon)
    {
        return Ask(text, icon, Buttons::YesNo) ? Answer::Yes : Answer::No;
    }
};

// Installs a sink (taking ownership); nullptr restores the default sink,
// which writes to stderr and answers questions with "no".
void SetMessageSink(std::unique_ptr<TMessageSink> sink);
TMessageSink &MessageSink();

// The message helpers of the screens.
// Information box: "\r\n" + Text + "\t".
void ShowMsg(const QString &text);
// Information box with Text exactly as given (no added framing).
void ShowMsgText(const QString &text);
// A box without an icon, Text exactly as given.
void ShowPlainMsg(const QString &text);
// Warning, OK/Cancel: "\r您确定要删除 <What> 吗?\t\t" ("当前记录" when empty).
bool ConfirmDelete(const QString &what = QString());
// Confirmation, Yes/No: "\r" + Text.
bool AskYesNo(const QString &text);
// Confirmation, Yes/No/Cancel: "\r\n" + Text + "\t\t".
TMessageSink::Answer AskYesNoCancel(const QString &text);
// False, with "\r\n系统提示：请先打开数据集再操作.", when the data set is closed.
bool CheckActive(const TMemDataSet *dataSet);
