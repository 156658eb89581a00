/*
 * Builds the start-up window as a picture label above a status label, with a hidden cancel button
 * at the right inside the status strip. ShowHint rewrites the status text and repaints at once, so
 * the text appears even while start-up blocks the event loop. BeginConnecting stores a cancel
 * callback and shows the button. A click or EndConnecting clears the callback, so it runs at most
 * once.
 */
#include "app/ui/SplashFrm.h"

#include "app/ui/IconFactory.h"
#include "session/DataFolder.h"

#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <utility>

namespace {
constexpr int kWidth = 386;
constexpr int kHeight = 271;
constexpr int kStatusHeight = 28;
} // namespace

TSplashFrm::TSplashFrm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashFrm"));
    setFixedSize(kWidth, kHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    picture_ = new QLabel(this);
    // The picture gets what the status strip leaves: 271 − 28 = 243 pixels high.
    picture_->setFixedSize(kWidth, kHeight - kStatusHeight);
    picture_->setPixmap(BandPicture(picture_->size()));
    layout->addWidget(picture_);
    status_ = new QLabel(QStringLiteral("正在创建数据连接..."), this);
    status_->setFixedHeight(kStatusHeight);
    status_->setContentsMargins(10, 0, 10, 0);
    status_->setAutoFillBackground(true);
    QPalette pal = status_->palette();
    pal.setColor(QPalette::Window, QColor(0x26, 0x32, 0x38));
    pal.setColor(QPalette::WindowText, QColor(0xc0, 0xc0, 0xc0)); // silver
    status_->setPalette(pal);
    cancel_ = new QPushButton(QStringLiteral("取消"), status_);
    cancel_->setObjectName(QStringLiteral("SplashCancel"));
    cancel_->setFixedHeight(kStatusHeight - 6);
    cancel_->hide();
    auto *statusRow = new QHBoxLayout(status_);
    statusRow->setContentsMargins(0, 3, 4, 3);
    statusRow->addStretch(1);
    statusRow->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // exchange empties onCancel_ before the call, so a second click finds nothing. The
        // callback may itself call EndConnecting or BeginConnecting without affecting the copy
        // being run.
        const auto cancel = std::exchange(onCancel_, {});
        cancel_->hide();
        if (cancel)
            cancel();
    });
    layout->addWidget(status_);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The window is centred on the primary screen's full geometry; with no primary screen it
        // stays where Qt places it.
        move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    }
}

void TSplashFrm::ShowHint(const QString &text)
{
    // Empty text appends one dot, e.g. "A..." becomes "A....", as a sign of progress on the same
    // step.
    status_->setText(text.isEmpty() ? status_->text() + QLatin1Char('.') : text);
    status_->repaint();
}

QString TSplashFrm::Hint() const { return status_->text(); }

void TSplashFrm::BeginConnecting(const std::function<void()> &cancel)
{
    onCancel_ = cancel;
    ShowHint(QStringLiteral("正在连接..."));
    cancel_->show();
}

void TSplashFrm::EndConnecting()
{
    onCancel_ = {};
    cancel_->hide();
}

QPixmap TSplashFrm::BandPicture(const QSize &size)
{
    // A missing or unreadable picture is not an error.
    QPixmap file(QDir(DataFolder()).filePath(QStringLiteral("splash.jpg")));
    if (!file.isNull())
        return file.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return TIconFactory::SplashPicture(size);
}
