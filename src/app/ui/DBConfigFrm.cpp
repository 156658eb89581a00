/*
 * Builds the database configuration dialog over a TConfiger held by reference. The constructor
 * lays out a caption whose picture and advice depend on afterFailure, then a provider combo and a
 * stacked widget with one page per provider, and finally fills every field from the configuration
 * through loadFields. The combo's index drives the stacked page directly, so the combo items and
 * the order in which the three pages are added must stay in step. The field widgets only exist
 * once the build*Page methods have run, so those calls must come before the signal connections and
 * the loading. OK copies every field back into the configuration, saves it and accepts; Cancel
 * rejects without touching it.
 */
#include "app/ui/DBConfigFrm.h"

#include "data/MessageSink.h"
#include "data/ServerTls.h"
#include "session/Configer.h"
#include "session/Keyring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// The caption picture: a database drum, with a red mark for a failed link.
QPixmap connectionPicture(bool failed)
{
    // The picture is a 64-pixel transparent square. The drum fills the rectangle from (10,12) to
    // (44,52), which leaves the lower right corner for the failure mark at (36,36)–(60,60).
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(10, 12, 34, 40);
    // lid is the height of the ellipse that forms the top and bottom faces. The sides run from
    // half a lid below the top to half a lid above the bottom, that is from y 17 to y 47.
    const qreal lid = 10;
    QLinearGradient shade(body.topLeft(), body.topRight());
    shade.setColorAt(0, QColor(70, 110, 170));
    shade.setColorAt(0.45, QColor(150, 190, 235));
    shade.setColorAt(1, QColor(50, 85, 140));
    QPainterPath drum;
    // The outline runs down the left side, then along the lower half of the bottom ellipse (start
    // 180°, sweep +180° counter-clockwise). It then goes up the right side and back over the upper
    // half of the top ellipse (start 0°, sweep −180°).
    drum.moveTo(body.left(), body.top() + lid / 2);
    drum.lineTo(body.left(), body.bottom() - lid / 2);
    drum.arcTo(QRectF(body.left(), body.bottom() - lid, body.width(), lid), 180, 180);
    drum.lineTo(body.right(), body.top() + lid / 2);
    drum.arcTo(QRectF(body.left(), body.top(), body.width(), lid), 0, -180);
    p.setPen(QPen(QColor(30, 50, 90), 1.2));
    p.setBrush(shade);
    p.drawPath(drum);
    // The full top ellipse is drawn over the path in a lighter colour, so the lid reads as a flat
    // face.
    p.setBrush(QColor(185, 215, 245));
    p.drawEllipse(QRectF(body.left(), body.top(), body.width(), lid));
    // Two rings around the drum.
    p.setBrush(Qt::NoBrush);
    // The rings are lower half-arcs 16 and 28 units below the drum top. drawArc takes sixteenths
    // of a degree, hence 180 * 16.
    for (const qreal y : {body.top() + 16, body.top() + 28})
        p.drawArc(QRectF(body.left(), y - lid / 2, body.width(), lid), 180 * 16, 180 * 16);
    // Without a failure, painting stops here and the picture shows only the drum.
    if (!failed) {
        p.end();
        return pixmap;
    }
    // The warning mark.
    const QRectF mark(36, 36, 24, 24);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(QColor(210, 40, 40));
    p.drawEllipse(mark);
    // The cross is drawn with a round-capped white pen, 10 units each way, around the disc centre
    // at (48,48). The strokes run from (43,43) to (53,53) and from (53,43) to (43,53).
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(mark.center() + QPointF(-5, -5), mark.center() + QPointF(5, 5));
    p.drawLine(mark.center() + QPointF(5, -5), mark.center() + QPointF(-5, 5));
    return pixmap;
}

// The edit is parented to the page, so it is deleted with that page. It masks the typed
// characters.
QLineEdit *passwordEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

