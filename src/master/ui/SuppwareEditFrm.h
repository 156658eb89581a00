#pragma once

#include "master/SuppwareSet.h"
#include "screens/ui/aFrm.h"

#include <functional>

class QLineEdit;
class QPushButton;
class TzqEdit;

// One goods line of a supplier: the agreed prices and a remark beside the
// supplier's name and the goods' texts (read-only).
class TSuppwareEditFrm : public TaFrm {
    Q_OBJECT
public:
    using TSaveFn = std::function<bool(RSuppware &)>;

    TSuppwareEditFrm(const RSuppware &line, TSaveFn onSave, QWidget *owner = nullptr);

    // Modal; true when the save callback stored the line (Line then holds it).
    static bool Execute(RSuppware &line, TSaveFn onSave, QWidget *owner = nullptr);

    // "确定": prices (empty -> null) and remark into the line, then the save
    // callback; closes with OK when it returns true.
    void Ok();
    const RSuppware &Line() const { return line_; }

    QLineEdit *SupplierEdit() const;
    QLineEdit *WareEdit(int index) const; // WareS01 ... WareS05 as 0 ... 4
    TzqEdit *PriceEdit() const { return price_; }
    TzqEdit *TaxPriceEdit() const { return taxPrice_; }
    TzqEdit *NotesEdit() const { return notes_; }
    QPushButton *OkButton() const { return ok_; }
    QPushButton *CancelButton() const { return cancel_; }

private:
    RSuppware line_;
    TSaveFn onSave_;
    TzqEdit *supplier_;
    TzqEdit *ware_[5];
    TzqEdit *price_;
    TzqEdit *taxPrice_;
    TzqEdit *notes_;
    QPushButton *ok_;
    QPushButton *cancel_;
};
