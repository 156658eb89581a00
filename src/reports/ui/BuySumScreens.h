#pragma once

class Tmall;

// Installs the purchase summary screen ("ArriveSum") in the facade.
void RegisterBuySumScreens(Tmall &mall);
