/*
 * Reads a zip file's index and streams its entries, with every failure reported as EWorkbookError.
 * The constructor opens the file and finds the central directory through the end record. When a
 * field is saturated, it follows the zip64 locator instead. Each entry is indexed by its
 * lower-cased name. A TReader then unpacks one entry: it reads the local header to find where the
 * data starts, then either copies stored bytes or inflates deflated ones in 64 KB input chunks. It
 * keeps a running length and CRC and compares both with the directory on the empty read that ends
 * the entry. readAt is the only way bytes are taken from the file, and it refuses any short or
 * out-of-range read.
 */
#include "master/import/ZipArchive.h"

#include "master/import/Workbook.h"

#include <QtEndian>
#include <zlib.h>

namespace {

// Wraps a detail into the one user-facing message that every damage error here carries.
QString zipDamaged(const QString &detail)
{
    return QStringLiteral("Excel 文件已损坏或不完整,无法读取(%1).").arg(detail);
}

// None of these check bounds, so each offset passed must leave the full field width inside the
// buffer.
quint16 zipU16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 zipU32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint64 zipU64(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint64>(b.constData() + at); }

} // namespace

// readDirectory runs at once, so an archive that constructs always has its index; a failure throws
// and no object exists.
TZipArchive::TZipArchive(const QString &path) : file_(path)
{
    if (!file_.open(QIODevice::ReadOnly))
        throw EWorkbookError(QStringLiteral("无法打开文件 %1").arg(path));
    readDirectory();
}

TZipArchive::~TZipArchive() = default;

// The range is checked against the file size before seeking, so a truncated file gives the same
// "incomplete" error as a short read.
QByteArray TZipArchive::readAt(quint64 offset, qint64 size)
{
    if (size < 0 || offset + quint64(size) > quint64(file_.size()) || !file_.seek(qint64(offset)))
        throw EWorkbookError(zipDamaged(QStringLiteral("文件不完整")));
    const QByteArray bytes = file_.read(size);
    if (bytes.size() != size)
        throw EWorkbookError(zipDamaged(QStringLiteral("文件不完整")));
    return bytes;
}

