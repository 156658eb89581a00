/*
 * Implements the common window base on QDialog. Key handling sends F1 to the help viewer and moves
 * Enter in single-line fields on to the next child. The show event moves the window next to the
 * pointer on its screen. The static helpers work from rectangles alone, so they serve any window.
 */
#include "screens/ui/aFrm.h"

#include "screens/ui/HelpViewer.h"

#include <QAbstractButton>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

TaFrm::TaFrm(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

QString TaFrm::HelpTopic() const
{
    const QString name = objectName();
    // A name of three characters or fewer gives an empty topic.
    return name.size() > 3 ? name.left(name.size() - 3) : QString();
}

void TaFrm::ShowHelp(const QString &topic) { THelpViewer::ShowTopic(topic.isEmpty() ? HelpTopic() : topic, this); }

// Example on a 1920 x 1080 screen at 0,0: pointer (100, 500) and window 400 x 300 give left -100,
// which becomes 20, and top 350, which ends at 650, above 1030, so the result is (20, 350).
QPoint TaFrm::PlaceNearCursor(const QPoint &cursor, const QSize &size, const QRect &screen)
{
    int left = cursor.x() - size.width() / 2;
    if (left < screen.left())
        left = screen.left() + 20;
    else if (left + size.width() > screen.right() + 1 - 20)
        left = screen.right() + 1 - size.width() - 20;
    int top = cursor.y() - size.height() / 2;
    if (top < screen.top())
        top = screen.top() + 20;
    else if (top + size.height() > screen.bottom() + 1 - 50)
        top = screen.bottom() + 1 - size.height() - 50;
    return {left, top};
}

QRect TaFrm::CascadeOnScreen(const QRect &wanted, const QRect &available)
{
    // The size is cut to Available first; only the position then decides whether the window
    // restarts at Available's top left.
    QRect r(wanted.topLeft(), wanted.size().boundedTo(available.size()));
    if (!available.contains(r))
        r.moveTopLeft(available.topLeft()); // the cascade wraps
    return r;
}

QMargins TaFrm::FrameMargins(const QWidget *window)
{
    // Example: frame (100,70)-(501,402) and client (104,100)-(497,398) give margins 4, 30, 4, 4.
    const QRect f = window->frameGeometry(), g = window->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

QHBoxLayout *TaFrm::ButtonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *button : buttons) {
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    return row;
}

void TaFrm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelp();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *focus = focusWidget();
        // Multi-line editors, buttons and the case of no focus widget all fall through to
        // QDialog's own key handling.
        const bool multiLine = qobject_cast<QPlainTextEdit *>(focus) || qobject_cast<QTextEdit *>(focus);
        if (focus && !multiLine && !qobject_cast<QAbstractButton *>(focus)) {
            focusNextChild();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TaFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Maximised and frameless windows keep the place the system gives them. The frame size is used
    // so that the whole frame stays within the margins.
    if (!PlaceNearCursorOnShow || isMaximized() || (windowFlags() & Qt::FramelessWindowHint))
        return;
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    move(PlaceNearCursor(QCursor::pos(), frameGeometry().size(), screen->availableGeometry()));
}
