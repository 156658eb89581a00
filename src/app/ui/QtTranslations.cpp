#include "app/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>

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

namespace {

struct TSavedLocale {
    bool Saved = false;
    QByteArray All, Lang, Time;
};
TSavedLocale &savedLocale()
{
    static TSavedLocale saved;
    return saved;
}

void restore(const char *name, const QByteArray &value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

} // namespace

void UseChineseDates()
{
    TSavedLocale &saved = savedLocale();
    saved = {true, qgetenv("LC_ALL"), qgetenv("LANG"), qgetenv("LC_TIME")};
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        saved.All = QByteArray(); // was not set
    if (qEnvironmentVariableIsEmpty("LANG"))
        saved.Lang = QByteArray();
    if (qEnvironmentVariableIsEmpty("LC_TIME"))
        saved.Time = QByteArray();
    // Qt reads the dates' form from LC_TIME unless LC_ALL overrides every
    // category: the user's LC_ALL becomes LANG, so that only the dates change.
    if (!saved.All.isEmpty()) {
        qputenv("LANG", saved.All);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "zh_CN.UTF-8");
}

void RestoreLocaleAfterStart()
{
    TSavedLocale &saved = savedLocale();
    if (!saved.Saved)
        return;
    saved.Saved = false;
    // Qt has read its system locale; the C library and the programs this
    // one starts get the user's settings back (a machine without the
    // Chinese C locale would otherwise fall back to plain ASCII).
    restore("LC_ALL", saved.All);
    restore("LANG", saved.Lang);
    restore("LC_TIME", saved.Time);
    std::setlocale(LC_ALL, "");
}
