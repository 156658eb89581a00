/*
 * Manages the list of tools-menu links. Refill loads every link and stores each link's Id with its
 * title in the list. New, Properties and double-click open TLinkEditorFrm, and Delete asks for
 * confirmation before removing. Every action runs inside RunGuarded, so an error thrown by the
 * store leaves the dialog open.
 */
#include "maintenance/ui/LinksSetupFrm.h"

#include "data/MessageSink.h"
#include "maintenance/LinkStore.h"
#include "maintenance/ui/LinkEditorFrm.h"
#include "session/ErrorHandler.h"
#include "session/Project.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TLinksSetupFrm::TLinksSetupFrm(QWidget *parent)
    : TaFrm(parent), list_(new QListWidget(this)), new_(new QPushButton(QStringLiteral("创建新链接..."), this)),
      properties_(new QPushButton(QStringLiteral("属性..."), this)),
      delete_(new QPushButton(QStringLiteral("删除(&D)"), this))
{
    setObjectName(QStringLiteral("LinksSetupFrm"));
    setWindowTitle(QStringLiteral("工具菜单设置"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {new_, properties_, delete_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    connect(new_, &QPushButton::clicked, this, [this] { RunGuarded([this] { NewLink(); }); });
    connect(properties_, &QPushButton::clicked, this, [this] { RunGuarded([this] { EditLink(); }); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { EditLink(); }); });
    connect(delete_, &QPushButton::clicked, this, [this] { RunGuarded([this] { DeleteLink(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    RunGuarded([this] { Refill(); });
    resize(440, 300);
}

void TLinksSetupFrm::Refill()
{
    list_->clear();
    for (const RLink &link : LoadLinks()) {
        auto *item = new QListWidgetItem(link.Title, list_);
        // The link's Id is kept in UserRole so that a selected row can be matched back to its
        // stored link.
        item->setData(Qt::UserRole, link.Id);
    }
}

int TLinksSetupFrm::selectedId()
{
    QListWidgetItem *item = list_->currentItem();
    // A row can be current without being selected, for example after the selection is cleared, so
    // both conditions are checked.
    if (!item || !item->isSelected()) {
        ShowMsg(QStringLiteral("请先从列表中选中一个项目再操作."));
        // 0 means nothing is selected; callers stop when they see it.
        return 0;
    }
    return item->data(Qt::UserRole).toInt();
}

void TLinksSetupFrm::NewLink()
{
    TLinkEditorFrm editor{TLink(), this};
    if (editor.exec() == QDialog::Accepted)
        Refill();
}

void TLinksSetupFrm::EditLink()
{
    const int id = selectedId();
    if (id == 0)
        return;
    TLink link;
    if (!TLinkStore::LoadLink(id, link))
        return;
    TLinkEditorFrm editor(link, this);
    if (editor.exec() == QDialog::Accepted)
        list_->currentItem()->setText(editor.Link().Title);
}

void TLinksSetupFrm::DeleteLink()
{
    const int id = selectedId();
    if (id == 0)
        return;
    QListWidgetItem *item = list_->currentItem();
    if (!ConfirmDelete(item->text()))
        return;
    TLink link;
    if (TLinkStore::LoadLink(id, link))
        TLinkStore::DeleteLink(link);
    // The row is removed from the list whether or not LoadLink found the link.
    delete item;
}