// ok_ and cancel_ are created in the initialiser list, while the field widgets are created by the
// build*Page calls below. Until those calls run, the field pointers keep their nullptr defaults.
TDBConfigFrm::TDBConfigFrm(TConfiger &config, QWidget *parent, bool afterFailure)
    : TaFrm(parent), config_(config), provider_(new QComboBox(this)), pages_(new QStackedWidget(this)),
      ok_(new QPushButton(QStringLiteral("确定(&Y)"), this)), cancel_(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("DBConfigFrm"));
    PlaceNearCursorOnShow = false; // centred on the splash or the login dialog
    setWindowTitle(QStringLiteral("翔泊采购管理系统"));
    auto *layout = new QVBoxLayout(this);

    // Caption area: the picture and the advice.
    auto *caption = new QWidget(this);
    caption->setAutoFillBackground(true);
    QPalette captionPalette = caption->palette();
    captionPalette.setColor(QPalette::Window, Qt::white);
    caption->setPalette(captionPalette);
    auto *captionLayout = new QHBoxLayout(caption);
    auto *picture = new QLabel(caption);
    // afterFailure selects both the picture with the red mark and the failure advice text below
    // it.
    picture->setPixmap(connectionPicture(afterFailure));
    picture->setAlignment(Qt::AlignTop);
    captionLayout->addWidget(picture);
    auto *advice = new QVBoxLayout;
    const QStringList failureAdvice{QStringLiteral("注意，程序无法正常连接到指定的数据库。"),
                                    QStringLiteral("1.单机版用户，请检查数据库文件是否存在或者已被破坏；"),
                                    QStringLiteral("2.网络版用户，请检查网络是否畅通以及数据库服务器是否启动。"),
                                    QStringLiteral("另外，请检查以下连接参数是否正确：")};
    const QStringList setupAdvice{QStringLiteral("请选择程序使用的数据库。"),
                                  QStringLiteral("1.单机版：数据保存在本机的数据文件中；"),
                                  QStringLiteral("2.网络版：各工作站共用同一台 PostgreSQL 数据库服务器。"),
                                  QStringLiteral("保存后程序重新连接数据库。请填写以下连接参数：")};
    for (const QString &line : afterFailure ? failureAdvice : setupAdvice)
        advice->addWidget(new QLabel(line, caption));
    // Stretch factor 1 lets the advice take the width the picture leaves over.
    captionLayout->addLayout(advice, 1);
    layout->addWidget(caption);

    auto *providerRow = new QHBoxLayout;
    auto *providerLabel = new QLabel(QStringLiteral("提供者"), this);
    providerLabel->setBuddy(provider_);
    // Said as what they are: the server engine, the embedded file, a server named by RUR.
    provider_->addItems({QStringLiteral("PostgreSQL 数据库服务器 (网络版)"),
                         QStringLiteral("本机数据文件 SQLite (单机版)"),
                         QStringLiteral("由 RUR 服务指定的 PostgreSQL 服务器")});
    providerRow->addWidget(providerLabel);
    providerRow->addWidget(provider_, 1);
    layout->addLayout(providerRow);

    auto *group = new QGroupBox(QStringLiteral("参数"), this);
    auto *groupLayout = new QVBoxLayout(group);
    // Pages are added in the same order as the combo items: 0 server, 1 embedded file, 2 RUR. The
    // currentIndexChanged link and loadFields both use one index for the combo and the stack. A
    // new provider therefore needs its item and its page at the same position.
    pages_->addWidget(buildServerPage());   // kProviderServer
    pages_->addWidget(buildEmbeddedPage()); // kProviderEmbedded
    pages_->addWidget(buildRurPage());      // kProviderRur
    groupLayout->addWidget(pages_);
    layout->addWidget(group, 1);

    layout->addLayout(ButtonRow({ok_, cancel_}));

    // Only changes of the combo switch the page. A change to the same index emits nothing, which
    // is why loadFields sets the stack itself as well.
    connect(provider_, &QComboBox::currentIndexChanged, pages_, &QStackedWidget::setCurrentIndex);
    // These connections use widgets created by the build*Page calls, so they must come after those
    // calls.
    connect(defaultCon_, &QCheckBox::toggled, this, &TDBConfigFrm::updateDefaultCon);
    connect(jetFileButton_, &QToolButton::clicked, this, &TDBConfigFrm::chooseJetFile);
    connect(sslRootCertButton_, &QToolButton::clicked, this, &TDBConfigFrm::chooseSslRootCert);
    connect(ok_, &QPushButton::clicked, this, &TDBConfigFrm::okClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The keyring check runs once, here. showPasswordPlace reads this cached value on every
    // password edit, so a keyring that appears while the dialog is open is not seen.
    keyringAvailable_ = Keyring::Available();
    // Loading comes last. Its setText on the password fires showPasswordPlace, which needs
    // keyringAvailable_ to be set already.
    loadFields();
}