void TZipArchive::readDirectory()
{
    // The end record sits in the last 22 bytes plus a comment of up to 64 KB.
    const qint64 fileSize = file_.size();
    // A file smaller than the largest possible tail is read whole; a 1000-byte file gives tailSize
    // 1000 read from offset 0.
    const qint64 tailSize = qMin<qint64>(fileSize, 22 + 65535);
    const QByteArray tail = readAt(quint64(fileSize - tailSize), tailSize);
    qsizetype end = -1;
    // The scan runs backwards from the last place a 22-byte record can start and stops at the
    // first match, the one nearest the end. If the tail is shorter than 22 bytes, the loop never
    // runs and end stays -1.
    for (qsizetype i = tail.size() - 22; i >= 0; --i)
        if (zipU32(tail, i) == 0x06054b50) {
            end = i;
            break;
        }
    if (end < 0)
        throw EWorkbookError(zipDamaged(QStringLiteral("找不到压缩包目录,文件可能不完整")));
    quint64 count = zipU16(tail, end + 10);
    quint64 dirSize = zipU32(tail, end + 12);
    quint64 dirOffset = zipU32(tail, end + 16);
    // Any one of the three fields set to all ones means the real values are in the zip64 end
    // record.
    if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirOffset == 0xFFFFFFFF) {
        // Zip64: the locator just before the end record points at the
        // zip64 end record.
        const qsizetype loc = end - 20;
        if (loc < 0 || zipU32(tail, loc) != 0x07064b50)
            throw EWorkbookError(zipDamaged(QStringLiteral("压缩包目录不完整")));
        // 56 bytes reach through the directory offset, which is the last field read (bytes 48 to
        // 55).
        const QByteArray end64 = readAt(zipU64(tail, loc + 8), 56);
        if (zipU32(end64, 0) != 0x06064b50)
            throw EWorkbookError(zipDamaged(QStringLiteral("压缩包目录不完整")));
        count = zipU64(end64, 32);
        dirSize = zipU64(end64, 40);
        dirOffset = zipU64(end64, 48);
    }
    // Each directory record takes at least 46 bytes, so more entries than dirSize / 46 cannot fit;
    // a 4600-byte directory allows at most 100 entries.
    if (dirSize > 256u * 1024 * 1024 || count > dirSize / 46)
        throw EWorkbookError(zipDamaged(QStringLiteral("压缩包目录无效")));
    const QByteArray dir = readAt(dirOffset, qint64(dirSize));
    qsizetype at = 0;
    // Each record is a fixed 46-byte header followed by the name, the extra field and the comment,
    // whose lengths come from the header.
    for (quint64 n = 0; n < count; ++n) {
        if (at + 46 > dir.size() || zipU32(dir, at) != 0x02014b50)
            throw EWorkbookError(zipDamaged(QStringLiteral("压缩包目录无效")));
        TEntry e;
        const quint16 flags = zipU16(dir, at + 8);
        e.Method = zipU16(dir, at + 10);
        e.Crc = zipU32(dir, at + 16);
        e.CompressedSize = zipU32(dir, at + 20);
        e.Size = zipU32(dir, at + 24);
        const quint16 nameLen = zipU16(dir, at + 28);
        const quint16 extraLen = zipU16(dir, at + 30);
        const quint16 commentLen = zipU16(dir, at + 32);
        e.LocalOffset = zipU32(dir, at + 42);
        if (at + 46 + nameLen + extraLen + commentLen > dir.size())
            throw EWorkbookError(zipDamaged(QStringLiteral("压缩包目录无效")));
        const QByteArray name = dir.mid(at + 46, nameLen);
        // Flag bit 0x0800 marks a UTF-8 name; without it the bytes are taken as Latin-1.
        e.Name = (flags & 0x0800) ? QString::fromUtf8(name) : QString::fromLatin1(name);
        // Zip64 sizes and offset, in that order, for the fields set to all ones.
        qsizetype x = at + 46 + nameLen;
        const qsizetype xEnd = x + extraLen;
        while (x + 4 <= xEnd) {
            const quint16 id = zipU16(dir, x);
            const quint16 len = zipU16(dir, x + 2);
            if (id == 0x0001) {
                qsizetype p = x + 4;
                // pEnd is clamped to the extra field, so a declared length that runs past it
                // cannot make the reads leave the field. Each value is taken only if its directory
                // field is saturated and consumes 8 bytes, which is why the order matters.
                const qsizetype pEnd = qMin(p + len, xEnd);
                if (e.Size == 0xFFFFFFFF && p + 8 <= pEnd) {
                    e.Size = zipU64(dir, p);
                    p += 8;
                }
                if (e.CompressedSize == 0xFFFFFFFF && p + 8 <= pEnd) {
                    e.CompressedSize = zipU64(dir, p);
                    p += 8;
                }
                if (e.LocalOffset == 0xFFFFFFFF && p + 8 <= pEnd)
                    e.LocalOffset = zipU64(dir, p);
            }
            // Blocks of any other id are skipped by their declared length; one that overruns xEnd
            // ends the loop.
            x += 4 + len;
        }
        at += 46 + nameLen + extraLen + commentLen;
        // With lower-cased keys, Find ignores case. A second entry of the same name replaces the
        // first in the index, so Find returns the later one while Entries keeps both.
        byName_.insert(e.Name.toLower(), entries_.size());
        entries_.push_back(e);
    }
}

const TZipArchive::TEntry *TZipArchive::Find(const QString &name) const
{
    const auto it = byName_.constFind(name.toLower());
    // entries_ is filled only while the directory is read, so the returned pointer stays valid for
    // the archive's lifetime.
    return it == byName_.cend() ? nullptr : &entries_[*it];
}

// Holds references to the archive and the entry, so both must outlive the reader.
struct TZipArchive::TReader::TState {
    TZipArchive &zip;
    const TEntry &entry;
    quint64 dataOffset = 0;
    quint64 consumed = 0; // compressed bytes read
    quint64 produced = 0; // unpacked bytes handed out
    quint32 crc = 0;
    z_stream z{};
    bool inflating = false;
    bool done = false;
    // Keeps the current compressed chunk alive while z.next_in points into it.
    QByteArray input;

