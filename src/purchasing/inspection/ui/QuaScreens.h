#pragma once

class QWidget;
class Tmall;
struct RBuy;

// The quality inspection screens: the editor (with its picker of arrival
// lines not yet inspected) and the finder, installed into the facade.
void RegisterQuaScreens(Tmall &mall);

// The arrival editor's "生成检验": a new, unsaved inspection of the lines of
// Arrival not inspected yet in a new editor, 30 px right of and below Near;
// the lines left out are counted in a message. Nothing opens when no line
// is left.
void OpenInspectionFromArrival(const RBuy &arrival, QWidget *near);
