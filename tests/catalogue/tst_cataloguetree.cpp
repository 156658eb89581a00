/*
 * Tests the tree widgets for the ware catalogue and the districts. Rows are written straight into
 * the tables with Ids from 11 and codes of the form "c<Id>", so a later read can tell untouched
 * rows from rows renumbered by a save. LoadBrowse wraps the stored tree in fixed nodes with "sys-"
 * codes and Id -1; LoadCatalogue shows only stored nodes for editing, where nodes can be added,
 * renamed and moved before SaveTree writes the shape back. The helpers find nodes by caption, list
 * a node's children and read stored names with codes in SlfId order.
 */
#include "app/ui/Application.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "master/ui/DistTree.h"
#include "master/ui/WarecataTree.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

namespace {

// Stores rows straight into a tree table: name, SlfId, PrtId.
void insertRows(const QString &table, const QList<std::tuple<QString, int, int>> &rows)
{
    // The Id is increased before each insert, so the example rows get Tools=11, Hand=12, Drill=13
    // and Paint=14.
    int id = 10;
    for (const auto &[name, slf, prt] : rows) {
        ++id;
        // Codes like "c11" are not dotted codes; a save that renumbers replaces them, so
        // storedCodes shows whether a save wrote anything.
        Database->ExecSql(QStringLiteral("insert into %1(Id, Code, Name, SlfId, PrtId)values(:Id, :Code, :Name, :SlfId, :PrtId)")
                              .arg(table),
                          {DBParam("Id", id), DBParam("Code", QStringLiteral("c%1").arg(id)), DBParam("Name", name),
                           DBParam("SlfId", slf), DBParam("PrtId", prt)});
    }
}

// The example tree: Tools holding Hand holding Drill, then Paint.
void insertExample(const QString &table)
{
    // Each tuple is name, SlfId and PrtId, with PrtId 0 meaning top level.
    insertRows(table, {{"Tools", 1, 0}, {"Hand", 2, 1}, {"Drill", 3, 2}, {"Paint", 4, 0}});
}

QTreeWidgetItem *findNode(QTreeWidget &tree, const QString &caption)
{
    // The match is exact and recursive and returns the first hit, so captions must be unique in
    // the tree; it returns null when nothing matches.
    const auto found = tree.findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList childCaptions(const QTreeWidgetItem *node)
{
    QStringList captions;
    for (int i = 0; i < node->childCount(); ++i)
        captions << node->child(i)->text(0);
    return captions;
}

QStringList storedCodes(const QString &table)
{
    // Produces "Name=Code" strings in SlfId order, e.g. "Drill=1.2.3.".
    SharedRecordSet->OpenSql(QStringLiteral("select Name, Code from %1 order by SlfId").arg(table));
    QStringList result;
    TMemDataSet *ds = SharedRecordSet->DataSet();
    for (ds->First(); !ds->Eof(); ds->Next())
        result << ds->CurrentValue(0).toString() + QLatin1Char('=') + ds->CurrentValue(1).toString();
    return result;
}

} // namespace

class TestCatalogueTree : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    void cleanup() { db.reset(); }

