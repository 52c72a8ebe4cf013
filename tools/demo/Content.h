#pragma once
// The parts of the demo game, each written by its own file of the generator.
#include "DemoOutput.h"

namespace demo {

void WriteIntroContent(DemoOutput& out);
// The characters, the props and the model scale table (models/Models.cpp).
void WriteModelContent(DemoOutput& out);
void WriteLoadingContent(DemoOutput& out);
void WriteStoryContent(DemoOutput& out);
// The scenes of both acts: worlds, game data, lights, painted backgrounds, the act list.
void WriteSceneContent(DemoOutput& out);

}  // namespace demo
