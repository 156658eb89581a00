#pragma once

#include "purchasing/BilldlSet.h"
#include "purchasing/PlanBill.h"

// The lines of a plan in its editor.
class TPlandlSet : public TBilldlSet {
    Q_OBJECT
public:
    explicit TPlandlSet(QObject *owner = nullptr);

    // Every row as a line (a pending edit is posted first; the current row
    // stays), and every row replaced by Lines.
    RPlandls AsDatas();
    void SetAsDatas(const RPlandls &lines);
};
