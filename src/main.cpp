#include "app/DataFolder.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MessageSink.h"
#include "data/Schema.h"
#include "screens/ui/MessageBoxSink.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>


int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("xiangbo"));
    QApplication::setApplicationDisplayName(QStringLiteral("翔泊采购管理系统"));
    SetMessageSink(std::make_unique<TMessageBoxSink>());
    InitDataAccess();

    const QString file = DefaultDatabaseFile();
    QString error;
    if (!CreateEmbeddedFile(file, error)) {
        ShowMsg(error);
        return 1;
    }
    if (!Database->Connect(EmbeddedConnectionString(file)))
        return 1;
    try {
        EnsureSchema(*Database);
    } catch (const EDatabaseError &e) {
        ShowMsg(e.Message());
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("翔泊采购管理系统"));
    auto *label = new QLabel(QStringLiteral("数据库: %1").arg(file), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1024, 700);
    window.show();
    const int rc = app.exec();
    DoneDataAccess();
    return rc;
}
