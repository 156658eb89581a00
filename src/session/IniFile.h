#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A small INI file kept as its lines, so that comments, unknown keys and the
// order of the file survive a rewrite. The format is the plain one other
// installations read and write: "[section]" headers and "key=value" lines.
// A value is the raw bytes after the first "=" up to the end of the line: no
// quoting, no escapes and no trimming, so scrambled values (which may begin
// or end with a space, or contain ";", "=" or bytes that are not UTF-8) come
// back exactly as written. Section and key names compare case-insensitively;
// keys before the first header belong to the section "". Lines end in "\r\n"
// when written; "\n" and "\r\n" are both read.
class TIniFile
{
  public:
    explicit TIniFile(const QString &fileName);

    // What the last Refresh found at the file's place.
    enum class TState { Missing, Read, Unreadable, Folder };

    QString FileName() const { return fileName_; }
    // Re-reads the file; a missing or unreadable file reads as empty. A
    // UTF-8 byte-order mark at the start is skipped.
    void Refresh();
    TState State() const { return state_; }
    // The system's reason when the file could not be read.
    QString ReadError() const { return readError_; }
    // The file was read and holds no line.
    bool IsEmpty() const { return state_ == TState::Read && lines_.isEmpty(); }
    // Every line is blank, a comment, a "[section]" header or a "key=value"
    // line with a key: false for a damaged or foreign file.
    bool WellFormed() const;
    // Forgets the lines WellFormed objects to, so a rewrite repairs the file.
    void DropDamagedLines();
    // Writes the lines back. False when the file cannot be written.
    bool UpdateFile();
    // Makes UpdateFile leave the file readable and writable by its owner only.
    void SetOwnerOnly(bool ownerOnly) { ownerOnly_ = ownerOnly; }

    bool ValueExists(const QString &section, const QString &key) const;
    QByteArray ReadBytes(const QString &section, const QString &key, const QByteArray &def = {}) const;
    QString ReadString(const QString &section, const QString &key, const QString &def = {}) const;
    // A decimal integer; Def when the key is missing or holds anything else.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // 0 is false, any other integer true; Def when the value is no integer.
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    // Line breaks are dropped from a value: a value cannot span lines.
    void WriteBytes(const QString &section, const QString &key, const QByteArray &value);
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void DeleteKey(const QString &section, const QString &key);

  private:
    int findKey(const QString &section, const QString &key) const;

    QString fileName_;
    QList<QByteArray> lines_;
    bool ownerOnly_ = false;
    TState state_ = TState::Missing;
    QString readError_;
};
