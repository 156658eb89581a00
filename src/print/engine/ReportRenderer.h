#pragma once

#include "print/engine/RenderedPage.h"
#include "print/engine/ReportExpr.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

class TReportTemplate;
class TReportPage;
class TReportBand;
class TReportData;
class TMemoView;
class TBarcodeView;
class TMemDataSet;
class TReportFont;
class TReportObject;

// Lays a template out over its data into pages of drawing steps.
// Bands are never split: a band that does not fit below the last one starts
// a new page, which gets the page header (and the repeated column titles and
// group headers) at the top and the page footer at the bottom. A template
// that shows [TotalPages] is laid out twice, the second time with the count.
class TReportRenderer {
public:
    TReportRenderer(const TReportTemplate &report, const TReportData &data);
    ~TReportRenderer();

    TRenderedPages Render();
    // Problems met while rendering (a missing data set or field), each once.
    QStringList Errors() const { return errors_; }
    // The time [Date] and [Time] show; the current time by default.
    void SetNow(const QDateTime &now) { now_ = now; }

private:
    struct TScope {
        QHash<QString, QPair<int, int>> Ranges; // data set (lower case) -> rows [first, last)
        bool MissingIsEmpty = false;
    };
    struct TChain {
        TReportBand *Header = nullptr;
        std::vector<TReportBand *> GroupHeaders; // outer first
        TReportBand *Master = nullptr;
        std::vector<TReportBand *> GroupFooters; // per group level, may be null
        TReportBand *Footer = nullptr;
    };
    struct TFontInfo;
    struct TPrepared {
        const TReportBand *Band;
        double Height;
        QList<TDrawItem> Items; // relative to the band's top-left corner
    };

    void renderPass();
    void renderTemplatePage(const TReportPage &page);
    void runChain(const TChain &chain);
    void startPage();
    void endPage(bool last);
    void newPage();
    // KeepWithNext: height of what must follow on the same page (the first
    // row under column titles or a group header).
    void printBand(const TReportBand *band, const TScope &scope, bool allowBreak = true, double keepWithNext = 0);
    TPrepared prepareBand(const TReportBand *band, const TScope &scope);
    TPrepared prepareObjects(const std::vector<std::unique_ptr<TReportObject>> &objects, double height,
                             const TScope &scope);
    void place(TPrepared &&prepared);
    void layoutMemo(const TMemoView &memo, const QString &text, double height, QList<TDrawItem> &items);
    void layoutBarcode(const TBarcodeView &barcode, const TScope &scope, QList<TDrawItem> &items);

    QString evalText(const QString &text, bool allowExpressions, const TMemoView *memo, const TScope &scope);
    QString evalExpr(const TReportExpr &e, const TMemoView *memo, const TScope &scope);
    QString aggregate(const TReportExpr &e, const TMemoView *memo, const TScope &scope);
    const TFontInfo &fontOf(const TReportFont &font);
    const QList<TReportExpr> &parsed(const QString &text, bool allowExpressions);
    int currentRow(const QString &dataSetName, TMemDataSet *ds) const;
    TScope chainScope(int first, int last) const;
    void error(const QString &message);

    const TReportTemplate &report_;
    const TReportData &data_;
    QDateTime now_;
    QStringList errors_;
    QHash<QString, QList<TReportExpr>> parseCache_;
    std::unordered_map<const TReportFont *, std::unique_ptr<TFontInfo>> fonts_;

    // State of one pass.
    TRenderedPages pages_;
    const TReportPage *tpage_ = nullptr;
    QRectF content_;
    double y_ = 0;
    double bodyTop_ = 0; // y after the page's headers: a band there is never moved on
    double bottom_ = 0;
    int totalPages_ = 0;
    bool firstOfTemplatePage_ = false;
    std::vector<TReportBand *> titles_, pageHeaders_, columnHeaders_, summaries_, pageFooters_, columnFooters_;
    int childDepth_ = 0; // child bands naming each other stop here
    std::vector<TChain> chains_;
    QHash<QString, int> curRow_;
    QHash<QString, QPair<int, int>> pageRanges_;
    const TChain *activeChain_ = nullptr;
    QString chainKey_;
    std::vector<QPair<int, int>> groupRanges_; // per open group level
    int line_ = 0;
};
