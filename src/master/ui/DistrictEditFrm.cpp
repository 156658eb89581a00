/*
 * Builds the district editor over a district tree, remembering its last node under the district
 * setting.
 */
#include "master/ui/DistrictEditFrm.h"

#include "session/Operator.h"
#include "data/KeyValue.h"
#include "master/ui/DistTree.h"

TDistrictEditFrm::TDistrictEditFrm(QWidget *parent)
    : TCatalogueEditFrm(new TDistTree, SettingKey::LastDistrict, QStringLiteral("区域名称"), 50, parent)
{
    setObjectName(QStringLiteral("DistrictEditFrm"));
    setWindowTitle(QStringLiteral("区域"));
}

TDistTree *TDistrictEditFrm::DistTree() const { return static_cast<TDistTree *>(Tree()); }

bool ShowDistrictEditor(QWidget *owner)
{
    // The rights check runs before the dialog is built.
    CheckRight(10);
    TDistrictEditFrm editor(owner);
    return editor.exec() == QDialog::Accepted;
}
