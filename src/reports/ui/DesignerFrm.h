#pragma once

#include "reports/engine/ReportBand.h"
#include "reports/ui/DesignCanvas.h"
#include "reports/ui/DesignPreviewDlg.h"

#include <QDialog>
#include <QPointer>
#include <QUndoStack>

class QAction;
class TDesignPropPanel;
class TRep;

// The template designer: the job's current template on a canvas with a
// property panel. Every change is an undo step. "打开" loads a .fr3 file into
// the current template (the template number stays), "保存" stores it into the
// report table, "另存为" writes a .fr3 file. There is no "new": templates are
// created in the chooser.
class TDesignerFrm : public QDialog {
    Q_OBJECT
public:
    static const QString FileFilter;

    explicit TDesignerFrm(TRep &rep, QWidget *parent = nullptr);
    // Creates the designer with the stay-on-top windows set back to normal
    // and hands it to Body (ShowDesigner: exec); the windows are on top again
    // when Body ends, also when it throws.
    static void Run(TRep &rep, QWidget *parent, const std::function<void(TDesignerFrm &)> &body);
    ~TDesignerFrm() override;

    TDesignCanvas *Canvas() const { return canvas_; }
    TDesignPropPanel *Props() const { return props_; }
    QUndoStack *UndoStack() { return &undo_; }
    TDesignPreviewDlg *PreviewDialog() const { return preview_; }
    QAction *Action(const QString &caption) const;

    // Puts a new object of Tool's kind on the band at Pos (band units) and
    // selects it; a picture is read from PictureFile. Null when nothing was placed.
    TReportObject *PlaceObject(TDesignCanvas::Tool tool, const QString &bandName, QPointF pos,
                               const QString &pictureFile = QString());
    // Adds a band of Kind where its kind belongs (after the last band of the
    // same or an earlier kind: a group header above the data band, a footer
    // below it) and selects it.
    TReportBand *AddBand(TReportBand::Kind kind);
    // Moves the selected band one place up (-1) or down (1).
    void MoveBand(int step);
    // Deletes the selected object, or the selected band when no object is.
    void DeleteSelected();
    // One undo step around Change.
    void Modify(const QString &text, const std::function<void()> &change, const QString &mergeKey = QString());

    // Loads a template file into the current template, keeping its number.
    // False (with a message) when the file is not a template.
    bool OpenFile(const QString &fileName);
    bool SaveAsFile(const QString &fileName);
    void Save();
    void Preview();
    // Closing with changes not yet saved asks whether to save them first.
    void reject() override;

private:
    TReportPage *page();
    void applyXml(const QByteArray &xml);
    void refresh();
    static void restack(TReportPage *page, const std::vector<TReportBand *> &order);
    void buildToolBar(class QToolBar *bar);
    void openClicked();
    void saveAsClicked();
    void placeClicked(TReportBand *band, QPointF pos);

    TRep &rep_;
    QUndoStack undo_;
    TDesignCanvas *canvas_;
    TDesignPropPanel *props_;
    class QLabel *warnings_; // what the template holds that is kept but not drawn
    QPointer<TDesignPreviewDlg> preview_;
    QByteArray dragBefore_;
};
