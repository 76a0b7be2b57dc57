// The analytics router: consent gate, buffering until the back-ends are ready, common properties,
// the game start and end families, and what reaches each service.
#include "analytics_fixture.h"
#include "sdk/analytics/tenjin_manager.h"
#include "sdk/core/velto_sdk.h"

using namespace engine;
using namespace VeltoInternal;
using Velto::EventProperty;

namespace {

using Names = std::vector<std::string>;
using Json = nlohmann::json;

// Builds the array Firebase receives. JSON arrays compare element by element, so a check against
// it fixes the order of the properties as well as their values. Starting from an array keeps an
// empty list equal to [] and not to null.
Json Params(std::initializer_list<std::pair<const char*, const char*>> list) {
  Json out = Json::array();
  for (auto& [n, v] : list) out.push_back({{"name", n}, {"value", v}});
  return out;
}

TEST_F(AnalyticsTest, IdleRouterIsNotInitializedAndBuffers) {
  // The router takes its place as the instance while it is added to its object, before any frame
  // runs.
  EXPECT_EQ(VeltoAnalyticsManager::Instance(), router);
  EXPECT_FALSE(router->IsInitialized());
  LogCapture log;
  router->TrackEvent("early", false, {{"a", int32_t{1}}});
  EXPECT_TRUE(log.Contains("VeltoAnalyticsManager : TrackEvent : eventName = early has been stored in events buffer"));
  ASSERT_EQ(router->storedEvents.size(), 1u);
  EXPECT_EQ(router->storedEvents[0].name(), "early");
  EXPECT_EQ(router->storedEvents[0].properties().size(), 1u);  // the common ones come at sending
}

// The variant and the network state change between tracking and sending. The replayed event shows
// the new ones, 77 and the carrier network, because the buffer holds only the event's own
// properties and the common ones are added at the replay.
TEST_F(AnalyticsTest, BufferedEventsReplayInOrderWithThePropertiesOfTheMomentOfSending) {
  router->TrackEvent("first", true, {{"a", int32_t{1}}});  // flagged for Tenjin while buffered
  router->TrackEvent("second");
  router->TrackEvent("third", false, {{"b", true}});
  SetVariant(77);
  Device::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  LogCapture log;
  InitializeAndWait();

  EXPECT_TRUE(router->IsInitialized());
  EXPECT_TRUE(router->storedEvents.empty());
  EXPECT_EQ(FirebaseEvents(), (Names{"first", "second", "third"}));
  EXPECT_EQ(FacebookEvents(), (Names{"first", "second", "third"}));
  EXPECT_TRUE(TenjinEvents().empty());  // the flag is not kept in the buffer
  EXPECT_EQ(FirebaseEvent("first")["params"], Params({{"veltoSDK_version", "v0.1.8_IronSource"},
                                                      {"internetReachability", "ReachableViaCarrierDataNetwork"},
                                                      {"ABTestVariantID", "77"},
                                                      {"a", "1"}}));
  const int replay = log.IndexOf("VeltoAnalyticsManager : TrackStoredEvents : first");
  ASSERT_GE(replay, 0);
  // The search starts at the line of the first event, so finding the second one behind it proves
  // the order.
  EXPECT_GT(log.IndexOf("VeltoAnalyticsManager : TrackStoredEvents : second", replay), replay);
}

// Consent is asked when the event is tracked. A refused event is not buffered, so giving consent
// later brings back nothing: only "allowed" arrives.
TEST_F(AnalyticsTest, EventWithoutConsentIsDroppedForGood) {
  SetConsent(false);
  LogCapture log;
  router->TrackEvent("refused");
  EXPECT_TRUE(log.Contains(
      "VeltoAnalyticsManager : TrackEvent : eventName = refused can't be send because of privacy settings"));
  EXPECT_TRUE(router->storedEvents.empty());
  SetConsent(true);
  InitializeAndWait();
  router->TrackEvent("allowed");
  EXPECT_EQ(FirebaseEvents(), Names{"allowed"});
}

// Consent is asked a second time at the replay. An event stored while tracking was allowed must
// not leave once the player has refused.
TEST_F(AnalyticsTest, ConsentWithdrawnBeforeTheReplayDropsTheBufferedEvent) {
  router->TrackEvent("stored");
  router->Initialize();
  // Falls between the start and the first frame: the back-ends are on their way but not yet ready,
  // so the event is still in the buffer.
  SetConsent(false);
  world->RunFor(1);
  EXPECT_TRUE(FirebaseEvents().empty());
  EXPECT_TRUE(FacebookEvents().empty());
  // The refused event is thrown away and not kept for a later replay.
  EXPECT_TRUE(router->storedEvents.empty());
}

// Without a cohort or properties of its own, the event carries just the three common ones, in a
// fixed order.
TEST_F(AnalyticsTest, SentEventCarriesTheCommonPropertiesFirstAndLogsThem) {
  InitializeAndWait();
  Device::SetInternetReachability(NetworkReachability::NotReachable);
  LogCapture log;
  router->TrackEvent("plain");
  EXPECT_EQ(FirebaseEvent("plain")["params"], Params({{"veltoSDK_version", "v0.1.8_IronSource"},
                                                      {"internetReachability", "NotReachable"},
                                                      {"ABTestVariantID", "0"}}));
  EXPECT_TRUE(log.Contains(
      "VeltoAnalyticsManager : TrackEvent : eventName = plain [EventProperty] {veltoSDK_version,v0.1.8_IronSource} "
      "[EventProperty] {internetReachability,NotReachable} [EventProperty] {ABTestVariantID,0} | sendToTenjin = "
      "False"));
  const Json fb = FacebookEvent("plain")["params"];
  // Facebook keeps the number 0 where Firebase has the text "0".
  EXPECT_EQ(fb["ABTestVariantID"], 0);
  EXPECT_EQ(fb.size(), 3u);
}

// Tenjin takes a name and one value but no property list, so the variant travels as that value, in
// text form.
TEST_F(AnalyticsTest, TenjinReceivesOnlyFlaggedEventsWithTheVariantAsValue) {
  InitializeAndWait();
  SetVariant(5);
  router->TrackEvent("inter_trigger_available", true);
  router->TrackEvent("not_for_tenjin", false);
  const auto sent = Records("tenjin", "SendEvent");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["name"], "inter_trigger_available");
  EXPECT_EQ(sent[0]["value"], "5");
}

