/*
 * Lays out a report template with its data into rendered pages of draw items. Render runs
 * renderPass once, and runs it again when a memo mentions TotalPages, using the page count from
 * the first pass. Each template page is split into page-level band lists and chains, each chain
 * being a master data band with its header, group headers, group footers and footer. Chains print
 * row by row through printBand, which starts a new page when a band would pass bottom_.
 * prepareBand and prepareObjects build band-relative items, place shifts them to y_ on the page,
 * and evalText and aggregate fill memo text from the data limited to row ranges.
 */
#include "print/engine/ReportRenderer.h"

#include "data/MemDataSet.h"
#include "print/engine/BarcodeEncoder.h"
#include "print/engine/BarcodeView.h"
#include "print/engine/LineView.h"
#include "print/engine/MemoView.h"
#include "print/engine/PictureView.h"
#include "print/engine/ReportAttr.h"
#include "print/engine/ReportData.h"
#include "print/engine/ReportTemplate.h"
#include "print/engine/ShapeView.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

namespace {

// Tolerance in units for comparisons of y positions, so rounding does not push a band that just
// fits onto a new page.
constexpr double Eps = 0.01;

// Searches the text of every memo on pages and bands, ignoring case. Any memo containing
// TotalPages, even as plain literal text, triggers the second pass.
bool usesTotalPages(const TReportTemplate &report)
{
    auto uses = [](const std::vector<std::unique_ptr<TReportObject>> &objects) {
        for (const auto &o : objects)
            if (auto *m = dynamic_cast<const TMemoView *>(o.get()))
                if (m->Text.contains(QLatin1String("TotalPages"), Qt::CaseInsensitive))
                    return true;
        return false;
    };
    for (const auto &p : report.Pages) {
        if (uses(p->Objects))
            return true;
        for (const auto &b : p->Bands)
            if (uses(b->Objects))
                return true;
    }
    return false;
}

// Lines of a paragraph broken to Width (Unicode line breaking, so Chinese
// text breaks between characters).
void wrapParagraph(const QString &para, const QFont &font, const QFontMetricsF &fm, double width, bool wrap,
                   QStringList &lines)
{
    // Empty paragraphs, unwrapped text and text that already fits stay as one line. An empty
    // paragraph still adds a line, so blank lines keep their height.
    if (para.isEmpty() || !wrap || fm.horizontalAdvance(para) <= width) {
        lines << para;
        return;
    }
    QTextLayout layout(para, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width is clamped to at least 1 unit, so a memo narrower than its two gaps still
        // gives a positive line width.
        line.setLineWidth(std::max(1.0, width));
        QString text = para.mid(line.textStart(), line.textLength());
        // Trailing spaces are dropped so right and centre alignment measure only the visible text.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        lines << text;
    }
    layout.endLayout();
}

TDrawItem lineItem(const QString &source, const QLineF &line, const QColor &color, double width)
{
    TDrawItem i;
    i.ItemKind = TDrawItem::Kind::Line;
    i.Source = source;
    i.Line = line;
    // Rect is the bounding box of the two ends, normalized so a line drawn leftward or upward
    // still has a positive size.
    i.Rect = QRectF(line.p1(), line.p2()).normalized();
    i.Color = color;
    i.PenWidth = width;
    return i;
}

} // namespace

// A memo's font and metrics, made once per render instead of once per row.
struct TReportRenderer::TFontInfo {
    // The font is held through a shared pointer, so every text item of a memo points to one QFont
    // instead of each holding its own.
    explicit TFontInfo(const QFont &f) : Font(std::make_shared<const QFont>(f)), Metrics(f) {}
    std::shared_ptr<const QFont> Font;
    QFontMetricsF Metrics;
};

TReportRenderer::TReportRenderer(const TReportTemplate &report, const TReportData &data)
    : report_(report), data_(data), now_(QDateTime::currentDateTime())
{
}

TReportRenderer::~TReportRenderer() = default;

const TReportRenderer::TFontInfo &TReportRenderer::fontOf(const TReportFont &font)
{
    // The cache key is the address of the TReportFont inside the template, which report_ keeps
    // alive for the renderer's lifetime. Each font object gets its own entry, filled on first use.
    auto &slot = fonts_[&font];
    if (!slot)
        slot = std::make_unique<TFontInfo>(font.ToFont());
    return *slot;
}

TRenderedPages TReportRenderer::Render()
{
    errors_.clear();
    totalPages_ = 0;
    renderPass();
    // [TotalPages] shows 0 in the first pass. The second pass renders everything again with the
    // page count the first pass produced.
    if (usesTotalPages(report_)) {
        totalPages_ = int(pages_.size());
        // The second pass repeats every evaluation, so its errors replace those of the first pass
        // instead of adding to them.
        errors_.clear();
        renderPass();
    }
    // pages_ is moved out, and renderPass clears it again on the next Render.
    return std::move(pages_);
}

void TReportRenderer::renderPass()
{
    pages_.clear();
    for (const auto &page : report_.Pages)
        renderTemplatePage(*page);
}

