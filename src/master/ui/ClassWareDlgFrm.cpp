/*
 * Builds the goods-catalogue chooser on the shared catalogue picker, with a goods-catalogue tree
 * and the goods-catalogue editor, and runs it as a modal dialog.
 */
#include "master/ui/ClassWareDlgFrm.h"

#include "master/ui/WarecataEditFrm.h"
#include "master/ui/WarecataTree.h"

TClassWareDlgFrm::TClassWareDlgFrm(const QString &code, TOnCata onCata, QWidget *parent)
    : TCataloguePickFrm(new TWarecataTree, true, code, ChooseAs<RWareCata>(std::move(onCata)), &ShowWarecataEditor,
                        parent)
{
    setObjectName(QStringLiteral("ClassWareDlgFrm"));
    setWindowTitle(QStringLiteral("分类"));
    resize(300, 420);
}

// The cast holds because the constructor always hands the base a TWarecataTree.
TWarecataTree *TClassWareDlgFrm::CataTree() const { return static_cast<TWarecataTree *>(Tree()); }

bool TClassWareDlgFrm::Execute(const QString &code, const TOnCata &onCata, QWidget *owner)
{
    TClassWareDlgFrm dlg(code, onCata, owner);
    // Any close other than Accepted counts as no choice.
    return dlg.exec() == QDialog::Accepted;
}
