#include "purchasing/arrival/ui/ArrivalDetailsLink.h"

#include "screens/ui/Mall.h"

namespace {
// A function-local static: openers are installed while libraries load, in
// no fixed order.
TArrivalDetailsOpener &arrivalDetailsOpener()
{
    static TArrivalDetailsOpener opener;
    return opener;
}
} // namespace

void SetArrivalDetailsOpener(TArrivalDetailsOpener opener) { arrivalDetailsOpener() = std::move(opener); }

void OpenArrivalDetails(QWidget *owner, const RBuyDetailsPreset &preset)
{
    if (const TArrivalDetailsOpener &opener = arrivalDetailsOpener())
        opener(owner, preset);
    else
        ShowNotAvailable();
}
