#include "screens/PanelWin.h"

// FIXME: the declared surface only; the win screen arrives with the screens, which replace it.
void PanelWin::OnOpen() {
    BasePanel::OnOpen();
}
