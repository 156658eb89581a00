#pragma once

class Tmall;

// The purchasing documents, tracking and task screens install their openers
// into the facade.
void RegisterPurchasingScreens(Tmall &mall);
