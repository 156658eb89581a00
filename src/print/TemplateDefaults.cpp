/*
 * Keeps each template group's default template as "GroupId=Id" lines in one keyvalue entry. Read
 * parses the whole entry into a map. Get looks one group up and checks that row against the report
 * table, and Set rewrites the entire entry from the map.
 */
#include "print/TemplateDefaults.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/KeyValue.h"

#include <QMap>
#include <QStringList>

namespace TemplateDefaultsText
{

QMap<int, int> Read()
{
    QMap<int, int> out;
    // A line that does not split into exactly two integers, or whose Id is not positive, is
    // skipped; when a group appears twice, the later line wins.
    for (const QString &line : TKeyValueSet::GetStr(TTemplateDefaults::DefaultsKey).split(QLatin1Char('\n'))) {
        const QStringList parts = line.trimmed().split(QLatin1Char('='));
        bool okGroup = false, okId = false;
        if (parts.size() == 2) {
            const int group = parts[0].toInt(&okGroup), id = parts[1].toInt(&okId);
            if (okGroup && okId && id > 0)
                out.insert(group, id);
        }
    }
    return out;
}

} // namespace TemplateDefaultsText

int TTemplateDefaults::Get(int groupId)
{
    const int id = TemplateDefaultsText::Read().value(groupId);
    if (id <= 0)
        return 0;
    const QVariant found =
        Database->QueryValue(QStringLiteral("select Id from report where Id=:Id and GrpId=:GroupId"),
                             {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("GroupId"), groupId)});
    return found.isNull() ? 0 : id;
}

void TTemplateDefaults::Set(int groupId, int id)
{
    QMap<int, int> all = TemplateDefaultsText::Read();
    if (id > 0)
        all.insert(groupId, id);
    else
        all.remove(groupId);
    QStringList lines;
    // QMap iterates by key, so the lines come out sorted by group, e.g. "3=12\n7=40"; then Set(3,
    // 0) leaves "7=40".
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        lines << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    TKeyValueSet::SetStr(DefaultsKey, lines.join(QLatin1Char('\n')));
}
