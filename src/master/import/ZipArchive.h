#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

// The reading side of a zip file, enough for workbook packages: the
// central directory (zip64 included), stored and deflated entries, each
// unpacked in chunks with its length and check sum verified at the end.
// (The library that writes workbooks carries its own zip code, so the
// reader keeps to zlib and adds no second copy of those functions.)
// Failures throw EWorkbookError.
class TZipArchive {
public:
    struct TEntry {
        QString Name;
        quint16 Method = 0;
        quint32 Crc = 0;
        quint64 CompressedSize = 0;
        quint64 Size = 0; // unpacked, as the directory states it
        quint64 LocalOffset = 0;
    };

    // Reads the central directory; throws when there is none.
    explicit TZipArchive(const QString &path);
    ~TZipArchive();

    const std::vector<TEntry> &Entries() const { return entries_; }
    // The entry of Name (compared without case), or nullptr.
    const TEntry *Find(const QString &name) const;

    // One entry unpacking.
    class TReader {
    public:
        TReader(TZipArchive &zip, const TEntry &entry);
        ~TReader();
        TReader(const TReader &) = delete;
        TReader &operator=(const TReader &) = delete;
        // The next unpacked bytes (at most about MaxBytes); empty at the
        // end, after the length and check sum have been verified.
        QByteArray Read(qsizetype maxBytes = 256 * 1024);

    private:
        struct TState;
        std::unique_ptr<TState> d_;
    };

private:
    void readDirectory();
    QByteArray readAt(quint64 offset, qint64 size);

    QFile file_;
    std::vector<TEntry> entries_;
    QHash<QString, size_t> byName_; // lower-case name -> entry
};
