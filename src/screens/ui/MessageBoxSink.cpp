#include "screens/ui/MessageBoxSink.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTimer>

namespace {

bool staysOnTop(const QWidget *w) { return w && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// The window a box belongs to: the active one; when none is active (the
// splash never takes the focus), a visible window that stays on top, else
// any visible one.
QWidget *ownerWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    QWidget *visible = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
            continue;
        if (staysOnTop(w))
            return w;
        if (!visible)
            visible = w;
    }
    return visible;
}

// Shows the box above its owner: on top when any visible window stays on
// top (the splash, editors kept in front), raised and activated once shown.
int runBox(QMessageBox &box)
{
    // A box as narrow as a short message would cut its title ("翔泊采…系统"):
    // room for the whole title, the window buttons beside it.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const int titleRoom = box.fontMetrics().horizontalAdvance(box.windowTitle()) * 5 / 4 + 120;
        grid->addItem(new QSpacerItem(titleRoom, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0,
                      1, grid->columnCount());
    }
    bool anyOnTop = false;
    for (QWidget *w : QApplication::topLevelWidgets())
        anyOnTop = anyOnTop || (w != &box && w->isVisible() && staysOnTop(w));
    if (anyOnTop)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    return box.exec();
}

QMessageBox::Icon boxIcon(TMessageSink::Icon icon)
{
    switch (icon) {
    case TMessageSink::Icon::Warning: return QMessageBox::Warning;
    case TMessageSink::Icon::Error: return QMessageBox::Critical;
    case TMessageSink::Icon::Question: return QMessageBox::Question;
    case TMessageSink::Icon::Plain: return QMessageBox::NoIcon;
    default: return QMessageBox::Information;
    }
}
} // namespace

void TMessageBoxSink::Show(const QString &text, Icon icon)
{
    QMessageBox box(boxIcon(icon), QApplication::applicationDisplayName(), text, QMessageBox::Ok, ownerWindow());
    box.setButtonText(QMessageBox::Ok, QStringLiteral("确定"));
    runBox(box);
}

bool TMessageBoxSink::Ask(const QString &text, Icon icon, Buttons buttons)
{
    const bool yesNo = buttons == Buttons::YesNo;
    QMessageBox box(boxIcon(icon), QApplication::applicationDisplayName(), text,
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok | QMessageBox::Cancel, ownerWindow());
    if (yesNo) {
        box.setButtonText(QMessageBox::Yes, QStringLiteral("是"));
        box.setButtonText(QMessageBox::No, QStringLiteral("否"));
    } else {
        box.setButtonText(QMessageBox::Ok, QStringLiteral("确定"));
        box.setButtonText(QMessageBox::Cancel, QStringLiteral("取消"));
    }
    const int answer = runBox(box);
    return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}

TMessageSink::Answer TMessageBoxSink::AskYesNoCancel(const QString &text, Icon icon)
{
    QMessageBox box(boxIcon(icon), QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, ownerWindow());
    box.setButtonText(QMessageBox::Yes, QStringLiteral("是"));
    box.setButtonText(QMessageBox::No, QStringLiteral("否"));
    box.setButtonText(QMessageBox::Cancel, QStringLiteral("取消"));
    const int answer = runBox(box);
    return answer == QMessageBox::Yes ? Answer::Yes : answer == QMessageBox::No ? Answer::No : Answer::Cancel;
}
