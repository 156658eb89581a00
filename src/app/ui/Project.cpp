/*
 * Implements the help, documentation, web, mail and tool handlers shared by the windows. Help goes
 * to THelpViewer, files and addresses to QDesktopServices, and programs start detached through
 * QProcess without a shell. Text files shipped as Qt resources are copied into the data folder
 * once and opened from there. The editor and calculator are found by trying known program names on
 * the PATH; the calculator then falls back to scanning desktop entries. Failures reach the user
 * through ShowMsg and are not returned.
 */
#include "app/ui/Project.h"

#include "data/MessageSink.h"
#include "screens/ui/HelpViewer.h"
#include "session/DataFolder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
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
    // An empty path, meaning ShippedTextFile could not provide the file, is reported like a failed
    // open; the message then shows no name.
    if (path.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ShowMsg(QStringLiteral("无法打开文件 %1").arg(path));
}

bool startProgram(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
    // Detached means the started program's exit is not awaited; the result is false only when it
    // could not be started.
    return QProcess::startDetached(program, arguments);
}

} // namespace

void TProject::ShowHelpFile(QWidget *parent) { THelpViewer::ShowTopic(QString(), parent); }

void TProject::ShowHelpTopic(const QString &topic, QWidget *parent) { THelpViewer::ShowTopic(topic, parent); }

QString TProject::ShippedTextFile(const QString &name)
{
    const QString target = QDir(DataFolder()).filePath(name);
    // An existing file is returned as it is, so a copy the user changed in the data folder is not
    // overwritten from the resource.
    if (QFileInfo::exists(target))
        return target;
    // The shipped copy is the Qt resource of the same name under ":/"; a missing resource yields
    // an empty path.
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
    // FullyEncoded percent-encodes the Chinese subject so the mailto URL stays ASCII; SendEmail
    // parses it back in StrictMode.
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
        // The process id in the name keeps two running copies from sharing one note file. Opening
        // it WriteOnly creates or empties it, so xdg-open has an existing .txt file to pass on.
        const QString file = QDir(dir).filePath(QStringLiteral("xiangbo-note-%1.txt").arg(QCoreApplication::applicationPid()));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly) && startProgram(xdgOpen, {file}))
            return;
    }
    ShowMsg(QStringLiteral("没有找到文本编辑器."));
}

namespace {

// The command of a desktop entry's Exec line without its field codes
// (%f, %U, ...), or empty when the entry is hidden or not of the category.
QStringList desktopEntryCommand(const QString &file, const QString &category)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString exec;
    bool inEntry = false, ofCategory = false, hidden = false;
    while (!f.atEnd()) {
        // Trimming lets indented keys and group headers match. Any group header resets inEntry, so
        // keys in groups other than [Desktop Entry] are ignored.
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        if (line.startsWith(QLatin1String("Exec=")))
            exec = line.mid(5);
        else if (line.startsWith(QLatin1String("Categories=")))
            ofCategory = line.mid(11).split(QLatin1Char(';')).contains(category);
        else if (line == QLatin1String("NoDisplay=true") || line == QLatin1String("Hidden=true"))
            hidden = true;
    }
    if (!ofCategory || hidden || exec.isEmpty())
        return {};
    QStringList command;
    for (const QString &part : QProcess::splitCommand(exec))
        if (!(part.size() == 2 && part.startsWith(QLatin1Char('%'))))
            command << part;
    return command;
}

} // namespace

QStringList TProject::CalculatorCommand(const QStringList &folders)
{
    const QString known = FindProgram({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                       QStringLiteral("kalk"), QStringLiteral("galculator"),
                                       QStringLiteral("qalculate-gtk"), QStringLiteral("qalculate-qt"),
                                       QStringLiteral("mate-calc"), QStringLiteral("speedcrunch"),
                                       QStringLiteral("deepin-calculator"), QStringLiteral("xcalc")});
    if (!known.isEmpty())
        return {known};
    // Installed under another name: the desktop's own list of applications.
    const QStringList where =
        folders.isEmpty() ? QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation) : folders;
    for (const QString &folder : where) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList entries;
        while (it.hasNext())
            entries << it.next();
        // Sorting makes the choice among several calculator entries in one folder independent of
        // directory order.
        entries.sort();
        for (const QString &entry : std::as_const(entries)) {
            const QStringList command = desktopEntryCommand(entry, QStringLiteral("Calculator"));
            // An entry whose program findExecutable cannot locate is skipped, so the returned
            // command names a program that exists.
            if (!command.isEmpty() && !QStandardPaths::findExecutable(command.first()).isEmpty())
                return command;
        }
    }
    return {};
}

void TProject::StartCalculator()
{
    const QStringList command = CalculatorCommand();
    if (command.isEmpty() || !startProgram(command.first(), command.mid(1)))
        ShowMsg(QStringLiteral("没有找到计算器."));
}

void TProject::RunLink(const RLink &link)
{
    const TLinkCommand command = LinkCommand(link);
    // A document wins over an address, and an address over a program. When there is neither an
    // address nor a program, the empty address is reported as unopenable.
    if (!command.Document.isEmpty()) {
        openFile(command.Document);
        return;
    }
    if (!command.Url.isEmpty() || command.Program.isEmpty()) {
        if (command.Url.isEmpty() || !QDesktopServices::openUrl(QUrl::fromUserInput(command.Url)))
            ShowMsg(QStringLiteral("无法打开 %1").arg(command.Url));
        return;
    }
    if (!startProgram(command.Program, command.Arguments))
        ShowMsg(QStringLiteral("无法运行 %1").arg(command.Program));
}
