// The analytics back-ends: what each service receives, consent switches, the Firebase start
// shared by the whole SDK, and Tenjin's game-count events.
#include <atomic>
#include <chrono>
#include <thread>

#include "analytics_fixture.h"
#include "platform/services/async_work.h"
#include "platform/services/facebook.h"
#include "platform/services/firebase.h"
#include "sdk/analytics/engine_analytics_manager.h"
#include "sdk/analytics/facebook_sdk_manager.h"
#include "sdk/analytics/firebase_analytics_manager.h"
#include "sdk/analytics/firebase_utility.h"
#include "sdk/analytics/tenjin_manager.h"
#include "sdk/core/velto_utility.h"

using namespace engine;
using namespace VeltoInternal;

namespace {

using Names = std::vector<std::string>;
using Json = nlohmann::json;

// Three games end: a win and a loss on level 5, then a loss with level -1. The first two reach
// Facebook as level events whatever their outcome, and the negative level stands for a game
// without one and gives none.
TEST_F(AnalyticsTest, FacebookGetsALevelAchievedEventAtEveryGameEndWithALevel) {
  InitializeAndWait();
  router->TrackGameEnd(10, true, 5, 1.0f, 1);
  router->TrackGameEnd(0, false, 5, 1.0f, 2);
  router->TrackGameEnd(0, false, -1, 1.0f, 3);
  std::vector<Json> achieved;
  // The same game ends also send Facebook their ordinary game events, so the list is narrowed by
  // name before it is counted.
  for (auto& r : Records("facebook", "LogAppEvent"))
    if (r["name"] == "fb_mobile_level_achieved") achieved.push_back(r);
  ASSERT_EQ(achieved.size(), 2u);
  EXPECT_EQ(achieved[0]["params"], (Json{{"fb_level", 5}}));
  EXPECT_EQ(achieved[1]["params"], (Json{{"fb_level", 5}}));
}

// Of the eight counts only 2, 10, 100 and 1000 give an event. Their neighbours 1, 3, 11 and 1001
// show that the match is exact, not "at least" or "every tenth".
TEST_F(AnalyticsTest, TenjinCountsTheSecondTenthHundredthAndThousandthGame) {
  InitializeAndWait();
  // Set after the start on purpose: the value "9" checked below shows that the variant is looked
  // up when an event is sent, not when Tenjin is created.
  SetVariant(9);
  for (int count : {1, 2, 3, 10, 11, 100, 1000, 1001}) router->TrackGameEnd(0, true, -1, 1.0f, count);
  EXPECT_EQ(TenjinEvents(),
            (Names{"2_games_completed", "10_games_completed", "100_games_completed", "1000_games_completed"}));
  EXPECT_EQ(Records("tenjin", "SendEvent")[0]["value"], "9");
}

// Takes the consent away and gives it back, so each switch is seen to move both ways and not
// merely to hold its starting state.
TEST_F(AnalyticsTest, WithdrawnConsentReachesEveryService) {
  InitializeAndWait();
  SetConsent(false);
  // SetConsent only writes the stored choice. This call makes the router pass it on to services
  // that are already running.
  router->UpdatePrivacySettings();
  world->Step();
  EXPECT_FALSE(facebook::Sdk::AutoLogAppEventsEnabled());
  EXPECT_FALSE(firebase::Analytics::CollectionEnabled());
  // The ad personalisation signal is a user property, hence the text "False" or "True" with a
  // capital and not a boolean.
  EXPECT_EQ(firebase::Analytics::UserProperty(firebase::Analytics::kUserPropertyAllowAdPersonalizationSignals),
            "False");
  // The count covers the whole test, so it also shows that the start, made with consent given,
  // sent no opt-out.
  EXPECT_EQ(Records("tenjin", "OptOut").size(), 1u);
  SetConsent(true);
  router->UpdatePrivacySettings();
  world->Step();
  EXPECT_TRUE(facebook::Sdk::AutoLogAppEventsEnabled());
  EXPECT_TRUE(firebase::Analytics::CollectionEnabled());
  EXPECT_EQ(firebase::Analytics::UserProperty(firebase::Analytics::kUserPropertyAllowAdPersonalizationSignals), "True");
}

// The variant has thirteen digits, far above the 32-bit limit of 4294967295, so a narrowing
// anywhere on the way to the user property would change the text.
TEST_F(AnalyticsTest, FirebaseBackEndStampsTheVariantWhenItBecomesReady) {
  SetVariant(1234567890123);
  InitializeAndWait();
  EXPECT_EQ(firebase::Analytics::UserProperty("ABTestVariantID"), "1234567890123");
  // Facebook sits at index 0 and Firebase at index 1, the order in which the router creates them.
  // The cast gives null if that order changes, and the assertion then stops the test before the
  // pointer is used.
  auto* backEnd = dynamic_cast<FirebaseAnalyticsManager*>(router->analyticsManagers[1].get());
  ASSERT_NE(backEnd, nullptr);
  EXPECT_TRUE(backEnd->initialised);
  // The flag asks for work on the frame after Firebase completes. It is down again here because
  // the frames of the wait have already done that work.
  EXPECT_FALSE(backEnd->doDelayedTaskAfterFirebaseInitialisationNextFrame());
}

TEST_F(AnalyticsTest, FirebaseVariantPropertyFollowsACohortThatArrivesAfterTheStart) {
  InitializeAndWait();
  // No cohort is known yet, so CurrentCohort returns null and the property falls back to "0".
  EXPECT_EQ(firebase::Analytics::UserProperty("ABTestVariantID"), "0");
  SetVariant(3141);
  ABTestManagerHooks::onCohortSet().Invoke(cohortSource->cohort);
  EXPECT_EQ(firebase::Analytics::UserProperty("ABTestVariantID"), "3141");
  SetVariant(2718);  // a later fetch with another variant
  ABTestManagerHooks::onCohortSet().Invoke(cohortSource->cohort);
  EXPECT_EQ(firebase::Analytics::UserProperty("ABTestVariantID"), "2718");
}

// A failed start still counts as a finished one: the router becomes ready and serves Facebook,
// while the Firebase back-end turns each event away with a log line.
TEST_F(AnalyticsTest, FailedFirebaseStartLeavesTheRouterReadyButFirebaseRefusing) {
  // Must come before the start, which is when the dependency status is read. The "Missing" given
  // here shows up in the log as "UnavailableMissing".
  Configure(R"({"firebase":{"dependencyStatus":"Missing"}})");
  LogCapture log;
  InitializeAndWait();
  EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: UnavailableMissing"));
  EXPECT_TRUE(log.Contains("FirebaseAnalyticsManager : OnInitialisationComplete : success = False"));
  EXPECT_TRUE(router->IsInitialized());
  // Drops the lines of the start, so that the refusal looked for below can only come from the
  // event tracked next.
  log.Clear();
  router->TrackEvent("e");
  EXPECT_EQ(FacebookEvents(), Names{"e"});
  // FirebaseEvents leaves out records marked as not accepted, so an empty list means that nothing
  // got through, not that nothing was tried.
  EXPECT_TRUE(FirebaseEvents().empty());
  EXPECT_TRUE(log.Contains(
      "FirebaseAnalyticsManager : SendEvent : eventName = e failed because firebase isn't intialised yet."));
}

// Each event gives two kinds of line: one from the shared base class, naming the back-end but no
// properties, and one from the back-end itself with the full list.
TEST_F(AnalyticsTest, BackEndsLogTheBaseLineWithoutPropertiesThenTheirOwn) {
  InitializeAndWait();
  LogCapture log;
  router->TrackEvent("e", false, {{"flag", true}});
  EXPECT_TRUE(
      log.Contains("AnalyticsManagerBase : this = FacebookSDKManager (VeltoInternal.FacebookSDKManager) : SendEvent : "
                   "eventName = e"));
  EXPECT_TRUE(log.Contains(
      "FacebookSDKManager : SendEvent : eventName = e [EventProperty] {veltoSDK_version,v0.1.8_IronSource} "
      "[EventProperty] {internetReachability,ReachableViaLocalAreaNetwork} [EventProperty] {ABTestVariantID,0} "
      "[EventProperty] {flag,True}"));
  // The two services get different shapes. Firebase takes an ordered array of name and value
  // texts, so true becomes "True" and the event's own property comes last, after the common ones.
  // Facebook takes an object with typed values, so true stays a boolean.
  EXPECT_EQ(FirebaseEvent("e")["params"].back(), (Json{{"name", "flag"}, {"value", "True"}}));
  EXPECT_EQ(FacebookEvent("e")["params"]["flag"], true);
}

// The router puts its common ABTestVariantID, 0 without a cohort, ahead of the event's own
// properties. Facebook's parameters hold one value for each name, so the later 5 is ignored and 0
// stays.
TEST_F(AnalyticsTest, FacebookDuplicatePropertyKeepsTheFirstValue) {
  InitializeAndWait();
  router->TrackEvent("dup", false, {{"ABTestVariantID", int32_t{5}}});
  EXPECT_EQ(FacebookEvent("dup")["params"]["ABTestVariantID"], 0);
}

TEST_F(AnalyticsTest, FacebookAlreadyInitialisedElsewhereStillReportsReady) {
  facebook::Sdk::Init({});
  // Lets the start made outside the back-end finish first, so the back-end finds an SDK that is
  // already running.
  world->RunFor(0.5);
  LogCapture log;
  // No frame runs between this call and the checks, so the back-end has to report ready within
  // Initialize itself and not wait for a callback.
  router->Initialize();
  EXPECT_TRUE(log.Contains("FacebookSDKManager : Awake : ActivateApp : AppId = heist-local-app"));
  EXPECT_TRUE(router->analyticsManagers[0]->IsInitialized());
}

// Nothing about the player leaves before he allows tracking, the launch event included.
TEST_F(AnalyticsTest, FacebookReportsTheLaunchOnlyOnceTrackingIsAllowed) {
  // The back-end reaches readiness by two routes, starting the SDK itself or finding it started,
  // and each must hold the launch event back.
  for (bool startedElsewhere : {false, true}) {
    SCOPED_TRACE(startedElsewhere ? "SDK started elsewhere" : "SDK started by the back-end");
    world.reset();
    // Without this the launch event recorded in the first pass would still be there in the second
    // and break both counts.
    Outbox::Clear();
    world = std::make_unique<World>();
    auto settings = std::make_unique<VeltoSDKSettings>();
    // With either opt-in forced, the refusal stored below would not be what decides.
    settings->forceAnalyticsOptIn = settings->forceAdsOptIn = false;
    Resources::Add(VeltoSDKSettings::kAssetName, std::move(settings));
    router = GameObject::Create("VeltoAnalyticsManager")->AddComponent<VeltoAnalyticsManager>();
    SetConsent(false);
    if (startedElsewhere) {
      facebook::Sdk::Init({});
      world->RunFor(0.5);
    }
    InitializeAndWait();
    // A refusal keeps events back but does not keep the back-end from becoming ready. Otherwise
    // the router would wait for it without end.
    EXPECT_TRUE(router->analyticsManagers[0]->IsInitialized());
    EXPECT_TRUE(Records("facebook", "ActivateApp").empty()) << "a launch event after a refusal";
    SetConsent(true);
    router->UpdatePrivacySettings();
    // The second call is deliberate: the single record expected below shows that repeated updates
    // do not report the launch again.
    router->UpdatePrivacySettings();
    world->Step();
    EXPECT_EQ(Records("facebook", "ActivateApp").size(), 1u);
  }
}

// The first connect comes from the start, the second from the return to the foreground. Going into
// the background adds none.
TEST_F(AnalyticsTest, TenjinConnectsAgainOnResume) {
  InitializeAndWait();
  TenjinManager* tenjin = router->tenjinManager.get();
  ASSERT_NE(tenjin, nullptr);
  EXPECT_TRUE(tenjin->started);
  world->SetApplicationPause(true);
  EXPECT_EQ(Records("tenjin", "Connect").size(), 1u);
  // The choice is stored without telling the router. The opt-out found after the resume shows that
  // Tenjin reads the consent afresh each time it connects.
  SetConsent(false);
  world->SetApplicationPause(false);
  EXPECT_EQ(Records("tenjin", "Connect").size(), 2u);
  EXPECT_EQ(Records("tenjin", "OptOut").size(), 1u);
}

TEST_F(AnalyticsTest, TenjinKeyComesFromConfigurationAndStaysMasked) {
  const std::string key = "ABCDEFGHIJKLMNOPQRSTUVWXYZ543210";
  // The text has its own "tenjin" section, so Configure leaves it alone and does not put in the
  // fixture's default key.
  Configure(R"({"tenjin":{"apiKey":")" + key + R"("}})");
  LogCapture log;
  InitializeAndWait();
  // Game count 2 is one of the counted ones, so an event goes out too and the search below covers
  // more than the connect.
  router->TrackGameEnd(0, true, -1, 1.0f, 2);
  EXPECT_EQ(TenjinEvents(), Names{"2_games_completed"});
  // Searches the whole serialised record, so the key is found under whatever field it might
  // appear.
  for (const auto& r : Outbox::Records("tenjin")) EXPECT_EQ(r.dump().find(key), std::string::npos);
  for (const auto& line : log.Texts()) EXPECT_EQ(line.find(key), std::string::npos) << line;
}

// ---------------------------------------------------------------- FirebaseUtility

TEST_F(AnalyticsTest, FirebaseStartsOnceAndEveryHandlerHearsOnce) {
  std::vector<std::string> heard;
  FirebaseUtility::InitialiseFirebase([&](bool ok) { heard.push_back(std::string("first:") + (ok ? "T" : "F")); });
  FirebaseUtility::InitialiseFirebase([&](bool ok) { heard.push_back(std::string("second:") + (ok ? "T" : "F")); });
  EXPECT_TRUE(FirebaseUtility::InitializedAsked());
  // Being asked and being finished are separate states. No frame has run yet, so the start cannot
  // have completed.
  EXPECT_FALSE(FirebaseUtility::IsInitialized());
  world->RunFor(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"first:T", "second:T"}));
  LogCapture log;
  FirebaseUtility::InitialiseFirebase([&](bool ok) { heard.push_back(std::string("late:") + (ok ? "T" : "F")); });
  EXPECT_EQ(heard.back(), "late:T");  // at once, with the stored outcome
  EXPECT_TRUE(log.Contains("FirebaseUtility : CallInitialisationCompleteHandler : initialisationSuccess = True"));
  world->RunFor(1);
  // Another second brings no further call: handlers are dropped once they have been told.
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_EQ(Records("firebase", "CheckDependencies").size(), 1u);
}