// Level 4 gives a second event with the level in its name. The negative level gives only the plain
// one.
TEST_F(AnalyticsTest, GameStartSendsTheLevelAsTextAndALevelEvent) {
  InitializeAndWait();
  router->TrackGameStart(4);
  router->TrackGameStart(-1);
  EXPECT_EQ(FirebaseEvents(), (Names{"game_start", "game_start_level_4", "game_start"}));
  const auto starts = Records("firebase", "LogEvent");
  // Index 2 is the second game_start, after game_start and game_start_level_4. The level -1 is
  // still sent as a property even though it has no event of its own.
  EXPECT_EQ(starts[2]["params"].back(), (Json{{"name", "level"}, {"value", "-1"}}));
  // The level goes in as text at game start, so even Facebook, which keeps types, receives a
  // string.
  EXPECT_TRUE(FacebookEvent("game_start")["params"]["level"].is_string());
}

// Each end sends a plain event and one for the outcome, then both again with the level in the
// name. Level 0 is a real level and gives all four; only a negative one stops after two.
TEST_F(AnalyticsTest, GameEndSendsItsFamilyInOrder) {
  struct Case {
    bool success;
    int level;
    Names events;
  };
  const Case cases[] = {
      {false, 3, {"game_end", "game_end_fail", "game_end_level_3", "game_end_fail_level_3"}},
      {true, 0, {"game_end", "game_end_success", "game_end_level_0", "game_end_success_level_0"}},
      {true, -1, {"game_end", "game_end_success"}},
  };
  InitializeAndWait();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Empties the record for each case, so that the lists do not add up. The checks after the loop
    // therefore see the last case alone, the win.
    Outbox::Clear();
    router->TrackGameEnd(120, c.success, c.level, 42.5f, 3);
    EXPECT_EQ(FirebaseEvents(), c.events);
  }
  const Json fb = FacebookEvent("game_end")["params"];
  EXPECT_EQ(fb["score"], 120);
  EXPECT_EQ(fb["success"], true);
  // 42.5 has an exact binary form, so the float passed in equals the double in the JSON.
  EXPECT_EQ(fb["gameDurationInSeconds"], 42.5);
  // The three common properties fill indices 0 to 2, which makes index 4 the second of the event's
  // own.
  EXPECT_EQ(FirebaseEvent("game_end")["params"][4], (Json{{"name", "success"}, {"value", "True"}}));
}

