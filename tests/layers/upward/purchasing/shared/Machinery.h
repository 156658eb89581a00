#pragma once

#include "data/Database.h"
#include "purchasing/order/OrderBill.h"
