#pragma once

#include "purchasing/shared/ui/TrackingFrm.h"

#include <QDate>

class QComboBox;
class TBillConditions;
class TComboBox;
class TShldoutBook;
class TShldoutBookdl;

// "应付账": the payables of one supplier over a period, as the statement
// "应付对账单" (one row per document, print 1012, layout 1227) or the ledger
// "应付明细账" (one row per arrival line with the invoice split, print 1050,
// layout 1259). The menu opens a row's document, makes a payment or an
// other payable for the supplier and, on the ledger, makes an invoice of
// the selected arrival lines or shows a row's invoice.
class TShldoutBookFrm : public TTrackingFrm
{
    Q_OBJECT
  public:
    enum TReport { Statement = 0, Ledger = 1 };
    static constexpr int Right = 1029;
    static constexpr int StatementLayout = 1227;
    static constexpr int LedgerLayout = 1259;

    explicit TShldoutBookFrm(QWidget *parent = nullptr);

    TShldoutBook *Book() const { return book_; }
    TShldoutBookdl *Bookdl() const { return bookdl_; }
    TBillConditions *ConditionControls() const { return conditions_; }
    QComboBox *ReportBox() const { return report_; }
    TComboBox *SupplierBox() const;
    TReport Report() const;
    void SetReport(TReport report);
    // The conditions on screen: supplier and period.
    void SetConditions(int supplierId, const QDate &from, const QDate &to);
    // The supplier of the rows shown (0 before the first query).
    int ShownSupplier() const { return shownSupplier_; }

    void Query() override;
    void Reset() override;

    // The menu.
    void Print();
    void OpenRowBill();
    void NewPayment();
    void NewShldout();
    void MakeInvoice();
    void ShowInvoice();

  private:
    TShldoutBook *shown() const;

    TShldoutBook *book_;
    TShldoutBookdl *bookdl_;
    TBillConditions *conditions_;
    QComboBox *report_;
    QList<QAction *> ledgerItems_;
    int shownSupplier_ = 0;
    QString shownSupplierName_;
};

// From the main menu (right 1029): the statement chosen, this month.
TShldoutBookFrm *ShowShldoutBook(QWidget *owner);
