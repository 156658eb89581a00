#pragma once

#include <QObject>
#include <QStringList>

// A test executable holds every QtTest class of one folder. Each test file
// registers its class with XIANGBO_TEST(Class); the shared main runs them in
// turn. "tst_x Class [qtest args...]" runs one class, "tst_x -classes" lists
// them, any other arguments go to every class.
namespace xbtest {

using MakeTest = QObject *(*)();
using ChildEntry = int (*)(const QStringList &arguments);

struct TTestRegistrar {
    TTestRegistrar(const char *name, MakeTest make);
};

// A test that starts its own executable again as a helper process
// ("tst_x --child ...") registers the child's entry point.
struct TChildRegistrar {
    explicit TChildRegistrar(ChildEntry entry);
};

// Runs the registered classes (the application object exists already);
// returns the number of failed test functions, at most 127.
int RunRegisteredTests(int argc, char *argv[]);

// Without a display unless the caller chose a platform.
void DefaultToOffscreen();

} // namespace xbtest

#define XIANGBO_TEST(Class)                                                                          \
    static const xbtest::TTestRegistrar xiangboTestRegistrar_##Class(#Class,                        \
                                                                     []() -> QObject * { return new Class; })

#define XIANGBO_TEST_CHILD(entry) static const xbtest::TChildRegistrar xiangboTestChildRegistrar(entry)
