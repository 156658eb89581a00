#pragma once

class IViewList;
class TzqDBGrid;

// The grid of a list screen: read-only, whole rows selected, "添加",
// "修改", "删除" and a separator at the top of its menu, double-click runs
// "修改". The list outlives the grid.
void BindListGrid(TzqDBGrid &grid, IViewList &list);
