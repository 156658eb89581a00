#pragma once

#include <QList>
#include <QString>
#include <functional>

class QHBoxLayout;
class QToolButton;
class QWidget;
class TzqDBGrid;

// The text-only tool buttons of a list screen, found again by caption.
class TTextTools {
public:
    explicit TTextTools(QWidget *owner) : owner_(owner) {}

    // A button at the end of Bar; Action (when given) runs on a click.
    QToolButton *Add(QHBoxLayout *bar, const QString &caption, std::function<void()> action);
    // A drop-down of the grid's column-visibility, save-layout and export
    // actions (a separator before the exports).
    QToolButton *AddGridSetup(QHBoxLayout *bar, const QString &caption, TzqDBGrid &grid);
    QToolButton *Find(const QString &caption) const;

private:
    QWidget *owner_;
    QList<QToolButton *> buttons_;
};
