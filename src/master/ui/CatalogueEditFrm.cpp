/*
 * Builds the tree editor dialog and keeps the path, name and remark fields in step with the
 * selected node. Typing a name or remark writes straight into the node's row. That, like adding,
 * deleting and drag moves, sets the modified flag. Nothing reaches storage until Accepting calls
 * SaveTree, and only when that flag is set. The last selected node's Id is read from an integer
 * setting at start and written back in done, however the dialog closes. The two setting helpers
 * use the running program's Options when present, otherwise a local TKeyValue2 made for that one
 * call.
 */
#include "master/ui/CatalogueEditFrm.h"

#include "session/Globals.h"
#include "data/KeyValue.h"
#include "data/MessageSink.h"
#include "master/ui/CatalogueTree.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// The settings in memory when the program runs, else a reader of its own.
template <class Fn>
auto withOptions(Fn fn)
{
    // Both returns must deduce the same type, so fn has to return the same type for either reader.
    if (Options)
        return fn(*Options);
    TKeyValue2 local;
    return fn(local);
}

} // namespace

int ReadIntSetting(int key)
{
    return withOptions([key](TKeyValue2 &o) { return o.GetInt(key); });
}

void WriteIntSetting(int key, int value)
{
    // Whatever SetInt returns passes through withOptions and is dropped here.
    withOptions([key, value](TKeyValue2 &o) { return o.SetInt(key, value); });
}

TCatalogueEditFrm::TCatalogueEditFrm(TCatalogueTree *tree, int settingKey, const QString &nameCaption, int nameLength,
                                     QWidget *parent)
    : TADlgFrm(parent), tree_(tree), settingKey_(settingKey), path_(new QLineEdit(this)), name_(new QLineEdit(this)),
      note_(new QLineEdit(this)), add_(new QPushButton(QStringLiteral("新增"), this)),
      delete_(new QPushButton(QStringLiteral("删除"), this)), panel_(new QWidget(this))
{
    // As a Qt child of the dialog, the tree is destroyed with it.
    tree_->setParent(this);
    resize(520, 400);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addStretch();

    path_->setReadOnly(true);
    name_->setMaxLength(nameLength);
    note_->setMaxLength(50);
    auto *form = new QFormLayout(panel_);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("上下关系"), path_);
    form->addRow(nameCaption, name_);
    form->addRow(QStringLiteral("备注"), note_);

    auto *right = new QVBoxLayout;
    right->addLayout(buttons);
    right->addWidget(panel_);
    right->addStretch();
    right->addWidget(new QLabel(QStringLiteral("拖动项目可以调整上下关系"), this));

    auto *row = new QHBoxLayout;
    row->addWidget(tree_);
    row->addLayout(right, 1);
    Body()->addLayout(row);

    // currentItemChanged covers a new current node, and itemSelectionChanged covers the current
    // node being selected or deselected. showNode checks both.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) { showNode(current); });
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { showNode(tree_->currentItem()); });
    connect(tree_, &TCatalogueTree::NodeMoved, this, [this] { modified_ = true; });
    // The path shown ends with the node's own name, so it is recomputed on every keystroke.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (QTreeWidgetItem *node = tree_->currentItem()) {
            tree_->RenameNode(node, text);
            path_->setText(TCatalogueTree::CataPathOf(node));
            modified_ = true;
        }
    });
    connect(note_, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (RCatalogueRow *data = TCatalogueTree::NodeData(tree_->currentItem())) {
            data->Note = text;
            modified_ = true;
        }
    });
    connect(add_, &QPushButton::clicked, this, &TCatalogueEditFrm::AddNode);
    connect(delete_, &QPushButton::clicked, this, &TCatalogueEditFrm::DeleteNode);

    // Dragging is only enabled together with edit mode, which LoadCatalogue(nullptr) switches on.
    tree_->SetDragMoves(true); // the editor stores what is dragged
    tree_->LoadCatalogue(nullptr);
    tree_->expandAll();
    // When the stored Id is not in the tree, no current-item signal fires, so the panel is cleared
    // and disabled here.
    if (!tree_->SelectById(ReadIntSetting(settingKey_)))
        showNode(nullptr);
}

void TCatalogueEditFrm::showNode(QTreeWidgetItem *node)
{
    // A current node that is not selected counts as no selection, the same rule SelectedRow uses.
    const bool selected = node && node->isSelected();
    const RCatalogueRow *data = selected ? TCatalogueTree::NodeData(node) : nullptr;
    path_->setText(data ? TCatalogueTree::CataPathOf(node) : QString());
    name_->setText(data ? data->Name : QString());
    note_->setText(data ? data->Note : QString());
    delete_->setEnabled(data != nullptr);
    panel_->setEnabled(data != nullptr);
}

void TCatalogueEditFrm::AddNode()
{
    // The new node goes under the selected node, or at top level when none is selected. Selecting
    // its caption lets typing replace it at once.
    QTreeWidgetItem *node = tree_->AddCatalogue();
    tree_->setCurrentItem(node);
    showNode(node);
    name_->selectAll();
    name_->setFocus();
    modified_ = true;
}

void TCatalogueEditFrm::DeleteNode()
{
    QTreeWidgetItem *node = tree_->currentItem();
    if (!node || !node->isSelected())
        return;
    // Deleting removes the whole subtree, so the question names that when the node has children.
    const QString text = node->childCount() > 0 ? QStringLiteral("\r\n确定要删除 %1 及其以下所有子项吗?")
                                                : QStringLiteral("\r\n确定要删除 %1 吗?");
    if (!MessageSink().Ask(text.arg(node->text(0)), TMessageSink::Icon::Warning, TMessageSink::Buttons::OkCancel))
        return;
    tree_->DeleteNode(node);
    // After the delete, the panel shows whatever the tree made current, or is cleared.
    showNode(tree_->currentItem());
    modified_ = true;
}

bool TCatalogueEditFrm::Accepting()
{
    if (!modified_)
        return true;
    // A failed save keeps the dialog open with modified_ still set, so pressing "确定" again
    // retries.
    if (!tree_->SaveTree())
        return false;
    modified_ = false;
    return true;
}

void TCatalogueEditFrm::done(int result)
{
    // Runs on accept and on cancel alike, so the node is remembered even when edits are discarded.
    // Ids of 0 or below are never stored, and the setting is only written when it changes.
    const QTreeWidgetItem *node = tree_->currentItem();
    if (node && node->isSelected()) {
        const int id = TCatalogueTree::NodeData(const_cast<QTreeWidgetItem *>(node))->Id;
        if (id > 0 && id != ReadIntSetting(settingKey_))
            WriteIntSetting(settingKey_, id);
    }
    TADlgFrm::done(result);
}
