#pragma once

#include "purchasing/plan/PlanBill.h"
#include "purchasing/shared/BilldlSetOf.h"

// The lines of a plan in its editor: the common line fields only.
class TPlandlSet : public TBilldlSetOf<RPlandl> {
    Q_OBJECT
public:
    explicit TPlandlSet(QObject *owner = nullptr);

protected:
    void ReadAs(RPlandl &line) const override { ReadLine(line); }
    void WriteAs(const RPlandl &line) override { WriteLine(line); }
};