    void wareBrowseTree()
    {
        insertExample(QStringLiteral("wareclass"));
        TWarecataTree tree;
        QList<RWareCata> changes;
        // Every OnCataChange emission is recorded, so the checks can look at the last record sent.
        connect(&tree, &TWarecataTree::OnCataChange, &tree, [&](const RWareCata &c) { changes << c; });
        tree.LoadBrowse();
        QVERIFY(!tree.EditMode());
        QCOMPARE(tree.topLevelItemCount(), 1);
        QTreeWidgetItem *root = tree.topLevelItem(0);
        // In browse mode there is a single fixed root with two fixed branches, and the stored
        // top-level nodes sit under the first branch.
        QCOMPARE(root->text(0), QStringLiteral("全部"));
        QCOMPARE(childCaptions(root), (QStringList{"已分类", "未分类"}));
        QCOMPARE(childCaptions(root->child(0)), (QStringList{"Tools", "Paint"}));
        QCOMPARE(childCaptions(findNode(tree, "Tools")), QStringList{"Hand"});
        // Browse mode opens the fixed root and its first branch.
        QVERIFY(root->isExpanded());
        QVERIFY(root->child(0)->isExpanded());

        RWareCata cata = tree.SelectedCata();
        // After LoadBrowse the root is current, and a fixed node reports Id -1 with a "sys-" code.
        QCOMPARE(cata.Id, -1);
        QCOMPARE(cata.Code, QStringLiteral("sys-all"));
        QVERIFY(tree.SelectByCode(QStringLiteral("sys-classed")));
        QCOMPARE(tree.SelectedCata().Name, QStringLiteral("已分类"));
        QVERIFY(tree.SelectByCode(QStringLiteral("sys-nulled")));
        QCOMPARE(tree.SelectedCata().Id, -1);

        // Id 13 is Drill, the third inserted row.
        QVERIFY(tree.SelectById(13));
        cata = tree.SelectedCata();
        QCOMPARE(cata.Name, QStringLiteral("Drill"));
        QCOMPARE(cata.Code, QStringLiteral("c13"));
        // The chosen record is the node's own (Path as read: the name); the
        // change event carries the node's path.
        QCOMPARE(cata.Path, QStringLiteral("Drill"));
        QCOMPARE(changes.last().Id, 13);
        // The event's path runs from the root with backslashes and ends with one; CataPathOf gives
        // the same path without the trailing backslash.
        QCOMPARE(changes.last().Path, QStringLiteral("\\全部\\已分类\\Tools\\Hand\\Drill\\"));
        QCOMPARE(TCatalogueTree::CataPathOf(tree.currentItem()), QStringLiteral("\\全部\\已分类\\Tools\\Hand\\Drill"));
        QVERIFY(!tree.SelectById(99));
        QVERIFY(!tree.SelectByCode(QStringLiteral("nothing")));
        // Searches that find nothing return false and leave the current item where it was.
        QCOMPARE(tree.SelectedCata().Id, 13); // a failed search keeps the selection

        // The widget must be shown and exposed before the click; Paint is visible because its
        // branch was expanded on load.
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QTest::mouseClick(tree.viewport(), Qt::RightButton, Qt::NoModifier,
                          tree.visualItemRect(findNode(tree, "Paint")).center());
        QCOMPARE(tree.SelectedCata().Name, QStringLiteral("Paint")); // right-click selects
        QCOMPARE(changes.last().Name, QStringLiteral("Paint"));
    }