// Creates the server page and assigns the member pointers for its fields. The page is parented to
// the dialog here and is reparented when the stack takes it.
QWidget *TDBConfigFrm::buildServerPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    server_ = new QLineEdit(page);
    port_ = new QLineEdit(page);
    database_ = new QLineEdit(page);
    user_ = new QLineEdit(page);
    password_ = passwordEdit(page);
    smartConnect_ = new QCheckBox(QStringLiteral("采用智能连接"), page);
    passwordPlace_ = new QLabel(page);
    passwordPlace_->setObjectName(QStringLiteral("PasswordPlace"));
    passwordPlace_->setWordWrap(true);
    sslMode_ = new QComboBox(page);
    // The TLS mode list comes from ServerTls::Modes(). loadFields maps the stored mode back to a
    // position in this same list, and okClicked stores the visible text.
    sslMode_->addItems(ServerTls::Modes());
    sslRootCert_ = new QLineEdit(page);
    sslRootCert_->setPlaceholderText(QStringLiteral("verify-ca / verify-full 需要"));
    sslRootCertButton_ = new QToolButton(page);
    sslRootCertButton_->setText(QStringLiteral("..."));
    auto *caRow = new QHBoxLayout;
    caRow->addWidget(sslRootCert_, 1);
    caRow->addWidget(sslRootCertButton_);
    // One line: what the mode that keeps a machine in the middle out does.
    auto *sslHint = new QLabel(QStringLiteral("verify-full: 加密,并用 CA 证书核对服务器的证书和名称,防止冒充与窃听."), page);
    sslHint->setObjectName(QStringLiteral("SslModeHint"));
    form->addRow(QStringLiteral("服务器"), server_);
    form->addRow(QStringLiteral("端口"), port_);
    form->addRow(QStringLiteral("数据库名"), database_);
    form->addRow(QStringLiteral("登陆名"), user_);
    form->addRow(QStringLiteral("密 码"), password_);
    // This row has an empty label. The password-place text sits under the password field and is
    // hidden whenever it is empty.
    form->addRow(QString(), passwordPlace_);
    form->addRow(QStringLiteral("加密(TLS)"), sslMode_);
    form->addRow(QStringLiteral("CA 证书"), caRow);
    form->addRow(QString(), sslHint);
    form->addRow(QString(), smartConnect_);
    // Every change to the password, whether typed or set by loadFields, refreshes the text under
    // the field.
    connect(password_, &QLineEdit::textChanged, this, &TDBConfigFrm::showPasswordPlace);
    return page;
}

QWidget *TDBConfigFrm::buildEmbeddedPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    defaultCon_ = new QCheckBox(QStringLiteral("使用默认连接"), page);
    jetFile_ = new QLineEdit(page);
    jetFileButton_ = new QToolButton(page);
    jetFileButton_->setText(QStringLiteral("..."));
    jetUser_ = new QLineEdit(page);
    jetPassword_ = passwordEdit(page);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(jetFile_, 1);
    fileRow->addWidget(jetFileButton_);
    form->addRow(QString(), defaultCon_);
    form->addRow(QStringLiteral("数据库文件:"), fileRow);
    form->addRow(QStringLiteral("用户名:"), jetUser_);
    form->addRow(QStringLiteral("密码:"), jetPassword_);
    return page;
}

// This provider has only an address and a user; the page has no password field.
QWidget *TDBConfigFrm::buildRurPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    rurUrl_ = new QLineEdit(page);
    rurUser_ = new QLineEdit(page);
    form->addRow(QStringLiteral("RUR地址"), rurUrl_);
    form->addRow(QStringLiteral("RUR用户"), rurUser_);
    return page;
}

// Copies every TConfiger value into its widget for all three providers. Switching provider in the
// dialog therefore shows the stored values of each one.
void TDBConfigFrm::loadFields()
{
    server_->setText(config_.MssqlServer);
    // The port is shown as decimal text. okClicked parses it back and refuses anything that is not
    // an integer.
    port_->setText(QString::number(config_.MssqlPort));
    database_->setText(config_.MssqlDb);
    user_->setText(config_.MssqlUser);
    password_->setText(config_.MssqlPw);
    smartConnect_->setChecked(false); // never stored
    // A stored mode that is not in the list, for example empty or misspelt, gives -1. The position
    // of ServerTls::DefaultMode is used instead.
    const int mode = ServerTls::Modes().indexOf(config_.SslMode);
    sslMode_->setCurrentIndex(mode >= 0 ? mode : int(ServerTls::Modes().indexOf(ServerTls::DefaultMode)));
    sslRootCert_->setText(config_.SslRootCert);
    defaultCon_->setChecked(config_.DefaultCon);
    jetFile_->setText(config_.JetFile);
    jetUser_->setText(config_.JetUser);
    jetPassword_->setText(config_.JetPw);
    rurUrl_->setText(config_.RurUrl);
    rurUser_->setText(config_.RurUser);
    // A stored index outside the combo's range falls back to 0, the server page. With three items,
    // ProviderIdx 3 or -1 both show index 0.
    const int index = config_.ProviderIdx >= 0 && config_.ProviderIdx < provider_->count() ? config_.ProviderIdx : 0;
    provider_->setCurrentIndex(index);
    // The stack is set directly because currentIndexChanged stays silent when the combo already
    // shows this index, for example 0 right after addItems.
    pages_->setCurrentIndex(index);
    // Called directly because setChecked only emits toggled when the state changes. Calling it
    // here makes the enabled state and the colours match the box either way.
    updateDefaultCon();
    // Called directly because an empty stored password leaves the field empty, so textChanged
    // never fires.
    showPasswordPlace();
}