// A refusal stops the whole game start or end at its first event, so neither its level events nor
// the back-ends' game notifications follow.
TEST_F(AnalyticsTest, GameStartAndEndWithoutConsentTellNoBackEnd) {
  InitializeAndWait();
  SetConsent(false);
  LogCapture log;
  router->TrackGameStart(2);
  // The game count is 2, which would give a Tenjin event if the consent gate did not cover that
  // path too.
  router->TrackGameEnd(1, true, 2, 1.0f, 2);
  EXPECT_TRUE(log.Contains(
      "VeltoAnalyticsManager : TrackEvent : eventName = game_start can't be send because of privacy settings"));
  EXPECT_TRUE(log.Contains(
      "VeltoAnalyticsManager : TrackEvent : eventName = game_end can't be send because of privacy settings"));
  // One refusal line for each call. More would mean that the rest of the family had been tried.
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(FirebaseEvents().empty());
  EXPECT_TRUE(TenjinEvents().empty());
}

// The four stored events are game_end, game_end_success and the same two for level 1. Game count 2
// would normally be reported to Tenjin, but the game notification is not buffered, so the replay
// cannot make up for it.
TEST_F(AnalyticsTest, GameEndBeforeInitializeIsBufferedAndSkipsTenjin) {
  router->TrackGameEnd(1, true, 1, 1.0f, 2);
  EXPECT_EQ(router->storedEvents.size(), 4u);
  InitializeAndWait();
  EXPECT_EQ(FirebaseEvents().size(), 4u);
  EXPECT_TRUE(TenjinEvents().empty());
}

// Each back-end has its own queue. Firebase is served as soon as it is ready, while events for the
// failed Facebook pile up to a limit and then push out the oldest.
TEST_F(AnalyticsTest, ABackEndThatNeverGetsReadyHoldsBackNoOtherAndABoundedShare) {
  // Makes the Facebook start fail, so that its back-end stays unready for the whole test.
  Configure(R"({"facebook":{"initOutcome":"fail"}})");
  // Goes into the router's own buffer, as Initialize has not been called. Once the back-ends exist
  // it moves to Facebook's queue, which is why that queue later holds two events.
  router->TrackEvent("before");
  LogCapture log;
  InitializeAndWait(3);
  router->TrackEvent("held");
  // The router as a whole reports ready only when each back-end is, but delivery does not wait for
  // that: Firebase has both events already.
  EXPECT_FALSE(router->IsInitialized());
  EXPECT_TRUE(log.Contains("Failed to Initialize the Facebook SDK"));
  EXPECT_EQ(FirebaseEvents(), (Names{"before", "held"}));
  EXPECT_TRUE(FacebookEvents().empty());
  // heldEvents runs parallel to analyticsManagers, so index 0 belongs to Facebook and index 1 to
  // Firebase.
  ASSERT_EQ(router->heldEvents.size(), 2u);
  EXPECT_EQ(router->heldEvents[0].events.size(), 2u) << "Facebook is owed both";
  EXPECT_TRUE(router->heldEvents[1].events.empty());

  // A long run: what is held for the failed one stays bounded, the oldest going first.
  constexpr int kMore = static_cast<int>(VeltoAnalyticsManager::kMaxHeldEvents) + 150;
  for (int i = 0; i < kMore; ++i) router->TrackEvent("tick", {{"n", int32_t{i}}});
  const HeldEvents& facebook = router->heldEvents[0];
  ASSERT_EQ(facebook.events.size(), VeltoAnalyticsManager::kMaxHeldEvents);
  // Facebook is owed "before", "held" and the ticks, 2 + kMore in all. With kMore 150 above the
  // limit, 152 have to go.
  EXPECT_EQ(facebook.dropped, 2 + kMore - static_cast<int>(VeltoAnalyticsManager::kMaxHeldEvents));
  // The 152 dropped are "before", "held" and ticks 0 to 149, so the oldest one left is tick 150.
  // Its own property is at index 0 because held events do not carry the common ones yet.
  EXPECT_EQ(facebook.events.front().properties()[0].ValueText(),
            std::to_string(kMore - static_cast<int>(VeltoAnalyticsManager::kMaxHeldEvents)));
  EXPECT_EQ(facebook.events.back().properties()[0].ValueText(), std::to_string(kMore - 1));
  EXPECT_TRUE(
      log.Contains("VeltoAnalyticsManager : TrackEvent : events buffer of FacebookSDKManager full : oldest "
                   "event dropped | eventName = before | dropped = 1"));
  EXPECT_TRUE(router->heldEvents[1].events.empty());
  const nlohmann::json last = Records("firebase", "LogEvent").back();
  EXPECT_EQ(last["name"], "tick");
  EXPECT_EQ(last["params"].back()["value"], std::to_string(kMore - 1)) << "Firebase got every one at once";
}

