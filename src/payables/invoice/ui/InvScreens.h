#pragma once

class QWidget;
class TBillEditorFrm;
struct RInv;

// The purchase invoice screens: the editor (with its picker of arrival lines
// not yet invoiced) and the finder; RegisterInvScreens (PayablesScreens.h)
// installs them into the facade.

// The saved invoice InvId in a new editor beside Near's window.
void OpenInvoice(int invId, QWidget *near);

// A new, unsaved invoice with its lines in a new editor beside Near's window,
// in state 新建 (the payables ledger's "生成发票单"); returns the editor.
TBillEditorFrm *OpenNewInvoice(const RInv &unsaved, QWidget *near);
