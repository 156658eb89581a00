#include "app/ui/Project.h"

#include "app/DataFolder.h"
#include "data/MessageSink.h"
#include "screens/ui/HelpViewer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

namespace {

void openFile(const QString &path)
{
    if (path.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ShowMsg(QStringLiteral("无法打开文件 %1").arg(path));
}

bool startProgram(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

} // namespace

void TProject::ShowHelpFile(QWidget *parent) { THelpViewer::ShowTopic(QString(), parent); }

void TProject::ShowHelpTopic(const QString &topic, QWidget *parent) { THelpViewer::ShowTopic(topic, parent); }

QString TProject::ShippedTextFile(const QString &name)
{
    const QString target = QDir(DataFolder()).filePath(name);
    if (QFileInfo::exists(target))
        return target;
    QFile source(QStringLiteral(":/") + name);
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(source.readAll());
    return target;
}

void TProject::OpenReadme() { openFile(ShippedTextFile(QStringLiteral("readme.txt"))); }

void TProject::OpenWhatsNew() { openFile(ShippedTextFile(QStringLiteral("whatsnew.txt"))); }

void TProject::OpenWebSite() { QDesktopServices::openUrl(QUrl(Project::WebSite)); }

QString TProject::EmailUrl()
{
    QUrl url(QStringLiteral("mailto:") + Project::SalesMail);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("%1 购买咨询").arg(Project::AppTitle));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

void TProject::SendEmail() { QDesktopServices::openUrl(QUrl(EmailUrl(), QUrl::StrictMode)); }

QString TProject::FindProgram(const QStringList &candidates)
{
    for (const QString &name : candidates) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

void TProject::StartNotepad()
{
    const QString editor = FindProgram({QStringLiteral("gedit"), QStringLiteral("gnome-text-editor"),
                                        QStringLiteral("mousepad"), QStringLiteral("xed"), QStringLiteral("pluma"),
                                        QStringLiteral("kate"), QStringLiteral("kwrite"), QStringLiteral("leafpad")});
    if (startProgram(editor, {}))
        return;
    // Otherwise whatever the desktop opens a new text file with.
    const QString xdgOpen = FindProgram({QStringLiteral("xdg-open")});
    if (!xdgOpen.isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        const QString file = QDir(dir).filePath(QStringLiteral("xiangbo-note-%1.txt").arg(QCoreApplication::applicationPid()));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly) && startProgram(xdgOpen, {file}))
            return;
    }
    ShowMsg(QStringLiteral("没有找到文本编辑器."));
}

void TProject::StartCalculator()
{
    const QString calculator = FindProgram({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                            QStringLiteral("galculator"), QStringLiteral("qalculate-gtk"),
                                            QStringLiteral("mate-calc"), QStringLiteral("xcalc")});
    if (!startProgram(calculator, {}))
        ShowMsg(QStringLiteral("没有找到计算器."));
}

void TProject::RunLink(const RLink &link)
{
    const TLinkCommand command = LinkCommand(link);
    if (!command.Url.isEmpty() || command.Program.isEmpty()) {
        if (command.Url.isEmpty() || !QDesktopServices::openUrl(QUrl::fromUserInput(command.Url)))
            ShowMsg(QStringLiteral("无法打开 %1").arg(command.Url));
        return;
    }
    if (!startProgram(command.Program, command.Arguments))
        ShowMsg(QStringLiteral("无法运行 %1").arg(command.Program));
}
