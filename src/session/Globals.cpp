/*
 * Creates and frees the two heap globals of the session layer around the data-access layer;
 * InitGlobals may run again and only creates what is missing.
 */
#include "session/Globals.h"

#include "session/Company.h"
#include "session/Operator.h"
#include "data/DataAccess.h"
#include "data/KeyValue.h"
#include "data/PickList.h"

TKeyValue2 *Options = nullptr;
TPickListSet *PickLists = nullptr;

void InitGlobals()
{
    if (!Database)
        InitDataAccess();
    Company.Clear();
    // Neither reads anything before it is first used.
    if (!Options)
        Options = new TKeyValue2;
    if (!PickLists)
        PickLists = new TPickListSet;
    CurOperator.Clear();
}

void DoneGlobals()
{
    // Each pointer is reset to null so a later InitGlobals builds fresh objects; the data-access
    // layer goes last.
    delete PickLists;
    PickLists = nullptr;
    delete Options;
    Options = nullptr;
    DoneDataAccess();
}
