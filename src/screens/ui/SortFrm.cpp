/*
 * Builds the sort dialog over a data set: one row per field that is neither a blob nor a memo,
 * holding the field name, caption and direction. SetSortString reads the data set's current sort
 * text into the rows and their order. CycleRow and MoveRow edit the rows, and showRows redraws the
 * two-column table from rows_ after each change. SortString joins the rows that have a direction,
 * in row order, and Accepting writes that text back to the data set.
 */
#include "screens/ui/SortFrm.h"

#include "data/MemDataSet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Maps only the exact upper-case ASC or DESC; any other value shows as an empty cell.
QString directionLabel(const QString &direction)
{
    if (direction == QLatin1String("ASC"))
        return QStringLiteral("升序");
    if (direction == QLatin1String("DESC"))
        return QStringLiteral("降序");
    return QString();
}

} // namespace

TSortFrm::TSortFrm(TMemDataSet *dataSet, QWidget *parent)
    : TADlgFrm(parent), dataSet_(dataSet), list_(new QTableWidget(this))
{
    setObjectName(QStringLiteral("SortFrm"));
    setWindowTitle(QStringLiteral("排序"));
    for (int i = 0; i < dataSet_->FieldCount(); ++i) {
        const TField *f = dataSet_->Fields(i);
        if (f->DataType != TFieldType::Blob && f->DataType != TFieldType::Memo)
            rows_.append({f->FieldName, f->Caption(), QString()});
    }
    list_->setColumnCount(2);
    list_->horizontalHeader()->hide();
    list_->verticalHeader()->hide();
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // A double click on either column cycles that row's direction.
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { CycleRow(row); });

    auto *up = new QPushButton(QStringLiteral("上移(&U)"), this);
    auto *down = new QPushButton(QStringLiteral("下移(&D)"), this);
    // Not auto-default, so neither button becomes the dialog's default and takes the Enter key.
    up->setAutoDefault(false);
    down->setAutoDefault(false);
    connect(up, &QPushButton::clicked, this, [this] { MoveRow(list_->currentRow(), -1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveRow(list_->currentRow(), 1); });
    auto *side = new QVBoxLayout;
    side->addWidget(up);
    side->addWidget(down);
    side->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addWidget(list_, 1);
    row->addLayout(side);
    Body()->addLayout(row);
    // Loads the data set's current sort before the first display; showRows runs inside it.
    SetSortString(dataSet_->Sort());
    resize(320, 360);
}

void TSortFrm::SetSortString(const QString &text)
{
    // Every direction is cleared first, so fields absent from the text end up unsorted.
    for (Row &r : rows_)
        r.Direction.clear();
    int position = 0;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // simplified collapses runs of spaces, so " Qty   desc " gives the words "Qty" and "desc".
        const QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const Row &r) {
            return r.Field.compare(words[0], Qt::CaseInsensitive) == 0;
        });
        // Unknown field names are skipped and do not advance the position.
        if (it == rows_.end())
            continue;
        const QString word = words.value(1).toUpper();
        // Any second word other than DESC (case-insensitive), or no second word, means ascending;
        // further words are ignored.
        it->Direction = word == QLatin1String("DESC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
        // Each matched field moves to the next slot from the top. For "B DESC,A" over rows A,B,C,
        // B moves to 0 (B,A,C) and A stays at 1. min clamps the target to the last index when
        // repeated names push the position past the end.
        rows_.move(int(it - rows_.begin()), std::min(position, int(rows_.size()) - 1));
        ++position;
    }
    showRows();
}

QString TSortFrm::SortString() const
{
    QString text;
    for (const Row &r : rows_)
        if (!r.Direction.isEmpty())
            text += QLatin1Char(',') + r.Field + QLatin1Char(' ') + r.Direction;
    // mid(1) drops the leading comma; with no direction set anywhere, the result is empty.
    return text.mid(1);
}

QString TSortFrm::SortLabels() const
{
    QString text;
    for (const Row &r : rows_)
        if (!r.Direction.isEmpty())
            text += QLatin1Char(',') + r.Caption + QLatin1Char(' ') + directionLabel(r.Direction);
    return text.mid(1);
}

void TSortFrm::CycleRow(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    QString &d = rows_[row].Direction;
    // The direction cycles from none to ASC, then DESC, then back to none.
    d = d.isEmpty() ? QStringLiteral("ASC") : (d == QLatin1String("ASC") ? QStringLiteral("DESC") : QString());
    showRows();
    // Keeps the clicked row current after the redraw rebuilt the items.
    list_->setCurrentCell(row, 0);
}

void TSortFrm::MoveRow(int row, int delta)
{
    const int to = row + delta;
    // A move past either end is ignored, as is a call with no current row (-1).
    if (row < 0 || row >= rows_.size() || to < 0 || to >= rows_.size())
        return;
    rows_.swapItemsAt(row, to);
    showRows();
    list_->setCurrentCell(to, 0);
}

void TSortFrm::showRows()
{
    // Items are recreated on every redraw; setItem gives them to the table, which deletes the ones
    // they replace.
    list_->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        list_->setItem(i, 0, new QTableWidgetItem(rows_[i].Caption));
        list_->setItem(i, 1, new QTableWidgetItem(directionLabel(rows_[i].Direction)));
    }
}

bool TSortFrm::Accepting()
{
    // Applies the text even when it is empty, and always lets the dialog accept.
    dataSet_->SetSort(SortString());
    return true;
}
