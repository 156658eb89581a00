/*
 * Designer names: a caption per band kind, and new names that clash, case-insensitively, with no
 * band or object name anywhere in the template.
 */
#include "print/ui/DesignNames.h"

#include "print/engine/ReportTemplate.h"

#include <QSet>

QString BandKindCaption(TReportBand::Kind kind)
{
    // Indexed by the kind's integer value, so the order must follow the Kind enum and kind must be
    // one of these twelve.
    static const char *const Captions[] = {"报表标题", "页眉", "列头", "表头", "分组头",
                                           "主数据", "分组尾", "表尾", "报表汇总", "页脚", "栏尾", "子带"};
    return QString::fromUtf8(Captions[int(kind)]);
}

QString UniqueDesignName(const TReportTemplate &report, const QString &base)
{
    QSet<QString> used;
    for (const auto &page : report.Pages)
        for (const auto &band : page->Bands) {
            used.insert(band->Name.toLower());
            for (const auto &o : band->Objects)
                used.insert(o->Name.toLower());
        }
    for (const auto &page : report.Pages)
        for (const auto &o : page->Objects)
            used.insert(o->Name.toLower());
    // Counts up from 1: with Memo1 and memo2 taken, base Memo gives Memo3.
    for (int i = 1;; ++i) {
        const QString name = base + QString::number(i);
        if (!used.contains(name.toLower()))
            return name;
    }
}
