#pragma once
// The parts of the demo game, each written by its own file of the generator.
#include "DemoOutput.h"

namespace demo {

void WriteIntroContent(DemoOutput& out);

}  // namespace demo
