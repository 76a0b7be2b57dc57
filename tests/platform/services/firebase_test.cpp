// The Firebase stand-in: dependency check outcomes and timing, analytics records, and the remote
// configuration's defaults, fetch outcomes, activation and typed reads.
#include "platform/services/firebase.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include <gmock/gmock.h>

#include "platform/services/async_work.h"
#include "service_fixture.h"

using namespace engine;
using namespace engine::firebase;

namespace {

using FirebaseTest = ServiceTest;

// ---------------------------------------------------------------- dependency check

TEST_F(FirebaseTest, DependencyCheckReportsTheConfiguredStatusOnTheWorkerAtItsTime) {
  struct Case {
    const char* config;
    DependencyStatus status;
    int frame;
  };
  // The frames are the delays times 60, with a zero delay still waiting for frame 1. The rows also
  // show how loosely the texts are read: with the Unavailable prefix, in lower case, and as
  // Permission for NoPermission.
  const Case cases[] = {
      {"{}", DependencyStatus::Available, 15},  // default delay 0.25 s
      {R"({"firebase":{"dependencyStatus":"UnavailableMissing","dependencyDelay":1}})", DependencyStatus::Missing, 60},
      {R"({"firebase":{"dependencyStatus":"updating","dependencyDelay":0}})", DependencyStatus::Updating, 1},
      {R"({"firebase":{"dependencyStatus":"Permission"}})", DependencyStatus::NoPermission, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    NewWorld();
    Outbox::Clear();
    Configure(c.config);
    std::atomic<bool> done{false};
    // No row expects Other, so a callback that never stored its status cannot pass.
    DependencyStatus got = DependencyStatus::Other;
    bool onWorker = false;
    App::CheckDependenciesAsync([&](DependencyStatus s) {
      got = s;
      onWorker = AsyncWork::OnWorkerThread();
      // This is set last on purpose. The callback runs on the worker, and the atomic store makes
      // the two plain writes before it visible to the main thread once it reads true.
      done = true;
    });
    EXPECT_EQ(FrameWhen([&] { return done.load(); }), c.frame);
    EXPECT_EQ(got, c.status);
    EXPECT_TRUE(onWorker);
    const auto completed = Calls("firebase", "DependenciesChecked");
    // The size is asserted, not just expected, because the next line indexes the first element.
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0]["status"], DependencyStatusName(c.status));
    EXPECT_EQ(Calls("firebase", "CheckDependencies").size(), 1u);
  }
}

TEST_F(FirebaseTest, UnknownDependencyStatusFailsAsOtherWithAWarning) {
  Configure(R"({"firebase":{"dependencyStatus":"sideways"}})");
  // Capturing starts after Configure, so the warning must come from running the check, not from
  // loading the settings.
  LogCapture log;
  // It starts as the most favourable status, so a check that never reported would be noticed.
  DependencyStatus got = DependencyStatus::Available;
  App::CheckDependenciesAsync([&](DependencyStatus s) { got = s; });
  world->RunFor(1);
  EXPECT_EQ(got, DependencyStatus::Other);
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines()[0].severity, LogSeverity::Warning);
}

TEST(FirebaseNames, StatusNamesReadBack) {
  for (auto s : {DependencyStatus::Available, DependencyStatus::Disabled, DependencyStatus::Invalid,
                 DependencyStatus::Missing, DependencyStatus::NoPermission, DependencyStatus::UpdateRequired,
                 DependencyStatus::Updating, DependencyStatus::Other}) {
    DependencyStatus back = DependencyStatus::Available;
    // Each name has to parse back to the status it was made from, so a status added to one
    // function but not to the other fails here.
    ASSERT_TRUE(ParseDependencyStatus(DependencyStatusName(s), back)) << DependencyStatusName(s);
    EXPECT_EQ(back, s);
  }
  DependencyStatus unused;
  // The prefix alone names no status, so it must not be taken for any of the longer names that
  // begin with it.
  EXPECT_FALSE(ParseDependencyStatus("Unavailable", unused));
  EXPECT_FALSE(ParseDependencyStatus("", unused));
}

// ---------------------------------------------------------------- analytics