void TReportRenderer::renderTemplatePage(const TReportPage &page)
{
    // State is per template page: the band lists and chains below are rebuilt from this page's
    // bands, in Top order.
    tpage_ = &page;
    content_ = page.ContentRect();
    titles_.clear();
    pageHeaders_.clear();
    columnHeaders_.clear();
    summaries_.clear();
    pageFooters_.clear();
    columnFooters_.clear();
    chains_.clear();

    // Chains of a data band: the column titles and group headers above it,
    // the group footers (inner first) and the footer below it.
    TReportBand *pendingHeader = nullptr;
    std::vector<TReportBand *> pendingGroups;
    std::vector<TReportBand *> footersInnerFirst;
    // Pairs the collected group footers with the last chain's group headers, the first footer
    // below the master being the innermost one. With headers G1, G2 and footers F2, F1 in top
    // order, GroupFooters becomes [F1, F2]. Surplus footers are ignored, and missing ones stay
    // nullptr.
    auto finishChain = [&] {
        if (chains_.empty())
            return;
        TChain &c = chains_.back();
        c.GroupFooters.assign(c.GroupHeaders.size(), nullptr);
        for (size_t i = 0; i < footersInnerFirst.size() && i < c.GroupHeaders.size(); ++i)
            c.GroupFooters[c.GroupHeaders.size() - 1 - i] = footersInnerFirst[i];
        footersInnerFirst.clear();
    };
    for (TReportBand *b : page.SortedBands()) {
        using K = TReportBand::Kind;
        switch (b->BandKind) {
        case K::ReportTitle: titles_.push_back(b); break;
        case K::PageHeader: pageHeaders_.push_back(b); break;
        case K::ColumnHeader: columnHeaders_.push_back(b); break;
        case K::ReportSummary: summaries_.push_back(b); break;
        case K::PageFooter: pageFooters_.push_back(b); break;
        case K::ColumnFooter: columnFooters_.push_back(b); break;
        case K::Child: break; // printed with the band that names it
        // A Header and group headers wait for the next MasterData band. A later Header replaces an
        // earlier one that is still pending.
        case K::Header: pendingHeader = b; break;
        case K::GroupHeader: pendingGroups.push_back(b); break;
        case K::MasterData:
            finishChain();
            chains_.push_back({pendingHeader, pendingGroups, b, {}, nullptr});
            pendingHeader = nullptr;
            pendingGroups.clear();
            break;
        // Group footers and footers below a master belong to the latest chain; those above every
        // master band are dropped.
        case K::GroupFooter:
            if (!chains_.empty())
                footersInnerFirst.push_back(b);
            break;
        case K::Footer:
            if (!chains_.empty())
                chains_.back().Footer = b;
            break;
        }
    }
    finishChain();

    // Only the first output page of this template page prints the report titles.
    firstOfTemplatePage_ = true;
    startPage();
    firstOfTemplatePage_ = false;
    for (const TChain &c : chains_)
        runChain(c);
    // Summaries print after every chain with an empty scope, so their aggregates cover whole data
    // sets.
    for (TReportBand *b : summaries_)
        printBand(b, TScope());
    // last = true hides page footers whose PrintOnLastPage is off.
    endPage(true);
}

void TReportRenderer::startPage()
{
    TRenderedPage page;
    page.SizeMm = tpage_->PaperSizeMm();
    page.Size = tpage_->PaperSizeUnits();
    pages_.append(page);
    // pageRanges_ restarts on each page, so page footer sums see only the rows printed on that
    // page.
    pageRanges_.clear();
    y_ = content_.top();
    double footers = 0;
    for (TReportBand *b : pageFooters_)
        footers += b->Height;
    for (TReportBand *b : columnFooters_)
        footers += b->Height;
    // Room for every page and column footer is reserved at its design height, whether or not that
    // footer prints on this page.
    bottom_ = content_.bottom() - footers;

    // titles sums how far the report titles moved y_. bodyTop_ then lies that far above the final
    // y_. For example, a 40-unit title printed from a top of 30 leaves y_ at 70 and bodyTop_ at
    // 30, so a following band may still break away from the title.
    double titles = 0;
    if (firstOfTemplatePage_)
        for (TReportBand *b : titles_) {
            const double before = y_;
            printBand(b, TScope(), false);
            titles += y_ - before;
        }
    for (TReportBand *b : pageHeaders_)
        if (b->PrintOnFirstPage || pages_.size() > 1)
            printBand(b, TScope(), false);
    for (TReportBand *b : columnHeaders_)
        printBand(b, TScope(), false);
    // Inside a running chain, the header and the open group headers marked ReprintOnNewPage print
    // again. Each is scoped to its group's row range, so its aggregates still match the group.
    if (activeChain_) {
        if (activeChain_->Header && activeChain_->Header->ReprintOnNewPage)
            printBand(activeChain_->Header, TScope(), false);
        for (size_t level = 0; level < groupRanges_.size(); ++level) {
            TReportBand *gh = activeChain_->GroupHeaders[level];
            if (gh->ReprintOnNewPage)
                printBand(gh, chainScope(groupRanges_[level].first, groupRanges_[level].second), false);
        }
    }
    // The report title is body too: what follows it may move to the next page.
    bodyTop_ = y_ - titles;
}

