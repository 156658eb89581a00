/*
 * Shows a stored tree in two modes. Edit mode lists every stored row and can allow drag moves.
 * Browse mode mixes fixed nodes (Id -1) with the rows and keeps its top two levels open. Each node
 * is a TCatalogueNode holding its row; NodeData gives that row back, or null for any other item.
 * LoadCatalogue builds the hierarchy by matching each row's PrtId to an earlier row's SlfId.
 * SaveTree turns the current shape back into rows with pre-order parent indexes for
 * NumberCatalogue and SaveCatalogueRows. The icons are painted at run time into 16×16 pixmaps.
 */
#include "master/ui/CatalogueTree.h"

#include "data/MessageSink.h"

#include <QDropEvent>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

// Codes of fixed nodes; SelectByCode matches them like stored codes.
const QString TCatalogueTree::AllCode = QStringLiteral("sys-all");
const QString TCatalogueTree::ClassedCode = QStringLiteral("sys-classed");
const QString TCatalogueTree::NulledCode = QStringLiteral("sys-nulled");

TCatalogueNode::TCatalogueNode(const RCatalogueRow &data) : Data(data) { setText(0, data.Name); }

TCatalogueTree::TCatalogueTree(const TCatalogueTable &table, QWidget *parent) : QTreeWidget(parent), table_(table)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Names change only through RenameNode, never by in-place editing.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection stays visible while another control has the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    setDefaultDropAction(Qt::MoveAction);
    // Starts in browse mode through setEditMode, so the drag flags are set from the start.
    setEditMode(false);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) { onCurrentChanged(current); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) { onCollapsed(item); });
}

QSize TCatalogueTree::sizeHint() const { return {180, QTreeWidget::sizeHint().height()}; }

