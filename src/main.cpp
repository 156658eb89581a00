/*
 * Sets the date style, creates the application, sends messages to message boxes, then runs the
 * program with the arguments after its own name.
 */
#include "app/ui/Application.h"
#include "app/ui/QtTranslations.h"
#include "app/ui/Startup.h"
#include "data/MessageSink.h"
#include "screens/ui/MessageBoxSink.h"

#include <memory>

int main(int argc, char *argv[])
{
    UseChineseDates();
    TApplication app(argc, argv);
    SetMessageSink(std::make_unique<TMessageBoxSink>());
    return RunProgram(QApplication::arguments().mid(1));
}
