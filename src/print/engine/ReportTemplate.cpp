/*
 * Loads, saves and queries a print template kept as a tree of pages, bands and objects.
 * LoadFromXml first reads the whole document into a generic TXmlElement tree, checks the root
 * name, and only then replaces the template's content: page children become TReportPage objects,
 * while every other child and the root's attributes are kept for SaveToXml to write back. Warnings
 * about kept but undrawable elements are gathered once all pages are built. The file methods wrap
 * these two and report failures as EReportError.
 */
#include "print/engine/ReportTemplate.h"

#include "print/engine/MemoView.h"

#include <QHash>

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// Tag is left as it is; only the loaded content and the warnings are dropped.
void TReportTemplate::Clear()
{
    Pages.clear();
    Extra.clear();
    Unknown.clear();
    Warnings.clear();
}

TReportFont TReportTemplate::DefaultFont() const
{
    // Counted by face and height together, so the body text wins over a
    // title that happens to come first.
    QHash<QPair<QString, int>, int> uses;
    QPair<QString, int> best;
    // Stays 0 when the template has no memo, which selects the fallback below.
    int bestUses = 0;
    for (const auto &page : Pages)
        for (const auto &band : page->Bands)
            for (const auto &o : band->Objects)
                if (const auto *memo = dynamic_cast<const TMemoView *>(o.get())) {
                    QString face = memo->Font.Name;
                    // An empty or generic face is counted under CjkName, so e.g. memos (generic,
                    // 10), (generic, 10), (X, 14) give the key (CjkName, 10) two uses and it wins.
                    if (face.isEmpty() || face == TReportFont::DefaultName)
                        face = TReportFont::CjkName;
                    const QPair<QString, int> key(face, memo->Font.Height);
                    const int n = ++uses[key];
                    // Strict greater-than: for keys A, B, B, A, B reaches 2 first and A's later 2
                    // does not replace it, so ties go to the key that got there first.
                    if (n > bestUses) {
                        best = key;
                        bestUses = n;
                    }
                }
    // Without memos only the name is set; the height stays at TReportFont's own default.
    TReportFont font;
    font.Name = TReportFont::CjkName;
    if (bestUses > 0) {
        font.Name = best.first;
        font.Height = best.second;
    }
    return font;
}

namespace TemplateWarnings {

void WarnUnknown(const QList<TXmlElement> &unknown, const QString &where, QStringList &warnings)
{
    for (const TXmlElement &e : unknown) {
        // An empty Name attribute drops the parenthesised suffix from the warning.
        const QString name = e.Attr(QStringLiteral("Name"));
        warnings << QStringLiteral("%1: 不支持的对象 %2%3 已保留, 不会打印")
                        .arg(where, e.Name, name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name));
    }
}

} // namespace TemplateWarnings

TReportPage *TReportTemplate::AddPage(const QString &name)
{
    auto page = std::make_unique<TReportPage>();
    page->Name = name;
    Pages.push_back(std::move(page));
    return Pages.back().get();
}

void TReportTemplate::LoadFromXml(const QByteArray &data)
{
    QXmlStreamReader reader(data);
    TXmlElement root;
    bool found = false;
    // Skips the prolog and comments up to the first element; anything after that element is never
    // read.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            root = TXmlElement::Read(reader);
            found = true;
            break;
        }
    }
    if (reader.hasError() || !found)
        throw EReportError(QStringLiteral("报表模板格式错误: %1 (行 %2)")
                               .arg(reader.hasError() ? reader.errorString() : QStringLiteral("没有内容"))
                               .arg(reader.lineNumber()));
    if (root.Name != Class)
        throw EReportError(QStringLiteral("报表模板格式错误: 根元素 %1").arg(root.Name));
    // Both throws above come before this, so a document rejected there leaves the template's
    // previous content intact.
    Clear();
    Extra = root.Attrs;
    for (const TXmlElement &child : root.Children) {
        if (child.Name == TReportPage::Class) {
            auto page = std::make_unique<TReportPage>();
            page->FromElement(child);
            Pages.push_back(std::move(page));
        } else {
            Unknown.append(child);
        }
    }
    // Only page-level and band-level unknowns produce warnings; unknown root children are kept
    // silently.
    for (const auto &page : Pages) {
        TemplateWarnings::WarnUnknown(page->Unknown, page->Name, Warnings);
        for (const auto &band : page->Bands)
            TemplateWarnings::WarnUnknown(band->Unknown, band->Name, Warnings);
    }
}

QByteArray TReportTemplate::SaveToXml() const
{
    TXmlElement root;
    root.Name = Class;
    root.Attrs = Extra;
    // Unknown root children are written ahead of all pages.
    root.Children = Unknown;
    for (const auto &p : Pages)
        root.Children.append(p->ToElement());

    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
    writer.writeStartDocument();
    root.Write(writer);
    writer.writeEndDocument();
    return out;
}

void TReportTemplate::LoadFromFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EReportError(QStringLiteral("无法打开文件 %1: %2").arg(fileName, f.errorString()));
    LoadFromXml(f.readAll());
}

void TReportTemplate::SaveToFile(const QString &fileName) const
{
    QSaveFile f(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, write or commit leaves any existing file unchanged.
    if (!f.open(QIODevice::WriteOnly) || f.write(SaveToXml()) < 0 || !f.commit())
        throw EReportError(QStringLiteral("无法保存文件 %1: %2").arg(fileName, f.errorString()));
}