void TReportRenderer::endPage(bool last)
{
    // The page number counts every page so far, so pageNo 1 is the first page of the whole render.
    const int pageNo = int(pages_.size());
    TScope scope;
    scope.Ranges = pageRanges_;
    // Data sets with rows on this page are limited to those rows. Any other data set counts as
    // empty instead of whole.
    scope.MissingIsEmpty = true;
    // Column footers right under the page's last band, inside the room kept for them.
    for (TReportBand *b : columnFooters_)
        place(prepareBand(b, scope));
    // Page footers stack upward from the bottom of the content area in Top order. A skipped footer
    // keeps its slot, so the other footers do not move.
    double y = content_.bottom();
    for (TReportBand *b : pageFooters_)
        y -= b->Height;
    for (TReportBand *b : pageFooters_) {
        if ((!b->PrintOnFirstPage && pageNo == 1) || (!b->PrintOnLastPage && last)) {
            y += b->Height;
            continue;
        }
        y_ = y;
        place(prepareBand(b, scope));
        y += b->Height;
    }
    // The page's own objects, placed from the printable area's corner.
    if (!tpage_->Objects.empty()) {
        // The page's own objects are prepared last with the full content height, so they paint
        // above the band items.
        y_ = content_.top();
        place(prepareObjects(tpage_->Objects, content_.height(), scope));
    }
}

void TReportRenderer::newPage()
{
    endPage(false);
    startPage();
}

void TReportRenderer::printBand(const TReportBand *band, const TScope &scope, bool allowBreak, double keepWithNext)
{
    TPrepared prepared = prepareBand(band, scope);
    // Breaks only when the band plus keepWithNext would pass bottom_ and something is already
    // printed below bodyTop_. For example, with y_ 900, a 60-unit band and bottom_ 950, it breaks.
    // A band taller than the whole body is placed anyway while y_ is still at bodyTop_, so no
    // empty page is started.
    if (allowBreak && y_ + prepared.Height + keepWithNext > bottom_ + Eps && y_ > bodyTop_ + Eps) {
        newPage();
        prepared = prepareBand(band, scope); // [Page] and page sums changed
    }
    place(std::move(prepared));
    // Child bands follow ChildName up to 16 deep. A band that names itself, or names a band that
    // is not a Child band, prints no child.
    if (!band->ChildName.isEmpty() && childDepth_ < 16) {
        const TReportBand *child = tpage_->FindBand(band->ChildName);
        if (child && child != band && child->BandKind == TReportBand::Kind::Child) {
            ++childDepth_;
            printBand(child, scope, allowBreak);
            --childDepth_;
        }
    }
}

void TReportRenderer::place(TPrepared &&prepared)
{
    // Items are band-relative, and the offset moves them to the content area's left edge at the
    // current y_.
    const QPointF offset(content_.left(), y_);
    TRenderedPage &page = pages_.last();
    for (TDrawItem &item : prepared.Items) {
        item.Rect.translate(offset);
        // Null Clip and Box stay null, so the painter still sees that there is no clip.
        if (!item.Clip.isNull())
            item.Clip.translate(offset);
        if (!item.Box.isNull())
            item.Box.translate(offset);
        item.Baseline += offset;
        item.Line.translate(offset);
        for (QRectF &bar : item.Bars)
            bar.translate(offset);
        page.Items.append(std::move(item));
    }
    y_ += prepared.Height;
}

