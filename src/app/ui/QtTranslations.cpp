#include "app/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Qt texts its Chinese catalogue does not carry (contexts renamed in Qt 6),
// by context and source text.
class TMissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const QHash<QByteArray, QString> texts{
            {"QAbstractFileIconProvider\nFolder", QStringLiteral("文件夹")},
            {"QAbstractFileIconProvider\nFile", QStringLiteral("文件")},
            {"QAbstractFileIconProvider\n%1 File", QStringLiteral("%1 文件")},
            {"QAbstractFileIconProvider\nDrive", QStringLiteral("驱动器")},
            {"QAbstractFileIconProvider\nFile Folder", QStringLiteral("文件夹")},
            {"QAbstractFileIconProvider\nAlias", QStringLiteral("别名")},
            {"QAbstractFileIconProvider\nShortcut", QStringLiteral("快捷方式")},
            {"QAbstractFileIconProvider\nUnknown", QStringLiteral("未知")},
        };
        return texts.value(QByteArray(context) + '\n' + sourceText);
    }
    bool isEmpty() const override { return false; }
};

} // namespace

bool InstallQtTranslations(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    // The program speaks Chinese whatever the system's language is.
    const bool loaded = translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded)
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    // Installed last, asked first; it answers only for its own texts.
    QCoreApplication::installTranslator(new TMissingQtTexts(&app));
    return loaded;
}

void UseChineseDates()
{
    // Qt reads the dates' form from LC_TIME unless LC_ALL overrides every
    // category: the user's LC_ALL becomes LANG, so that only the dates change.
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "zh_CN.UTF-8");
}
