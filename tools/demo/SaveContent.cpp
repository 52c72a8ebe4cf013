// What saved games need from the story: the person list a new game starts with, and the save
// rules (the clue that keeps the brothers together, and where the second brother is written to
// stand while it is held).
#include "Content.h"
#include "story/PlainTable.h"

namespace demo {

void WriteSaveContent(DemoOutput& out) {
    // The brothers are placed by the start points, so only the NPCs have records here.
    out.WriteEightBit("data/start.txt", StartPersonList());
    out.WriteUtf16("GameLoader/SaveRules.csv",
                   story::FormatPlainTable({{"rule", "value"},
                                            {"togetherflag", "BrothersStayTogether"},
                                            {"tobinplace", "120.00;0.0;-80;0;-0.430116;0;-0.902774"},
                                            {"tobinscene", "Study"},
                                            {"tobincamera", "StudyCam"}}));
}

}  // namespace demo
