#pragma once

#include "master/ui/OrgList.h"

// Clients, edited in the client dialog. They have no list screen: the client
// picker drives this list. Importing runs the client importer once one is
// installed.
class TClientList : public TOrgList<TClientListCore> {
public:
    explicit TClientList(QObject *owner = nullptr);
};