// Before Initialize there are no back-ends to hold events for, so the router's single buffer takes
// them under the same limit.
TEST_F(AnalyticsTest, TheIdleRoutersBufferIsBoundedToo) {
  LogCapture log;
  constexpr int kMore = static_cast<int>(VeltoAnalyticsManager::kMaxHeldEvents) + 3;
  for (int i = 0; i < kMore; ++i) router->TrackEvent("early", {{"n", int32_t{i}}});
  ASSERT_EQ(router->storedEvents.size(), VeltoAnalyticsManager::kMaxHeldEvents);
  EXPECT_EQ(router->storedDropped, 3);
  // Three events above the limit push out numbers 0, 1 and 2, which leaves 3 at the front.
  EXPECT_EQ(router->storedEvents.front().properties()[0].ValueText(), "3");
  EXPECT_EQ(log.Count("VeltoAnalyticsManager : TrackEvent : events buffer of VeltoAnalyticsManager full : oldest "
                      "event dropped | eventName = early | dropped = 1"),
            1);
}

// The first router keeps its place and the copy takes its whole game object with it. The removal
// is complete after the next frame, hence the step before the lookup.
TEST_F(AnalyticsTest, SecondRouterDestroysItself) {
  GameObject* copy = GameObject::Create("Copy");
  copy->AddComponent<VeltoAnalyticsManager>();
  world->Step();
  EXPECT_EQ(VeltoAnalyticsManager::Instance(), router);
  EXPECT_EQ(GameObject::Find("Copy"), nullptr);
}

// The children exist as soon as Initialize returns, with no frame in between. Their order matters
// beyond this test, because the held queues and other tests reach the back-ends by index.
TEST_F(AnalyticsTest, InitializeCreatesTheBackEndsAsNamedChildren) {
  router->Initialize();
  router->Initialize();  // a second call changes nothing
  ASSERT_EQ(router->analyticsManagers.size(), 2u);
  EXPECT_EQ(router->analyticsManagers[0]->gameObject()->name, "FacebookSDKManager");
  EXPECT_EQ(router->analyticsManagers[1]->gameObject()->name, "FirebaseAnalyticsManager");
  ASSERT_TRUE(router->tenjinManager);
  EXPECT_EQ(router->tenjinManager->transform()->parent(), router->transform());
  EXPECT_EQ(router->analyticsManagers[0]->ToString(), "FacebookSDKManager (VeltoInternal.FacebookSDKManager)");
}

}  // namespace

namespace {

// Goes through the static facade as a game would. Its TrackEvent has no Tenjin flag to set, and
// its game end passes neither duration nor game count, so these are filled in behind it.
TEST_F(AnalyticsTest, TheFacadeReachesTheRouterAndNeverTenjin) {
  InitializeAndWait();
  EXPECT_EQ(Velto::VeltoSDK::AnalyticsManager(), router);
  Velto::VeltoSDK::TrackEvent("rating_show");
  Velto::VeltoSDK::NotifyGameStart(2);
  Velto::VeltoSDK::NotifyGameEnd(5, true, 2);
  const Names firebase = FirebaseEvents();
  // Guards the two index accesses below, which would otherwise read past the end of a short list.
  ASSERT_GE(firebase.size(), 3u);
  EXPECT_EQ(firebase[0], "rating_show");
  EXPECT_EQ(firebase[1], "game_start");
  EXPECT_NE(std::find(firebase.begin(), firebase.end(), "game_end_success_level_2"), firebase.end());
  EXPECT_TRUE(TenjinEvents().empty());  // the first game end is not a counted one
}

}  // namespace
