#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Sets every visible stay-on-top window back to a normal window for its
// lifetime (so a modal editor is not hidden behind them) and makes them
// stay-on-top again when it ends, also when an error unwinds the scope; the
// window that was active when it began (the chooser) is raised above them.
class TTopMostGuard {
public:
    TTopMostGuard();
    ~TTopMostGuard();
    TTopMostGuard(const TTopMostGuard &) = delete;
    TTopMostGuard &operator=(const TTopMostGuard &) = delete;

    int Count() const { return int(windows_.size()); }

private:
    QList<QPointer<QWidget>> windows_;
    QPointer<QWidget> active_;
};
