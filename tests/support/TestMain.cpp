#include "support/TestMain.h"

#include "session/PasswordHash.h"

#include <QCoreApplication>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace xbtest {
namespace {

struct TEntry {
    QByteArray Name;
    MakeTest Make;
};

// Function-local, so registrars of any translation unit may run first.
std::vector<TEntry> &registry()
{
    static std::vector<TEntry> entries;
    return entries;
}

ChildEntry &childEntry()
{
    static ChildEntry entry = nullptr;
    return entry;
}

} // namespace

TTestRegistrar::TTestRegistrar(const char *name, MakeTest make) { registry().push_back({name, make}); }

TChildRegistrar::TChildRegistrar(ChildEntry entry) { childEntry() = entry; }

void DefaultToOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int RunRegisteredTests(int argc, char *argv[])
{
    // Tests create operators by the hundred; what they check of a hash does
    // not depend on its cost, which each hash records itself.
    SetPasswordHashCost(1000);
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0) {
        if (!childEntry()) {
            std::fprintf(stderr, "no child entry registered\n");
            return 2;
        }
        return childEntry()(QCoreApplication::arguments());
    }

    std::vector<TEntry> entries = registry();
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry &a, const TEntry &b) { return a.Name < b.Name; });

    if (argc > 1 && qstrcmp(argv[1], "-classes") == 0) {
        for (const TEntry &e : entries)
            std::printf("%s\n", e.Name.constData());
        return 0;
    }

    // A first argument that is no option names the class to run.
    std::vector<char *> args(argv, argv + argc);
    if (argc > 1 && argv[1][0] != '-') {
        const QByteArray wanted = argv[1];
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const TEntry &e) { return e.Name == wanted; });
        if (it == entries.end()) {
            std::fprintf(stderr, "no test class %s; the classes are:\n", wanted.constData());
            for (const TEntry &e : entries)
                std::fprintf(stderr, "  %s\n", e.Name.constData());
            return 1;
        }
        entries = {*it};
        args.erase(args.begin() + 1);
    }

    // QtTest's crash handler can loop printing "Received signal 6" after an
    // abort (an exception escaping a test, the function timeout), filling
    // the log until the machine runs out of memory; without it an abort
    // ends the process at once and CTest reports it.
    static char noCrashHandler[] = "-nocrashhandler";
    args.insert(args.begin() + 1, noCrashHandler);

    int failed = 0;
    for (const TEntry &e : entries) {
        std::unique_ptr<QObject> test(e.Make());
        failed += QTest::qExec(test.get(), int(args.size()), args.data());
    }
    return std::min(failed, 127);
}

} // namespace xbtest
