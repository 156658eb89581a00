#pragma once

#include "master/WareCataSet.h"
#include "master/ui/CatalogueTree.h"

// The goods catalogue tree. Browse mode: "全部" (sys-all) holding "已分类"
// (sys-classed, the whole catalogue) and "未分类" (sys-nulled). Edit mode:
// the catalogue rows only.
class TWarecataTree : public TCatalogueTree {
    Q_OBJECT
public:
    explicit TWarecataTree(QWidget *parent = nullptr);

    void LoadBrowse() override;
    // Copy of the selected node's record (Path = its path); Id -1 when
    // nothing is selected.
    void SelectedCata(RWareCata &cata) const;
    RWareCata SelectedCata() const;

signals:
    // After every change of the selected node; Path is the node's path
    // ("\全部\已分类\Tools\").
    void OnCataChange(const RWareCata &cata);

protected:
    void NodeChanged(const RCatalogueRow &row) override;
    QIcon RowIcon() const override { return CatalogueIcon(); }
};
