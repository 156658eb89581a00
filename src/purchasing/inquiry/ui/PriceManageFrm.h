#pragma once

#include "purchasing/shared/ui/TrackingFrm.h"

#include <QPointer>

class QDateEdit;
class QToolButton;
class TInquiryPriceMgr;
class TPriceCurveFrm;
class TzqEdit;

// "采购定价管理": the inquiries one at a time in date order, opening at the
// newest (or the one asked for), walked by "<" and ">" and jumped to the
// first, the newest, a date or a number,
// each line's three prices beside those of the goods' previous inquiry with
// their trend signs; the current prices are edited in the grid and written
// by "更新本期价格". The inquiry's header is shown read-only above.
class TInquiryPriceMgrFrm : public TTrackingFrm
{
    Q_OBJECT
  public:
    explicit TInquiryPriceMgrFrm(QWidget *parent = nullptr);

    TInquiryPriceMgr *Prices() const { return prices_; }
    // The read-only header value under that caption (nullptr: none).
    TzqEdit *HeaderEdit(const QString &caption) const;
    QToolButton *PriorButton() const { return prior_; }
    QToolButton *NextButton() const { return next_; }
    QToolButton *FirstButton() const { return first_; }
    QToolButton *LastButton() const { return last_; }
    QDateEdit *JumpDateEdit() const { return jumpDate_; }
    TzqEdit *JumpCodeEdit() const { return jumpCode_; }
    // The inquiry Query shows when it is there (0: the newest).
    void SetStartInquiry(int id) { startId_ = id; }
    TPriceCurveFrm *Curve() const;

    // Loads every inquiry and shows the one shown before, else the start
    // inquiry, else the newest.
    void Query() override;
    void Reset() override {}
    // "<" and ">".
    void PriorInquiry();
    void NextInquiry();
    void FirstInquiry();
    void LastInquiry();
    // The first inquiry on or after the jump date; the one with the typed
    // number (a message when there is none).
    void JumpToDate();
    void JumpToCode();
    // "更新本期价格": the rows whose prices changed; the number written.
    int SavePrices();
    // "生成订单".
    void GenerateOrder();
    // "查看同期价格": the curve of the current row's goods.
    void ShowCurve();
    void Print();

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    // Typed prices not yet written: asks to write them first. False when
    // the user cancels (the inquiry shown stays).
    bool settlePrices();
    void showHeader();
    void addHeader(int row, int col, const QString &caption, int span = 1);

    TInquiryPriceMgr *prices_;
    QList<QPair<QString, TzqEdit *>> header_;
    QToolButton *prior_;
    QToolButton *next_;
    QToolButton *first_;
    QToolButton *last_;
    QDateEdit *jumpDate_;
    TzqEdit *jumpCode_;
    int startId_ = 0;
    // Moves by Step after settling typed prices; shows the header when moved.
    void moveTo(const std::function<bool()> &step);
    QPointer<TPriceCurveFrm> curve_;
};

// Opens price management beside Owner's window at inquiry Id (0: the newest).
TInquiryPriceMgrFrm *ShowPriceManager(QWidget *owner, int inquiryId = 0);
