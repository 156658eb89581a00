#pragma once

#include <QLabel>
#include <QPixmap>

// A picture button: shows PictureHover while the mouse is over it (when
// enabled) and PictureNormal otherwise.
class TzqImgBtn : public QLabel {
    Q_OBJECT
public:
    explicit TzqImgBtn(QWidget *parent = nullptr);

    void SetPictures(const QPixmap &normal, const QPixmap &hover);
    bool Hovered() const { return hovered_; }

signals:
    void MouseEnter();
    void MouseLeave();
    void Clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap normal_;
    QPixmap hover_;
    bool hovered_ = false;
};
