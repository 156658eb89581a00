/*
 * Builds the picker around a tree loaded in browse mode or as the full catalogue, preselecting a
 * code when one is given. Accepting hands the selected row to the choose callback. The dialog
 * closes only when that callback agrees. "设置" runs the editor callback and then reloads the tree.
 */
#include "master/ui/CataloguePickFrm.h"

#include "master/ui/CatalogueTree.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TCataloguePickFrm::TCataloguePickFrm(TCatalogueTree *tree, bool browse, const QString &code, TChoose onChoose,
                                     TEditor editor, QWidget *parent)
    : TADlgFrm(parent), tree_(tree), onChoose_(std::move(onChoose)), editor_(std::move(editor)),
      setup_(new QPushButton(QStringLiteral("设置"), this))
{
    tree_->setParent(this);
    auto *top = new QHBoxLayout;
    top->addWidget(setup_);
    top->addStretch();
    Body()->addLayout(top);
    Body()->addWidget(tree_, 1);

    if (browse) {
        tree_->LoadBrowse();
    } else {
        tree_->LoadCatalogue(nullptr);
        tree_->expandAll();
    }
    if (!code.isEmpty())
        tree_->SelectByCode(code);

    connect(setup_, &QPushButton::clicked, this, &TCataloguePickFrm::Setup);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Double clicks on nodes with children do not accept.
        if (item && item->childCount() == 0 && Accepting())
            accept();
    });
}

void TCataloguePickFrm::Setup()
{
    if (editor_)
        editor_(this);
    tree_->RefreshTree();
}

bool TCataloguePickFrm::Accepting()
{
    const RCatalogueRow row = tree_->SelectedRow();
    // Nothing selected gives Id -1 and an empty code. Fixed browse nodes also have Id -1 but carry
    // a code, so they reach the callback.
    if (row.Id == -1 && row.Code.isEmpty())
        return false; // nothing selected
    return !onChoose_ || onChoose_(row);
}
