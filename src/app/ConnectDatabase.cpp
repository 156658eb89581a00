#include "app/ConnectDatabase.h"

#include "app/Configer.h"
#include "data/DataAccess.h"
#include "data/Database.h"

#include <QCoreApplication>

bool ConnectDatabase(const TConfigDialog &showDialog, const QString &folder)
{
    if (!Database)
        InitDataAccess();
    TConfiger config(folder);
    // A failed attempt has shown "连接时失败,提示如下:..." already.
    while (!Database->Connect(config.GetConnStr())) {
        if (!showDialog || !showDialog(config))
            break;
        QCoreApplication::processEvents();
        // What OK saved; the stored configuration again when saving failed.
        config.Load();
    }
    return Database->Connected();
}
