#include "master/DocTempFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <memory>

namespace {

QTemporaryDir *sessionFolder()
{
    // mkdtemp makes the folder readable by its owner only.
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir || !dir->isValid())
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/xiangbo-docs-XXXXXX"));
    return dir->isValid() ? dir.get() : nullptr;
}

bool illegalInFileName(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("<>:\"/\\|?*").contains(c);
}

} // namespace

QString TDocTempFile::PlainFileName(const QString &docName)
{
    QString name = docName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    // "C:name" keeps a drive letter without a slash.
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter())
        name = name.mid(2);
    name.removeIf(illegalInFileName);
    // Leading and trailing dots and blanks make "..", hidden or odd names.
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front().isSpace()))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back().isSpace()))
        name.chop(1);
    if (name.size() > 120)
        name = name.right(120);
    return name.isEmpty() ? QStringLiteral("文档") : name;
}

QString TDocTempFile::Folder()
{
    QTemporaryDir *dir = sessionFolder();
    return dir ? QDir(dir->path()).canonicalPath() : QString();
}

QString TDocTempFile::Write(const QString &docName, const QByteArray &data)
{
    const QString folder = Folder();
    if (folder.isEmpty())
        return QString();
    const QString path = folder + QStringLiteral("/tmp_") + PlainFileName(docName);
    // The plain name has no separator, so the file is a direct child.
    if (QFileInfo(path).absolutePath() != folder)
        return QString();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(data);
    if (!file.commit())
        return QString();
    return path;
}
