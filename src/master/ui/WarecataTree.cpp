/*
 * Builds the goods catalogue tree for browsing, and turns the selected or changed catalogue row
 * into a goods catalogue record for callers and for listeners of OnCataChange.
 */
#include "master/ui/WarecataTree.h"

TWarecataTree::TWarecataTree(QWidget *parent) : TCatalogueTree(catalogue::WareClassTable(), parent) {}

void TWarecataTree::LoadBrowse()
{
    clear();
    TCatalogueNode *root = AddFixedNode(nullptr, QStringLiteral("全部"), AllCode, RootIcon());
    TCatalogueNode *classed = AddFixedNode(root, QStringLiteral("已分类"), ClassedCode, FixedIcon());
    // The catalogue rows load under "已分类" before "未分类" is added. FinishBrowse runs only once all
    // three fixed nodes exist.
    LoadCatalogue(classed);
    AddFixedNode(root, QStringLiteral("未分类"), NulledCode, FixedIcon());
    FinishBrowse(root);
}

void TWarecataTree::SelectedCata(RWareCata &cata) const { cata = RowAs<RWareCata>(SelectedRow()); }

RWareCata TWarecataTree::SelectedCata() const
{
    RWareCata cata;
    SelectedCata(cata);
    return cata;
}

void TWarecataTree::NodeChanged(const RCatalogueRow &row)
{
    emit OnCataChange(RowAs<RWareCata>(row));
}
