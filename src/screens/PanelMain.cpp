#include "screens/PanelMain.h"

// FIXME: the declared surface only; the main screen arrives with the screens, which replace it.
void PanelMain::OnOpen() {
    BasePanel::OnOpen();
}
