#pragma once

class TDatabase;
class TRecordSet;

// The global objects of the data-access layer, created by InitDataAccess in
// this order and destroyed by DoneDataAccess in the same order.
extern TDatabase *Database;
extern TRecordSet *SharedRecordSet;

void InitDataAccess();
void DoneDataAccess();
