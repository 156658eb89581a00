// Main of the core test executables: a GUI application without a display,
// for the report engine's fonts and pictures.
#include "support/TestMain.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    xbtest::DefaultToOffscreen();
    QGuiApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    return xbtest::RunRegisteredTests(argc, argv);
}