TEST_F(FirebaseTest, AnalyticsRecordsPropertiesSwitchAndEventsWithTheirParametersInOrder) {
  Analytics::SetUserProperty("ABTestVariantID", "7");
  // The value is text and is recorded as given; it does not become a JSON boolean.
  Analytics::SetUserProperty(Analytics::kUserPropertyAllowAdPersonalizationSignals, "False");
  EXPECT_EQ(Analytics::UserProperty("ABTestVariantID"), "7");
  // Reading a property that was never set gives an empty text, not an error.
  EXPECT_EQ(Analytics::UserProperty("missing"), "");
  Analytics::LogEvent("game_start", {{"veltoSDK_version", "v1"}, {"level", "3"}});
  // Switching collection off does not stop the recording. The next event is still written, but
  // marked as not collected.
  Analytics::SetCollectionEnabled(false);
  EXPECT_FALSE(Analytics::CollectionEnabled());
  Analytics::LogEvent("game_end");

  const auto props = Calls("firebase", "SetUserProperty");
  ASSERT_EQ(props.size(), 2u);
  EXPECT_EQ(props[1]["name"], Analytics::kUserPropertyAllowAdPersonalizationSignals);
  EXPECT_EQ(props[1]["value"], "False");
  const auto events = Calls("firebase", "LogEvent");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["name"], "game_start");
  // Parameters are recorded as a list of name and value pairs, because a JSON object would sort
  // its keys and put level before veltoSDK_version, losing the order they were given in.
  EXPECT_EQ(events[0]["params"],
            nlohmann::json::parse(R"([{"name":"veltoSDK_version","value":"v1"},{"name":"level","value":"3"}])"));
  EXPECT_TRUE(events[0]["collected"].get<bool>());
  EXPECT_TRUE(events[1]["params"].empty());
  EXPECT_FALSE(events[1]["collected"].get<bool>());
  EXPECT_EQ(Calls("firebase", "SetCollectionEnabled")[0]["enabled"], false);
}

// What the real services drop without a word, the stand-ins refuse and record: names of 1 to 40
// characters that start with a letter, up to 25 parameters, texts up to 100 characters.
TEST_F(FirebaseTest, EventsBreakingThePublishedLimitsAreIgnoredAndRecordedAsRejected) {
  // Builds n parameters named p0, p1 and so on, each holding a text of the given length, so that
  // count and length can be pushed over their limits separately.
  auto params = [](size_t n, size_t textLength) {
    std::vector<Parameter> out;
    for (size_t i = 0; i < n; ++i) out.push_back({"p" + std::to_string(i), std::string(textLength, 'x')});
    return out;
  };
  // The two bytes are the UTF-8 form of one accented letter, so the name is 1 + 39 characters
  // long. A limit counted in bytes would wrongly refuse it.
  std::string accented = "e";
  for (int i = 0; i < 39; ++i) accented += "\xC3\xA9";  // 40 characters in 79 bytes
  struct Case {
    std::string name;
    std::vector<Parameter> parameters;
    const char* reason;  // part of the rejection, or null when the event is kept
  };
  // The first row sits exactly on all three limits and is kept; later rows go over just one of
  // them by one: 41 characters, 26 parameters, a text of 101. An underscore does not count as a
  // letter at the start of a name.
  const Case cases[] = {
      {std::string(40, 'a'), params(25, 100), nullptr},
      {accented, {}, nullptr},
      {std::string(41, 'a'), {}, "longer than 40 characters"},
      {"1st_level", {}, "does not start with a letter"},
      {"_start", {}, "does not start with a letter"},
      {"", {}, "has no name"},
      {"game_end", params(26, 1), "26 parameters"},
      {"game_end", params(1, 101), "text value is longer than 100"},
  };
  int kept = 0, rejected = 0;
  for (const Case& c : cases) {
    // The counts below are per event, so what the previous row recorded has to go first.
    Outbox::Clear();
    Analytics::LogEvent(c.name, c.parameters);
    const auto events = Calls("firebase", "LogEvent");
    const auto refused = Calls("firebase", "EventRejected");
    if (!c.reason) {
      EXPECT_EQ(events.size(), 1u) << c.name;
      EXPECT_TRUE(refused.empty()) << c.name;
      ++kept;
      continue;
    }
    // A rejected event appears only as EventRejected, never as a LogEvent as well.
    EXPECT_TRUE(events.empty()) << c.name;
    ASSERT_EQ(refused.size(), 1u) << c.name;
    EXPECT_EQ(refused[0]["name"], c.name);
    // Only a part of the reason is compared, so its wording may change around that part.
    EXPECT_NE(refused[0]["reason"].get<std::string>().find(c.reason), std::string::npos) << refused[0].dump();
    ++rejected;
  }
  // The eight rows must split into two kept and six rejected; a row that lost its reason by
  // mistake would shift these totals.
  EXPECT_EQ(kept, 2);
  EXPECT_EQ(rejected, 6);
}

