#pragma once

#include "master/CatalogueSet.h"

#include <QTreeWidget>

// A tree node that owns its record; freed with the node when the tree is
// cleared or the node is removed.
class TCatalogueNode : public QTreeWidgetItem {
public:
    explicit TCatalogueNode(const RCatalogueRow &data);
    RCatalogueRow Data;
};

// The tree of one stored catalogue-like table (goods catalogues, districts):
// a browse mode with fixed nodes above the stored rows and an edit mode with
// the stored rows only, where nodes are added, renamed, deleted and dragged
// to a new parent and the whole tree is stored at once.
class TCatalogueTree : public QTreeWidget {
    Q_OBJECT
public:
    // The codes of the fixed nodes of the browse mode.
    static const QString AllCode;     // "sys-all"
    static const QString ClassedCode; // "sys-classed"
    static const QString NulledCode;  // "sys-nulled"

    TCatalogueTree(const TCatalogueTable &table, QWidget *parent = nullptr);

    const TCatalogueTable &Table() const { return table_; }
    bool EditMode() const { return editMode_; }

    // Clears and builds the browse tree (see the subclasses); the root is
    // selected.
    virtual void LoadBrowse() = 0;
    // Adds every stored row under Parent; nullptr = top level, which also
    // switches to edit mode. A row's parent is the first node loaded here
    // whose SlfId is the row's PrtId, else Parent.
    void LoadCatalogue(QTreeWidgetItem *parent = nullptr);
    // Reloads in the current mode and selects the code selected before.
    void RefreshTree();

    // The first node in tree order with that code / Id becomes current.
    bool SelectByCode(const QString &code);
    bool SelectById(int id);

    // The node's record (nullptr for a foreign item).
    static RCatalogueRow *NodeData(QTreeWidgetItem *item);
    // Copy of the selected node's record, Path as read (the node's name),
    // so that a choice shows as the same record reopened later; Id -1 when
    // nothing is selected.
    RCatalogueRow SelectedRow() const;
    // "\A\B\C": the captions from the root down, each after a backslash.
    static QString CataPathOf(const QTreeWidgetItem *node);
    // The record path of a node: "\A\B\C\".
    static QString RecordPathOf(const QTreeWidgetItem *node);

    // A new unsaved node (Id 0) as last child of the selected node, or at
    // top level when none is selected.
    QTreeWidgetItem *AddCatalogue();
    // Changes a node's name in its caption and record.
    void RenameNode(QTreeWidgetItem *node, const QString &name);
    // Removes a node with its subtree.
    void DeleteNode(QTreeWidgetItem *node);

    // Whether Node may become a child of Target (nullptr = top level): never
    // onto itself, its current parent or one of its descendants.
    bool CanMoveTo(QTreeWidgetItem *node, QTreeWidgetItem *target) const;
    // Makes Node (with its subtree) the last child of Target; false when
    // CanMoveTo refuses.
    bool MoveNode(QTreeWidgetItem *node, QTreeWidgetItem *target);

    // Numbers the stored nodes in tree order and stores them; a blank name
    // selects its node, shows the warning and stores nothing. On success
    // the nodes carry their stored Ids. Failures of the store propagate.
    bool SaveTree();

    // Whether the user may drag nodes to a new parent in edit mode: only
    // the editors, which store the tree; pickers never.
    void SetDragMoves(bool on);
    bool DragMoves() const { return dragMoves_; }

    QSize sizeHint() const override;

signals:
    // A node was dragged to a new place.
    void NodeMoved(QTreeWidgetItem *node);

protected:
    // Called after every change of the current node.
    virtual void NodeChanged(const RCatalogueRow &row) = 0;
    // The picture of a stored row's node.
    virtual QIcon RowIcon() const = 0;
    // Adds a fixed node of the browse mode.
    TCatalogueNode *AddFixedNode(QTreeWidgetItem *parent, const QString &caption, const QString &code, const QIcon &icon);
    void FinishBrowse(TCatalogueNode *root);

    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // Node pictures, painted here.
    static QIcon RootIcon();
    static QIcon FixedIcon();
    static QIcon CatalogueIcon();
    static QIcon DistrictIcon();

private:
    QList<QTreeWidgetItem *> preOrder() const;
    void onCurrentChanged(QTreeWidgetItem *current);
    void onCollapsed(QTreeWidgetItem *item);
    void setEditMode(bool on);

    const TCatalogueTable &table_;
    bool editMode_ = false;
    bool dragMoves_ = false;
};
