/*
 * A QLabel used as a picture button. Enter and leave swap the hover and normal pictures and emit
 * signals, but only while the button is enabled, and a left-button release inside the label emits
 * Clicked.
 */
#include "screens/ui/zqImgBtn.h"

#include <QMouseEvent>

TzqImgBtn::TzqImgBtn(QWidget *parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void TzqImgBtn::SetPictures(const QPixmap &normal, const QPixmap &hover)
{
    normal_ = normal;
    hover_ = hover;
    setPixmap(hovered_ ? hover_ : normal_);
}

void TzqImgBtn::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    if (!isEnabled())
        return;
    hovered_ = true;
    setPixmap(hover_);
    emit MouseEnter();
}

void TzqImgBtn::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    if (!isEnabled())
        return;
    hovered_ = false;
    setPixmap(normal_);
    emit MouseLeave();
}

void TzqImgBtn::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // A release that was dragged outside the label emits nothing.
    if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}