void TReportRenderer::runChain(const TChain &chain)
{
    const TReportBand *master = chain.Master;
    TMemDataSet *ds = nullptr;
    int rows = 0;
    // Row cursors and ranges are keyed by the lower-cased data set name, which currentRow and
    // aggregate look up the same way.
    chainKey_ = master->DataSetName.toLower();
    if (!master->DataSetName.isEmpty()) {
        ds = data_.DataSet(master->DataSetName);
        if (!ds)
            error(QStringLiteral("未找到数据集 %1").arg(master->DataSetName));
        else
            rows = ds->RecordCount();
    } else {
        // A master without a data set prints RowCount rows, or one row when RowCount is 0 or less.
        rows = master->RowCount > 0 ? master->RowCount : 1;
    }
    // A missing data set also leaves rows at 0, so the chain prints nothing unless
    // PrintIfDetailEmpty is set.
    if (rows == 0 && !master->PrintIfDetailEmpty)
        return;

    const size_t levels = chain.GroupHeaders.size();
    // Group keys of every row, per level.
    std::vector<QStringList> keys(levels);
    // Group keys are evaluated before printing by moving curRow_ row by row. A condition such as
    // [ds."Field"] has its outer brackets stripped and is parsed as one expression.
    for (int r = 0; r < rows && levels > 0; ++r) {
        curRow_[chainKey_] = r;
        for (size_t l = 0; l < levels; ++l) {
            QString cond = chain.GroupHeaders[l]->Condition.trimmed();
            if (cond.startsWith(QLatin1Char('[')) && cond.endsWith(QLatin1Char(']')))
                cond = cond.mid(1, cond.size() - 2);
            keys[l] << evalExpr(TReportExpr::Parse(cond), nullptr, TScope());
        }
    }
    // With keys A,A,B at level 0 and x,y,y at level 1, row 0 opens all levels, row 1 breaks at
    // level 1 and row 2 breaks at level 0.
    auto breaksAt = [&](int r) -> int { // first level whose group changes at row r; -1 none
        if (r == 0)
            return 0;
        for (size_t l = 0; l < levels; ++l)
            if (keys[l][r] != keys[l][r - 1])
                return int(l);
        return -1;
    };
    // Returns the row after the last one that shares this level's key and every outer key. In that
    // example, groupEnd(0, 0) and groupEnd(1, 1) are both 2, because row 2 changes level 0.
    auto groupEnd = [&](int level, int r) {
        int e = r + 1;
        while (e < rows) {
            bool same = true;
            for (int l = 0; l <= level && same; ++l)
                same = keys[size_t(l)][e] == keys[size_t(l)][r];
            if (!same)
                break;
            ++e;
        }
        return e;
    };
    // Closes open groups from the innermost down to downTo. Each footer prints with its group's
    // row range while curRow_ points at the group's last row.
    auto closeGroups = [&](int downTo, int lastRow) {
        curRow_[chainKey_] = lastRow;
        for (int l = int(groupRanges_.size()) - 1; l >= downTo; --l) {
            const auto range = groupRanges_[size_t(l)];
            groupRanges_.pop_back();
            if (TReportBand *gf = chain.GroupFooters[size_t(l)])
                printBand(gf, chainScope(range.first, range.second));
        }
    };

    // Column titles and group headers stay on the page of their first row.
    auto firstRowHeight = [&](int r) { return rows > 0 ? prepareBand(master, chainScope(0, r + 1)).Height : 0.0; };

    groupRanges_.clear();
    if (chain.Header) {
        curRow_[chainKey_] = 0;
        // With no groups, the header is kept with the first data row. keepWithNext is that row's
        // prepared height, so header and row move to a new page together.
        printBand(chain.Header, chainScope(0, rows), true, levels == 0 ? firstRowHeight(0) : 0);
    }
    activeChain_ = &chain; // from here a new page repeats the titles
    for (int r = 0; r < rows; ++r) {
        const int level = breaksAt(r);
        if (level >= 0) {
            if (r > 0)
                closeGroups(level, r - 1);
            curRow_[chainKey_] = r;
            for (size_t l = size_t(level); l < levels; ++l) {
                TReportBand *gh = chain.GroupHeaders[l];
                // StartNewPage breaks before a group header, except at row 0 or when nothing has
                // printed on the page yet.
                if (gh->StartNewPage && r > 0 && y_ > bodyTop_ + Eps)
                    newPage();
                // The range covers this group's rows and scopes the header's aggregates. Only the
                // innermost header is also kept with its first row.
                const QPair<int, int> range(r, groupEnd(int(l), r));
                printBand(gh, chainScope(range.first, range.second), true,
                          l + 1 == levels ? firstRowHeight(r) : 0);
                groupRanges_.push_back(range);
            }
        }
        curRow_[chainKey_] = r;
        // line_ is the 1-based row number that [Line] shows.
        line_ = r + 1;
        // The master's scope runs from row 0 through this row, so aggregates in the data band give
        // running values.
        printBand(master, chainScope(0, r + 1));
        // Tracks the rows of this data set printed on the current page, for page footer sums.
        // printBand may have started a page, which clears pageRanges_, so a row that moved becomes
        // the new page's first row.
        auto it = pageRanges_.find(chainKey_);
        if (it == pageRanges_.end())
            pageRanges_.insert(chainKey_, {r, r + 1});
        else
            it->second = r + 1;
    }
    if (rows > 0)
        closeGroups(0, rows - 1);
    if (chain.Footer)
        printBand(chain.Footer, chainScope(0, rows));
    // Clearing activeChain_ stops later pages, such as those of summaries, from repeating this
    // chain's headers.
    activeChain_ = nullptr;
    groupRanges_.clear();
}

TReportRenderer::TScope TReportRenderer::chainScope(int first, int last) const
{
    TScope s;
    // A chain without a data set gives an empty scope.
    if (!chainKey_.isEmpty())
        s.Ranges.insert(chainKey_, {first, last});
    return s;
}

TReportRenderer::TPrepared TReportRenderer::prepareBand(const TReportBand *band, const TScope &scope)
{
    // out.Height can exceed band->Height when stretched memos grow the band.
    TPrepared out = prepareObjects(band->Objects, band->Height, scope);
    out.Band = band;
    if (band->Fill.isValid()) { // under the band's objects, as high as the band has grown
        TDrawItem fill;
        fill.ItemKind = TDrawItem::Kind::Rect;
        fill.Source = band->Name;
        fill.Rect = QRectF(0, 0, content_.width(), out.Height);
        fill.Fill = band->Fill;
        fill.PenWidth = 0;
        out.Items.prepend(fill);
    }
    return out;
}

