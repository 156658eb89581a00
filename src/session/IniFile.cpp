/*
 * Keeps an INI file as raw byte lines. Refresh loads and classifies the file; every read and write
 * finds its line through findKey, which walks the lines tracking the current section. WriteBytes
 * edits the lines in memory only: nothing reaches the disk until UpdateFile, and a Refresh before
 * it discards the edits.
 */
#include "session/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace
{

bool sameName(const QByteArray &name, const QString &wanted)
{
    // Decoded from UTF-8 so the case-insensitive comparison also covers non-ASCII names.
    return QString::fromUtf8(name).compare(wanted, Qt::CaseInsensitive) == 0;
}

bool isComment(const QByteArray &trimmed)
{
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

// The name of a "[section]" line; false for any other line.
bool sectionHeader(const QByteArray &line, QByteArray &name)
{
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith('['))
        return false;
    const qsizetype close = trimmed.indexOf(']');
    // A header without "]" still counts, with the rest of the line as its name. Example: "[net]"
    // has close 4, so mid(1, 3) gives "net"; "[ net ]" also gives "net".
    name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
    return true;
}

// The key of a "key=value" line; false for comments and lines without "=".
bool keyLine(const QByteArray &line, QByteArray &key)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || isComment(trimmed))
        return false;
    // "=" is searched in the untrimmed line; only the key is trimmed, and ReadBytes takes the
    // value after this same first "=".
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    return true;
}

// Blank, a comment, a "[section]" header or "key=value" with a key.
bool wellFormedLine(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || isComment(trimmed))
        return true;
    if (trimmed.startsWith('['))
        return trimmed.endsWith(']') && !trimmed.contains('\0');
    QByteArray name;
    // "=value" has an empty key and counts as damaged.
    return keyLine(line, name) && !name.isEmpty() && !name.contains('\0');
}

} // namespace

TIniFile::TIniFile(const QString &fileName) : fileName_(fileName)
{
    Refresh();
}

void TIniFile::Refresh()
{
    // Cleared first so every early return below leaves the object empty.
    lines_.clear();
    readError_.clear();
    const QFileInfo info(fileName_);
    if (info.isDir()) {
        state_ = TState::Folder;
        return;
    }
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly)) {
        // A link that leads nowhere readable is there but cannot be read.
        state_ = info.exists() || info.isSymLink() ? TState::Unreadable : TState::Missing;
        readError_ = file.errorString();
        return;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        state_ = TState::Unreadable;
        readError_ = file.errorString();
        return;
    }
    state_ = TState::Read;
    // Editors on other systems start UTF-8 text with a byte-order mark.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // An empty file is Read with no lines, which makes IsEmpty true.
    if (data.isEmpty())
        return;
    lines_ = data.split('\n');
    // "a\nb\n" splits into "a", "b", "" and the empty last piece is dropped.
    if (lines_.last().isEmpty()) // the final line break opens no line
        lines_.removeLast();
    for (QByteArray &line : lines_)
        if (line.endsWith('\r'))
            line.chop(1);
}

bool TIniFile::UpdateFile()
{
    QSaveFile file(fileName_);
    // Lets QSaveFile write the file in place when no temporary file can be created next to it.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Restrict the new file before anything is written into it.
    if (ownerOnly_)
        file.setPermissions(ownerOnly);
    QByteArray data;
    for (const QByteArray &line : lines_)
        data += line + "\r\n";
    // A short write or a failed commit returns false; without a commit QSaveFile discards its
    // temporary file.
    if (file.write(data) != data.size() || !file.commit())
        return false;
    if (ownerOnly_)
        QFile::setPermissions(fileName_, ownerOnly);
    return true;
}

bool TIniFile::WellFormed() const
{
    // A file without lines is well formed.
    return std::all_of(lines_.cbegin(), lines_.cend(), wellFormedLine);
}

void TIniFile::DropDamagedLines()
{
    lines_.removeIf([](const QByteArray &line) { return !wellFormedLine(line); });
}

int TIniFile::findKey(const QString &section, const QString &key) const
{
    // With section "" the lines before the first header are in scope; a later "[]" header also
    // matches "".
    bool inSection = section.isEmpty();
    QByteArray name;
    for (int i = 0; i < lines_.size(); ++i) {
        if (sectionHeader(lines_[i], name))
            inSection = sameName(name, section);
        else if (inSection && keyLine(lines_[i], name) && sameName(name, key))
            return i;
    }
    return -1;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

QByteArray TIniFile::ReadBytes(const QString &section, const QString &key, const QByteArray &def) const
{
    const int at = findKey(section, key);
    if (at < 0)
        return def;
    const QByteArray &line = lines_[at];
    // The value keeps its spaces: "k = a=b" reads as " a=b".
    return line.mid(line.indexOf('=') + 1);
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const int at = findKey(section, key);
    // findKey is checked here so a missing key gives Def rather than an empty string.
    return at < 0 ? def : QString::fromUtf8(ReadBytes(section, key));
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    // A missing key reads as empty bytes, toInt fails and Def is returned; trimmed first, so " 5"
    // reads as 5.
    const int value = ReadBytes(section, key).trimmed().toInt(&ok, 10);
    return ok ? value : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteBytes(const QString &section, const QString &key, const QByteArray &value)
{
    // The key is written as given, untrimmed, and the line breaks are removed from the whole line,
    // key included.
    QByteArray line = key.toUtf8() + '=' + value;
    line.replace('\r', QByteArray()).replace('\n', QByteArray());
    const int at = findKey(section, key);
    if (at >= 0) {
        // An existing key is replaced where it stands, taking the new key's spelling.
        lines_[at] = line;
        return;
    }
    // Append to the first block of the section, or open the section at the end.
    int start = -1;
    if (section.isEmpty()) {
        // Keys of section "" go before the first header.
        start = 0;
    } else {
        QByteArray name;
        // Only the first header of the section is taken.
        for (int i = 0; i < lines_.size() && start < 0; ++i)
            if (sectionHeader(lines_[i], name) && sameName(name, section))
                start = i + 1;
    }
    if (start < 0) {
        // A section not found is opened at the end, with no blank line before it.
        lines_ << '[' + section.toUtf8() + ']' << line;
        return;
    }
    int end = start;
    QByteArray name;
    while (end < lines_.size() && !sectionHeader(lines_[end], name))
        ++end;
    // Steps back over blank lines so the key joins the last entry. Example: "[a]", "x=1", "",
    // "[b]" gives start 1 and end 3, then 2, and y=2 goes in at 2, before the blank line.
    while (end > start && lines_[end - 1].trimmed().isEmpty())
        --end;
    lines_.insert(end, line);
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    WriteBytes(section, key, value.toUtf8());
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteBytes(section, key, QByteArray::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteBytes(section, key, value ? "1" : "0");
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    const int at = findKey(section, key);
    // Only the first matching line is removed.
    if (at >= 0)
        lines_.removeAt(at);
}
