#pragma once

#include "master/CatalogueSet.h"
#include "screens/ui/ADlgFrm.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QTreeWidgetItem;
class TCatalogueTree;

// A modal chooser of one node of a stored tree: the tree in browse or edit
// mode with a code preselected, "设置" opening the tree's editor (then the
// tree is read again), and "确定" or a double click on a node without
// children handing the selected node to a callback; the dialog closes when
// the callback accepts it.
class TCataloguePickFrm : public TADlgFrm {
    Q_OBJECT
public:
    using TChoose = std::function<bool(const RCatalogueRow &row)>;
    using TEditor = std::function<bool(QWidget *owner)>;

    TCataloguePickFrm(TCatalogueTree *tree, bool browse, const QString &code, TChoose onChoose, TEditor editor,
                      QWidget *parent = nullptr);

    TCatalogueTree *Tree() const { return tree_; }
    QPushButton *SetupButton() const { return setup_; }

    // "设置": the editor, then the tree read again.
    void Setup();

protected:
    bool Accepting() override;

private:
    TCatalogueTree *tree_;
    TChoose onChoose_;
    TEditor editor_;
    QPushButton *setup_;
};

// The chooser callback of a tree whose nodes are records of type Rec (an
// RCatalogueRow with its own name): the node's row as Rec for OnChoose;
// without OnChoose every node is accepted.
template <class Rec>
TCataloguePickFrm::TChoose ChooseAs(std::function<bool(const Rec &rec)> onChoose)
{
    return [onChoose = std::move(onChoose)](const RCatalogueRow &row) {
        return !onChoose || onChoose(RowAs<Rec>(row));
    };
}

// Runs a picker made by MakePicker (given the callback that takes the
// choice) modally; the chosen record, or nothing when it was cancelled.
template <class Rec, class MakePicker>
std::optional<Rec> ChooseInPicker(MakePicker makePicker)
{
    std::optional<Rec> chosen;
    auto picker = makePicker([&chosen](const Rec &rec) {
        chosen = rec;
        return true;
    });
    if (picker->exec() != QDialog::Accepted)
        return std::nullopt;
    return chosen;
}