TEST_F(AnalyticsTest, FirebaseFailureIsCompletionToo) {
  Configure(R"({"firebase":{"dependencyStatus":"Disabled"}})");
  // Starts as true so that the false checked below can only have come from the handler.
  bool heard = true;
  FirebaseUtility::InitialiseFirebase([&](bool ok) { heard = ok; });
  world->RunFor(1);
  EXPECT_FALSE(heard);
  // IsInitialized tells that the start has ended, not that it went well. Callers who need Firebase
  // to work must ask InitialisationSuccess as well.
  EXPECT_TRUE(FirebaseUtility::IsInitialized());
  EXPECT_FALSE(FirebaseUtility::InitialisationSuccess());
}

// Registers handlers in a loop while the dependency check finishes on a worker thread. A handler
// may be queued before the completion or arrive after it, and either way it must be called exactly
// once.
TEST_F(AnalyticsTest, HandlersRegisteredWhileTheCheckCompletesOnAnotherThreadHearExactlyOnce) {
  world.reset();
  WorldOptions options;
  options.deterministic = false;  // the worker completes on its own clock, racing the main thread
  world = std::make_unique<World>(std::move(options));
  Configure(R"({"firebase":{"dependencyDelay":0.002}})");
  // Handlers keep a plain pointer to their counter and may run on the worker. Holding each counter
  // on the heap keeps its address fixed while the vector grows, and an atomic cannot be moved
  // anyway.
  std::vector<std::unique_ptr<std::atomic<int>>> counts;
  // Bounded by time, not turns: how many handlers fit before the worker ends is the machine's.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Ends once Firebase is finished and at least eleven handlers are in. If the worker is done
  // after three, the loop goes on, so that late registrations are tried too.
  for (int i = 0;
       std::chrono::steady_clock::now() < deadline && !(FirebaseUtility::IsInitialized() && counts.size() > 10); ++i) {
    counts.push_back(std::make_unique<std::atomic<int>>(0));
    std::atomic<int>* count = counts.back().get();
    FirebaseUtility::InitialiseFirebase([count](bool) { count->fetch_add(1); });
    // Pauses on turns 0, 16, 32 and so on, which spreads the registrations over the worker's run
    // and leaves it processor time.
    if (i % 16 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(FirebaseUtility::IsInitialized());
  // The completion is still calling the handlers it took; wait for the worker to finish it.
  for (int i = 0; i < 5000 && AsyncWork::PendingCount() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Checked before the counters are read and go out of scope, since a pending handler would still
  // write through its pointer.
  ASSERT_EQ(AsyncWork::PendingCount(), 0u);
  // A count of 0 means the handler was lost between the queue and the late path, a count of 2 that
  // both paths called it.
  for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i]->load(), 1) << "handler " << i;
}

}  // namespace

