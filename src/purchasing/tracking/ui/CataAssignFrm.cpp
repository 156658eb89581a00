/*
 * Lets the user assign a buyer to each goods catalogue node. All assignments are read once into
 * assignments_. Choosing a tree node shows that node's entry, and changing the buyer writes into
 * the in-memory entry only; the database is written by Save, when "确定" is pressed. The showing_
 * flag stops buyerChanged from writing back while the screen itself sets the box, and an empty
 * code_ disables edits when the node has no entry.
 */
#include "purchasing/tracking/ui/CataAssignFrm.h"

#include "data/MessageSink.h"
#include "master/WareCataSet.h"
#include "master/ui/UisComboBox.h"
#include "master/ui/WarecataTree.h"
#include "screens/ui/zqEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

TCataAssignFrm::TCataAssignFrm(QWidget *parent)
    : TWinFrm(parent), tree_(new TWarecataTree(this)), name_(new TzqEdit(this)), buyer_(new TComboBox(this)),
      dots_(new QToolButton(this)), ok_(new QPushButton(QStringLiteral("确定"), this)),
      cancel_(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("CataAssignFrm"));
    setWindowTitle(QStringLiteral("采购分配"));
    resize(560, 420);
    name_->setReadOnly(true);
    dots_->setText(QStringLiteral("..."));

    auto *right = new QWidget(this);
    auto *fields = new QGridLayout(right);
    fields->addWidget(new QLabel(QStringLiteral("分类"), right), 0, 0);
    fields->addWidget(name_, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("采购员"), right), 1, 0);
    fields->addWidget(buyer_, 1, 1);
    fields->addWidget(dots_, 1, 2);
    fields->setColumnStretch(1, 1);
    fields->setRowStretch(2, 1);
    auto *hint =
        new QLabel(QStringLiteral("为左边选中的货物分类指定采购员,\n该分类下的货物申请时自动带出采购员."), right);
    hint->setWordWrap(true);
    fields->addWidget(hint, 3, 0, 1, 3);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(tree_);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    tree_->setMinimumWidth(200);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(ButtonRow({ok_, cancel_}));

    // Assignments and employees are loaded before the tree, so the node changes that LoadBrowse
    // may cause find their entries.
    assignments_ = TCataAssignSet::LoadAssignments();
    LoadEmployees(*buyer_);
    connect(tree_, &TWarecataTree::OnCataChange, this,
            [this](const RWareCata &cata) { showNode(cata.Id > 0 ? cata.Code : QString(), cata.Name); });
    connect(buyer_, &QComboBox::currentIndexChanged, this, &TCataAssignFrm::buyerChanged);
    connect(dots_, &QToolButton::clicked, this, &TCataAssignFrm::PickBuyer);
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (Save())
            close();
    });
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    tree_->LoadBrowse();
    // Starts with no node shown.
    showNode(QString(), QString());
}

// A linear search that returns the first entry with the code, or null when none matches.
RCataAssign *TCataAssignFrm::assignment(const QString &code)
{
    for (RCataAssign &a : assignments_)
        if (a.Code == code)
            return &a;
    return nullptr;
}

void TCataAssignFrm::showNode(const QString &code, const QString &name)
{
    // The root and the fixed nodes of the tree are no catalogue.
    const RCataAssign *a = code.startsWith(QStringLiteral("sys-")) ? nullptr : assignment(code);
    // A node without an entry leaves code_ empty, which makes buyerChanged and PickBuyer do
    // nothing.
    code_ = a ? code : QString();
    // The box changes below are made by the screen, so buyerChanged must not treat them as edits.
    showing_ = true;
    name_->setText(a ? name : QString());
    if (a && a->BuymanId > 0)
        buyer_->SelectId(a->BuymanId);
    else
        buyer_->setCurrentIndex(-1);
    showing_ = false;
    for (QWidget *w : std::initializer_list<QWidget *>{name_, buyer_, dots_})
        w->setEnabled(a != nullptr);
}

void TCataAssignFrm::buyerChanged()
{
    if (showing_ || code_.isEmpty())
        return;
    if (RCataAssign *a = assignment(code_))
        a->BuymanId = std::max(buyer_->SelectedId(), 0);
}

void TCataAssignFrm::PickBuyer()
{
    if (code_.isEmpty())
        return;
    buyer_->PickRecord();
    // The picker may have added or renamed employees.
    const int chosen = buyer_->SelectedId();
    // Reloading the list fires index changes, which are suppressed here; the final choice is
    // stored by the explicit buyerChanged call after the reload.
    showing_ = true;
    LoadEmployees(*buyer_);
    if (chosen > 0)
        buyer_->SelectId(chosen);
    else
        buyer_->setCurrentIndex(-1);
    showing_ = false;
    buyerChanged();
}

bool TCataAssignFrm::Save()
{
    QString failed;
    // On failure, SaveAssignments reports the code of the node that could not be saved.
    if (!TCataAssignSet::SaveAssignments(assignments_, failed)) {
        // The node another workstation changed is shown, named as this
        // screen read it.
        QString name = failed;
        // If the tree can select the failed node and the name box then holds text, that name is
        // shown; otherwise the raw code is.
        if (tree_->SelectByCode(failed) && !name_->text().isEmpty())
            name = name_->text();
        ShowMsg(QStringLiteral("分类 %1 已被其他用户修改或删除, 采购分配没有保存.\r\n请关闭后重新打开采购分配再设置.")
                    .arg(name));
        // Returning false keeps the screen open, since "确定" closes it only on success.
        return false;
    }
    ShowMsg(QStringLiteral("采购分配设置成功, 数据已保存.\t"));
    return true;
}
