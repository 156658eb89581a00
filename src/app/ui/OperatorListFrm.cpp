/*
 * Shows the operators loaded by TOperator::LoadAll and runs add, edit and delete through the
 * operator editor and TOperator's save and delete calls. operators_ and the list rows are kept
 * parallel: each database change that succeeds is mirrored at the same row in both, so
 * OperatorAt(row) keeps matching the row shown. Properties and delete are enabled only while the
 * current row is also selected.
 */
#include "app/ui/OperatorListFrm.h"

#include "app/ui/OperatorEditorFrm.h"
#include "data/MessageSink.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

TOperatorListFrm::TOperatorListFrm(QWidget *parent)
    : TaFrm(parent), items_(::RightsList()), operators_(TOperator::LoadAll()), list_(new QListWidget(this)),
      add_(new QPushButton(QStringLiteral("添加"), this)), properties_(new QPushButton(QStringLiteral("属性"), this)),
      delete_(new QPushButton(QStringLiteral("删除"), this)), close_(new QPushButton(QStringLiteral("关闭"), this))
{
    setObjectName(QStringLiteral("OperatorListFrm"));
    setWindowTitle(QStringLiteral("操作员及权限"));

    auto *layout = new QHBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("用户列表"), this);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(list_);
    layout->addWidget(group, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {add_, properties_, delete_}) {
        // With auto-default off, Enter in the dialog does not press whichever of these buttons has
        // focus.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    close_->setAutoDefault(false);
    buttons->addWidget(close_);
    layout->addLayout(buttons);

    for (const ROperator &op : operators_)
        list_->addItem(op.LoginId);

    // Both signals are needed: the current row can change while the selection stays the same, and
    // the selection can be cleared while the current row stays.
    connect(list_, &QListWidget::currentRowChanged, this, &TOperatorListFrm::updateButtons);
    connect(list_, &QListWidget::itemSelectionChanged, this, &TOperatorListFrm::updateButtons);
    connect(list_, &QListWidget::itemDoubleClicked, this, &TOperatorListFrm::EditOperator);
    connect(add_, &QPushButton::clicked, this, &TOperatorListFrm::AddOperator);
    connect(properties_, &QPushButton::clicked, this, &TOperatorListFrm::EditOperator);
    connect(delete_, &QPushButton::clicked, this, &TOperatorListFrm::DeleteOperator);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // At first nothing is current, so properties and delete start disabled.
    updateButtons();
}

void TOperatorListFrm::updateButtons()
{
    const bool selected = list_->currentItem() && list_->currentItem()->isSelected();
    properties_->setEnabled(selected);
    delete_->setEnabled(selected);
}

void TOperatorListFrm::AddOperator()
{
    ROperator op;
    // Nothing is added unless SaveOperator(…, true) returned true, since only then does the editor
    // accept.
    if (!TOperatorEditorFrm::Execute(
            op, true, items_, [](const ROperator &edited) { return TOperator::SaveOperator(edited, true); }, this))
        return;
    // The list never holds a password, stored or typed.
    op.Password.clear();
    op.PasswordChanged = false;
    operators_ << op;
    list_->addItem(op.LoginId);
    list_->setCurrentRow(list_->count() - 1);
}

void TOperatorListFrm::EditOperator()
{
    const int row = list_->currentRow();
    // A row of zero or more guarantees a current item; a current row that is not selected is
    // ignored, just as updateButtons disables the buttons for it.
    if (row < 0 || !list_->currentItem()->isSelected())
        return;
    // The editor works on a copy; operators_ changes only after the save succeeded.
    ROperator op = operators_[row];
    if (!TOperatorEditorFrm::Execute(
            op, false, items_, [](const ROperator &edited) { return TOperator::SaveOperator(edited, false); }, this))
        return;
    op.Password.clear();
    op.PasswordChanged = false;
    operators_[row] = op;
    list_->item(row)->setText(op.LoginId);
}

void TOperatorListFrm::DeleteOperator()
{
    const int row = list_->currentRow();
    if (row < 0 || !list_->currentItem()->isSelected())
        return;
    const QString loginId = operators_[row].LoginId;
    // The confirmation comes first, so a refusal never reaches the database, and a failed delete
    // leaves both the list and operators_ unchanged.
    if (!ConfirmDelete(loginId) || !TOperator::DeleteOperator(loginId))
        return;
    operators_.removeAt(row);
    // takeItem only unlinks the item from the list; the temporary unique_ptr deletes it at the end
    // of the statement.
    std::unique_ptr<QListWidgetItem>(list_->takeItem(row));
    updateButtons();
}
