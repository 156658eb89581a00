/*
 * Builds the goods catalogue editor on a new catalogue tree with the name caption and length 30,
 * and opens it modally after the rights check for 1014.
 */
#include "master/ui/WarecataEditFrm.h"

#include "session/Operator.h"
#include "data/KeyValue.h"
#include "master/ui/WarecataTree.h"

TWarecataEditFrm::TWarecataEditFrm(QWidget *parent)
    : TCatalogueEditFrm(new TWarecataTree, SettingKey::LastCatalogue, QStringLiteral("分类名称"), 30, parent)
{
    setObjectName(QStringLiteral("WarecataEditFrm"));
    setWindowTitle(QStringLiteral("分类"));
}

TWarecataTree *TWarecataEditFrm::CataTree() const { return static_cast<TWarecataTree *>(Tree()); }

bool ShowWarecataEditor(QWidget *owner)
{
    CheckRight(1014);
    TWarecataEditFrm editor(owner);
    // True only when the dialog is closed with OK.
    return editor.exec() == QDialog::Accepted;
}
