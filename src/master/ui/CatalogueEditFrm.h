#pragma once

#include "screens/ui/ADlgFrm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class TCatalogueTree;

// The editor of a whole stored tree (goods catalogue, districts): the tree
// in edit mode, "新增", "删除", the selected node's path, name and remark,
// and dragging to a new parent. Nothing is written before "确定", which
// stores the tree when something changed. The last selected node is kept
// in an integer setting.
class TCatalogueEditFrm : public TADlgFrm {
    Q_OBJECT
public:
    // Takes Tree (loaded here at top level); NameCaption labels the name.
    TCatalogueEditFrm(TCatalogueTree *tree, int settingKey, const QString &nameCaption, int nameLength,
                      QWidget *parent = nullptr);

    TCatalogueTree *Tree() const { return tree_; }
    QLineEdit *PathEdit() const { return path_; }
    QLineEdit *NameEdit() const { return name_; }
    QLineEdit *NoteEdit() const { return note_; }
    QPushButton *AddButton() const { return add_; }
    QPushButton *DeleteButton() const { return delete_; }
    QWidget *EditPanel() const { return panel_; }
    bool Modified() const { return modified_; }

    // "新增": a new node below the selected one, its name ready for typing.
    void AddNode();
    // "删除": asks, then removes the selected node with its subtree.
    void DeleteNode();

    void done(int result) override;

protected:
    bool Accepting() override;

private:
    void showNode(QTreeWidgetItem *node);

    TCatalogueTree *tree_;
    int settingKey_;
    bool modified_ = false;
    QLineEdit *path_;
    QLineEdit *name_;
    QLineEdit *note_;
    QPushButton *add_;
    QPushButton *delete_;
    QWidget *panel_;
};

// The integer settings the tree screens remember their node in.
int ReadIntSetting(int key);
void WriteIntSetting(int key, int value);