TEST_F(FirebaseTest, AnalyticsStateStartsFreshInEachWorld) {
  Analytics::SetCollectionEnabled(false);
  Analytics::SetUserProperty("p", "v");
  // Both the switch and the properties belong to the world, so replacing it brings collection back
  // on and forgets the property.
  NewWorld();
  EXPECT_TRUE(Analytics::CollectionEnabled());
  EXPECT_EQ(Analytics::UserProperty("p"), "");
}

// ---------------------------------------------------------------- remote configuration

class RemoteConfigTest : public ServiceTest {
 protected:
  // Fetches, waits for the completion and returns its outcome.
  FetchTaskOutcome Fetch() {
    // The completion writes to these locals by reference from the worker, which is why Fetch waits
    // for it before returning. The flag is set after the outcome, so the outcome is complete once
    // the wait ends.
    std::atomic<bool> done{false};
    FetchTaskOutcome outcome = FetchTaskOutcome::Faulted;
    RemoteConfig::FetchAsync([&](FetchTaskOutcome o) {
      outcome = o;
      done = true;
    });
    // -1 stands for a completion that never came.
    EXPECT_NE(FrameWhen([&] { return done.load(); }), -1);
    return outcome;
  }
};

TEST_F(RemoteConfigTest, ReadsConvertDefaultsToEachType) {
  // The defaults cover each type a value can be given in, and every one of them is then read
  // through all four getters.
  RemoteConfig::SetDefaults({{"ABTestVariantID", int64_t{42}},
                             {"count", int32_t{3}},
                             {"delay", 45.5},
                             {"flag", true},
                             {"text", std::string("12")},
                             {"word", std::string("Yes")},
                             {"color", std::string("#FF0000FF")}});
  struct Case {
    const char* name;
    std::string text;
    int64_t integer;
    double number;
    bool boolean;
  };
  // Whole-number reads drop the fraction, so 45.5 gives 45, and true reads as 1. Numbers other
  // than zero count as true, but the text 12 does not, although it converts to the number 12; the
  // text Yes does. A text that is no number, like the colour, reads as 0, just as an absent name
  // does.
  const Case cases[] = {
      {"ABTestVariantID", "42", 42, 42.0, true}, {"count", "3", 3, 3.0, true},
      {"delay", "45.5", 45, 45.5, true},         {"flag", "true", 1, 1.0, true},
      {"text", "12", 12, 12.0, false},           {"word", "Yes", 0, 0.0, true},
      {"color", "#FF0000FF", 0, 0.0, false},     {"absent", "", 0, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RemoteConfig::GetString(c.name), c.text);
    EXPECT_EQ(RemoteConfig::GetLong(c.name), c.integer);
    EXPECT_DOUBLE_EQ(RemoteConfig::GetDouble(c.name), c.number);
    EXPECT_EQ(RemoteConfig::GetBool(c.name), c.boolean);
  }
  // Since an absent name reads as zero or empty text, only HasValue can tell it from a value that
  // is really zero.
  EXPECT_TRUE(RemoteConfig::HasValue("flag"));
  EXPECT_FALSE(RemoteConfig::HasValue("absent"));
  const auto set = Calls("remoteConfig", "SetDefaults");
  ASSERT_EQ(set.size(), 1u);
  // Defaults are recorded as pairs in the order given, and the number stays a number.
  EXPECT_EQ(set[0]["defaults"][0], nlohmann::json::parse(R"(["ABTestVariantID",42])"));
}

