// Main of the screen test executables: the program's own application
// object, without a display.
#include "support/TestMain.h"

#include "app/ui/Application.h"

int main(int argc, char *argv[])
{
    xbtest::DefaultToOffscreen();
    TApplication app(argc, argv);
    return xbtest::RunRegisteredTests(argc, argv);
}