    void districtBrowseTree()
    {
        insertExample(QStringLiteral("districts"));
        TDistTree tree;
        tree.LoadBrowse();
        QCOMPARE(tree.topLevelItemCount(), 1);
        QTreeWidgetItem *root = tree.topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("全部"));
        // District browse puts the stored top-level nodes straight under the root, followed by the
        // unclassified fixed node, and has no classed branch, so selecting "sys-classed" fails.
        QCOMPARE(childCaptions(root), (QStringList{"Tools", "Paint", "未分类"}));
        QVERIFY(tree.SelectByCode(QStringLiteral("sys-nulled")));
        QVERIFY(!tree.SelectByCode(QStringLiteral("sys-classed")));
        // Id 14 is Paint.
        QVERIFY(tree.SelectById(14));
        QCOMPARE(tree.SelectedDistrict().Path, QStringLiteral("Paint"));
    }

    void nothingSelected()
    {
        insertExample(QStringLiteral("wareclass"));
        TWarecataTree tree;
        // In edit mode with no current item, the selected record has Id -1.
        tree.LoadCatalogue();
        QCOMPARE(tree.SelectedCata().Id, -1);
        tree.LoadBrowse();
        QCOMPARE(tree.SelectedCata().Id, -1); // the root
        tree.clearSelection();
        QCOMPARE(tree.SelectedCata().Id, -1);
        // With nothing selected the code is empty, unlike the root's "sys-all".
        QCOMPARE(tree.SelectedCata().Code, QString());
        tree.clear();
        QCOMPARE(tree.SelectedCata().Id, -1);
    }

    // Rows without a name are left out of the catalogue but shown among the
    // districts.
    void namelessRows_data()
    {
        QTest::addColumn<bool>("districts");
        QTest::addColumn<QStringList>("topLevel");
        QTest::newRow("catalogue") << false << QStringList{"Tools", "Paint"};
        QTest::newRow("districts") << true << QStringList{"Tools", "", "Paint"};
    }
    void namelessRows()
    {
        QFETCH(bool, districts);
        QFETCH(QStringList, topLevel);
        const QString table = districts ? QStringLiteral("districts") : QStringLiteral("wareclass");
        // The middle row's empty name is what the two tree kinds treat differently.
        insertRows(table, {{"Tools", 1, 0}, {"", 2, 0}, {"Paint", 3, 0}});
        std::unique_ptr<TCatalogueTree> tree;
        if (districts)
            tree = std::make_unique<TDistTree>();
        else
            tree = std::make_unique<TWarecataTree>();
        tree->LoadCatalogue();
        QVERIFY(tree->EditMode());
        QStringList captions;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            captions << tree->topLevelItem(i)->text(0);
        QCOMPARE(captions, topLevel);
        if (!districts) {
            // Saving the catalogue renumbers only the named nodes, so Paint becomes 2. and the
            // nameless row is no longer stored.
            QVERIFY(tree->SaveTree());
            QCOMPARE(storedCodes(table), (QStringList{"Tools=1.", "Paint=2."}));
        }
    }

    // The example built in the editor's way, stored, then Paint dragged
    // under Hand; Hand then moves with Drill under Paint.
    void buildMoveAndStore()
    {
        TWarecataTree tree;
        tree.LoadCatalogue();
        // With no current item AddCatalogue adds a top-level node with a default caption and Id 0;
        // with a current item it adds a child, so setCurrentItem chooses the parent for the next
        // add.
        QTreeWidgetItem *tools = tree.AddCatalogue();
        QCOMPARE(tools->text(0), QStringLiteral("新的分类"));
        QCOMPARE(TCatalogueTree::NodeData(tools)->Id, 0);
        tree.RenameNode(tools, QStringLiteral("Tools"));
        tree.setCurrentItem(tools);
        QTreeWidgetItem *hand = tree.AddCatalogue();
        tree.RenameNode(hand, QStringLiteral("Hand"));
        tree.setCurrentItem(hand);
        QTreeWidgetItem *drill = tree.AddCatalogue();
        tree.RenameNode(drill, QStringLiteral("Drill"));
        // With the selection cleared, the next add goes to top level.
        tree.clearSelection();
        QTreeWidgetItem *paint = tree.AddCatalogue();
        tree.RenameNode(paint, QStringLiteral("Paint"));
        QCOMPARE(tree.topLevelItemCount(), 2);

        QVERIFY(tree.SaveTree());
        QCOMPARE(storedCodes("wareclass"), (QStringList{"Tools=1.", "Hand=1.2.", "Drill=1.2.3.", "Paint=4."}));
        // SaveTree writes the new Ids back into each node's data, and a later save keeps them.
        QVERIFY(TCatalogueTree::NodeData(paint)->Id > 0);
        const int paintId = TCatalogueTree::NodeData(paint)->Id;

        QSignalSpy moved(&tree, &TCatalogueTree::NodeMoved);
        QVERIFY(tree.MoveNode(paint, hand));
        QCOMPARE(moved.count(), 1);
        QVERIFY(tree.SaveTree());
        QCOMPARE(storedCodes("wareclass"), (QStringList{"Tools=1.", "Hand=1.2.", "Drill=1.2.3.", "Paint=1.2.4."}));
        QCOMPARE(TCatalogueTree::NodeData(paint)->Id, paintId);

        // A null target means empty space, which moves the node back to top level.
        QVERIFY(tree.MoveNode(paint, nullptr)); // empty space: top level again
        QVERIFY(tree.MoveNode(hand, paint));
        QCOMPARE(drill->parent(), hand);
        // Collapsing the branches does not keep their nodes out of the save.
        tree.collapseAll(); // closed branches are stored all the same
        QVERIFY(tree.SaveTree());
        // Paint becomes SlfId 2 at top level, Hand 3 under it and Drill 4 under Hand, giving
        // 2.3.4.
        QCOMPARE(storedCodes("wareclass"), (QStringList{"Tools=1.", "Paint=2.", "Hand=2.3.", "Drill=2.3.4."}));

        // RefreshTree reloads from the table and then selects the node with the same code again.
        tree.RefreshTree();
        QCOMPARE(childCaptions(findNode(tree, "Hand")), QStringList{"Drill"});
        QCOMPARE(tree.SelectedCata().Name, QStringLiteral("Hand")); // reselected by code
    }

    void dropRules_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("target"); // empty = empty space
        QTest::addColumn<bool>("allowed");
        // Refused moves either change nothing (onto itself, onto its own parent, a top-level node
        // into empty space) or would put a node inside its own subtree; every other move is
        // allowed.
        QTest::newRow("onto itself") << "Hand" << "Hand" << false;
        QTest::newRow("onto its parent") << "Hand" << "Tools" << false;
        QTest::newRow("onto its child") << "Tools" << "Hand" << false;
        QTest::newRow("onto a grandchild") << "Tools" << "Drill" << false;
        QTest::newRow("top level to empty space") << "Paint" << "" << false;
        QTest::newRow("child to empty space") << "Drill" << "" << true;
        QTest::newRow("onto a sibling's child") << "Paint" << "Drill" << true;
        QTest::newRow("onto its grandparent") << "Drill" << "Tools" << true;
    }
    void dropRules()
    {
        QFETCH(QString, node);
        QFETCH(QString, target);
        QFETCH(bool, allowed);
        insertExample(QStringLiteral("wareclass"));
        TWarecataTree tree;
        tree.LoadCatalogue();
        QTreeWidgetItem *n = findNode(tree, node);
        QTreeWidgetItem *t = target.isEmpty() ? nullptr : findNode(tree, target);
        QTreeWidgetItem *oldParent = n->parent();
        // CanMoveTo and MoveNode agree, and a refused move leaves the node under its old parent.
        QCOMPARE(tree.CanMoveTo(n, t), allowed);
        QCOMPARE(tree.MoveNode(n, t), allowed);
        QCOMPARE(n->parent(), allowed ? t : oldParent);
        if (allowed && t)
            QCOMPARE(t->child(t->childCount() - 1), n); // last child
    }

    void blankNameSelectsNode()
    {
        insertExample(QStringLiteral("wareclass"));
        TWarecataTree tree;
        tree.LoadCatalogue();
        QTreeWidgetItem *drill = findNode(tree, "Drill");
        // The widget accepts a whitespace name when renaming; the check only happens in SaveTree.
        tree.RenameNode(drill, QStringLiteral("  "));
        tree.setCurrentItem(findNode(tree, "Paint"));
        QVERIFY(!tree.SaveTree());
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n分类名称不能是空白,必须填写.\t")});
        // A failing save makes the offending node current, even though another node was current
        // before.
        QCOMPARE(tree.currentItem(), drill);
        // The "c" codes are still there, so the failed save wrote nothing.
        QCOMPARE(storedCodes("wareclass"), (QStringList{"Tools=c11", "Hand=c12", "Drill=c13", "Paint=c14"}));
    }

    void browseKeepsFixedNodesOpen()
    {
        insertExample(QStringLiteral("wareclass"));
        TWarecataTree tree;
        tree.LoadBrowse();
        QTreeWidgetItem *root = tree.topLevelItem(0);
        QTreeWidgetItem *tools = findNode(tree, "Tools");
        tree.expandItem(tools);
        // In browse mode the fixed nodes do not collapse, while stored nodes collapse as usual.
        tree.collapseItem(root);
        tree.collapseItem(root->child(0));
        tree.collapseItem(tools);
        QVERIFY(root->isExpanded());
        QVERIFY(root->child(0)->isExpanded());
        QVERIFY(!tools->isExpanded());

        // After switching to edit mode, a stored node collapses normally.
        tree.LoadCatalogue();
        tools = findNode(tree, "Tools");
        tree.expandItem(tools);
        tree.collapseItem(tools);
        QVERIFY(!tools->isExpanded());
    }
};

XIANGBO_TEST(TestCatalogueTree);
#include "tst_cataloguetree.moc"