TEST_F(RemoteConfigTest, SuccessfulFetchServesValuesOnlyAfterActivation) {
  // The values are mixed on purpose: a number beyond 32 bits, a whole number that is read as a
  // double, a boolean written as text, and a name that has no default.
  Configure(R"({"remoteConfig":{"values":{"ABTestVariantID":4294967297,"delayBetweenInterstitial":60,
                                          "interstitialAtLaunch":"false","newName":"x"}}})");
  RemoteConfig::SetDefaults({{"ABTestVariantID", int64_t{0}}, {"delayBetweenInterstitial", 45.0}});
  // Taken before the fetch starts, as the lower bound for the fetch time it must report.
  const auto before = Time::Now();
  EXPECT_EQ(Fetch(), FetchTaskOutcome::Completed);
  const FetchInfo info = RemoteConfig::Info();
  EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Success);
  EXPECT_GE(info.fetchTime, before);
  // Fetched values stay aside until they are activated, so the default is still served here.
  EXPECT_DOUBLE_EQ(RemoteConfig::GetDouble("delayBetweenInterstitial"), 45.0);  // not yet active

  EXPECT_TRUE(RemoteConfig::ActivateFetched());
  // The same fetch cannot be activated twice; false means that no new values were waiting.
  EXPECT_FALSE(RemoteConfig::ActivateFetched());  // nothing new
  EXPECT_DOUBLE_EQ(RemoteConfig::GetDouble("delayBetweenInterstitial"), 60.0);
  // 4294967297 is 2^32 + 1, so it comes back whole only if every step from the settings to the
  // read keeps 64 bits. The cast on the next line leaves 1.
  EXPECT_EQ(RemoteConfig::GetLong("ABTestVariantID"), 4294967297);
  EXPECT_EQ(static_cast<int32_t>(RemoteConfig::GetLong("ABTestVariantID")), 1);  // low 32 bits
  EXPECT_FALSE(RemoteConfig::GetBool("interstitialAtLaunch"));
  EXPECT_EQ(RemoteConfig::GetString("newName"), "x");
  const auto activations = Calls("remoteConfig", "ActivateFetched");
  ASSERT_EQ(activations.size(), 2u);
  EXPECT_TRUE(activations[0]["activated"].get<bool>());
  EXPECT_FALSE(activations[1]["activated"].get<bool>());
}

TEST_F(RemoteConfigTest, EveryConfiguredOutcomeSetsTheTaskAndFetchInformation) {
  struct Case {
    const char* outcome;
    FetchTaskOutcome task;
    LastFetchStatus status;
    FetchFailureReason reason;
  };
  // Completed only says that the task ran to its end, not that it brought values: a throttled
  // fetch completes as well. Callers have to look at the status and the reason. A cancelled fetch
  // leaves the status at Pending with no reason.
  const Case cases[] = {
      {"success", FetchTaskOutcome::Completed, LastFetchStatus::Success, FetchFailureReason::None},
      {"invalid", FetchTaskOutcome::Completed, LastFetchStatus::Failure, FetchFailureReason::Invalid},
      {"throttled", FetchTaskOutcome::Completed, LastFetchStatus::Failure, FetchFailureReason::Throttled},
      {"error", FetchTaskOutcome::Completed, LastFetchStatus::Failure, FetchFailureReason::Error},
      {"pending", FetchTaskOutcome::Completed, LastFetchStatus::Pending, FetchFailureReason::None},
      {"cancelled", FetchTaskOutcome::Cancelled, LastFetchStatus::Pending, FetchFailureReason::None},
      {"faulted", FetchTaskOutcome::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    NewWorld();
    Outbox::Clear();
    // For the error row this gives {"remoteConfig":{"values":{"v":1},"fetchOutcome":"error"}}. The
    // values are there in every case, so a failed fetch that served them anyway would be caught.
    Configure(std::string(R"({"remoteConfig":{"values":{"v":1},"fetchOutcome":")") + c.outcome + "\"}}");
    RemoteConfig::SetDefaults({{"v", int64_t{0}}});
    EXPECT_EQ(Fetch(), c.task);
    const FetchInfo info = RemoteConfig::Info();
    EXPECT_EQ(info.lastFetchStatus, c.status);
    EXPECT_EQ(info.lastFetchFailureReason, c.reason);
    // Only a successful fetch has values to activate.
    EXPECT_EQ(RemoteConfig::ActivateFetched(), c.status == LastFetchStatus::Success);
    // 1 is the fetched value and 0 the default, so the number shows which of the two is being
    // served.
    EXPECT_EQ(RemoteConfig::GetLong("v"), c.status == LastFetchStatus::Success ? 1 : 0);
    const auto done = Calls("remoteConfig", "FetchCompleted");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0]["task"], FetchTaskOutcomeName(c.task));
    EXPECT_EQ(done[0]["status"], LastFetchStatusName(c.status));
  }
}

