/*
 * Builds workbook files byte by byte for the import tests: zip packages, minimal .xlsx packages on
 * top of them, and single-sheet legacy .xls files in a compound file. WriteXlsx assembles the XML
 * parts as text and passes them to WriteZip, which deflates each part and writes local entries, a
 * central directory and an end record. WriteXls builds the BIFF8 record stream first, then wraps
 * it in a fixed layout: a 512-byte header, one FAT sector, one directory sector, then the stream.
 * Every multi-byte field is little-endian. Every writer throws std::runtime_error when the file
 * cannot be opened for writing.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtEndian>
#include <stdexcept>
#include <zlib.h>

// Workbooks made by the tests, byte by byte, so each case holds exactly
// the structure it is about. (Header only: a test folder's sources are its
// test classes.)
namespace importfx {

namespace detail {

// Appends v as two little-endian bytes, the byte order every zip field uses.
inline void zipPut16(QByteArray &b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

inline void zipPut32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// Raw deflate: the negative window bits leave out the zlib header and trailer, which zip entries
// must not carry. The output buffer is sized by deflateBound, so a single deflate call with
// Z_FINISH must reach Z_STREAM_END; anything else throws.
inline QByteArray rawDeflate(const QByteArray &data)
{
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflate");
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate");
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

} // namespace detail
using namespace detail;

// A zip package of the given parts (name, content), deflated. StatedSize
// makes the headers of a part claim another unpacked size.
inline void WriteZip(const QString &path, const QList<QPair<QString, QByteArray>> &parts,
                     const QHash<QString, quint32> &statedSize = {})
{
    // Local entries collect in body and directory entries in directory, so the directory can be
    // appended after the last part.
    QByteArray body;
    QByteArray directory;
    for (const auto &[name, content] : parts) {
        const QByteArray n = name.toUtf8();
        const QByteArray packed = rawDeflate(content);
        // The CRC covers the unpacked content, so a part given a false statedSize still passes its
        // checksum.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size())));
        // The offset of this part's local header, taken before anything of the part is appended;
        // the directory entry points back to it.
        const quint32 offset = quint32(body.size());
        // The fields shared by the local header and the directory entry are built once, so a
        // statedSize override appears in both headers alike.
        QByteArray common;
        zipPut16(common, 20); // version needed
        zipPut16(common, 0x0800); // UTF-8 names
        zipPut16(common, 8); // deflated
        zipPut32(common, 0); // time and date
        zipPut32(common, crc);
        zipPut32(common, quint32(packed.size()));
        // With no override, the real unpacked size is used.
        zipPut32(common, statedSize.value(name, quint32(content.size())));
        zipPut16(common, quint16(n.size()));
        zipPut16(common, 0); // extra
        // The local entry is the signature, the shared fields, the name and then the deflated
        // bytes.
        zipPut32(body, 0x04034b50);
        body += common + n + packed;
        zipPut32(directory, 0x02014b50);
        zipPut16(directory, 20); // made by
        // The shared fields are inserted after the "made by" field, followed by the directory-only
        // fields and the name.
        directory += common;
        zipPut16(directory, 0); // comment
        zipPut16(directory, 0); // disk
        zipPut16(directory, 0); // internal attributes
        zipPut32(directory, 0); // external attributes
        zipPut32(directory, offset);
        directory += n;
    }
    // The end record's disk fields are zero and both entry counts are parts.size(), which a 16-bit
    // field limits to 65535 parts. The directory offset is body.size() because the directory
    // follows the last local entry directly.
    QByteArray end;
    zipPut32(end, 0x06054b50);
    zipPut32(end, 0);
    zipPut16(end, quint16(parts.size()));
    zipPut16(end, quint16(parts.size()));
    zipPut32(end, quint32(directory.size()));
    zipPut32(end, quint32(body.size()));
    zipPut16(end, 0);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write zip");
    file.write(body + directory + end);
}

// One worksheet of an .xlsx: its name and the XML inside <sheetData>
// (plus anything after it, such as <mergeCells>).
struct TSheetXml {
    // Name is HTML-escaped into workbook.xml; Data and After are inserted as raw XML.
    QString Name;
    QByteArray Data;
    QByteArray After;
};

// A minimal .xlsx package: the sheets, the shared strings (plain <si>
// contents, then RawSharedStrings as written), cellXfs number formats
// (style index -> numFmtId), custom number formats (id -> code) and the
// 1904 date system when asked.
inline void WriteXlsx(const QString &path, const QList<TSheetXml> &sheets, const QStringList &sharedStrings = {},
                      const QList<int> &cellFormats = {}, const QList<QPair<int, QString>> &customFormats = {},
                      bool date1904 = false, const QByteArray &rawSharedStrings = {},
                      const QHash<QString, quint32> &statedSize = {})
{
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray rns = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    QByteArray workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + ns + " " + rns + ">";
    if (date1904)
        workbook += "<workbookPr date1904=\"1\"/>";
    workbook += "<sheets>";
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    QList<QPair<QString, QByteArray>> parts;
    // Sheet i is numbered i+1 in its sheetId, its relationship id and its part name. For example,
    // the second sheet gets sheetId 2, r:id rId2, and the part xl/worksheets/sheet2.xml.
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        workbook += "<sheet name=\"" + sheets[i].Name.toHtmlEscaped().toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId"
            + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
              "Target=\"worksheets/sheet"
            + n + ".xml\"/>";
        parts << qMakePair(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + ns + "><sheetData>" + sheets[i].Data
                               + "</sheetData>" + sheets[i].After + "</worksheet>");
    }
    workbook += "</sheets></workbook>";
    // The shared strings and styles relationships use the ids rIdS and rIdT, which no numbered
    // sheet can collide with.
    rels += "<Relationship Id=\"rIdS\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
            "Target=\"sharedStrings.xml\"/>"
            "<Relationship Id=\"rIdT\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
            "Target=\"styles.xml\"/></Relationships>";
    // The shared strings part is always written, even with no strings; cells refer to each <si> by
    // its position, counting plain strings first.
    QByteArray shared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst " + ns + ">";
    for (const QString &s : sharedStrings)
        shared += "<si><t>" + s.toHtmlEscaped().toUtf8() + "</t></si>";
    // rawSharedStrings is inserted unescaped after the plain entries, so a test can add <si>
    // contents that <t> cannot express.
    shared += rawSharedStrings + "</sst>";
    QByteArray styles = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet " + ns + "><numFmts>";
    for (const auto &[id, code] : customFormats)
        styles += "<numFmt numFmtId=\"" + QByteArray::number(id) + "\" formatCode=\"" + code.toHtmlEscaped().toUtf8()
            + "\"/>";
    styles += "</numFmts><cellXfs>";
    // The position of each <xf> is its style index, so cellFormats[2] gives the numFmtId of cells
    // with style 2.
    for (const int id : cellFormats)
        styles += "<xf numFmtId=\"" + QByteArray::number(id) + "\"/>";
    styles += "</cellXfs></styleSheet>";
    // Prepending in reverse order makes the package start with content types, workbook, workbook
    // relationships, shared strings and styles, followed by the sheets.
    parts.prepend(qMakePair(QStringLiteral("xl/styles.xml"), styles));
    parts.prepend(qMakePair(QStringLiteral("xl/sharedStrings.xml"), shared));
    parts.prepend(qMakePair(QStringLiteral("xl/_rels/workbook.xml.rels"), rels));
    parts.prepend(qMakePair(QStringLiteral("xl/workbook.xml"), workbook));
    parts.prepend(qMakePair(QStringLiteral("[Content_Types].xml"),
                            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>")));
    WriteZip(path, parts, statedSize);
}

namespace detail {

inline void put16(QByteArray &b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

inline void put32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// A record is a 16-bit type, a 16-bit body length and the body. The length field holds at most
// 65535, so every body must stay below that size.
inline void record(QByteArray &stream, quint16 type, const QByteArray &body)
{
    put16(stream, type);
    put16(stream, quint16(body.size()));
    stream += body;
}

// Writes UTF-16 code units with no length and no terminator; callers write any count themselves.
inline QByteArray utf16(const QString &s)
{
    QByteArray b;
    for (const QChar c : s)
        put16(b, c.unicode());
    return b;
}

// kind is the only field that varies: 0x0005 is used for the globals BOF and 0x0010 for the sheet
// BOF.
inline QByteArray bof(quint16 kind)
{
    QByteArray b;
    put16(b, 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return b;
}

// kEnd ends a sector chain or stands for "none"; kFree marks an unused FAT slot or sibling link.
inline constexpr quint32 kEnd = 0xFFFFFFFE;
inline constexpr quint32 kFree = 0xFFFFFFFF;

// Builds one 128-byte directory entry. The name is padded or cut to 64 bytes, and its stored
// length counts the terminator in bytes; "Workbook" has 8 characters, so its length is 18. Unused
// entries have an empty name and a length of 0.
inline QByteArray dirEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e;
    QByteArray n = utf16(name);
    if (!name.isEmpty())
        put16(n, 0);
    e += n.leftJustified(64, '\0', true);
    put16(e, quint16(name.isEmpty() ? 0 : n.size()));
    e.append(char(type));
    e.append(char(1)); // black
    put32(e, kFree);
    put32(e, kFree);
    put32(e, child);
    e += QByteArray(16, '\0'); // class id
    put32(e, 0);
    e += QByteArray(16, '\0'); // times
    put32(e, start);
    put32(e, size);
    put32(e, 0);
    return e;
}

} // namespace detail

// A legacy .xls (BIFF8 in a compound file) with one sheet: texts as
// shared strings, numbers as NUMBER cells, null cells left out.
inline void WriteXls(const QString &path, const QString &sheetName, const QList<QVariantList> &rows)
{
    // Strings are numbered in order of first appearance, and each distinct text is stored once;
    // cols is the length of the widest row.
    QStringList strings;
    int cols = 0;
    for (const QVariantList &row : rows) {
        cols = qMax(cols, int(row.size()));
        for (const QVariant &v : row)
            if (v.typeId() == QMetaType::QString && !strings.contains(v.toString()))
                strings << v.toString();
    }
    // Globals: BOF, code page, the sheet's entry (its offset patched below),
    // the shared strings, EOF.
    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray cp;
    put16(cp, 0x04B0);
    record(globals, 0x0042, cp);
    // The bound-sheet body starts 4 bytes past the current end, after the record header, and its
    // first field is the sheet offset, which is not known yet.
    const qsizetype sheetEntry = globals.size() + 4;
    QByteArray bs;
    put32(bs, 0);
    bs.append(char(0));
    bs.append(char(0));
    // The name length is one byte, so a sheet name must stay within 255 characters.
    bs.append(char(sheetName.size()));
    bs.append(char(1));
    bs += utf16(sheetName);
    record(globals, 0x0085, bs);
    QByteArray sst;
    put32(sst, quint32(strings.size()));
    // The total and unique string counts are equal because every text is stored once.
    put32(sst, quint32(strings.size()));
    for (const QString &s : strings) {
        put16(sst, quint16(s.size()));
        sst.append(char(1));
        sst += utf16(s);
    }
    record(globals, 0x00FC, sst);
    record(globals, 0x000A, {});
    // The sheet starts right after the globals EOF; since the stream is globals + sheet, this is
    // also its offset from the start of the stream.
    const quint32 sheetOffset = quint32(globals.size());
    qToLittleEndian(sheetOffset, globals.data() + sheetEntry);

    QByteArray sheet;
    record(sheet, 0x0809, bof(0x0010));
    QByteArray dim;
    put32(dim, 0);
    put32(dim, quint32(rows.size()));
    put16(dim, 0);
    put16(dim, quint16(cols));
    put16(dim, 0);
    record(sheet, 0x0200, dim);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant &v = rows[r][c];
            if (v.isNull())
                continue;
            QByteArray cell;
            // Row and column are 16-bit; they are followed by an XF index of 0.
            put16(cell, quint16(r));
            put16(cell, quint16(c));
            put16(cell, 0);
            if (v.typeId() == QMetaType::QString) {
                put32(cell, quint32(strings.indexOf(v.toString())));
                record(sheet, 0x00FD, cell);
            } else {
                char d[8];
                qToLittleEndian(v.toDouble(), d);
                cell.append(d, 8);
                record(sheet, 0x0203, cell);
            }
        }
    record(sheet, 0x000A, {});
    QByteArray stream = globals + sheet;
    // At least the mini stream cutoff, so the stream lives in plain sectors.
    const quint32 streamSize = quint32(qMax<qsizetype>(stream.size(), 4096));
    stream = stream.leftJustified(((streamSize + 511) / 512) * 512, '\0');
    const quint32 sectors = quint32(stream.size() / 512);

    // The header fills exactly one 512-byte sector. The 0x1000 written below matches the 4096
    // floor above. It lists one FAT sector (sector 0) and one directory sector (sector 1), so the
    // stream starts at sector 2.
    QByteArray header;
    header += QByteArray::fromHex("D0CF11E0A1B11AE1");
    header += QByteArray(16, '\0');
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 0x0009);
    put16(header, 0x0006);
    header += QByteArray(6, '\0');
    put32(header, 0); // directory sectors (version 3)
    put32(header, 1); // FAT sectors
    put32(header, 1); // first directory sector
    put32(header, 0);
    put32(header, 0x1000);
    put32(header, kEnd); // no mini FAT
    put32(header, 0);
    put32(header, kEnd); // no DIFAT sectors
    put32(header, 0);
    put32(header, 0); // the FAT is sector 0
    for (int i = 1; i < 109; ++i)
        put32(header, kFree);

    // FAT slot k describes file sector k. Stream sector s is file sector s+2, so its slot points
    // to s+3, and the last slot holds kEnd. With 8 sectors, slots 2 to 8 point to 3 to 9, and slot
    // 9 is kEnd. A single FAT sector holds 128 slots, so the stream can use at most 126 sectors.
    QByteArray fat;
    put32(fat, 0xFFFFFFFD); // the FAT itself
    put32(fat, kEnd); // the directory
    for (quint32 s = 0; s < sectors; ++s)
        put32(fat, s + 1 < sectors ? s + 3 : kEnd);
    while (fat.size() < 512)
        put32(fat, kFree);

    // Four 128-byte entries fill the directory sector exactly. The root's child is entry 1, the
    // Workbook stream. The root has no mini stream, which is why its start is kEnd and its size is
    // 0.
    QByteArray dir;
    dir += dirEntry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    dir += dirEntry(QStringLiteral("Workbook"), 2, kFree, 2, streamSize);
    dir += dirEntry(QString(), 0, kFree, 0, 0);
    dir += dirEntry(QString(), 0, kFree, 0, 0);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write xls");
    // The parts are written in sector order: header, sector 0, sector 1, then the stream from
    // sector 2.
    file.write(header + fat + dir + stream);
}

} // namespace importfx