    TState(TZipArchive &a, const TEntry &e) : zip(a), entry(e) {}
};

TZipArchive::TReader::TReader(TZipArchive &zip, const TEntry &entry) : d_(std::make_unique<TState>(zip, entry))
{
    // The local header has its own name and extra lengths (at 26 and 28), which may differ from
    // the directory's, so the data offset is computed from them.
    const QByteArray local = zip.readAt(entry.LocalOffset, 30);
    if (zipU32(local, 0) != 0x04034b50)
        throw EWorkbookError(zipDamaged(entry.Name));
    d_->dataOffset = entry.LocalOffset + 30 + zipU16(local, 26) + zipU16(local, 28);
    if (d_->dataOffset + entry.CompressedSize > quint64(zip.file_.size()))
        throw EWorkbookError(zipDamaged(QStringLiteral("%1 不完整").arg(entry.Name)));
    if (entry.Method == 8) {
        // Negative window bits select raw deflate, with no zlib header, which is how zip stores
        // deflated data.
        if (inflateInit2(&d_->z, -MAX_WBITS) != Z_OK)
            throw EWorkbookError(zipDamaged(entry.Name));
        d_->inflating = true;
    } else if (entry.Method != 0) {
        throw EWorkbookError(zipDamaged(QStringLiteral("%1 的压缩方式不支持").arg(entry.Name)));
    }
}

TZipArchive::TReader::~TReader()
{
    // inflateEnd is called only when inflateInit2 succeeded.
    if (d_->inflating)
        inflateEnd(&d_->z);
}

QByteArray TZipArchive::TReader::Read(qsizetype maxBytes)
{
    TState &s = *d_;
    if (s.done)
        return {};
    QByteArray out;
    const auto fail = [&s](const QString &why) {
        return EWorkbookError(zipDamaged(QStringLiteral("%1 %2").arg(s.entry.Name, why)));
    };
    // Stored data is read directly, capped by the bytes left. Once none are left, a zero-size read
    // returns empty, which starts the final check.
    if (s.entry.Method == 0) {
        const quint64 left = s.entry.CompressedSize - s.consumed;
        out = s.zip.readAt(s.dataOffset + s.consumed, qint64(qMin<quint64>(left, quint64(maxBytes))));
        s.consumed += quint64(out.size());
    } else {
        // The output is filled up to maxBytes, and the input is refilled 64 KB at a time whenever
        // inflate has consumed it.
        out.resize(maxBytes);
        s.z.next_out = reinterpret_cast<Bytef *>(out.data());
        s.z.avail_out = uInt(maxBytes);
        while (s.z.avail_out > 0) {
            if (s.z.avail_in == 0) {
                const quint64 left = s.entry.CompressedSize - s.consumed;
                if (left == 0)
                    break;
                s.input = s.zip.readAt(s.dataOffset + s.consumed, qint64(qMin<quint64>(left, 64 * 1024)));
                s.consumed += quint64(s.input.size());
                s.z.next_in = reinterpret_cast<Bytef *>(s.input.data());
                s.z.avail_in = uInt(s.input.size());
            }
            const int rc = inflate(&s.z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END)
                break;
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                throw fail(QStringLiteral("解压失败"));
            // No input left with every compressed byte consumed means nothing more can come; the
            // loop stops and the length and CRC check decides.
            if (rc == Z_BUF_ERROR && s.z.avail_in == 0 && s.consumed == s.entry.CompressedSize)
                break;
        }
        out.resize(maxBytes - qsizetype(s.z.avail_out));
    }
    s.produced += quint64(out.size());
    // Checked on every chunk, so an entry that unpacks to more than the directory states is
    // stopped as soon as it overshoots.
    if (s.produced > s.entry.Size)
        throw fail(QStringLiteral("的长度与目录不符"));
    s.crc = quint32(crc32(s.crc, reinterpret_cast<const Bytef *>(out.constData()), uInt(out.size())));
    // Only an empty chunk ends the entry: the totals are then compared with the directory's length
    // and CRC.
    if (out.isEmpty()) {
        s.done = true;
        if (s.produced != s.entry.Size || s.crc != s.entry.Crc)
            throw fail(QStringLiteral("校验失败"));
    }
    return out;
}
