#pragma once

#include "print/engine/RenderedPage.h"
#include "screens/ui/aFrm.h"

#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class TRep;
class TPreviewPage;

// The preview of a prepared print job: one page at a time, zoom, page
// navigation, print and the exports (PDF, PNG/JPEG per page, Excel as the
// pages show it, ODT).
// Problems the engine met while laying the template out are listed above
// the page. The job must outlive the window. It opens as a window of its
// own, on the screen of its opener and above it (also above a stay-on-top
// list), at the zoom last chosen in this session ("适合宽度" at first).
class TPreviewFrm : public TaFrm {
    Q_OBJECT
public:
    enum class ZoomMode { FitWidth, FitPage, Percent };

    explicit TPreviewFrm(TRep &rep, QWidget *parent = nullptr);

    int PageCount() const { return int(pages_.size()); }
    int PageIndex() const { return page_; } // 0-based
    void SetPageIndex(int index);
    void FirstPage() { SetPageIndex(0); }
    void PriorPage() { SetPageIndex(page_ - 1); }
    void NextPage() { SetPageIndex(page_ + 1); }
    void LastPage() { SetPageIndex(PageCount() - 1); }

    ZoomMode Zoom() const { return zoomMode_; }
    int ZoomPercent() const { return zoomPercent_; }
    void SetZoom(ZoomMode mode, int percent = 100);
    // Screen pixels per page unit for the current zoom and window size.
    double Scale() const;

    // The exports; false when nothing was written.
    bool ExportPdf(const QString &fileName);
    QStringList ExportImages(const QString &fileName); // suffix png or jpg
    // What the pages show; one sheet per page or all on one sheet.
    bool ExportXlsx(const QString &fileName, bool sheetPerPage = false);
    bool ExportOdt(const QString &fileName);
    // Asks for the printer and range and prints.
    void Print();

    QStringList Errors() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updatePage();
    void exportAs(const QString &filter, const QString &suffix, const std::function<bool(const QString &)> &write);

    TRep &rep_;
    TRenderedPages pages_;
    int page_ = 0;
    ZoomMode zoomMode_;
    int zoomPercent_;
    QScrollArea *scroll_;
    TPreviewPage *view_;
    QSpinBox *pageBox_;
    QLabel *pageCount_;
    QComboBox *zoomBox_;
    QLabel *errors_;
};

// Shows the job's prepared pages (TRep::Preview before) modally.
void ShowPreview(TRep &rep, QWidget *parent = nullptr);
