#pragma once

#include "screens/ui/aFrm.h"

// A tool window that stays on top of the main window and frees itself when
// closed (list and report screens).
class TWinFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TWinFrm(QWidget *parent = nullptr);
};
