#include "scenes/opening/opening_scene.h"

namespace opening {

void OpeningScene::explosionsFrame() {}

} // namespace opening
