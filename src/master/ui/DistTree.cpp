/*
 * Fills the district tree for browsing and turns its selection into district records.
 */
#include "master/ui/DistTree.h"

TDistTree::TDistTree(QWidget *parent) : TCatalogueTree(catalogue::DistrictTable(), parent) {}

void TDistTree::LoadBrowse()
{
    // Order matters: root first, stored districts under it, then "未分类" appended so it comes after
    // every district.
    clear();
    TCatalogueNode *root = AddFixedNode(nullptr, QStringLiteral("全部"), AllCode, RootIcon());
    LoadCatalogue(root);
    AddFixedNode(root, QStringLiteral("未分类"), NulledCode, FixedIcon());
    FinishBrowse(root);
}

// SelectedRow gives Id -1 when nothing is selected, and the converted district carries that over.
void TDistTree::SelectedDistrict(RDistrict &district) const { district = RowAs<RDistrict>(SelectedRow()); }

RDistrict TDistTree::SelectedDistrict() const
{
    RDistrict district;
    SelectedDistrict(district);
    return district;
}

void TDistTree::NodeChanged(const RCatalogueRow &row)
{
    emit OnDistrictChange(RowAs<RDistrict>(row));
}
