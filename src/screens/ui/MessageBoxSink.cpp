#include "screens/ui/MessageBoxSink.h"

#include <QApplication>
#include <QMessageBox>

namespace {
QMessageBox::Icon boxIcon(TMessageSink::Icon icon)
{
    switch (icon) {
    case TMessageSink::Icon::Warning: return QMessageBox::Warning;
    case TMessageSink::Icon::Error: return QMessageBox::Critical;
    case TMessageSink::Icon::Question: return QMessageBox::Question;
    default: return QMessageBox::Information;
    }
}
} // namespace

void TMessageBoxSink::Show(const QString &text, Icon icon)
{
    QMessageBox box(boxIcon(icon), QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

bool TMessageBoxSink::Ask(const QString &text, Icon icon)
{
    QMessageBox box(boxIcon(icon), QApplication::applicationDisplayName(), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    return box.exec() == QMessageBox::Yes;
}
