#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// The start-up window: borderless, centred, 386 by 271, a picture band
// along the top and a status line in silver.
class TSplashFrm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashFrm(QWidget *parent = nullptr);

    // Replaces the status line and repaints it at once; an empty Text adds
    // one "." to the current line instead.
    void ShowHint(const QString &text);
    QString Hint() const;

    // While the server is being connected: "正在连接..." and a "取消" button
    // that calls Cancel once; EndConnecting takes the button away again.
    void BeginConnecting(const std::function<void()> &cancel);
    void EndConnecting();
    QPushButton *CancelButton() const { return cancel_; }

    // The picture of the band: splash.jpg of the data folder when it can be
    // read, else the program's own picture.
    static QPixmap BandPicture(const QSize &size);

private:
    QLabel *picture_;
    QLabel *status_;
    QPushButton *cancel_;
    std::function<void()> onCancel_;
};