TEST_F(RemoteConfigTest, ThrottledFetchesAreRefusedUntilTheThrottleEnds) {
  Configure(R"({"remoteConfig":{"fetchOutcome":"throttled","throttleSeconds":120,"fetchDelay":0.5}})");
  const auto start = Time::Now();
  EXPECT_EQ(Fetch(), FetchTaskOutcome::Completed);
  const FetchInfo throttled = RemoteConfig::Info();
  EXPECT_EQ(throttled.lastFetchFailureReason, FetchFailureReason::Throttled);
  const double untilSeconds = std::chrono::duration<double>(throttled.throttledEndTime - start).count();
  // The throttle begins when the fetch completes, not when it is asked for: 0.5 s of fetching plus
  // 120 s makes 120.5 s from the start. The tolerance allows for rounding in the clock.
  EXPECT_NEAR(untilSeconds, 120.5, 1e-3);
  EXPECT_TRUE(Calls("remoteConfig", "FetchCompleted")[0].contains("throttledUntilMs"));

  // The service now works, but refuses until the throttle ends...
  Configure(R"({"remoteConfig":{"values":{"v":2}}})");
  Fetch();
  EXPECT_EQ(RemoteConfig::Info().lastFetchFailureReason, FetchFailureReason::Throttled);
  // An attempt made during the throttle is refused but does not push its end further back.
  EXPECT_EQ(RemoteConfig::Info().throttledEndTime, throttled.throttledEndTime);
  // ...and serves again once it has ended.
  world->RunFor(121);
  // The 121 s just run reach past the end of the throttle, which lay 120.5 s after the start of
  // the test.
  Fetch();
  EXPECT_EQ(RemoteConfig::Info().lastFetchStatus, LastFetchStatus::Success);
}