TReportRenderer::TPrepared TReportRenderer::prepareObjects(const std::vector<std::unique_ptr<TReportObject>> &objects,
                                                           double height, const TScope &scope)
{
    // Starts at the design height; stretched memos can only raise it, never lower it.
    TPrepared out{nullptr, height, {}};
    struct TMemoText {
        const TMemoView *Memo;
        QString Text;
        double Height;
    };
    std::vector<TMemoText> memos;
    // Stretched memos first: they decide the band's height.
    for (const auto &o : objects) {
        auto *memo = dynamic_cast<const TMemoView *>(o.get());
        if (!memo)
            continue;
        QString source = memo->Text;
        // A memo with empty Text but a data set and field shows that field as [ds."field"].
        if (source.isEmpty() && !memo->DataSetName.isEmpty() && !memo->DataField.isEmpty())
            source = QStringLiteral("[%1.\"%2\"]").arg(memo->DataSetName, memo->DataField);
        TMemoText mt{memo, evalText(source, memo->AllowExpressions, memo, scope), memo->Height};
        if (memo->StretchMode != TMemoView::Stretch::None) {
            const TFontInfo &fi = fontOf(memo->Font);
            const QFont &font = *fi.Font;
            const QFontMetricsF &fm = fi.Metrics;
            QStringList lines;
            const QString norm = QString(mt.Text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
            for (const QString &para : norm.split(QLatin1Char('\n')))
                wrapParagraph(para, font, fm, memo->Width - 2 * memo->GapX, memo->WordWrap, lines);
            // For example, 3 wrapped lines at font height 16 with GapY 2 need 52 units, so a
            // 40-unit memo at Top 10 grows the band to at least 62.
            mt.Height = std::max(memo->Height, lines.size() * fm.height() + 2 * memo->GapY);
            out.Height = std::max(out.Height, memo->Top + mt.Height);
        }
        memos.push_back(mt);
    }
    size_t next = 0;
    for (const auto &o : objects) {
        if (auto *memo = dynamic_cast<const TMemoView *>(o.get())) {
            const TMemoText &mt = memos[next++];
            // MaxHeight memos grow down to the band's final bottom, so all such memos in a band
            // end level.
            const double h = memo->StretchMode == TMemoView::Stretch::MaxHeight ? std::max(mt.Height, out.Height - memo->Top)
                                                                               : mt.Height;
            layoutMemo(*memo, mt.Text, h, out.Items);
        } else if (auto *line = dynamic_cast<const TLineView *>(o.get())) {
            double h = line->Height;
            // Only vertical lines (Width 0) with StretchToBand follow the band's grown height.
            if (line->StretchToBand && line->Width == 0)
                h = std::max(h, out.Height - line->Top);
            out.Items.append(lineItem(line->Name, QLineF(line->Left, line->Top, line->Left + line->Width, line->Top + h),
                                      line->Frame.Color, line->Frame.Width));
        } else if (auto *shape = dynamic_cast<const TShapeView *>(o.get())) {
            // Shapes of an unrecognised kind draw nothing.
            if (!shape->UnknownShape.isEmpty())
                continue;
            TDrawItem i;
            i.ItemKind = shape->Shape == TShapeView::Kind::Ellipse          ? TDrawItem::Kind::Ellipse
                         : shape->Shape == TShapeView::Kind::RoundRectangle ? TDrawItem::Kind::RoundRect
                                                                            : TDrawItem::Kind::Rect;
            i.Source = shape->Name;
            i.Rect = shape->Rect();
            i.Color = shape->Frame.Color;
            i.PenWidth = shape->Frame.Width;
            i.Fill = shape->Fill;
            out.Items.append(i);
        } else if (auto *picture = dynamic_cast<const TPictureView *>(o.get())) {
            const QImage &image = picture->Image();
            if (image.isNull())
                continue;
            QRectF r = picture->Rect();
            // Fits the image while keeping its aspect ratio. A 200 x 100 image in a 100 x 100 box
            // becomes 100 x 50, at the top-left, or at y offset 25 with Center.
            if (picture->KeepAspectRatio) {
                const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                const QPointF topLeft = picture->Center ? r.center() - QPointF(size.width() / 2, size.height() / 2)
                                                        : r.topLeft();
                r = QRectF(topLeft, size);
            }
            TDrawItem i;
            i.ItemKind = TDrawItem::Kind::Image;
            i.Source = picture->Name;
            i.Rect = r;
            i.Image = image;
            out.Items.append(i);
        } else if (auto *barcode = dynamic_cast<const TBarcodeView *>(o.get())) {
            layoutBarcode(*barcode, scope, out.Items);
        }
    }
    return out;
}

void TReportRenderer::layoutMemo(const TMemoView &memo, const QString &text, double height, QList<TDrawItem> &items)
{
    QRectF box(memo.Left, memo.Top, memo.Width, height);
    const TFontInfo &fi = fontOf(memo.Font);
    const QFontMetricsF &fm = fi.Metrics;
    QStringList lines;
    const QString norm = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Empty text gives no lines, so only the fill and frame are drawn. AutoWidth turns wrapping
    // off, so the box can widen to the longest line.
    if (!text.isEmpty())
        for (const QString &para : norm.split(QLatin1Char('\n')))
            wrapParagraph(para, *fi.Font, fm, memo.Width - 2 * memo.GapX, memo.WordWrap && !memo.AutoWidth, lines);
    if (memo.AutoWidth) {
        // The box takes the width of its longest line, from the side it is aligned to.
        double widest = 0;
        for (const QString &line : lines)
            widest = std::max(widest, fm.horizontalAdvance(line));
        // A longest line of 87.3 with GapX 2 gives w = ceil(91.3) = 92.
        const double w = std::ceil(widest + 2 * memo.GapX);
        if (memo.HAlignment == TMemoView::HAlign::Right)
            box.setLeft(box.right() - w);
        else if (memo.HAlignment == TMemoView::HAlign::Center)
            box.adjust((box.width() - w) / 2, 0, -(box.width() - w) / 2, 0);
        else
            box.setWidth(w);
    }
    if (memo.Fill.isValid()) {
        TDrawItem fill;
        fill.ItemKind = TDrawItem::Kind::Rect;
        fill.Source = memo.Name;
        fill.Rect = box;
        fill.Fill = memo.Fill;
        fill.PenWidth = 0;
        items.append(fill);
    }
    if (!lines.isEmpty()) {
        const double innerWidth = box.width() - 2 * memo.GapX;
        const double lineHeight = fm.height();
        const double avail = height - 2 * memo.GapY;
        // Only whole lines that fit are drawn (always the first).
        int count = lines.size();
        // With avail 40 and lineHeight 16, 3 lines need 48 > 40.5, so 2 are drawn. The half-unit
        // slack keeps a line that almost fits.
        while (count > 1 && count * lineHeight > avail + 0.5)
            --count;
        bool cut = count < lines.size();
        double top = box.top() + memo.GapY;
        if (memo.VAlignment == TMemoView::VAlign::Center)
            top += std::max(0.0, (avail - count * lineHeight) / 2);
        else if (memo.VAlignment == TMemoView::VAlign::Bottom)
            top += std::max(0.0, avail - count * lineHeight);
        for (int n = 0; n < count; ++n) {
            const QString &line = lines[n];
            // An empty line takes a line's height but adds no item.
            if (line.isEmpty()) {
                top += lineHeight;
                continue;
            }
            const double w = fm.horizontalAdvance(line);
            double x = box.left() + memo.GapX;
            if (memo.HAlignment == TMemoView::HAlign::Right)
                x = box.right() - memo.GapX - w;
            else if (memo.HAlignment == TMemoView::HAlign::Center)
                x = box.left() + (box.width() - w) / 2;
            TDrawItem t;
            t.ItemKind = TDrawItem::Kind::Text;
            t.Source = memo.Name;
            t.Rect = QRectF(x, top, w, lineHeight);
            // The baseline is top plus ascent, so drawText at Baseline puts the glyphs inside
            // Rect.
            t.Baseline = QPointF(x, top + fm.ascent());
            t.Text = line;
            t.Box = box;
            t.Font = fi.Font;
            t.Color = memo.Font.Color;
            // A line wider than its box (no word wrap, one long word) is cut at the box.
            if (w > innerWidth + 0.5) {
                t.Clip = box;
                t.Rect = t.Rect.intersected(box);
                cut = true;
            }
            items.append(t);
            top += lineHeight;
        }
        // The designer marks the memo; the last drawn line carries the news.
        if (cut)
            for (auto it = items.rbegin(); it != items.rend(); ++it)
                if (it->ItemKind == TDrawItem::Kind::Text && it->Source == memo.Name) {
                    it->Cut = true;
                    break;
                }
    }
    // Frame sides are drawn after the text along the final box, which already reflects AutoWidth.
    // Each side is its own line item.
    const TReportFrame &f = memo.Frame;
    if (f.Typ & TReportFrame::Left)
        items.append(lineItem(memo.Name, QLineF(box.topLeft(), box.bottomLeft()), f.Color, f.Width));
    if (f.Typ & TReportFrame::Right)
        items.append(lineItem(memo.Name, QLineF(box.topRight(), box.bottomRight()), f.Color, f.Width));
    if (f.Typ & TReportFrame::Top)
        items.append(lineItem(memo.Name, QLineF(box.topLeft(), box.topRight()), f.Color, f.Width));
    if (f.Typ & TReportFrame::Bottom)
        items.append(lineItem(memo.Name, QLineF(box.bottomLeft(), box.bottomRight()), f.Color, f.Width));
}

void TReportRenderer::layoutBarcode(const TBarcodeView &barcode, const TScope &scope, QList<TDrawItem> &items)
{
    // Unknown barcode types and blank data draw nothing. Encoding failures record an error with
    // the barcode name, the data and the encoder message.
    if (!barcode.UnknownType.isEmpty())
        return;
    const QString data = evalText(barcode.Text, true, nullptr, scope);
    if (data.trimmed().isEmpty())
        return;
    const TBarcodeEncoder::TSymbol sym = TBarcodeEncoder::Encode(barcode.BarType, data, barcode.ShowText);
    if (!sym.Ok || sym.Size.isEmpty()) {
        error(QStringLiteral("条码 %1 无法编码 \"%2\": %3").arg(barcode.Name, data, sym.Error));
        return;
    }
    // Symbol coordinates are in encoder units; sx and sy stretch them to fill the object's box.
    double sx = barcode.Width / sym.Size.width();
    double sy = barcode.Height / sym.Size.height();
    QPointF origin(barcode.Left, barcode.Top);
    if (barcode.BarType == TBarcodeView::Type::QR) { // square modules, centred
        // A 25 x 25 symbol in a 100 x 80 box gets sx = sy = 3.2, and the origin moves right by
        // (100 - 80) / 2 = 10.
        sx = sy = std::min(sx, sy);
        origin += QPointF((barcode.Width - sym.Size.width() * sx) / 2, (barcode.Height - sym.Size.height() * sy) / 2);
    }
    TDrawItem bars;
    bars.ItemKind = TDrawItem::Kind::Bars;
    bars.Source = barcode.Name;
    bars.Rect = QRectF(origin, QSizeF(sym.Size.width() * sx, sym.Size.height() * sy));
    bars.Text = sym.Text;
    for (const QRectF &r : sym.Bars)
        bars.Bars.append(QRectF(origin.x() + r.x() * sx, origin.y() + r.y() * sy, r.width() * sx, r.height() * sy));
    items.append(bars);
    for (const TBarcodeEncoder::TString &s : sym.Strings) {
        QFont font = barcode.Font.ToFont();
        // Text size follows the vertical factor, at least 1 pixel. Align 0 centres the text on
        // Pos, 2 right-aligns it, and any other value starts it at Pos.
        font.setPixelSize(std::max(1, int(std::lround(s.FontSize * sy))));
        const QFontMetricsF fm(font);
        const double w = fm.horizontalAdvance(s.Text);
        double x = origin.x() + s.Pos.x() * sx;
        if (s.Align == 0)
            x -= w / 2;
        else if (s.Align == 2)
            x -= w;
        const double baseline = origin.y() + s.Pos.y() * sy;
        TDrawItem t;
        t.ItemKind = TDrawItem::Kind::Text;
        t.Source = barcode.Name;
        t.Rect = QRectF(x, baseline - fm.ascent(), w, fm.height());
        t.Baseline = QPointF(x, baseline);
        t.Text = s.Text;
        t.Font = std::make_shared<const QFont>(font);
        t.Color = barcode.Font.Color;
        items.append(t);
    }
}

const QList<TReportExpr> &TReportRenderer::parsed(const QString &text, bool allowExpressions)
{
    // A leading control character marks texts parsed without expressions, so both parses of the
    // same text are cached apart.
    const QString key = allowExpressions ? text : QStringLiteral("\x01") + text;
    auto it = parseCache_.find(key);
    if (it == parseCache_.end())
        it = parseCache_.insert(key, TReportExpr::ParseText(text, allowExpressions));
    return it.value();
}

QString TReportRenderer::evalText(const QString &text, bool allowExpressions, const TMemoView *memo,
                                  const TScope &scope)
{
    QString out;
    for (const TReportExpr &e : parsed(text, allowExpressions))
        out += e.ExprKind == TReportExpr::Kind::Literal ? e.Text : evalExpr(e, memo, scope);
    return out;
}

int TReportRenderer::currentRow(const QString &dataSetName, TMemDataSet *ds) const
{
    // curRow_ holds the row a chain is printing. Outside any chain, the data set's own record
    // position is used, or 0 when it has none.
    auto it = curRow_.find(dataSetName.toLower());
    if (it != curRow_.end())
        return it.value();
    return ds->RecNo() >= 0 ? ds->RecNo() : 0;
}

QString TReportRenderer::evalExpr(const TReportExpr &e, const TMemoView *memo, const TScope &scope)
{
    using K = TReportExpr::Kind;
    const auto kind = memo ? memo->DisplayKind : TMemoView::FormatKind::Text;
    const QString format = memo ? memo->DisplayFormat : QString();
    auto show = [&](const QVariant &v, const TField *field = nullptr) {
        // HideZeros blanks any value whose text parses as the number 0, such as "0" or "0.00".
        if (memo && memo->HideZeros) {
            bool ok = false;
            if (v.toString().toDouble(&ok) == 0 && ok)
                return QString();
        }
        return TReportExpr::FormatValue(v, kind, format, field);
    };
    switch (e.ExprKind) {
    case K::Literal:
        return e.Text;
    case K::Page:
        return QString::number(pages_.size());
    case K::TotalPages:
        return QString::number(totalPages_);
    case K::Line:
        return QString::number(line_);
    case K::Date:
        // A DateTime memo with a format uses it; any other memo gets yyyy-MM-dd. Dates and times
        // come from now_, fixed at construction, so both passes agree.
        return kind == TMemoView::FormatKind::DateTime && !format.isEmpty()
                   ? show(QVariant(now_))
                   : now_.date().toString(QStringLiteral("yyyy-MM-dd"));
    case K::Time:
        return now_.time().toString(QStringLiteral("hh:mm:ss"));
    case K::Variable:
        return show(data_.VarValue(e.Field));
    case K::Field: {
        TMemDataSet *ds = data_.DataSet(e.DataSet);
        if (!ds) {
            // A missing data set whose name matches TReportData::UserDataSet, ignoring case, falls
            // back to variables.
            if (e.DataSet.compare(TReportData::UserDataSet, Qt::CaseInsensitive) == 0)
                return show(data_.VarValue(e.Field));
            error(QStringLiteral("未找到数据集 %1").arg(e.DataSet));
            return QString();
        }
        const TField *field = ds->FindField(e.Field);
        if (!field) {
            error(QStringLiteral("数据集 %1 中没有字段 %2").arg(e.DataSet, e.Field));
            return QString();
        }
        const int row = currentRow(e.DataSet, ds);
        // A row outside the data set, as when an empty set prints with PrintIfDetailEmpty, gives
        // empty text.
        if (row < 0 || row >= ds->RecordCount())
            return QString();
        return show(ds->ValueAt(row, field->Index()), field);
    }
    case K::Aggregate:
        return aggregate(e, memo, scope);
    case K::Invalid:
        break;
    }
    error(QStringLiteral("无法识别的表达式 [%1]").arg(e.Text));
    // An unrecognised expression is put back in brackets in the output text.
    return QLatin1Char('[') + e.Text + QLatin1Char(']');
}

QString TReportRenderer::aggregate(const TReportExpr &e, const TMemoView *memo, const TScope &scope)
{
    QString dsName = e.DataSet;
    if (dsName.isEmpty()) { // COUNT(Band): the band's data set
        // The band is looked up by name on the current template page and must be a MasterData
        // band.
        const TReportBand *band = tpage_ ? tpage_->FindBand(e.BandName) : nullptr;
        if (!band || band->BandKind != TReportBand::Kind::MasterData) {
            error(QStringLiteral("无法识别的表达式 [%1]").arg(e.Text));
            return QString();
        }
        dsName = band->DataSetName;
    }
    TMemDataSet *ds = data_.DataSet(dsName);
    if (!ds) {
        error(QStringLiteral("未找到数据集 %1").arg(dsName));
        return QString();
    }
    QPair<int, int> range(0, ds->RecordCount());
    // The range comes from the scope for this data set. Without one it covers all rows, or none
    // when MissingIsEmpty is set, as for page footers over data not printed on the page.
    auto it = scope.Ranges.find(dsName.toLower());
    if (it != scope.Ranges.end())
        range = it.value();
    else if (scope.MissingIsEmpty)
        range = {0, 0};
    if (e.Flags & TReportExpr::RunningTotal) {
        // From the first row up to the end of the band's range (or up to the
        // row printed last when the band has no range of its own).
        if (it == scope.Ranges.end())
            range.second = std::max(range.second, currentRow(dsName, ds) + 1);
        // A running total in a group footer over rows 5 to 7 (range 5, 8) sums rows 0 to 7.
        range.first = 0;
    }
    // The end is clamped to the record count, so no row past the data is read.
    range.second = std::min(range.second, ds->RecordCount());
    const int count = std::max(0, range.second - range.first);
    const auto kind = memo ? memo->DisplayKind : TMemoView::FormatKind::Text;
    const QString format = memo ? memo->DisplayFormat : QString();
    if (e.Function == TReportExpr::Func::Count)
        return TReportExpr::FormatValue(count, kind, format);
    const TField *field = ds->FindField(e.Field);
    if (!field) {
        error(QStringLiteral("数据集 %1 中没有字段 %2").arg(dsName, e.Field));
        return QString();
    }
    double sum = 0, lo = 0, hi = 0;
    for (int r = range.first; r < range.second; ++r) {
        const double v = VariantToDouble(ds->ValueAt(r, field->Index()));
        sum += v;
        // Min and max start from the first row in range. An empty range gives 0 for every
        // function, including Avg.
        lo = r == range.first ? v : std::min(lo, v);
        hi = r == range.first ? v : std::max(hi, v);
    }
    double result = sum;
    if (e.Function == TReportExpr::Func::Avg)
        result = count ? sum / count : 0;
    else if (e.Function == TReportExpr::Func::Min)
        result = lo;
    else if (e.Function == TReportExpr::Func::Max)
        result = hi;
    if (memo && memo->HideZeros && result == 0)
        return QString();
    // Sums of money read like the field; an integer field sums to an integer.
    const QVariant value = field->DataType == TFieldType::Integer && e.Function != TReportExpr::Func::Avg
                               ? QVariant(qint64(std::llround(result)))
                               : QVariant(result);
    // A SUM of an Integer field that comes to 12.0 shows as 12, while AVG stays a double. Only
    // numeric fields pass their field to the formatter.
    return TReportExpr::FormatValue(value, kind, format, field->IsNumeric() ? field : nullptr);
}

void TReportRenderer::error(const QString &message)
{
    // Each distinct message is kept once, so a missing field in a band printed for many rows
    // reports a single error.
    if (!errors_.contains(message))
        errors_ << message;
}
