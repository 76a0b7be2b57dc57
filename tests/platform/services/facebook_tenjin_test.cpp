// The Facebook and Tenjin stand-ins: initialisation outcomes, refusals, typed parameters, and
// the Tenjin key kept out of every record.
#include <thread>

#include "platform/services/facebook.h"
#include "platform/services/tenjin.h"
#include "service_fixture.h"

using namespace engine;

namespace {

// ---------------------------------------------------------------- Facebook

using FacebookTest = ServiceTest;

TEST_F(FacebookTest, InitCompletesOnTheMainThreadWithTheConfiguredOutcome) {
  struct Case {
    const char* config;
    bool initialized;
    int frame;
  };
  // At 60 frames a second 0.1 s is 6 frames and 0.5 s is 30, and a delay of zero still waits for
  // frame 1. An outcome text that is not recognised counts as a failure.
  const Case cases[] = {
      {"{}", true, 6},  // default delay 0.1 s
      {R"({"facebook":{"initOutcome":"fail","initDelay":0.5}})", false, 30},
      {R"({"facebook":{"initOutcome":"bogus","initDelay":0}})", false, 1},
  };
  const auto mainThread = std::this_thread::get_id();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    NewWorld();
    // The records have to be cleared by hand for each case, because the check at the end reads the
    // first InitCompleted entry.
    Outbox::Clear();
    Configure(c.config);
    int completions = 0;
    // This starts at the wrong answer for the case, so the later check passes only if the
    // completion really stored its reading.
    bool initializedInCompletion = !c.initialized;
    std::thread::id thread;
    facebook::Sdk::Init([&] {
      ++completions;
      initializedInCompletion = facebook::Sdk::IsInitialized();
      thread = std::this_thread::get_id();
    });
    // The state must not change before the completion is due.
    EXPECT_FALSE(facebook::Sdk::IsInitialized());
    EXPECT_EQ(FrameWhen([&] { return completions > 0; }), c.frame);
    // A further second gives a repeated completion time to show up; the count must stay at one.
    world->RunFor(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(initializedInCompletion, c.initialized);
    EXPECT_EQ(facebook::Sdk::IsInitialized(), c.initialized);
    EXPECT_EQ(thread, mainThread);
    EXPECT_EQ(Calls("facebook", "InitCompleted").at(0)["initialized"], c.initialized);
  }
}

TEST_F(FacebookTest, SecondInitWhileRunningOnlyAddsItsCompletion) {
  int a = 0, b = 0;
  facebook::Sdk::Init([&] { ++a; });
  // The second call joins the initialisation already under way: both completions run once, but
  // only one InitCompleted record is written.
  facebook::Sdk::Init([&] { ++b; });
  world->RunFor(1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(Calls("facebook", "InitCompleted").size(), 1u);
}

TEST_F(FacebookTest, AppEventsKeepTheirTypesAndAreRefusedBeforeInit) {
  // Calls made before Init are not lost from the records; they are written with accepted set to
  // false.
  facebook::Sdk::LogAppEvent("early", std::nullopt, {});
  facebook::Sdk::ActivateApp();
  // An empty completion is allowed.
  facebook::Sdk::Init({});
  world->RunFor(1);
  facebook::Sdk::ActivateApp();
  facebook::Sdk::SetAutoLogAppEventsEnabled(false);
  EXPECT_FALSE(facebook::Sdk::AutoLogAppEventsEnabled());
  // One value of each type checks that nothing is turned into text or narrowed. 1 << 40 does not
  // fit in 32 bits, and 1.5f and 2.5f are exact in binary, so they compare equal to the doubles
  // read back.
  facebook::Sdk::LogAppEvent("game_end", std::nullopt,
                             {{"success", true},
                              {"score", int32_t{12}},
                              {"ABTestVariantID", int64_t{1} << 40},
                              {"gameDurationInSeconds", 1.5f},
                              {"veltoSDK_version", std::string("v1")}});
  facebook::Sdk::LogAppEvent("purchase", 2.5f, {});

  const auto events = Calls("facebook", "LogAppEvent");
  // The order is early, game_end, purchase, and the indexes below rely on it.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_FALSE(events[0]["accepted"].get<bool>());
  const auto& params = events[1]["params"];
  EXPECT_TRUE(params["success"].is_boolean());
  EXPECT_EQ(params["success"], true);
  EXPECT_EQ(params["score"], 12);
  EXPECT_EQ(params["ABTestVariantID"], int64_t{1} << 40);
  EXPECT_EQ(params["gameDurationInSeconds"], 1.5);
  EXPECT_EQ(params["veltoSDK_version"], "v1");
  // A missing sum is recorded as null, which keeps it apart from a sum of zero.
  EXPECT_TRUE(events[1]["valueToSum"].is_null());
  EXPECT_EQ(events[2]["valueToSum"], 2.5);
  const auto launches = Calls("facebook", "ActivateApp");
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_FALSE(launches[0]["accepted"].get<bool>());
  EXPECT_TRUE(launches[1]["accepted"].get<bool>());
  EXPECT_EQ(Calls("facebook", "SetAutoLogAppEventsEnabled")[0]["enabled"], false);
}

// The same published limits as the other analytics service; only text values count as texts.
TEST_F(FacebookTest, AppEventsBreakingThePublishedLimitsAreIgnoredAndRecordedAsRejected) {
  // Initialising first leaves the limits as the only reason an event can be turned away.
  facebook::Sdk::Init({});
  world->RunFor(1);
  facebook::Parameters many, longNumber, longText;
  // One more than the 25 parameters allowed.
  for (int i = 0; i < 26; ++i) many["p" + std::to_string(i)] = int32_t{i};
  longNumber["big"] = double{1e300};  // a number is no text, however it prints
  longText["t"] = std::string(101, 'x');
  facebook::Sdk::LogAppEvent(std::string(41, 'a'), std::nullopt, {});
  facebook::Sdk::LogAppEvent("9lives", std::nullopt, {});
  facebook::Sdk::LogAppEvent("many", std::nullopt, many);
  facebook::Sdk::LogAppEvent("number", std::nullopt, longNumber);
  facebook::Sdk::LogAppEvent("text", std::nullopt, longText);

  const auto events = Calls("facebook", "LogAppEvent");
  // An event that breaks a limit leaves no LogAppEvent record at all, unlike one sent before Init,
  // which is kept there as not accepted. Of the five calls only the one with the large number gets
  // through.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["name"], "number");
  const auto refused = Calls("facebook", "EventRejected");
  ASSERT_EQ(refused.size(), 4u);
  // The rejections follow the order of the calls: the long name, the leading digit, the parameter
  // count, then the long text.
  EXPECT_EQ(refused[2]["name"], "many");
  EXPECT_NE(refused[3]["reason"].get<std::string>().find("100 characters"), std::string::npos);
}

TEST_F(FacebookTest, AppIdComesFromTheServicesFile) {
  Configure(R"({"facebook":{"appId":"1234"}})");
  EXPECT_EQ(facebook::Sdk::AppId(), "1234");
}

// ---------------------------------------------------------------- Tenjin

using TenjinTest = ServiceTest;

// 32 upper-case letters and digits, a form the client accepts; the same letters in lower case are
// refused further down.
constexpr const char* kKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

TEST_F(TenjinTest, OneHandlePerKeyAndTheKeyNeverAppearsInARecord) {
  tenjin::Client* a = tenjin::Client::ForApiKey(kKey);
  // The same key gives the same pointer, so all callers share one connection count and one opt-out
  // state.
  EXPECT_EQ(tenjin::Client::ForApiKey(kKey), a);
  EXPECT_NE(tenjin::Client::ForApiKey("ZZZZEFGHIJKLMNOPQRSTUVWXYZ012345"), a);
  a->OptIn();
  a->Connect();
  a->SendEvent("2_games_completed", "7");
  // The client stays connected, so the refusal of the next event can only come from opting out.
  a->OptOut();
  a->SendEvent("10_games_completed", "7");
  // This goes through every Tenjin record, not just the events, so a key leaking from the connect
  // or opt-in records would be found as well.
  for (const auto& r : Outbox::Records("tenjin")) EXPECT_EQ(r.dump().find(kKey), std::string::npos) << r.dump();
  const auto events = Calls("tenjin", "SendEvent");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["apiKey"], Outbox::Mask(kKey));
  EXPECT_EQ(events[0]["name"], "2_games_completed");
  EXPECT_EQ(events[0]["value"], "7");
  EXPECT_TRUE(events[0]["accepted"].get<bool>());
  EXPECT_FALSE(events[1]["accepted"].get<bool>());
  EXPECT_EQ(events[1]["refused"], "opted out");
  EXPECT_EQ(a->connectCount(), 1);
}

TEST_F(TenjinTest, EventsNeedAConnectionAndAValidKey) {
  struct Case {
    const char* key;
    bool connect;
    const char* refused;
  };
  // The good key is left unconnected and the bad ones are connected, so that each row has a single
  // reason to be refused. A bad key still gets a usable handle; the refusal comes with the event.
  const Case cases[] = {
      {kKey, false, "not connected"},
      {"abcdefghijklmnopqrstuvwxyz012345", true, "invalid api key"},
      {"SHORT", true, "invalid api key"},
      {"", true, "invalid api key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Without this, at(0) would return the record of the first case every time.
    Outbox::Clear();
    tenjin::Client* client = tenjin::Client::ForApiKey(c.key);
    if (c.connect) client->Connect();
    client->SendEvent("e", "0");
    EXPECT_EQ(Calls("tenjin", "SendEvent").at(0)["refused"], c.refused);
  }
}

TEST_F(TenjinTest, HandlesBelongToTheirWorld) {
  tenjin::Client::ForApiKey(kKey)->Connect();
  NewWorld();
  // The handle is looked up again rather than kept, and the same key starts in the new world with
  // no connections.
  EXPECT_EQ(tenjin::Client::ForApiKey(kKey)->connectCount(), 0);
}

}  // namespace
