/*
 * Reads and writes rows of the link table for the tools menu editor, and checks the editor's
 * fields before a store. Insert and update share one parameter list built from a TLink. Each write
 * succeeds only when exactly one row changes. Problems returns the messages in the editor's order,
 * and ProblemsText joins them into one message box text.
 */
#include "maintenance/LinkStore.h"

#include "data/DBParameter.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace linkimpl {

TDBParameters fieldsOf(const TLink &link)
{
    // The Id is not included here: insert leaves it to the database, and update appends it itself.
    return {DBParam(QStringLiteral("GroupId"), link.GroupId), DBParam(QStringLiteral("Title"), link.Title),
            DBParam(QStringLiteral("lpFile"), link.lpFile), DBParam(QStringLiteral("lpParameters"), link.lpParameters),
            DBParam(QStringLiteral("Note"), link.Note)};
}

// A document or program by its path, or a program found on the PATH.
bool isFile(const QString &path)
{
    // A path containing '/' must name an existing file; a bare name also counts when it is an
    // executable found on the PATH.
    return QFileInfo(path).isFile() || (!path.contains(QLatin1Char('/')) && !QStandardPaths::findExecutable(path).isEmpty());
}

} // namespace linkimpl

bool TLinkStore::LoadLink(int id, TLink &link)
{
    TMemDataSet ds;
    Database->OpenQuery(QStringLiteral("select Id,GroupId,Title,lpFile,lpParameters,Note from link where Id=:Id"),
                        {DBParam(QStringLiteral("Id"), id)}, ds);
    // A missing Id, or any count other than one row, leaves Link untouched and returns false.
    if (ds.RecordCount() != 1)
        return false;
    link.Id = ds.ValueAt(0, 0).toInt();
    link.GroupId = ds.ValueAt(0, 1).toInt();
    link.Title = ds.ValueAt(0, 2).toString();
    link.lpFile = ds.ValueAt(0, 3).toString();
    link.lpParameters = ds.ValueAt(0, 4).toString();
    link.Note = ds.ValueAt(0, 5).toString();
    return true;
}

bool TLinkStore::InsertLink(const TLink &link)
{
    return Database->ExecSql(QStringLiteral("insert into link(GroupId,Title,lpFile,lpParameters,[Note])"
                                            "values(:GroupId,:Title,:lpFile,:lpParameters,:Note)"),
                             linkimpl::fieldsOf(link))
        == 1;
}

bool TLinkStore::UpdateLink(const TLink &link)
{
    TDBParameters params = linkimpl::fieldsOf(link);
    params << DBParam(QStringLiteral("Id"), link.Id);
    return Database->ExecSql(QStringLiteral("update link set GroupId=:GroupId,Title=:Title,lpFile=:lpFile,"
                                            "lpParameters=:lpParameters,[Note]=:Note where Id=:Id"),
                             params)
        == 1;
}

bool TLinkStore::DeleteLink(const TLink &link)
{
    // A link that was never stored (Id -1) matches no row, so the delete returns false.
    return Database->ExecSql(QStringLiteral("delete from link where Id=:Id"), {DBParam(QStringLiteral("Id"), link.Id)})
        == 1;
}

QStringList TLinkStore::Problems(bool webLink, const QString &title, const QString &address, const QString &file,
                                 bool (*fileExists)(const QString &))
{
    QStringList problems;
    // The title check always comes first, so its message leads the list.
    if (title.trimmed().isEmpty())
        problems << QStringLiteral("\"标题\" 不能为空");
    if (webLink) {
        // A web link is checked only for a non-blank address; its file field is not looked at.
        if (address.trimmed().isEmpty())
            problems << QStringLiteral("\"网址\" 不能为空且应以 \"http://\" 开头");
    } else if (file.trimmed().isEmpty()) {
        problems << QStringLiteral("\"文件地址\" 不能为空");
    } else if (!(fileExists ? fileExists : linkimpl::isFile)(file.trimmed())) {
        problems << QStringLiteral("文件 %1 不存在").arg(file);
    }
    return problems;
}

QString TLinkStore::ProblemsText(const QStringList &problems)
{
    QString text = QStringLiteral("请按以下提示完成各项内容:\t");
    for (const QString &problem : problems)
        text += QLatin1Char('\r') + problem;
    return text + QLatin1Char('.');
}
