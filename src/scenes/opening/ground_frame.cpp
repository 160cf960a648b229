#include "scenes/opening/opening_scene.h"

namespace opening {

void OpeningScene::groundFrame() {}

} // namespace opening
