#pragma once

#include <QDialog>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;

// The base of every window: F1 opens the help page named after the form,
// Enter in an input field moves to the next field, Esc cancels, and normal
// and stay-on-top windows are placed near the mouse pointer when shown.
class TaFrm : public QDialog {
    Q_OBJECT
public:
    explicit TaFrm(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Opens a help topic; an empty topic is the form's name without its last
    // three characters ("WareListFrm" -> "WareList").
    void ShowHelp(const QString &topic = QString());
    QString HelpTopic() const;

    // Placement near the pointer on every show (off for dialogs centred on
    // their owner).
    bool PlaceNearCursorOnShow = true;

    // Where a window of Size goes for a pointer at Cursor on a screen of
    // Screen: centred on the pointer, kept 20 pixels inside the left, top and
    // right edges and 50 pixels above the bottom.
    static QPoint PlaceNearCursor(const QPoint &cursor, const QSize &size, const QRect &screen);

    // Where a window opened in a cascade goes: Wanted (its frame) when it
    // lies inside Available; no larger than Available; a window that would
    // pass the right or bottom edge starts the cascade again at the top left.
    static QRect CascadeOnScreen(const QRect &wanted, const QRect &available);
    // The room a shown window's frame takes on each side (all 0 before the
    // window manager has framed it).
    static QMargins FrameMargins(const QWidget *window);

    // The bottom line of a dialog: Buttons aligned to the right. None of them
    // is a default button, so Enter in a field moves on instead of pressing one.
    static QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
