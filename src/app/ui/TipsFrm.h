#pragma once

#include "data/KeyValue.h"
#include "screens/ui/aFrm.h"

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

// "每日一贴": one tip at a time, chosen at random.
class TTipsFrm : public TaFrm
{
    Q_OBJECT
  public:
    // Answers a number from 0 to Bound - 1; the default draws from the
    // global QRandomGenerator.
    using TRandomSource = std::function<int(int bound)>;

    explicit TTipsFrm(QWidget *parent = nullptr, TRandomSource random = {});

    static const QStringList &Tips();

    // Shows a tip chosen at random among all tips.
    void ShowRandomTip();
    int CurrentTip() const { return current_; }

    QPlainTextEdit *TipText() const { return text_; }
    QPushButton *PriorButton() const { return prior_; }
    QPushButton *NextButton() const { return next_; }
    QPushButton *CloseButton() const { return close_; }
    QCheckBox *ShowAtStartBox() const { return showAtStart_; }

  private:
    void showTip(int index);

    TRandomSource random_;
    TKeyValue2 options_;
    int current_ = -1;
    QPlainTextEdit *text_;
    QPushButton *prior_;
    QPushButton *next_;
    QPushButton *help_;
    QPushButton *close_;
    QCheckBox *showAtStart_;
};
