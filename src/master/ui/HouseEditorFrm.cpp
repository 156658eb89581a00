#include "master/ui/HouseEditorFrm.h"

#include "screens/ui/zqEdit.h"

THouseEditorFrm::THouseEditorFrm(const RHouse &rec, TSave onSave, QWidget *parent)
    : TOrgEditorFrm(parent), rec_(rec), onSave_(std::move(onSave))
{
    setObjectName(QStringLiteral("HouseEditorFrm"));
    setWindowTitle(QStringLiteral("仓库"));
    name_ = AddEdit(QStringLiteral("名称"), 20, true);
    mgr_ = AddEdit(QStringLiteral("负责人"), 30);
    tel_ = AddEdit(QStringLiteral("电话"), 50);
    note_ = AddEdit(QStringLiteral("备注"), 50);
    name_->setText(rec.Name);
    mgr_->setText(rec.Mgr);
    tel_->setText(rec.Tel);
    note_->setText(rec.Note);
    name_->setFocus();
}

bool THouseEditorFrm::Execute(const RHouse &rec, const TSave &onSave, QWidget *owner)
{
    THouseEditorFrm editor(rec, onSave, owner);
    return editor.exec() == QDialog::Accepted;
}

RHouse THouseEditorFrm::Record() const
{
    RHouse rec = rec_;
    rec.Name = name_->text();
    rec.Mgr = mgr_->text();
    rec.Tel = tel_->text();
    rec.Note = note_->text();
    return rec;
}

bool THouseEditorFrm::Accepting()
{
    if (!NameGiven(name_))
        return false;
    RHouse rec = Record();
    return !onSave_ || onSave_(rec);
}