// Picks one of four texts, in this order: a keyring problem with an empty field, an empty field, a
// keyring present, or no keyring. The label is hidden when the chosen text is empty.
void TDBConfigFrm::showPasswordPlace()
{
    QString text;
    // The keyring problem is shown only while the field is empty. Once a password is typed, the
    // normal note about where it will be kept replaces it.
    if (!config_.KeyringProblem().isEmpty() && password_->text().isEmpty())
        text = QStringLiteral("密码保存在桌面的密钥环中,现在无法读取(%1).").arg(config_.KeyringProblem());
    else if (password_->text().isEmpty())
        text = QString();
    else if (keyringAvailable_)
        text = QStringLiteral("密码保存在桌面的密钥环中,cfg.ini 里没有密码.");
    else
        text = QStringLiteral("本机没有可用的密钥环: 密码加扰后保存在 cfg.ini 中(只有本人可读).");
    passwordPlace_->setText(text);
    passwordPlace_->setVisible(!text.isEmpty());
}

// The file dialog starts in the configuration folder when the field is empty, otherwise in the
// folder of the path already entered.
void TDBConfigFrm::chooseSslRootCert()
{
    const QString start = sslRootCert_->text().isEmpty() ? config_.Folder() : QFileInfo(sslRootCert_->text()).absolutePath();
    // Two filters are separated by ";;": certificate files first, then all files.
    const QString file = QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral("*.crt *.pem;;*"));
    // A cancelled dialog returns an empty name, which leaves the field as it was.
    if (!file.isEmpty())
        sslRootCert_->setText(QDir::toNativeSeparators(file));
}

void TDBConfigFrm::updateDefaultCon()
{
    // The default file needs none of these; greyed like the window while unused.
    const bool own = !defaultCon_->isChecked();
    const QColor base = own ? QColor(Qt::white) : palette().color(QPalette::Window);
    // Each edit gets a copy of its own palette with only the Base role changed, so the other
    // colours stay as the style set them.
    for (QLineEdit *edit : {jetFile_, jetUser_, jetPassword_}) {
        edit->setEnabled(own);
        QPalette pal = edit->palette();
        pal.setColor(QPalette::Base, base);
        edit->setPalette(pal);
    }
    // The browse button follows the same state, so no file can be picked while the default
    // connection is used.
    jetFileButton_->setEnabled(own);
}

// Works like chooseSslRootCert, with *.db offered first and then all files.
void TDBConfigFrm::chooseJetFile()
{
    const QString start = jetFile_->text().isEmpty() ? config_.Folder() : QFileInfo(jetFile_->text()).absolutePath();
    // As with the certificate, an empty result from a cancelled dialog is ignored below.
    const QString file = QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral("*.db;;*"));
    if (!file.isEmpty())
        jetFile_->setText(QDir::toNativeSeparators(file));
}

// The port is parsed before anything is copied, so a bad port leaves config_ untouched.
void TDBConfigFrm::okClicked()
{
    bool portOk = false;
    // Surrounding spaces are trimmed, so " 5432 " gives 5432. An empty field or "54a2" sets portOk
    // to false.
    const int port = port_->text().trimmed().toInt(&portOk);
    if (!portOk) {
        // The conversion error; the dialog still closes as after OK, so the
        // connect loop tries the stored configuration again.
        ShowMsg(QStringLiteral("'%1' 不是有效的整数").arg(port_->text()));
        accept();
        return;
    }
    config_.MssqlServer = server_->text();
    config_.MssqlPort = port;
    config_.MssqlDb = database_->text();
    config_.MssqlUser = user_->text();
    config_.MssqlPw = password_->text();
    // SmartConnect is written to the configuration, but loadFields starts the box unchecked every
    // time the dialog opens.
    config_.SmartConnect = smartConnect_->isChecked();
    config_.SslMode = sslMode_->currentText();
    // Only the certificate path is trimmed; the other text fields are stored exactly as typed.
    config_.SslRootCert = sslRootCert_->text().trimmed();
    config_.DefaultCon = defaultCon_->isChecked();
    config_.JetFile = jetFile_->text();
    config_.JetUser = jetUser_->text();
    config_.JetPw = jetPassword_->text();
    config_.RurUrl = rurUrl_->text();
    config_.RurUser = rurUser_->text();
    // Stored as the combo position, the same index that loadFields range-checks on the next
    // opening.
    config_.ProviderIdx = provider_->currentIndex();
    // Save writes the file before accept closes the dialog. The caller's TConfiger, held by
    // reference, already carries the new values.
    config_.Save();
    accept();
}
