#pragma once

#include <QString>
#include <QStringList>

// One item of the tools menu as the link editor works on it.
struct TLink {
    int Id = -1; // -1: not stored yet
    int GroupId = 0;
    QString Title;
    QString lpFile;
    QString lpParameters;
    QString Note;

    // The program name that marks a web link (opened in the default browser).
    static QString WebProgram() { return QStringLiteral("IEXPLORE.EXE"); }
    bool IsWebLink() const { return lpFile == WebProgram(); }
};

// The table link, row by row.
class TLinkStore {
public:
    // True when exactly one row of Id was read into Link.
    static bool LoadLink(int id, TLink &link);
    // The database assigns the Id; true when the row was written.
    static bool InsertLink(const TLink &link);
    static bool UpdateLink(const TLink &link);
    static bool DeleteLink(const TLink &link);

    // What keeps the editor's fields from being stored, one text per
    // problem, in the order the editor lists them. FileExists decides
    // whether a document or program is there.
    static QStringList Problems(bool webLink, const QString &title, const QString &address, const QString &file,
                                bool (*fileExists)(const QString &) = nullptr);
    // The message box text of Problems: "请按以下提示完成各项内容:\t",
    // each problem after "\r", then ".".
    static QString ProblemsText(const QStringList &problems);
};