void TCatalogueTree::setEditMode(bool on)
{
    editMode_ = on;
    setRootIsDecorated(on);
    // Dragging needs both edit mode and SetDragMoves. For example, edit mode with dragMoves_ false
    // shows branches but accepts no drops.
    const bool drag = on && dragMoves_;
    setDragEnabled(drag);
    setAcceptDrops(drag);
    viewport()->setAcceptDrops(drag);
    setDropIndicatorShown(drag);
    setDragDropMode(drag ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

void TCatalogueTree::SetDragMoves(bool on)
{
    dragMoves_ = on;
    // Reapplies the current mode so the drag flags follow the new setting.
    setEditMode(editMode_);
}

TCatalogueNode *TCatalogueTree::AddFixedNode(QTreeWidgetItem *parent, const QString &caption, const QString &code,
                                             const QIcon &icon)
{
    RCatalogueRow row;
    // Id -1 marks a fixed node, which SaveTree skips and FinishBrowse expands.
    row.Id = -1;
    row.Code = code;
    row.Name = caption;
    row.Path = caption;
    auto *node = new TCatalogueNode(row);
    node->setIcon(0, icon);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

void TCatalogueTree::FinishBrowse(TCatalogueNode *root)
{
    setEditMode(false);
    expandItem(root);
    for (int i = 0; i < root->childCount(); ++i)
        if (NodeData(root->child(i))->Id == -1)
            expandItem(root->child(i));
    setCurrentItem(root);
}

void TCatalogueTree::LoadCatalogue(QTreeWidgetItem *parent)
{
    if (!parent) {
        clear();
        setEditMode(true);
    }
    TCatalogueSet set(table_);
    set.Open();
    TMemDataSet *ds = set.DataSet();
    QHash<int, QTreeWidgetItem *> bySlfId;
    const QIcon icon = RowIcon();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        RCatalogueRow row;
        set.ReadRow(row);
        // Rows with a blank name are dropped only when the table asks for it.
        if (table_.SkipBlankNames && row.Name.isEmpty())
            continue;
        auto *node = new TCatalogueNode(row);
        node->setIcon(0, icon);
        // A row whose parent has not been seen yet goes under the given parent, or at top level.
        // For example, a row with PrtId 2 nests under the row with SlfId 2 only if that row came
        // earlier in the data set.
        QTreeWidgetItem *owner = bySlfId.value(row.PrtId, parent);
        if (owner)
            owner->addChild(node);
        else
            addTopLevelItem(node);
        // The first row with a given SlfId stays the parent for later rows that name it.
        if (!bySlfId.contains(row.SlfId))
            bySlfId.insert(row.SlfId, node);
    }
}

void TCatalogueTree::RefreshTree()
{
    // The code is taken before reloading, because reloading deletes every node.
    const QString code = SelectedRow().Code;
    if (editMode_)
        LoadCatalogue(nullptr);
    else
        LoadBrowse();
    if (!code.isEmpty())
        SelectByCode(code);
}

QList<QTreeWidgetItem *> TCatalogueTree::preOrder() const
{
    QList<QTreeWidgetItem *> nodes;
    // The iterator walks all items in pre-order, collapsed ones included, so the first match in
    // that order wins.
    for (QTreeWidgetItemIterator it(const_cast<TCatalogueTree *>(this)); *it; ++it)
        nodes << *it;
    return nodes;
}

bool TCatalogueTree::SelectByCode(const QString &code)
{
    for (QTreeWidgetItem *node : preOrder()) {
        if (NodeData(node)->Code == code) {
            setCurrentItem(node);
            return true;
        }
    }
    return false;
}

bool TCatalogueTree::SelectById(int id)
{
    for (QTreeWidgetItem *node : preOrder()) {
        if (NodeData(node)->Id == id) {
            setCurrentItem(node);
            return true;
        }
    }
    return false;
}

RCatalogueRow *TCatalogueTree::NodeData(QTreeWidgetItem *item)
{
    auto *node = dynamic_cast<TCatalogueNode *>(item);
    return node ? &node->Data : nullptr;
}

RCatalogueRow TCatalogueTree::SelectedRow() const
{
    QTreeWidgetItem *item = currentItem();
    if (!item || !item->isSelected()) {
        RCatalogueRow none;
        none.Id = -1;
        return none;
    }
    // A copy, so the caller cannot change the node's row.
    return *NodeData(item);
}

QString TCatalogueTree::CataPathOf(const QTreeWidgetItem *node)
{
    if (!node)
        return QString();
    QString path = node->text(0);
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        path = QStringLiteral("%1\\%2").arg(p->text(0), path);
    return QLatin1Char('\\') + path;
}

QString TCatalogueTree::RecordPathOf(const QTreeWidgetItem *node)
{
    return node ? CataPathOf(node) + QLatin1Char('\\') : QString();
}

QTreeWidgetItem *TCatalogueTree::AddCatalogue()
{
    RCatalogueRow row;
    row.Name = table_.NewNodeCaption;
    row.Path = row.Name;
    auto *node = new TCatalogueNode(row);
    node->setIcon(0, RowIcon());
    QTreeWidgetItem *parent = currentItem() && currentItem()->isSelected() ? currentItem() : nullptr;
    if (parent) {
        parent->addChild(node);
        expandItem(parent);
    } else {
        addTopLevelItem(node);
    }
    return node;
}

void TCatalogueTree::RenameNode(QTreeWidgetItem *node, const QString &name)
{
    if (RCatalogueRow *data = NodeData(node)) {
        data->Name = name;
        // Path holds only the bare name; full paths come from CataPathOf.
        data->Path = name;
        node->setText(0, name);
    }
}

void TCatalogueTree::DeleteNode(QTreeWidgetItem *node)
{
    delete node; // takes the subtree with it
}

bool TCatalogueTree::CanMoveTo(QTreeWidgetItem *node, QTreeWidgetItem *target) const
{
    // A null target means top level. Moving onto itself or onto its current parent is refused,
    // including a top-level node dropped on empty space.
    if (!node || node == target || node->parent() == target)
        return false;
    // Walking up from the target refuses a move into the node's own subtree, which would make a
    // cycle.
    for (QTreeWidgetItem *p = target; p; p = p->parent())
        if (p == node)
            return false;
    return true;
}

bool TCatalogueTree::MoveNode(QTreeWidgetItem *node, QTreeWidgetItem *target)
{
    if (!CanMoveTo(node, target))
        return false;
    // The expanded state is kept across the removal and reinsertion.
    const bool expanded = node->isExpanded();
    if (QTreeWidgetItem *parent = node->parent())
        parent->removeChild(node);
    else
        takeTopLevelItem(indexOfTopLevelItem(node));
    if (target) {
        target->addChild(node);
        expandItem(target);
    } else {
        addTopLevelItem(node);
    }
    node->setExpanded(expanded);
    setCurrentItem(node);
    // The editor dialog listens to this signal to mark the tree as modified.
    emit NodeMoved(node);
    return true;
}

bool TCatalogueTree::SaveTree()
{
    QList<RCatalogueRow *> rows;
    QList<QTreeWidgetItem *> nodes;
    QList<int> parents;
    QHash<QTreeWidgetItem *, int> indexOf;
    // Pre-order puts each parent before its children, so indexOf already holds the parent's index.
    // For example, Food then Fruit gives parents [-1, 0]. A node under a skipped fixed node gets
    // -1 and is saved at top level.
    for (QTreeWidgetItem *node : preOrder()) {
        RCatalogueRow *data = NodeData(node);
        if (!data || data->Id == -1)
            continue; // the fixed nodes of the browse mode are not stored
        indexOf.insert(node, int(rows.size()));
        parents << indexOf.value(node->parent(), -1);
        rows << data;
        nodes << node;
    }
    NumberCatalogue(rows, parents);
    // A non-negative index from FirstBlankName makes that node current before SaveCatalogueRows
    // runs.
    const int blank = FirstBlankName(rows);
    if (blank >= 0)
        setCurrentItem(nodes[blank]);
    return SaveCatalogueRows(table_, rows);
}

void TCatalogueTree::onCurrentChanged(QTreeWidgetItem *current)
{
    if (!current || !NodeData(current))
        return;
    RCatalogueRow row = *NodeData(current);
    // The emitted copy carries the full record path; the node keeps the bare name in Path.
    row.Path = RecordPathOf(current);
    NodeChanged(row);
}

void TCatalogueTree::onCollapsed(QTreeWidgetItem *item)
{
    if (editMode_)
        return;
    // The root and the fixed nodes below it stay open in browse mode.
    int level = 0;
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        ++level;
    // Level 0 is a top-level node and level 1 its children.
    if (level <= 1)
        expandItem(item);
}

void TCatalogueTree::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeWidget::dragMoveEvent(event);
    // The base call runs first to place the drop indicator, then acceptance is decided here. The
    // dragged node is taken to be the current item, and only drags from this tree to a valid
    // target are accepted.
    if (!dragMoves_ || event->source() != this || !CanMoveTo(currentItem(), itemAt(event->position().toPoint())))
        event->ignore();
    else
        event->acceptProposedAction();
}

void TCatalogueTree::dropEvent(QDropEvent *event)
{
    if (!dragMoves_ || event->source() != this) {
        event->ignore();
        return;
    }
    // Dropping on empty space gives a null target, which moves the node to top level.
    MoveNode(currentItem(), itemAt(event->position().toPoint()));
    // The move is done here; a copy action keeps the view from removing the
    // dragged rows afterwards.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

namespace {

QPixmap paintFolder(const QColor &color, bool open)
{
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color.darker(160));
    p.setBrush(color.lighter(120));
    p.drawRoundedRect(QRectF(1.5, 3.5, 6, 3), 1, 1); // tab
    p.setBrush(color);
    // The open folder draws a slanted front face over the back.
    if (open) {
        QPainterPath path;
        path.moveTo(1.5, 13.5);
        path.lineTo(4.5, 6.5);
        path.lineTo(14.5, 6.5);
        path.lineTo(11.5, 13.5);
        path.closeSubpath();
        p.drawRect(QRectF(1.5, 5.5, 11, 8));
        p.setBrush(color.lighter(130));
        p.drawPath(path);
    } else {
        p.drawRoundedRect(QRectF(1.5, 5.5, 13, 8), 1, 1);
    }
    return pix;
}

} // namespace

QIcon TCatalogueTree::RootIcon()
{
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // three stacked boxes: everything
    const QColor colors[] = {QColor(70, 130, 200), QColor(90, 160, 90), QColor(210, 150, 50)};
    for (int i = 0; i < 3; ++i) {
        p.setPen(colors[i].darker(150));
        p.setBrush(colors[i]);
        // Each box sits 1 pixel right and 4 pixels below the one before.
        p.drawRoundedRect(QRectF(2.5 + i, 2.5 + 4 * i, 10, 4), 1, 1);
    }
    return QIcon(pix);
}

QIcon TCatalogueTree::FixedIcon()
{
    QIcon icon(paintFolder(QColor(230, 190, 70), false));
    // The open folder is shown when the node is selected.
    icon.addPixmap(paintFolder(QColor(230, 190, 70), true), QIcon::Selected);
    return icon;
}

QIcon TCatalogueTree::CatalogueIcon()
{
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // a price tag
    QPainterPath tag;
    tag.moveTo(2.5, 8);
    tag.lineTo(7, 3.5);
    tag.lineTo(13.5, 3.5);
    tag.lineTo(13.5, 12.5);
    tag.lineTo(7, 12.5);
    tag.closeSubpath();
    p.setPen(QColor(40, 100, 60));
    p.setBrush(QColor(110, 190, 120));
    p.drawPath(tag);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(6.5, 8), 1.3, 1.3);
    return QIcon(pix);
}

QIcon TCatalogueTree::DistrictIcon()
{
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // a map pin
    QPainterPath pin;
    pin.moveTo(8, 15);
    pin.cubicTo(3, 9, 3, 7, 3, 6);
    pin.arcTo(QRectF(3, 1, 10, 10), 180, -180);
    pin.cubicTo(13, 7, 13, 9, 8, 15);
    p.setPen(QColor(150, 40, 40));
    p.setBrush(QColor(220, 70, 60));
    p.drawPath(pin);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 6), 2, 2);
    return QIcon(pix);
}
