/*
 * Tests the replay script parser and the runner that plays parsed commands into a host.
 * TestConditions supplies a registry with the `message` condition and a `flag` condition bound to
 * a bool the tests set, and MustParse turns script text into a Replay, recording a test failure if
 * parsing fails. FakeHost stands in for the window: it feeds each SDL event the runner injects
 * through an InputTranslator sized 2048x1536 and keeps the resulting messages, and it logs
 * screenshot and device requests as strings. Runner tests call Step once per pass and clear
 * host.messages between passes when they check one pass at a time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/sys/Message.h"
#include "platform/window/InputTranslator.h"
#include "platform/window/ReplayRunner.h"

namespace window {

namespace {

// A registry with `message` and a switch the tests flip.
struct TestConditions {
    TestConditions() {
        registry.Register("message", MessageShownCondition);
        // The lambda captures `this`, so a TestConditions must outlive every replay parsed with
        // its registry, and the bound check reads `flag` each time it runs, not when the script is
        // parsed.
        registry.Register("flag", [this](const std::vector<std::string>& arguments) -> BoundCondition {
            // A non-empty second field is the error; the parser prefixes it with file, line and
            // condition name, as in "test.replay:1: flag: flag takes one name".
            if (arguments.size() != 1) return {nullptr, "flag takes one name"};
            return {[this] { return flag; }, ""};
        });
    }
    ConditionRegistry registry;
    bool flag = false;
};

Replay MustParse(const std::string& text, const ConditionRegistry& registry) {
    ReplayParse parsed = ParseReplay(text, "test.replay", registry);
    EXPECT_TRUE(parsed.replay) << parsed.error;
    // After a parse failure an empty Replay is returned, so the calling test carries on with the
    // failure already recorded.
    return parsed.replay ? std::move(*parsed.replay) : Replay{};
}

// Records what the runner asks for and turns its events into messages the way the window
// does, at 2048x1536.
class FakeHost : public ReplayHost {
public:
    FakeHost() { translator.SetWindowSize(2048, 1536); }

    void InjectEvent(SDL_Event event) override {
        // One event can become several messages; all are appended in the order the translator
        // gives them.
        for (const Message& message : translator.Translate(event)) messages.push_back(message);
    }
    // Uses the same 2048x1536 size as the translator, so positions sent out and read back agree.
    WindowPoint GameToWindow(int gameX, int gameY) const override { return window::GameToWindow(gameX, gameY, 2048, 1536); }
    void RequestScreenshot(const std::string& name, const std::string& where) override {
        // The `where` argument is the script's "file:line", kept in the logged string.
        requests.push_back("screenshot " + name + " @" + where);
    }
    void LoseDevice(int renderSteps) override { requests.push_back("lost " + std::to_string(renderSteps)); }
    void RecreateDevice() override { requests.push_back("recreate"); }

    InputTranslator translator;
    std::vector<Message> messages;
    std::vector<std::string> requests;
};

}  // namespace

TEST(ReplayParser, ReadsEveryCommand) {
    TestConditions conditions;
    const Replay replay = MustParse(
        "# a comment line\n"
        "frames 3\n"
        "ms 250   # trailing comment\n"
        "\n"
        "move 10 20\r\n"
        "click 1023 767\n"
        "dclick 0 0\n"
        "rclick 5 6\n"
        "wheel -2\n"
        "key ESC\n"
        "keydown shift\n"
        "keyup SHIFT\n"
        "text \"Hi \\\"there\\\" # not a comment\"\n"
        "screenshot title_screen\n"
        "expect message Check SP_NAME\n"
        "until flag ready within 40\n"
        "device lost 3\n"
        "device lost\n"
        "device recreate\n"
        "quit\n",
        conditions.registry);
    // Twenty lines give 18 commands: the comment line and the blank line add none.
    ASSERT_EQ(replay.commands.size(), 18u);
    const auto& c = replay.commands;
    EXPECT_EQ(c[0].op, ReplayOp::Frames);
    EXPECT_EQ(c[0].number, 3);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].op, ReplayOp::Milliseconds);
    EXPECT_EQ(c[1].number, 250);
    EXPECT_EQ(c[2].op, ReplayOp::Move);
    EXPECT_EQ(c[2].line, 5);
    EXPECT_EQ(c[2].x, 10);
    EXPECT_EQ(c[2].y, 20);
    EXPECT_EQ(c[3].op, ReplayOp::Click);
    EXPECT_EQ(c[3].x, 1023);
    EXPECT_EQ(c[4].op, ReplayOp::DoubleClick);
    EXPECT_EQ(c[5].op, ReplayOp::RightClick);
    EXPECT_EQ(c[6].op, ReplayOp::Wheel);
    EXPECT_EQ(c[6].number, -2);
    EXPECT_EQ(c[7].op, ReplayOp::Key);
    EXPECT_EQ(c[7].key.keycode, SDLK_ESCAPE);
    EXPECT_EQ(c[8].op, ReplayOp::KeyDown);
    // Lower-case "shift" names the left shift key.
    EXPECT_EQ(c[8].key.keycode, SDLK_LSHIFT);
    EXPECT_EQ(c[9].op, ReplayOp::KeyUp);
    EXPECT_EQ(c[10].op, ReplayOp::Text);
    // Backslash-escaped quotes become literal quotes, and a `#` inside the quotes does not start a
    // comment.
    EXPECT_EQ(c[10].text, "Hi \"there\" # not a comment");
    EXPECT_EQ(c[11].op, ReplayOp::Screenshot);
    EXPECT_EQ(c[11].text, "title_screen");
    EXPECT_EQ(c[12].op, ReplayOp::Expect);
    // `source` keeps the command as written; the runner's failure messages quote it.
    EXPECT_EQ(c[12].source, "expect message Check SP_NAME");
    ASSERT_TRUE(c[12].condition);
    EXPECT_EQ(c[13].op, ReplayOp::Until);
    EXPECT_EQ(c[13].number, 40);
    EXPECT_EQ(c[14].op, ReplayOp::DeviceLost);
    EXPECT_EQ(c[14].number, 3);
    // `device lost` with no count means 1 render step.
    EXPECT_EQ(c[15].number, 1);
    EXPECT_EQ(c[16].op, ReplayOp::DeviceRecreate);
    EXPECT_EQ(c[17].op, ReplayOp::Quit);
}

TEST(ReplayParser, KeyNamesCoverTheDocumentedSet) {
    const char* names[] = {"ESC", "RETURN", "SPACE", "BACK", "TAB", "A", "z", "0", "9", "NUM0", "NUM9", "F1", "F12"};
    for (const char* name : names) EXPECT_TRUE(KeyForName(name)) << name;
    // F0, F13 and NUM10 fall outside F1..F12 and NUM0..NUM9, two-letter and empty names are
    // rejected, and ESCAPE is not accepted in place of ESC.
    const char* wrong[] = {"F0", "F13", "NUM10", "AB", "", "ESCAPE", "NUM"};
    for (const char* name : wrong) EXPECT_FALSE(KeyForName(name)) << name;
    // NUM digits map to keypad keys, while a plain digit maps to the top-row key's scancode.
    EXPECT_EQ(KeyForName("NUM0")->keycode, SDLK_KP_0);
    EXPECT_EQ(KeyForName("NUM1")->keycode, SDLK_KP_1);
    EXPECT_EQ(KeyForName("F12")->keycode, SDLK_F12);
    EXPECT_EQ(KeyForName("0")->scancode, SDL_SCANCODE_0);
}

TEST(ReplayParser, ErrorsNameTheFileAndLine) {
    TestConditions conditions;
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"frames 1\nclik 3 4\n", "test.replay:2: unknown command 'clik'"},
        {"expect weather sunny\n", "test.replay:1: unknown condition 'weather'"},
        {"\n\nuntil nothing within 5\n", "test.replay:3: unknown condition 'nothing'"},
        {"expect flag\n", "test.replay:1: flag: flag takes one name"},
        {"expect message\n", "test.replay:1: message: message needs the text to look for"},
        {"expect\n", "test.replay:1: a condition is missing"},
        {"until flag x\n", "test.replay:1: usage: until CONDITION within N"},
        {"until flag x within many\n", "test.replay:1: N must be a whole number, not 'many'"},
        {"click 1024 10\n", "test.replay:1: X 1024 is outside 0..1023"},
        {"click 10 -1\n", "test.replay:1: Y -1 is outside 0..767"},
        {"click 10\n", "test.replay:1: usage: click X Y"},
        {"move 1.5 3\n", "test.replay:1: X must be a whole number, not '1.5'"},
        {"frames -1\n", "test.replay:1: N -1 is outside 0..2147483647"},
        {"key ESCAPE\n", "test.replay:1: unknown key 'ESCAPE'"},
        {"text \"open\n", "test.replay:1: the quoted text has no closing quote"},
        {"screenshot ../x\n", "test.replay:1: the screenshot name '../x' must be a plain file name"},
        {"screenshot a/b\n", "test.replay:1: the screenshot name 'a/b' must be a plain file name"},
        {"device broken\n", "test.replay:1: usage: device lost [STEPS] | device recreate"},
        {"quit now\n", "test.replay:1: usage: quit"},
    };
    for (const Case& c : cases) {
        const ReplayParse parsed = ParseReplay(c.text, "test.replay", conditions.registry);
        EXPECT_FALSE(parsed.replay) << c.text;
        EXPECT_EQ(parsed.error, c.error) << c.text;
    }
}

TEST(ReplayParser, MissingFileIsAnError) {
    // The error names the path that could not be read.
    const ReplayParse parsed = LoadReplay("/nonexistent/dir/x.replay");
    EXPECT_FALSE(parsed.replay);
    EXPECT_NE(parsed.error.find("/nonexistent/dir/x.replay"), std::string::npos);
}

TEST(ReplayRunner, InputArrivesOneCommandPerPassAtGamePositions) {
    platform::ScopedManualClock clock(0.02);
    TestConditions conditions;
    ReplayRunner runner(MustParse("move 100 150\nclick 100 150\ndclick 30 40\nrclick 1 2\nwheel 1\n", conditions.registry));
    FakeHost host;

    // MAKELPARAM packs x in the low word and y in the high word; messages carry the game position
    // the script named.
    const intptr_t at100x150 = MAKELPARAM(100, 150);
    // Each Step runs one input command, so the move alone yields one message.
    EXPECT_EQ(runner.Step(host), ReplayStatus::Running);
    EXPECT_EQ(host.messages, (std::vector<Message>{{WM_MOUSEMOVE, 0, at100x150}}));

    host.messages.clear();
    runner.Step(host);
    // A click first moves to its point, then presses and releases.
    EXPECT_EQ(host.messages, (std::vector<Message>{{WM_MOUSEMOVE, 0, at100x150},
                                                   {WM_LBUTTONDOWN, MK_LBUTTON, at100x150},
                                                   {WM_LBUTTONUP, 0, at100x150}}));

    // Half a second later the double click's second press is still recognised: both presses
    // come in the same pass.
    clock.clock().AdvanceMilliseconds(600);
    host.messages.clear();
    runner.Step(host);
    const intptr_t at30x40 = MAKELPARAM(30, 40);
    EXPECT_EQ(host.messages, (std::vector<Message>{{WM_MOUSEMOVE, 0, at30x40},
                                                   {WM_LBUTTONDOWN, MK_LBUTTON, at30x40},
                                                   {WM_LBUTTONUP, 0, at30x40},
                                                   {WM_LBUTTONDBLCLK, MK_LBUTTON, at30x40},
                                                   {WM_LBUTTONUP, 0, at30x40}}));

    host.messages.clear();
    runner.Step(host);
    // A right click also yields move, press and release; index 1 is the press.
    EXPECT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages[1], (Message{WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 2)}));

    host.messages.clear();
    runner.Step(host);
    // One wheel notch is 120 in wParam's high word, and the position stays where the previous
    // right click left it.
    EXPECT_EQ(host.messages, (std::vector<Message>{{WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(1, 2)}}));

    // With no commands left, Step reports Ended.
    EXPECT_EQ(runner.Step(host), ReplayStatus::Ended);
}

TEST(ReplayRunner, KeysAndTextBecomeKeyAndCharMessages) {
    platform::ScopedManualClock clock(0.02);
    TestConditions conditions;
    ReplayRunner runner(MustParse("key a\nkeydown SHIFT\nkey B\nkeyup SHIFT\nkey RETURN\ntext \"é1\"\n", conditions.registry));
    FakeHost host;
    // Six commands, one per pass.
    for (int pass = 0; pass < 6; ++pass) runner.Step(host);
    constexpr intptr_t kDown = 1;
    // Key-up messages add KF_REPEAT and KF_UP to the count of 1 that key-down messages carry.
    constexpr intptr_t kUp = 1 | KF_REPEAT | KF_UP;
    // WM_KEYDOWN carries the virtual key ('A'), while WM_CHAR carries the character: `key a` gives
    // 'a', and `key B` with shift held gives 'B'. RETURN gives '\r', and `text` sends only
    // WM_CHAR, é as code 0xE9.
    EXPECT_EQ(host.messages, (std::vector<Message>{
                                 {WM_KEYDOWN, 'A', kDown},
                                 {WM_CHAR, 'a', 1},
                                 {WM_KEYUP, 'A', kUp},
                                 {WM_KEYDOWN, VK_SHIFT, kDown},
                                 {WM_KEYDOWN, 'B', kDown},
                                 {WM_CHAR, 'B', 1},
                                 {WM_KEYUP, 'B', kUp},
                                 {WM_KEYUP, VK_SHIFT, kUp},
                                 {WM_KEYDOWN, VK_RETURN, kDown},
                                 {WM_CHAR, '\r', kDown},
                                 {WM_KEYUP, VK_RETURN, kUp},
                                 {WM_CHAR, 0xE9, 1},
                                 {WM_CHAR, '1', 1},
                             }));
    EXPECT_EQ(runner.Step(host), ReplayStatus::Ended);
}

TEST(ReplayRunner, LongTextIsSplitOnCharacterBoundaries) {
    TestConditions conditions;
    std::string text;
    for (int i = 0; i < 20; ++i) text += "\xC3\xA9";  // 40 bytes of é
    ReplayRunner runner(MustParse("text \"" + text + "\"\n", conditions.registry));
    FakeHost host;
    runner.Step(host);
    // All 40 bytes arrive in one pass as 20 messages, one per two-byte character, and each decodes
    // to 0xE9, so no character was cut in half.
    ASSERT_EQ(host.messages.size(), 20u);
    for (const Message& message : host.messages) EXPECT_EQ(message.wParam, 0xE9u);
}

TEST(ReplayRunner, WaitsCountPassesAndGameTime) {
    platform::ScopedManualClock clock(0.0);
    TestConditions conditions;
    ReplayRunner runner(MustParse("frames 3\nmove 1 1\nms 100\nmove 2 2\nframes 0\nmove 3 3\n", conditions.registry));
    FakeHost host;
    // Three passes without input, then the move in the fourth.
    for (int pass = 0; pass < 3; ++pass) {
        runner.Step(host);
        EXPECT_TRUE(host.messages.empty()) << pass;
    }
    runner.Step(host);
    EXPECT_EQ(host.messages.size(), 1u);
    // The wait runs on game time only.
    for (int pass = 0; pass < 5; ++pass) runner.Step(host);
    // Five passes with the clock standing still do not end the `ms 100` wait.
    EXPECT_EQ(host.messages.size(), 1u);
    clock.clock().AdvanceMilliseconds(99);
    runner.Step(host);
    // 99 ms is short of the wait; the 100th ms releases it, and the following move runs in that
    // same pass.
    EXPECT_EQ(host.messages.size(), 1u);
    clock.clock().AdvanceMilliseconds(1);
    runner.Step(host);
    EXPECT_EQ(host.messages.size(), 2u);
    // `frames 0` does not hold the next command back.
    runner.Step(host);
    // `frames 0` and the move after it complete in a single pass.
    EXPECT_EQ(host.messages.size(), 3u);
}

TEST(ReplayRunner, UntilWaitsAtMostItsBudgetThenFailsNamingTheLine) {
    TestConditions conditions;
    FakeHost host;
    {
        ReplayRunner runner(MustParse("until flag x within 5\nquit\n", conditions.registry));
        // Each pass in which the condition is false returns Running.
        for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(runner.Step(host), ReplayStatus::Running);
        conditions.flag = true;
        // Once the flag is true, `until` passes and `quit` runs in the same pass.
        EXPECT_EQ(runner.Step(host), ReplayStatus::Quit);
    }
    conditions.flag = false;
    ReplayRunner runner(MustParse("frames 1\n\nuntil flag x within 2\n", conditions.registry));
    EXPECT_EQ(runner.Step(host), ReplayStatus::Running);  // frames 1
    EXPECT_EQ(runner.Step(host), ReplayStatus::Running);  // until, check 1
    EXPECT_EQ(runner.Step(host), ReplayStatus::Running);  // check 2
    // `within 2` allows two passes after the first check; the third false check fails.
    EXPECT_EQ(runner.Step(host), ReplayStatus::Failed);   // check 3: two passes went by
    EXPECT_EQ(runner.Failure(), "test.replay:3: still not true after 2 frames: until flag x within 2");
    // Failure sticks: later steps keep returning Failed.
    EXPECT_EQ(runner.Step(host), ReplayStatus::Failed);
}

TEST(ReplayRunner, ExpectChecksAtOnceAndMessageConditionSeesShownTexts) {
    TestConditions conditions;
    FakeHost host;
    platform::MessageCapture capture;
    // Clears texts shown earlier so only this test's messages count.
    platform::ClearShownMessages();
    ReplayRunner runner(MustParse("expect flag x\nexpect message Check SP_NAME\nquit\n", conditions.registry));
    conditions.flag = true;
    // The `message` condition matches text contained in a shown message, not the whole message.
    platform::ShowMessage("Check SP_NAME with .F or .L");
    // Both expects and `quit` run in one pass.
    EXPECT_EQ(runner.Step(host), ReplayStatus::Quit);

    // With no shown messages, the next expectation must fail at once.
    platform::ClearShownMessages();
    ReplayRunner failing(MustParse("# first\nexpect message Check SP_NAME\n", conditions.registry));
    EXPECT_EQ(failing.Step(host), ReplayStatus::Failed);
    EXPECT_EQ(failing.Failure(), "test.replay:2: expectation failed: expect message Check SP_NAME");
}

TEST(ReplayRunner, ScreenshotAndDeviceCommandsEndThePass) {
    TestConditions conditions;
    FakeHost host;
    ReplayRunner runner(
        MustParse("screenshot one\nscreenshot two\ndevice lost 4\ndevice recreate\nquit\n", conditions.registry));
    // A screenshot ends the pass, so the second one waits for the next Step.
    runner.Step(host);
    EXPECT_EQ(host.requests, (std::vector<std::string>{"screenshot one @test.replay:1"}));
    runner.Step(host);
    runner.Step(host);
    runner.Step(host);
    // `device lost 4` and `device recreate` each take a pass of their own.
    EXPECT_EQ(host.requests, (std::vector<std::string>{"screenshot one @test.replay:1", "screenshot two @test.replay:2",
                                                       "lost 4", "recreate"}));
    // The fifth step reaches `quit`.
    EXPECT_EQ(runner.Step(host), ReplayStatus::Quit);
}

}  // namespace window
