// Writes the program's icon for the desktop menu into a folder laid out as
// an icon theme: hicolor/<size>x<size>/apps/xiangbo.png and
// hicolor/scalable/apps/xiangbo.svg. Run by the build.
#include "app/ui/ProgramIcon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: xiangbo-iconexport <folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString dir = root.filePath(QStringLiteral("hicolor/%1x%1/apps").arg(size));
        if (!QDir().mkpath(dir) || !TProgramIcon::Image(size).save(QDir(dir).filePath(QStringLiteral("xiangbo.png")))) {
            std::fprintf(stderr, "cannot write the %dx%d icon\n", size, size);
            return 1;
        }
    }
    const QString scalable = root.filePath(QStringLiteral("hicolor/scalable/apps"));
    QFile svg(QDir(scalable).filePath(QStringLiteral("xiangbo.svg")));
    if (!QDir().mkpath(scalable) || !svg.open(QIODevice::WriteOnly) || svg.write(TProgramIcon::Svg().toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
