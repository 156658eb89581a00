#pragma once

#include <QByteArray>
#include <QString>

// Where stored documents are written to be opened with the desktop's
// application: a private folder of this program run (created owner-only
// under the user's temporary location, removed when the program ends).
class TDocTempFile {
public:
    // The plain file name a stored DocName may use: folders, "..", drive
    // letters and characters not allowed in file names removed; "文档" when
    // nothing is left.
    static QString PlainFileName(const QString &docName);
    // The session's private folder; empty when it cannot be created.
    static QString Folder();
    // Writes Data to Folder() + "/tmp_" + PlainFileName(DocName) and returns
    // the path; empty when the folder or the file cannot be written. Never
    // writes outside the folder.
    static QString Write(const QString &docName, const QByteArray &data);
};
