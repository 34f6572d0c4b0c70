#include "screens/PanelGame.h"

// FIXME: the declared surface only; the in-game display arrives with the screens, which replace it.
void PanelGame::StartGame() {}
void PanelGame::UpdateEnemyCount(int /*pEnemyCount*/, bool /*pIsLast*/) {}
void PanelGame::HitBlink() {}
void PanelGame::TakeBoss() {}
