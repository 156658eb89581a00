/*
 * Loads and saves the company's match limits through keyvalue, and decides whether one difference
 * is above them. Load changes only the fields whose keys are stored, so the rest keep their
 * defaults of 0. Exceeds lets a difference pass when it is rounding noise, within Percent of the
 * expected value, or worth no more than Amount.
 */
#include "payables/invoice/InvMatchRules.h"

#include "data/KeyValue.h"

#include <cmath>

namespace InvMatchRulesParts
{
// Rounding noise of stored floating-point quantities and prices.
constexpr double kNoise = 1e-7;
} // namespace InvMatchRulesParts

TInvMatchRules TInvMatchRules::Load()
{
    TInvMatchRules rules;
    KeyData data;
    if (TKeyValueSet::GetData(PercentKey, data))
        rules.Percent = data.Vfloat;
    if (TKeyValueSet::GetData(AmountKey, data))
        rules.Amount = data.Vfloat;
    if (TKeyValueSet::GetData(DaysKey, data))
        rules.Days = data.Vint;
    rules.PriceDecimals = TKeyValue::GetValueDef(SettingKey::PriceDecimals, 0);
    return rules;
}

void TInvMatchRules::Save() const
{
    KeyData data;
    data.Vfloat = Percent;
    TKeyValueSet::SetData(PercentKey, data);
    data.Vfloat = Amount;
    TKeyValueSet::SetData(AmountKey, data);
    // Cleared so that the days record does not also carry the Amount value left in Data.
    data.Vfloat = 0;
    data.Vint = Days;
    TKeyValueSet::SetData(DaysKey, data);
}

bool TInvMatchRules::Exceeds(double diff, double expected, double money) const
{
    using InvMatchRulesParts::kNoise;
    diff = std::fabs(diff);
    if (diff <= kNoise)
        return false;
    // Example: Percent 5, Expected 10 and Diff 0.4 give 0.4 <= 0.5, so this is not above the
    // limits whatever Amount says.
    if (Percent > 0 && diff <= std::fabs(expected) * Percent / 100.0 + kNoise)
        return false;
    if (Amount > 0 && std::fabs(money) <= Amount + kNoise)
        return false;
    return true;
}