namespace {

// This back-end adds no behaviour of its own, so every line comes from the base class and shows
// what a back-end does when it overrides nothing.
TEST_F(AnalyticsTest, TheEngineBackEndKeepsEveryDefault) {
  auto* engineBackEnd = VeltoUtility::CreateSubManager<EngineAnalyticsManager>(router->transform());
  // Ready straight after creation, since the base class has nothing to wait for.
  EXPECT_TRUE(engineBackEnd->IsInitialized());
  LogCapture log;
  engineBackEnd->InitializeAnalyticsManager();
  engineBackEnd->SendEvent("e", {{"a", int32_t{1}}});
  engineBackEnd->NotifyGameStart(3);
  engineBackEnd->NotifyGameEnd(7, false, 3, 2.5f, 4);
  const std::string self = "EngineAnalyticsManager (VeltoInternal.EngineAnalyticsManager)";
  // Compares the full log, so an extra or reordered line fails the test as much as a wrong one.
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{
                "AnalyticsManagerBase : InitializeAnalyticsManager : " + self,
                "AnalyticsManagerBase : this = " + self + " : SendEvent : eventName = e [EventProperty] {a,1}",
                "AnalyticsManagerBase : this = " + self + " : GameStart : level = 3",
                "AnalyticsManagerBase : this = " + self +
                    " : GameEnd : score = 7 | success = False | level = 3 | gameDurationInSeconds 2.5 | "
                    "gamesCount = 4",
            }));
}

}  // namespace
