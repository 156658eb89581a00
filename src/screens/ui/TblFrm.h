#pragma once

#include "screens/ui/aFrm.h"

class QLabel;
class QProgressBar;
class QVBoxLayout;

// A table-report window: white, a title picture and title at the top, the
// grid in the middle (Body()), a status line with a progress bar that shows
// only while something is loading. Shown maximised.
class TTblFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TTblFrm(QWidget *parent = nullptr);

    QVBoxLayout *Body() const { return body_; }
    QLabel *TitleLabel() const { return title_; }
    QLabel *TitlePicture() const { return picture_; }
    QLabel *StatusLabel() const { return status_; }
    QProgressBar *ProgressBar() const { return progress_; }

    // Count = Position hides the bar; otherwise it shows Position of Count.
    void ShowProgress(int count, int position);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *picture_;
    QLabel *title_;
    QVBoxLayout *body_;
    QLabel *status_;
    QProgressBar *progress_;
};
