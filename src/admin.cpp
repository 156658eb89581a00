#include "maintenance/AdminCommand.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return RunAdminCommand(app.arguments().mid(1));
}
