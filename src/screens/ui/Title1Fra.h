#pragma once

#include <QFrame>

class QLabel;

// The title band along the top edge of a report screen: a white strip 49
// pixels high with the banner picture at its left (when the resources carry
// one), the screen's title in bold over it and a one-pixel grey line along
// the bottom. The screen sets the title when it is created.
class TTitle1Fra : public QFrame
{
    Q_OBJECT
  public:
    static constexpr int BandHeight = 49;
    // Where the banner picture is looked for; none: the band stays white.
    static const char *const BannerResource;

    explicit TTitle1Fra(QWidget *parent = nullptr, const QString &title = QString());

    void SetTitle(const QString &title);
    QString Title() const;

    QLabel *ImgTitle1; // the banner picture, 410 x 48
    QLabel *LblTitle1; // the title, bold, transparent

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void placeTitle();
};
