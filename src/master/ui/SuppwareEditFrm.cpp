/*
 * A dialog for one supplier goods line, with the supplier and the five goods texts read-only and
 * the two prices and a remark editable. Ok puts the edited values into a copy of the line and
 * hands it to the save callback, keeping the copy only when that returns true. Execute runs it
 * modally and writes the kept line back to the caller.
 */
#include "master/ui/SuppwareEditFrm.h"

#include "master/WareCaptions.h"
#include "screens/ui/zqEdit.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A blank field, spaces only included, gives a null QVariant so a price can be cleared; any other
// text goes through AsDouble.
QVariant priceValue(const TzqEdit *edit)
{
    return edit->text().trimmed().isEmpty() ? QVariant() : QVariant(edit->AsDouble());
}

void showPrice(TzqEdit *edit, const QVariant &value)
{
    // Null or invalid shows as empty; 'g' with 15 digits shows 12.5 as "12.5" without trailing
    // zeros.
    edit->setText(value.isNull() || !value.isValid() ? QString() : QString::number(value.toDouble(), 'g', 15));
}
} // namespace

TSuppwareEditFrm::TSuppwareEditFrm(const RSuppware &line, TSaveFn onSave, QWidget *owner)
    : TaFrm(owner, Qt::Dialog | Qt::WindowStaysOnTopHint), line_(line), onSave_(std::move(onSave)),
      supplier_(new TzqEdit(this)), price_(new TzqEdit(this)), taxPrice_(new TzqEdit(this)), notes_(new TzqEdit(this)),
      ok_(new QPushButton(QStringLiteral("确定"), this)), cancel_(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("SuppwareEditFrm"));
    // Id 0 marks a line not yet stored, hence the add title.
    setWindowTitle(line_.Id == 0 ? QStringLiteral("添加供货信息") : QStringLiteral("修改供货信息"));

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    supplier_->setReadOnly(true);
    supplier_->setText(line_.SuppName);
    form->addRow(QStringLiteral("供应商"), supplier_);
    for (int i = 0; i < 5; ++i) {
        ware_[i] = new TzqEdit(this);
        ware_[i]->setReadOnly(true);
        ware_[i]->setText(line_.WareS[i]);
        // Caption names are zero-padded to two digits: i = 0 gives "WareS01", i = 4 gives
        // "WareS05".
        form->addRow(WareCaption(QStringLiteral("WareS%1").arg(i + 1, 2, 10, QLatin1Char('0'))), ware_[i]);
    }
    for (TzqEdit *edit : {price_, taxPrice_}) {
        edit->EditType = TEditType::etNumber;
        edit->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    showPrice(price_, line_.Price);
    showPrice(taxPrice_, line_.TaxPrice);
    notes_->setMaxLength(250);
    notes_->setText(line_.Notes);
    form->addRow(QStringLiteral("单价"), price_);
    form->addRow(QStringLiteral("含税价"), taxPrice_);
    form->addRow(QStringLiteral("备注"), notes_);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({ok_, cancel_}));

    connect(ok_, &QPushButton::clicked, this, &TSuppwareEditFrm::Ok);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    price_->setFocus();
}

bool TSuppwareEditFrm::Execute(RSuppware &line, TSaveFn onSave, QWidget *owner)
{
    TSuppwareEditFrm frm(line, std::move(onSave), owner);
    if (frm.exec() != QDialog::Accepted)
        return false;
    line = frm.Line();
    return true;
}

QLineEdit *TSuppwareEditFrm::SupplierEdit() const { return supplier_; }

QLineEdit *TSuppwareEditFrm::WareEdit(int index) const { return ware_[index]; }

void TSuppwareEditFrm::Ok()
{
    RSuppware r = line_;
    r.Price = priceValue(price_);
    r.TaxPrice = priceValue(taxPrice_);
    r.Notes = notes_->text();
    // With no callback or a refusing one, the dialog stays open and line_ keeps its earlier
    // values.
    if (onSave_ && onSave_(r)) {
        line_ = r;
        accept();
    }
}
