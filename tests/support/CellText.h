#pragma once

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

// Whether the cell's text is drawn whole: the text area the style gives the
// cell (its rectangle less the text margins) against the width of the text.
// False when the style would elide it ("22656....").
inline bool CellShownWhole(const QTableView &view, int row, int column)
{
    const QModelIndex index = view.model()->index(row, column);
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.rect = view.visualRect(index);
    option.text = index.data(Qt::DisplayRole).toString();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.font = view.font();
    option.fontMetrics = QFontMetrics(option.font);
    const QRect area = view.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &view);
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return option.fontMetrics.elidedText(option.text, Qt::ElideRight, area.width() - 2 * margin) == option.text;
}
