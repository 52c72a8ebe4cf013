/*
 * Exercises the event layer from text to firing. CreateEvent splits each type's
 * underscore-separated parameter into fields, SetOnce, AddConditions and AddResults fill the
 * repeat flag, priority, condition list and result fields, and DispatchEvents picks what fires
 * from a pending list. SceneEventTest writes item and clue tables, starts a game, clears the
 * scene's own click areas, switches its boards off and replaces the event sound with a recorder
 * whose running state the tests end by hand. Each scene test adds areas, marks a click at (50, 50)
 * with ClickAreas and runs Frame, which marks areas, selects and dispatches events and then clears
 * the click, in that order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scene/Character.h"
#include "Scene/GameEvent.h"
#include "Scene/World.h"
#include "SceneFixture.h"
#include "app/state/GameState.h"
#include "logic/Timer.h"
#include "media/MouseCursor.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Text.h"
#include "story/PlainTable.h"
#include "platform/window/Cursor.h"
#include "story/GameUI.h"

namespace {

// ---- Building ----------------------------------------------------------------------------------

TEST(CreateEventTest, SplitsEachTypesParameter) {
    // "Talk" splits at the first underscore: "Warden01;Warden02" stays as the parameter and the
    // whole rest, "NPC_Warden", becomes the talk target, so a target may itself hold underscores.
    auto talk = CreateEvent("Talk", "Warden01;Warden02_NPC_Warden", "AskWarden");
    auto* asTalk = dynamic_cast<CTalkEvent*>(talk.get());
    ASSERT_NE(asTalk, nullptr);
    EXPECT_EQ(asTalk->param, "Warden01;Warden02");
    EXPECT_EQ(asTalk->talkTarget, "NPC_Warden");
    EXPECT_EQ(asTalk->typeCode, kEventTalk);
    EXPECT_EQ(asTalk->name, "AskWarden");
    // With no underscore the whole text is the parameter and the target stays empty; the lowercase
    // "talk" is accepted too.
    EXPECT_EQ(dynamic_cast<CTalkEvent*>(CreateEvent("talk", "Solo", "x").get())->talkTarget, "");

    // A scene change reads three tokens in order: scene "Hall", camera "HallCam1", start point
    // "Door".
    auto scene = CreateEvent("changescene", "Hall_HallCam1_Door", "ToHall");
    auto* asScene = dynamic_cast<CSceneChangeEvent*>(scene.get());
    ASSERT_NE(asScene, nullptr);
    EXPECT_EQ(asScene->param, "Hall");
    EXPECT_EQ(asScene->cameraName, "HallCam1");
    EXPECT_EQ(asScene->startPoint, "Door");

    // A script event reads script name, time entity and brother from its three tokens in that
    // order.
    auto script = CreateEvent("InGame", "Opening_Start_Rowan", "Intro");
    auto* asScript = dynamic_cast<CInGameEvent*>(script.get());
    ASSERT_NE(asScript, nullptr);
    EXPECT_EQ(asScript->scriptName, "Opening");
    EXPECT_EQ(asScript->timeEntity, "Start");
    EXPECT_EQ(asScript->brother, "Rowan");

    // An unknown type name builds no event, while "showobject" builds one carrying its own type
    // code.
    EXPECT_EQ(CreateEvent("dance", "x", "y"), nullptr);
    EXPECT_EQ(CreateEvent("showobject", "x", "y")->typeCode, kEventShowObject);
}

// The first token is the camera and the second the start point; a third token reading fade or walk
// in any case is the transition, lowercased, and any other third token is a follower motion with
// the transition from the fourth, so "Cam2_Porch_Wave_WALK" gives motion "Wave" and transition
// "walk". Missing tokens leave their fields empty.
TEST(CreateEventTest, CameraChangeTakesTransitionFromThirdOrFourthToken) {
    struct Case {
        const char* param;
        const char* startPoint;
        const char* transition;
        const char* followerMotion;
    } cases[] = {
        {"Cam2_Porch_Fade", "Porch", "fade", ""},
        {"Cam2_Porch_walk", "Porch", "walk", ""},
        {"Cam2_Porch_Wave_WALK", "Porch", "walk", "Wave"},
        {"Cam2_Porch", "Porch", "", ""},
        {"Cam2", "", "", ""},
    };
    for (const Case& c : cases) {
        auto event = CreateEvent("changecamera", c.param, "view");
        auto* camera = dynamic_cast<CCameraChangeEvent*>(event.get());
        ASSERT_NE(camera, nullptr) << c.param;
        EXPECT_EQ(camera->param, "Cam2") << c.param;
        EXPECT_EQ(camera->startPoint, c.startPoint) << c.param;
        EXPECT_EQ(camera->transition, c.transition) << c.param;
        EXPECT_EQ(camera->followerMotion, c.followerMotion) << c.param;
    }
}

// Only the word once, in any case, clears repeatable; "twice", an empty text and "Once " with its
// trailing space leave the event repeatable. The priority comes from the leading number: "7x"
// gives 7, "-3" gives -3 and "abc" gives 0.
TEST(CreateEventTest, OnceMarkerAndPriority) {
    struct Case {
        const char* once;
        const char* priority;
        bool repeatable;
        int value;
    } cases[] = {{"once", "5", false, 5}, {"ONCE", "12", false, 12}, {"", "abc", true, 0},
                 {"twice", "-3", true, -3}, {"Once ", "7x", true, 7}};
    for (const Case& c : cases) {
        auto event = CreateEvent("none", "", "n");
        SetOnce(*event, c.once, c.priority);
        EXPECT_EQ(event->repeatable, c.repeatable) << c.once;
        EXPECT_EQ(event->priority, c.value) << c.priority;
    }
}

// Keys and values are parallel lists read pair by pair. AddConditions keeps every pair whose key
// is not "None", result keys and the unknown "Bogus" included, while AddResults fills only the
// fields of keys it knows.
TEST(CreateEventTest, ResultKeysAndConditions) {
    auto event = CreateEvent("clue", "G_GateOpen", "open");
    const std::vector<std::string> keys{"ClueCondition", "None", "GetClue", "GetItem", "NextEvent",
                                        "ShowText", "AudioBeforEvent", "AudioWhenEvent", "Bogus", "None"};
    const std::vector<std::string> values{"N_GateOpen", "x", "G_GateOpen", "G_Key", "Chime",
                                          "Gate", "creak", "bell", "y", "z"};
    AddConditions(*event, keys, values);
    AddResults(*event, keys, values);
    EXPECT_EQ(event->getClue, "G_GateOpen");
    EXPECT_EQ(event->getItem, "G_Key");
    EXPECT_EQ(event->nextEvent, "Chime");
    EXPECT_EQ(event->showText, "Gate");
    // A later sound key overwrites an earlier one: file and mode alike.
    EXPECT_EQ(event->audioFile, "bell");
    EXPECT_EQ(event->audioMode, kAudioWhenEvent);
    ASSERT_EQ(event->conditions.size(), 8u);  // every key but the two "None"
    EXPECT_EQ(event->conditions[0].kind, "ClueCondition");
    EXPECT_EQ(event->conditions[0].value, "N_GateOpen");
}

// ---- Dispatch ------------------------------------------------------------------------------------

class RecordingEvent final : public CBaseEvent {
public:
    // Execute only appends the event's name to a list the test owns, so the list shows which
    // events fired and in what order.
    RecordingEvent(std::string eventName, int eventPriority, int code, std::vector<std::string>& fired)
        : fired_(fired) {
        name = std::move(eventName);
        priority = eventPriority;
        typeCode = code;
    }
    void Execute() override { fired_.push_back(name); }

private:
    // Refers to the test's list, which must outlive the event; the test declares the list before
    // the events so it is destroyed after them.
    std::vector<std::string>& fired_;
};

// Only the top priority fires (5 over 3); equal top priorities fire in list order while a lower
// one is skipped; a camera or scene change fires and then stops every event after it; a lone event
// of priority -5 fires nothing.
TEST(DispatchEventsTest, HighestPriorityFiresAndAViewChangeStopsTheRest) {
    struct Entry {
        const char* name;
        int priority;
        int code;
    };
    struct Case {
        std::vector<Entry> pending;
        std::vector<std::string> fired;
    } cases[] = {
        {{{"low", 3, kEventClue}, {"high", 5, kEventClue}}, {"high"}},
        {{{"a", 5, kEventClue}, {"b", 5, kEventItem}, {"c", 1, kEventItem}}, {"a", "b"}},
        {{{"view", 5, kEventChangeCamera}, {"after", 5, kEventClue}}, {"view"}},
        {{{"first", 5, kEventClue}, {"scene", 5, kEventChangeScene}, {"never", 5, kEventClue}}, {"first", "scene"}},
        {{{"neg", -5, kEventClue}}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fired;
        // events owns the recorders; pending holds only raw pointers to them, the form
        // DispatchEvents takes.
        std::vector<std::unique_ptr<RecordingEvent>> events;
        std::vector<CBaseEvent*> pending;
        for (const Entry& e : c.pending) {
            events.push_back(std::make_unique<RecordingEvent>(e.name, e.priority, e.code, fired));
            pending.push_back(events.back().get());
        }
        DispatchEvents(pending);
        EXPECT_EQ(fired, c.fired);
    }
}

// ---- Events in a scene -----------------------------------------------------------------------------

// The item and clue tables of the events below, in the data folder the game reads them from.
void WriteGateStory(const scenetest::SceneFixture& fixture) {
    // Each table is formatted as plain text, converted to UTF-16 little-endian bytes and copied
    // into the byte vector WriteBytes takes.
    const auto table = [](const std::vector<std::vector<std::string>>& rows) {
        const platform::Bytes bytes = platform::Utf8ToUtf16Le(story::FormatPlainTable(rows), true);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    // Results and conditions below name these entries with a prefix: G_ grants, L_ takes away, N_
    // holds while the clue is not owned and H_ while it is.
    fixture.WriteBytes("UI\\Item_new.csv", table({{"itemname", "statement", "remark", "path"}, {"Key", "A key.", "", "Key.tga"}}));
    fixture.WriteBytes("UI\\Clue_new.csv",
                       table({{"cluename", "statement", "remark"}, {"GateOpen", "Open.", ""}, {"Chimed", "Chimed.", ""}}));
}

// Fills the record's key and value slots from the front in the given order; stand names a position
// the leader goes to before the event fires.
EventRecord Record(const std::string& name, const std::string& type, const std::string& param,
                   std::vector<std::pair<std::string, std::string>> pairs = {}, const std::string& stand = {}) {
    EventRecord record = PlainEvent(name, type, param);
    for (size_t i = 0; i < pairs.size(); ++i) {
        record.keys[i] = pairs[i].first;
        record.values[i] = pairs[i].second;
    }
    record.standPoint = stand;
    return record;
}

class SceneEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables are written before StartGame so the game finds them when it starts.
        WriteGateStory(fixture_);
        fixture_.StartGame();
        ASSERT_TRUE(g_pWorld);
        // Only the areas and boards each test adds: the scene's own would take the clicks.
        g_pWorld->clickAreas.clear();
        // Every scene board starts inactive, so only a board a test switches on can fire.
        for (const auto& box : g_pWorld->eventBoards) box->active = false;
        GetGameUI().ClearHeldState();
        g_pCursor = std::make_unique<CWinMouseCursor>(screen_, fixture_.root());
        // The current sound hooks are kept for TearDown to put back.
        previousSound_ = GetEventSound();
        // Playing only records the file and marks the sound as running; it keeps running until a
        // test clears soundPlaying, which is how tests decide when a before-sound ends.
        GetEventSound().play = [this](const std::string& file) {
            played.push_back(file);
            soundPlaying = true;
            return true;
        };
        GetEventSound().playing = [this] { return soundPlaying; };
    }
    void TearDown() override {
        GetEventSound() = previousSound_;
        g_pCursor.reset();
    }

    // A square click area (0..100 on both axes) in the current view with this record.
    CClickableArea& AddArea(const EventRecord& record,
                            std::vector<math::Vec2> points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}}) {
        // The camera's list owns the area and the world's list holds a raw pointer to it; the
        // returned reference stays valid because moving the unique_ptr does not move the area.
        auto area = std::make_unique<CClickableArea>();
        area->points = std::move(points);
        area->event = record;
        // Every type but a cursor-shape event reacts to the click point.
        area->usesClickPoint = record.typeCode != kEventCursorShape;
        CClickableArea& added = *area;
        g_pWorld->currentCamera->clickAreas.push_back(std::move(area));
        g_pWorld->clickAreas.push_back(&added);
        return added;
    }
    void ClickAreas() {
        // (50, 50) lies inside the default square, so the click hits every area with the default
        // points and misses the small triangle some tests use.
        g_pCursor->pointer.position = {50, 50};
        g_pCursor->pointer.clickPosition = {50, 50};
        UpdateAreaMarks(g_pCursor->pointer);
    }
    // One play frame's events.
    void Frame() {
        // Clearing the marks last means a click counts for one frame only; later frames see no
        // click unless ClickAreas runs again.
        UpdateAreaMarks(g_pCursor->pointer);
        SelectAndDispatchEvents();
        g_pCursor->pointer.ClearClickMarks();
    }
    bool HasClue(const char* name) { return GetGameUI().HasClue(name); }

    scenetest::SceneFixture fixture_;
    window::Cursor screen_;
    EventSound previousSound_;
    // Every sound file the hook was asked to play, in order.
    std::vector<std::string> played;
    bool soundPlaying = false;
};

// showobject and none neither grant the clue nor play the after-sound; a clue event does both,
// playing one sound.
TEST_F(SceneEventTest, InertTypesNeverApplyResults) {
    struct Case {
        const char* type;
        bool applied;
    } cases[] = {{"showobject", false}, {"none", false}, {"clue", true}};
    for (const Case& c : cases) {
        // Held state and areas are reset per case, or the clue granted by the clue case would
        // carry over.
        GetGameUI().ClearHeldState();
        g_pWorld->clickAreas.clear();
        AddArea(Record("probe", c.type, "", {{"GetClue", "G_GateOpen"}, {"AudioAfterEvent", "thud"}}));
        played.clear();
        ClickAreas();
        Frame();
        EXPECT_EQ(HasClue("GateOpen"), c.applied) << c.type;
        EXPECT_EQ(played.size(), c.applied ? 1u : 0u) << c.type;
    }
}

TEST_F(SceneEventTest, ResultListsGainLoseAndSkipEmptyEntries) {
    GetGameUI().GrantClues("G_Chimed");
    // The empty entry between ";;" is skipped: GateOpen is granted, the pre-granted Chimed is
    // taken away and the key is given.
    AddArea(Record("probe", "clue", "", {{"GetClue", "G_GateOpen;;L_Chimed"}, {"GetItem", "G_Key"}}));
    ClickAreas();
    Frame();
    EXPECT_TRUE(HasClue("GateOpen"));
    EXPECT_FALSE(HasClue("Chimed"));
    EXPECT_TRUE(GetGameUI().HasItem("Key"));
}

TEST_F(SceneEventTest, ConditionGuardedEventFiresOnceAndClickIsUsedUp) {
    // N_GateOpen holds only while GateOpen is not owned, and the event's own parameter grants it,
    // so the event can fire just once.
    AddArea(Record("open", "clue", "G_GateOpen", {{"ClueCondition", "N_GateOpen"}, {"GetItem", "G_Key"}}));
    ClickAreas();
    Frame();
    EXPECT_TRUE(HasClue("GateOpen"));
    EXPECT_FALSE(g_pCursor->pointer.clickPosition.Known()) << "the click fired once and is forgotten";
    // Taking the key away shows whether a second click gives it again; it must not, since GateOpen
    // is now owned.
    GetGameUI().GrantItems("L_Key", false);
    ClickAreas();
    Frame();
    EXPECT_FALSE(GetGameUI().HasItem("Key")) << "the condition no longer holds";
}

TEST_F(SceneEventTest, BeforeSoundDelaysFiringUntilItEnds) {
    AddArea(Record("open", "clue", "G_GateOpen", {{"ClueCondition", "N_GateOpen"}, {"AudioBeforEvent", "creak"}}));
    ClickAreas();
    Frame();
    // The before-sound is looked up in the Sound folder with a .wav ending, and the event waits
    // for it instead of firing.
    EXPECT_EQ(played, std::vector<std::string>{"Sound\\creak.wav"});
    EXPECT_FALSE(HasClue("GateOpen"));
    Frame();
    Frame();
    EXPECT_FALSE(HasClue("GateOpen")) << "still playing";
    // Its conditions are not asked again while it waits: owning the clue would block it.
    GetGameUI().GrantClues("G_GateOpen");
    GetGameUI().GrantClues("L_GateOpen");
    // Ending the sound lets the waiting event fire on the next frame, and played stays at one, so
    // the sound is not started again.
    soundPlaying = false;
    Frame();
    EXPECT_TRUE(HasClue("GateOpen"));
    EXPECT_EQ(played.size(), 1u);
}

// Planter stands at x = 200 and the leader starts at the origin. Arrival at 171 or 229 is 29 units
// off and fires; 169 is 31 off and does not.
TEST_F(SceneEventTest, StandPointWalkFiresWithinThirtyUnitsOfArrival) {
    Character* leader = GetLeader();
    ASSERT_NE(leader, nullptr);
    g_pWorld->positions.push_back({"Planter", math::Translation(200, 0, 0)});
    struct Case {
        float arrivedAt;  // x where the walk ends
        bool fires;
    } cases[] = {{171, true}, {229, true}, {169, false}};
    for (const Case& c : cases) {
        GetGameUI().ClearHeldState();
        g_pWorld->clickAreas.clear();
        AddArea(Record("search", "clue", "G_GateOpen", {}, "Planter"));
        leader->SetPosition({0, 0, 0});
        ClickAreas();
        Frame();
        // The first frame only starts the walk toward Planter.
        EXPECT_FALSE(HasClue("GateOpen")) << "first the walk";
        // Stopping the walk and then placing the leader sets where the walk ends for the next
        // frame's check.
        Stop(*leader);
        leader->SetPosition({c.arrivedAt, 0, 0});
        Frame();
        EXPECT_EQ(HasClue("GateOpen"), c.fires) << c.arrivedAt;
    }
}

// A stand point 2 units away starts no walk and leaves only a turn pending; the event fires on the
// first frame after the turn is cleared.
TEST_F(SceneEventTest, CloseStandPointOnlyTurnsThenFires) {
    Character* leader = GetLeader();
    ASSERT_NE(leader, nullptr);
    g_pWorld->positions.push_back({"Planter", math::Translation(2, 0, 0)});
    leader->SetPosition({0, 0, 0});
    AddArea(Record("search", "clue", "G_GateOpen", {}, "Planter"));
    ClickAreas();
    Frame();
    EXPECT_FALSE(leader->walking);
    EXPECT_TRUE(leader->path.empty());
    EXPECT_TRUE(leader->turnPending);
    EXPECT_FALSE(HasClue("GateOpen"));
    leader->turnPending = false;
    Frame();
    EXPECT_TRUE(HasClue("GateOpen"));
}

TEST_F(SceneEventTest, FireEventByNameAndTimerEvents) {
    // Time comes from a manual clock the test advances by hand.
    platform::ScopedManualClock clock(0.0, 1000);
    // Chime's triangle lies away from (50, 50), so the click reaches only StartClock and Chime can
    // fire only through the timer.
    AddArea(Record("Chime", "clue", "G_Chimed", {{"ClueCondition", "N_Chimed"}}), {{-20, -20}, {-10, -20}, {-10, -10}});
    // A timer's parameter is a delay in milliseconds and the name of the event to fire, split at
    // ';'.
    AddArea(Record("StartClock", "timer", "500;Chime"));
    ClickAreas();
    Frame();
    ASSERT_EQ(logic::Timers().size(), 1u);
    EXPECT_EQ(logic::Timers()[0].target, "Chime");
    // At exactly 500 ms nothing fires; one more millisecond does, so the delay must be passed, not
    // just reached, and the timer is then removed.
    clock.clock().AdvanceMilliseconds(500);
    logic::TickTimers();
    EXPECT_FALSE(HasClue("Chimed"));
    clock.clock().AdvanceMilliseconds(1);
    logic::TickTimers();
    EXPECT_TRUE(HasClue("Chimed"));
    EXPECT_TRUE(logic::Timers().empty());
}

// A saved game keeps a timer's name and delay only: read back, the timer fires the target of
// the scene's timer event of its name; one no event of the scene names fires nothing.
TEST_F(SceneEventTest, ATimerReadFromASaveFiresTheTargetOfItsSceneEvent) {
    platform::ScopedManualClock clock(0.0, 1000);
    AddArea(Record("Chime", "clue", "G_Chimed"), {{-20, -20}, {-10, -20}, {-10, -10}});
    AddArea(Record("Knock", "clue", "G_Knocked"), {{-20, -20}, {-10, -20}, {-10, -10}});
    AddArea(Record("StartClock", "timer", "500;Chime"), {{-20, -20}, {-10, -20}, {-10, -10}});
    // A restored timer has only a name and a delay; StartClock is the scene's timer event whose
    // target is Chime.
    logic::RestoreTimer("StartClock", 200);
    logic::RestoreTimer("Knock", 200);  // an event of that name exists, but it is no timer
    clock.clock().AdvanceMilliseconds(201);
    logic::TickTimers();
    // Both timers are gone after 201 ms, though only the one naming a timer event fired anything.
    EXPECT_TRUE(logic::Timers().empty());
    EXPECT_TRUE(HasClue("Chimed"));
    EXPECT_FALSE(HasClue("Knocked"));
}

// low keeps the default priority and high gets "9", but high's H_ condition holds only while
// GateOpen is owned; until then the lower area's text wins. A point outside every area gives null.
TEST_F(SceneEventTest, HoverLabelPicksHighestPriorityActiveArea) {
    EventRecord low = Record("low", "clue", "", {{"ShowText", "Planter"}});
    EventRecord high = Record("high", "clue", "", {{"ShowText", "Door"}, {"ClueCondition", "H_GateOpen"}});
    high.priority = "9";
    AddArea(low);
    AddArea(high);
    EXPECT_EQ(HoverEvent(*g_pWorld, {50, 50})->showText, "Planter") << "the door's condition does not hold";
    GetGameUI().GrantClues("G_GateOpen");
    EXPECT_EQ(HoverEvent(*g_pWorld, {50, 50})->showText, "Door");
    EXPECT_EQ(HoverEvent(*g_pWorld, {150, 50}), nullptr);
}

}  // namespace

namespace {

// The board's event fires each frame while the board is active and its conditions hold, with the
// leader at its centre or 600 units off in z; an inactive board fires nothing.
TEST_F(SceneEventTest, BoardFiresWhileItsConditionsHoldWhereverTheLeaderStands) {
    Character* leader = GetLeader();
    ASSERT_NE(leader, nullptr);
    AreaRectangle* board = g_pWorld->eventBoards.front().get();
    EventRecord record = Record("Path", "clue", "G_GateOpen", {{"ClueCondition", "N_GateOpen"}});
    // The board keeps a raw pointer to this local record.
    board->boardEvent = &record;
    struct Case {
        bool active;
        math::Vec3 at;
        bool fires;
    } cases[] = {{true, board->centre, true}, {true, board->centre + math::Vec3{0, 0, 600}, true}, {false, board->centre, false}};
    for (const Case& c : cases) {
        // Clearing held state per case lets N_GateOpen hold again after the previous case granted
        // the clue.
        GetGameUI().ClearHeldState();
        board->active = c.active;
        leader->SetPosition(c.at);
        Frame();
        EXPECT_EQ(HasClue("GateOpen"), c.fires) << c.active << " " << c.at.x << "," << c.at.z;
    }
    // The board goes back to inactive, as SetUp leaves every board, while it still points at the
    // local record.
    board->active = false;
}

}  // namespace
