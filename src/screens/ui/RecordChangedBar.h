#pragma once

#include "data/ChangeNotices.h"

#include <QFrame>

class QLabel;
class QPushButton;

// The bar an editor shows at once when the document it holds was changed,
// audited or deleted elsewhere: what happened, "重新载入" and "忽略". It
// never touches what the user typed; only "重新载入" (the editor's own
// reload) does.
class TRecordChangedBar : public QFrame {
    Q_OBJECT
public:
    explicit TRecordChangedBar(QWidget *parent = nullptr);

    void ShowChange(RChangeNotice::Kind what);
    QLabel *Text() const { return text_; }
    QPushButton *ReloadButton() const { return reload_; }
    QPushButton *IgnoreButton() const { return ignore_; }

signals:
    void ReloadRequested();

private:
    QLabel *text_;
    QPushButton *reload_;
    QPushButton *ignore_;
};
