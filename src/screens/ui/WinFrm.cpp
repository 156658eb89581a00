/*
 * Creates a non-modal stay-on-top window that deletes itself when closed.
 */
#include "screens/ui/WinFrm.h"

TWinFrm::TWinFrm(QWidget *parent)
    : TaFrm(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
}
