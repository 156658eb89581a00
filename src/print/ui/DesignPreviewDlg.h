#pragma once

#include "print/engine/RenderedPage.h"

#include <QDialog>

// The designer's own quick look at the rendered template: the first pages
// one under the other, with the engine's errors above them.
class TDesignPreviewDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxPages = 5;

    TDesignPreviewDlg(const TRenderedPages &pages, const QStringList &errors, QWidget *parent = nullptr);

    int ShownPages() const { return shown_; }

private:
    int shown_ = 0;
};
