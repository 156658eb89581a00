#pragma once

#include "master/DistrictSet.h"
#include "master/ui/CatalogueTree.h"

// The district tree. Browse mode: "全部" (sys-all) holding every district
// and, last, "未分类" (sys-nulled). Rows without a name are shown too.
class TDistTree : public TCatalogueTree {
    Q_OBJECT
public:
    explicit TDistTree(QWidget *parent = nullptr);

    void LoadBrowse() override;
    // Copy of the selected node's record (Path = its path); Id -1 when
    // nothing is selected.
    void SelectedDistrict(RDistrict &district) const;
    RDistrict SelectedDistrict() const;

signals:
    void OnDistrictChange(const RDistrict &district);

protected:
    void NodeChanged(const RCatalogueRow &row) override;
    QIcon RowIcon() const override { return DistrictIcon(); }
};
