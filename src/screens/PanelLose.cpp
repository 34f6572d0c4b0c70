#include "screens/PanelLose.h"

// FIXME: the declared surface only; the lose screen arrives with the screens, which replace it.
void PanelLose::OnOpen() {
    BasePanel::OnOpen();
}
