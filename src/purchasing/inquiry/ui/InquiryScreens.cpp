/*
 * Registers the inquiry screens with the mall: the inquiry bill editor under its bill kind, and
 * the price manager under the name "PriceManager".
 */
#include "purchasing/inquiry/ui/InquiryBillFrm.h"
#include "purchasing/inquiry/ui/PriceManageFrm.h"
#include "purchasing/shared/ui/BillEditorOf.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"

void RegisterInquiryScreens(Tmall &mall)
{
    RegisterBillEditor<TInquiryBillFrm>(mall, TBillKind::Inquiry);
    // The facade checks right 1063 before opening it.
    mall.RegisterScreen(QStringLiteral("PriceManager"), [](QWidget *owner) { ShowPriceManager(owner); });
}