TEST_F(RemoteConfigTest, DeveloperModeLiftsTheThrottle) {
  Configure(R"({"remoteConfig":{"fetchOutcome":"throttled"}})");
  Fetch();
  Configure(R"({"remoteConfig":{"values":{"v":2}}})");
  // No time is run between the throttled fetch and this one, so only the developer mode can
  // explain why the next fetch succeeds.
  RemoteConfig::SetSettings({true});
  EXPECT_TRUE(RemoteConfig::Settings().developerMode);
  Fetch();
  EXPECT_EQ(RemoteConfig::Info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(Calls("remoteConfig", "SetSettings")[0]["developerMode"], true);
  // Each fetch record carries the mode it ran under; the last one is the fetch made after the
  // change.
  EXPECT_EQ(Calls("remoteConfig", "Fetch").back()["developerMode"], true);
}

TEST_F(RemoteConfigTest, FetchServesTheValuesConfiguredWhenItStarted) {
  Configure(R"({"remoteConfig":{"values":{"v":1},"fetchDelay":1}})");
  std::atomic<bool> done{false};
  RemoteConfig::FetchAsync([&](FetchTaskOutcome) { done = true; });
  // The first fetch takes a second and is still under way here. It took its values when it
  // started, so this change must not reach it and the read below gives 1.
  Configure(R"({"remoteConfig":{"values":{"v":2}}})");
  FrameWhen([&] { return done.load(); });
  RemoteConfig::ActivateFetched();
  EXPECT_EQ(RemoteConfig::GetLong("v"), 1);
}

TEST_F(RemoteConfigTest, CompletionMayReadAndActivateOnTheWorker) {
  Configure(R"({"remoteConfig":{"values":{"name":"remote"}}})");
  RemoteConfig::SetDefaults({{"name", std::string("default")}});
  std::atomic<bool> done{false};
  std::string readInside;
  RemoteConfig::FetchAsync([&](FetchTaskOutcome) {
    // The completion calls back into RemoteConfig from the worker, so it must not be run while
    // holding a lock that these calls need. The fetch status also has to be up to date before the
    // completion is called.
    if (RemoteConfig::Info().lastFetchStatus == LastFetchStatus::Success) RemoteConfig::ActivateFetched();
    // Read inside the completion, right after activating, to show that the new value is served
    // there at once and not only from the next frame.
    readInside = RemoteConfig::GetString("name");
    done = true;
  });
  FrameWhen([&] { return done.load(); });
  EXPECT_EQ(readInside, "remote");
  EXPECT_EQ(RemoteConfig::GetString("name"), "remote");
}

TEST_F(RemoteConfigTest, ActivatedValuesServeTheNextLaunchWhoseFetchFails) {
  // The process id in the name keeps test processes running side by side out of each other's
  // files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("heist_rc_" + std::to_string(getpid()));
  // A run that stopped halfway may have left files behind under the same process id, and these
  // would count as activated values.
  std::filesystem::remove_all(dir);
  Outbox::SetDirectory(dir.string());
  Configure(R"({"remoteConfig":{"values":{"ABTestVariantID":12}}})");
  RemoteConfig::SetDefaults({{"ABTestVariantID", int64_t{0}}});
  Fetch();
  RemoteConfig::ActivateFetched();

  NewWorld();  // the next launch, offline
  Configure(R"({"remoteConfig":{"fetchOutcome":"error"}})");
  // The default is 0 and the fetch fails, so the 12 read below can only come from what the
  // previous world saved. Nothing is activated in this world.
  RemoteConfig::SetDefaults({{"ABTestVariantID", int64_t{0}}});
  Fetch();
  EXPECT_EQ(RemoteConfig::GetLong("ABTestVariantID"), 12);

  // A damaged file is not trusted, whatever is wrong with it; a deep nest used to overflow the stack.
  for (const std::string& damaged : {std::string("{not json"), std::string("{\"ABTestVariantID\": 1e400}"),
                                     std::string(1000000, '[') + std::string(1000000, ']')}) {
    // The trace shows only the first 40 characters, as the nested sample is two million long.
    SCOPED_TRACE(damaged.substr(0, 40));
    { std::ofstream(dir / "remote_config_activated.json") << damaged; }
    // Capturing begins before the new world, so the warning is caught whether the file is read at
    // the start or on first use.
    LogCapture log;
    NewWorld();
    RemoteConfig::SetDefaults({{"ABTestVariantID", int64_t{0}}});
    // All three samples fall back to the default: the first is not JSON, the second holds a number
    // too large for a double, and the third is nested a million levels deep.
    EXPECT_EQ(RemoteConfig::GetLong("ABTestVariantID"), 0);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().at(0).severity, LogSeverity::Warning);
    EXPECT_THAT(log.Lines().at(0).text, ::testing::HasSubstr("remote_config_activated.json"));
  }
  // The directory setting outlives a world, as the launches above rely on, so it has to be undone
  // before the folder is removed or later tests would still use it.
  Outbox::SetDirectory("");
  std::filesystem::remove_all(dir);
}

TEST_F(RemoteConfigTest, WithoutADataDirectoryNothingCarriesOver) {
  Configure(R"({"remoteConfig":{"values":{"v":5}}})");
  Fetch();
  RemoteConfig::ActivateFetched();
  NewWorld();
  // With no directory set, activated values live only as long as their world, and no default was
  // given here that could answer instead.
  EXPECT_FALSE(RemoteConfig::HasValue("v"));
}

TEST_F(RemoteConfigTest, NumbersOutOfRangeAndOddTextsReadSafely) {
  RemoteConfig::SetDefaults({{"huge", 1e300},
                             {"nan", std::string("nan")},
                             {"neg", std::string("-12.9")},
                             {"plus", std::string("+5")},
                             {"junk", std::string("5x")}});
  // Too large a value is held at the largest 64-bit number. A plain cast of 1e300 would be
  // undefined behaviour in C++.
  EXPECT_EQ(RemoteConfig::GetLong("huge"), std::numeric_limits<int64_t>::max());
  // Common number parsers accept the text nan, but it has no whole-number value and must read as
  // 0.
  EXPECT_EQ(RemoteConfig::GetLong("nan"), 0);
  // The fraction is cut towards zero; rounding down would give -13.
  EXPECT_EQ(RemoteConfig::GetLong("neg"), -12);
  EXPECT_EQ(RemoteConfig::GetLong("plus"), 5);
  // The whole text must be a number. The leading 5 is not used on its own, either here or in the
  // read as a double.
  EXPECT_EQ(RemoteConfig::GetLong("junk"), 0);
  EXPECT_DOUBLE_EQ(RemoteConfig::GetDouble("junk"), 0.0);
}

}  // namespace
