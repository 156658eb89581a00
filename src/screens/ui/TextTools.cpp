/*
 * Builds text-only tool buttons on a bar. Each button is parented to the owner widget and kept in
 * creation order, so Find returns the first one whose text equals a caption exactly, or null.
 */
#include "screens/ui/TextTools.h"

#include "screens/ui/zqDBGrid.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

QToolButton *TTextTools::Add(QHBoxLayout *bar, const QString &caption, std::function<void()> action)
{
    // The button is parented to the owner, not the bar. The click connection also uses the owner
    // as context, so it ends when the owner is destroyed.
    auto *b = new QToolButton(owner_);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    buttons_ << b;
    if (action)
        QObject::connect(b, &QToolButton::clicked, owner_, std::move(action));
    return b;
}

QToolButton *TTextTools::AddGridSetup(QHBoxLayout *bar, const QString &caption, TzqDBGrid &grid)
{
    // No action is passed: clicking the button only opens the menu set below, since the popup mode
    // is InstantPopup.
    QToolButton *setup = Add(bar, caption, nullptr);
    // The menu belongs to the button and is deleted with it. The actions remain the grid's, so
    // they are the same objects as in the grid's context menu.
    auto *menu = new QMenu(setup);
    menu->addAction(grid.ActionColVisible);
    menu->addAction(grid.ActionTableStyleSave);
    menu->addSeparator();
    menu->addAction(grid.ActionExport);
    menu->addAction(grid.ActionExport2Excel);
    menu->addAction(grid.ActionExport2Html);
    setup->setMenu(menu);
    setup->setPopupMode(QToolButton::InstantPopup);
    return setup;
}

QToolButton *TTextTools::Find(const QString &caption) const
{
    for (QToolButton *b : buttons_)
        if (b->text() == caption)
            return b;
    return nullptr;
}
